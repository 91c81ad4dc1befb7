-- Items of the grid check scripts; one note is null.
create table item (id varchar(10) primary key, qty integer, note varchar(30));
insert into item values ('A', 3, 'one');
insert into item values ('B', 7, null);
insert into item values ('C', 12, 'three');
