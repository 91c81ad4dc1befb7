-- The tour operator's tables of one booking, and the phonetic codes the
-- stand-in of the database's functions answers.
create table buf (aktion integer, tournr varchar(10), datum date, fahrpreis numeric(10, 2));
create table mtf (aktion integer, tournr varchar(10), adrnr integer, hbucher integer, lfdnrz integer);
create table vasd (adrnr integer, gebdatum date);
create table mgs (mndtid integer, adrnr integer, gutschein_code varchar(10), gutschein_nr integer, datum_gueltigbis datetime, refmndtid integer, bit_pro_person varchar(1), wert numeric(10, 2), bemerkung varchar(200), datum_gueltigab datetime, bit_entwertet varchar(1));
create table asd (adrnr integer, email varchar(100), anrede integer, nachnamemc integer, vornamemc integer, strmc integer, plzreg integer, plzrest integer, gebdatum date, ag integer, vorname varchar(60), nachname varchar(60), str varchar(80), hnr varchar(20));
create table pelvane_soundex (mode varchar(1), len integer, txt varchar(100), code integer);
insert into pelvane_soundex values ('N', 2, 'Anna', 11), ('N', 3, ' Müller', 21), ('N', 3, 'Hauptstraße', 31), ('O', 5, 'Müller', 91);
insert into buf values (7, '47112', '2024-07-01 00:00:00', 100);
insert into vasd values (1, '1984-07-01 00:00:00'), (2, '1986-07-01 00:00:00'), (3, '2012-07-01 00:00:00');
insert into mtf values (7, '47112', 1, 0, 1), (7, '47112', 2, 1, 1), (7, '47112', 3, 1, 1);
insert into mgs (gutschein_code, gutschein_nr) values ('A', 12325);
insert into asd values (301, NULL, 2, 21, 11, 31, 1, 234, NULL, 5, 'Anna', 'Müller', 'Hauptstr.', '12');
insert into asd values (302, 'anna@example.org', 2, 21, 0, 0, 0, 0, NULL, 900, '', '', '', '');
