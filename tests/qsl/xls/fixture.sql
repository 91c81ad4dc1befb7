-- Shared by the export scripts of this folder that run on a SQLite fixture:
-- items with a GUID, a text (one that looks like a formula), an integer, an
-- amount, a date, a date-time and a town key; the last row holds NULLs.
-- The same statements fill the PostgreSQL and MariaDB databases the
-- export of export_backends.qsl also runs on.
create table item (item_id varchar(36) primary key, name varchar(40), qty integer, price numeric(12,2), day date, stamp timestamp, town varchar(2));
insert into item (item_id, name, qty, price, day, stamp, town) values ('6F9619FF-8B86-D011-B42D-00C04FC964FF', 'Anker', 1234, 1234.5, '2024-03-05', '2024-03-05 08:09:10', 'B');
insert into item (item_id, name, qty, price, day, stamp, town) values ('A1', '=1+1', -7, 0.25, '2023-12-24', '2023-12-24 18:00:00', 'K');
insert into item (item_id, name) values ('A2', 'Leer');
