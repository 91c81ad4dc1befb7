-- The cross-grid scripts' data (SQLite here; the same statements fill the
-- PostgreSQL and MariaDB databases they also run on): three months with
-- columns, sales of three customers, one of them in a month without a
-- column, and records without a customer or a month.
create table month_list (month_day date, label varchar(20));
insert into month_list values ('2024-01-01', 'January');
insert into month_list values ('2024-02-01', 'February');
insert into month_list values ('2024-03-01', 'March');
create table sales (customer varchar(10), cname varchar(40), day date, amount numeric(12,2), qty integer);
insert into sales values ('C1', 'Anna', '2024-01-05', 10.50, 1);
insert into sales values ('C1', 'Anna', '2024-02-07', 20.00, 2);
insert into sales values ('C1', 'Anna', '2024-03-09', 30.25, 3);
insert into sales values ('C2', 'Bernd', '2024-01-11', 5.00, 1);
insert into sales values ('C2', 'Bernd B.', '2024-04-02', 99.00, 9);
insert into sales values ('C3', 'Clara', '2024-02-03', 7.00, NULL);
insert into sales values (NULL, 'Nobody', '2024-03-15', 1.00, 1);
insert into sales values ('C4', 'Dora', NULL, 2.00, 2);
