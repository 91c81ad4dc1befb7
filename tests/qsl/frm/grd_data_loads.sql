-- Shared by the grid data scripts on a SQLite fixture.
create table person (person_id varchar(10) primary key, name varchar(40));
insert into person values ('P1', 'Anna');
insert into person values ('P2', 'Bernd $VAL(1)');
insert into person values ('P3', 'Clara');
insert into person values ('P4', 'Anton');
