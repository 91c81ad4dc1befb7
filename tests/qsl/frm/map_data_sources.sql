-- Rooms on a plan: booleans as true/false (ticked), as 1/0 (bold) and as
-- J/N texts (can_tick), NULLs, and a font size that is no number; the
-- visits of rooms grouped for the join, with date and date-time days.
create table rooms (room_id varchar(10), caption varchar(20), px integer, py integer, ticked boolean, can_tick varchar(5), bold integer, size varchar(5), color varchar(5), hint varchar(20), note varchar(20), pos integer);
insert into rooms values ('R1', 'Hall', 10, 20, true, 'J', 1, '12', '21', 'first', 'n1', 1);
insert into rooms values ('R2', 'Kitchen', -5, 7, false, 'N', 0, 'big', '1', NULL, NULL, 2);
insert into rooms values ('R3', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'third', 'n3', 3);
create table visits (grp varchar(5), caption varchar(10), day date, pos integer);
insert into visits values ('A', 'first A', '2024-03-05', 1);
insert into visits values ('A', 'second A', '2024-03-01', 2);
insert into visits values ('B', 'B', NULL, 3);
