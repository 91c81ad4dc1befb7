-- A value list's table with the change fields its save writes (SQLite here;
-- the same statements fill the PostgreSQL and MariaDB databases).
create table person (person_id varchar(10) primary key, name varchar(40), city varchar(40), usrchg varchar(36), datechg timestamp, progchg varchar(40));
insert into person (person_id, name, city) values ('P1', 'Anna', 'Bonn');
