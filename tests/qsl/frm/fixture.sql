-- Shared by the scripts of this folder that run on a SQLite fixture without
-- a fixture of their own: the tables of the save scripts (the change
-- columns usrchg, datechg and progchg on each).  The same statements fill
-- the PostgreSQL and MariaDB databases the save scripts also run on.
create table person (person_id varchar(36) primary key, name varchar(40) not null, city varchar(40), city_id varchar(10), amount integer, birthday date, usrchg varchar(36), datechg timestamp, progchg varchar(40));
insert into person (person_id, name, city, city_id, amount, birthday) values ('P1', 'Anna', 'Bonn', 'C1', 1000, '1980-01-02');
insert into person (person_id, name, city_id) values ('P2', 'Bernd', 'C2');
insert into person (person_id, name, city_id) values ('P3', 'Clara', 'C1');
create table city (city_id varchar(10) primary key, city_name varchar(40), usrchg varchar(36), datechg timestamp, progchg varchar(40));
insert into city (city_id, city_name) values ('C1', 'Bonn');
insert into city (city_id) values ('C2');
create table price (code varchar(10) primary key, cents integer, usrchg varchar(36), datechg timestamp, progchg varchar(40));
