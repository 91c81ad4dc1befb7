-- The cross-grid calculation's data: three months, each a column group of
-- amount and quantity, and the sales of three customers; C2 sold in one
-- month only, C3's quantity is missing.
create table calc_month (month varchar(7));
insert into calc_month values ('2024-01');
insert into calc_month values ('2024-02');
insert into calc_month values ('2024-03');
create table calc_sale (customer varchar(10), month varchar(7), amount numeric(12,2), qty integer);
insert into calc_sale values ('C1', '2024-01', 10.50, 1);
insert into calc_sale values ('C1', '2024-02', 20.00, 2);
insert into calc_sale values ('C1', '2024-03', 30.25, 3);
insert into calc_sale values ('C2', '2024-01', 5.00, 1);
insert into calc_sale values ('C3', '2024-02', 7.00, NULL);
