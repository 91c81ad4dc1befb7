-- The seat map of bus B1 (17A with a link row) and its customers.
create table sitzplan (nr integer, res_bus_id varchar(40), reihe integer, spalte varchar(5), res_bus_sitz_id varchar(80), status varchar(2), aktiv varchar(2), id varchar(80));
create table kunden (nr integer, bus varchar(40), adrnr integer, anrede integer, anztn integer, anzres integer);
insert into sitzplan values (1, 'B1', 17, 'A', 'S17A', 'R', 'N', 'L17A'), (2, 'B1', 17, 'B', 'S17B', 'R', 'N', ''), (3, 'B1', 17, 'C', 'S17C', 'R', 'Y', ''), (4, 'B1', 17, 'D', 'S17D', 'W', 'N', ''), (5, 'B1', 16, 'M', 'S16M', 'R', 'N', ''), (6, 'B1', 0, 'A', 'S0A', 'R', 'N', '');
insert into kunden values (1, 'B1', 101, 1, 2, 0), (2, 'B1', 102, 2, 3, 1), (3, 'B1', 103, 1, 1, 0), (4, 'B1', 104, 1, 2, 2);
