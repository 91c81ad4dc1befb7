-- The document server's version table: version 7 is document 70.
create table BaseAttributes (dwDocId integer, dwVersionID integer);
insert into BaseAttributes values (70, 7);
