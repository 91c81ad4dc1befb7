-- The page fill scripts: people and their orders.
create table person (person_id varchar(10) primary key, name varchar(40), city varchar(40));
insert into person values ('P1', 'Anna', 'Bonn');
insert into person values ('P2', 'Bernd', 'Köln');
insert into person values ('P3', 'Clara', 'Bonn');
create table orders (order_id varchar(10) primary key, person_id varchar(10), item varchar(40));
insert into orders values ('O1', 'P1', 'Tea');
insert into orders values ('O2', 'P2', 'Rice');
insert into orders values ('O3', 'P1', 'Milk');
