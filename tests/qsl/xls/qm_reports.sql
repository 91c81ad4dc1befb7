-- A catalogue year with two airports, and bus days of two months.
create table xr_jahr (xr_jahr_id varchar(40), kuerzel varchar(10));
insert into xr_jahr values ('JAHR-2025-A-000000000000000000000001', 'S25');
create table fluege (nr integer, name varchar(40), flh_zuschlag varchar(10), ft varchar(10), saison_zuschlag integer, soz_wert varchar(10), soz_text varchar(40));
insert into fluege values (1, 'Hamburg', '25,00', '07.07.2025', 100, '', ''), (2, 'Köln', '0', '08.07.2025', 100, '50', 'Kinder frei'), (3, 'Köln', '0', '12.07.2025', 100, '', '');
create table bus (nr integer, jahr varchar(2), monat varchar(2), sz varchar(10), tag varchar(2), plz integer, cnt integer, hoz varchar(200));
insert into bus values (1, '25', '07', '10,00', '05', 1, 6, 'Hannover'), (2, '25', '07', '10,00', '12', 1, 5, 'Hamm'), (3, '25', '06', '5,00', '28', 2, 1, 'Bremen'), (4, '25', '06', '5,00', '07', 11, 3, 'Nirgendwo');
