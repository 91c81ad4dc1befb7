-- Shared by the value-list scripts on a database (SQLite here; the same
-- statements fill the PostgreSQL and MariaDB databases they also run on).
create table person (person_id varchar(10) primary key, name varchar(40), born date, stamp timestamp, cents integer, amount numeric(12,2), locked varchar(1), note varchar(40));
insert into person values ('P1', 'Anna $VAL(1)', '1980-01-02', '2024-03-05 13:05:09', 1234, 1234.5, 'Y', 'a note');
insert into person values ('P2', 'Bernd', NULL, NULL, NULL, NULL, 'N', NULL);
insert into person values ('P3', 'Clara', '1990-05-06', '1899-12-30 12:00:00', 5, 7, NULL, 'c');
