-- The two-level cross-grid script's data (SQLite here; the same
-- statements fill the PostgreSQL and MariaDB databases it also runs on):
-- periods in the order of pos, two without a quarter first and a quarter
-- that comes back after another; sales by quarter and month.
create table periods (pos integer, quarter varchar(10), month_day date);
insert into periods values (1, NULL, '2023-12-01');
insert into periods values (2, NULL, '2023-11-01');
insert into periods values (3, 'Q1', '2024-01-01');
insert into periods values (4, 'Q1', '2024-02-01');
insert into periods values (5, 'Q2', '2024-04-01');
insert into periods values (6, 'Q1', '2024-03-01');
create table qsales (customer varchar(10), quarter varchar(10), day date, amount numeric(12,2), qsum numeric(12,2));
insert into qsales values ('C1', 'Q1', '2024-01-10', 10.00, 100.00);
insert into qsales values ('C1', 'Q1', '2024-02-10', 20.50, 101.00);
insert into qsales values ('C1', 'Q1', '2024-03-10', 30.00, 102.00);
insert into qsales values ('C1', 'Q3', '2024-07-10', 70.00, 300.00);
insert into qsales values ('C1', 'Q2', '2024-04-10', 40.00, 200.00);
insert into qsales values ('C2', NULL, '2024-04-20', 8.00, 9.00);
