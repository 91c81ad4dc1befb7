-- The tree fill scripts: three people.
create table person (person_id varchar(10) primary key, name varchar(40), city varchar(40));
insert into person values ('P1', 'Anna', 'Bonn');
insert into person values ('P2', 'Bernd', 'Koeln');
insert into person values ('P3', 'Clara', 'Bonn');
