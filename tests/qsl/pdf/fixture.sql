-- Shared by the export scripts of this folder that run on a SQLite
-- fixture: a few items; scripts that need many rows count them with a
-- recursive statement.
create table item (item_id varchar(10) primary key, name varchar(40), town varchar(2));
insert into item (item_id, name, town) values ('A1', 'Anker', 'B');
insert into item (item_id, name, town) values ('A2', 'Boje', 'K');
