-- The multi-level tree fill scripts: customers and their orders.
create table korder (kid varchar(10), kname varchar(40), oid varchar(10), oname varchar(40));
insert into korder values ('K1', 'Alpha', 'O1', 'Tea');
insert into korder values ('K1', 'Alpha', 'O2', 'Rice');
insert into korder values ('K2', 'Beta', 'O3', 'Milk');
insert into korder values ('', 'Empty', 'O4', 'Salt');
