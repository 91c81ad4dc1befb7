-- Items with the change fields of the platform's tables.
create table item (code varchar(30), tag varchar(3), qty integer, amount numeric(12,2), datechg varchar(20), usrchg varchar(10), progchg varchar(10), qel_shortname varchar(10), qel_datechg varchar(20));
insert into item values ('A-1', 'x', 3, 1.5, '2024-03-05', 'anna', 'orders', 'Anna', '05.03.2024');
insert into item values ('B-2', 'y', 7, 2.25, '2024-03-06', 'bernd', 'stock', 'Bernd', '06.03.2024');
