-- Shared by the scripts of the "db" module.
create table customer (customer_id varchar(40) primary key, name varchar(50), amount numeric(12,2), day date, note varchar(200), datechg timestamp, usrchg varchar(40), progchg varchar(80));
insert into customer (customer_id, name, amount, day, note) values ('A', 'Anna', 12.5, '2024-03-05', null);
insert into customer (customer_id, name, amount, day, note) values ('B', 'Bert', null, null, '');
insert into customer (customer_id, name, amount, day, note) values ('C', 'Carl', 7, '2023-12-31', 'x');
create table kv (ckat varchar(20), ckey varchar(20), cvalue varchar(50), pos integer);
insert into kv values ('A', 'k1', 'v1', 1);
insert into kv values ('b', 'k2', 'v2', 2);
insert into kv values ('a', 'k3', 'v3', 3);
create table person (person_id varchar(40) primary key, no integer, name varchar(50), day date, datechg timestamp, usrchg varchar(40), progchg varchar(80));
create table src (a integer, b integer, c integer, n integer);
insert into src values (1, 1, 1, 1);
insert into src values (1, 1, 2, 2);
insert into src values (2, 1, 2, 3);
insert into src values (2, 2, 2, 4);
create table lvl_a (a integer primary key, n integer, datechg timestamp, usrchg varchar(40), progchg varchar(80));
create table lvl_b (b integer primary key, n integer, datechg timestamp, usrchg varchar(40), progchg varchar(80));
create table lvl_c (c integer primary key, n integer, datechg timestamp, usrchg varchar(40), progchg varchar(80));
