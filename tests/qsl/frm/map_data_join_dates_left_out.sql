-- Visits of two groups; two "cdate" texts are no date, one is NULL.
create table visits (grp varchar(5), caption varchar(10), cdate varchar(20), pos integer);
insert into visits values ('A', 'first A', '2024-03-05', 1);
insert into visits values ('A', 'second A', 'soon', 2);
insert into visits values ('B', 'B', NULL, 3);
insert into visits values ('B', 'B2', '', 4);
insert into visits values ('B', 'B3', '2024-03-07', 5);
