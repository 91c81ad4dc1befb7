-- The path tree fill scripts: folders by their dotted paths.
create table folder (fpath varchar(20), fname varchar(40));
insert into folder values ('a', 'A');
insert into folder values ('a.b', 'AB');
insert into folder values ('c', 'C');
insert into folder values ('x.y', 'XY');
insert into folder values ('p.a', 'PA');
insert into folder values ('p.b', 'PB');
insert into folder values ('q', 'Q');
