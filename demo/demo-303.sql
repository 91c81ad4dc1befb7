-- The demo database of QelClientFM: the platform tables of the schema
-- generation 303 (status columns are numbers, sort columns "csort", the
-- change user column "usrchg") for SQLite, two users, their groups, a menu
-- of two categories, code items that log lines on the "Log" page and the
-- screen "Persons", a grid of the table demo_person that saves its edits;
-- the German texts of the words the client translates, the code items of
-- the debug column's buttons and a few command templates.
--
-- Users (the passwords reach the database only as the lower-case hex
-- SHA-512 digest of their UTF-8 bytes):
--   admin / admin   the demo administrator (group user.admin)
--   demo  / demo    the demo user (group user.staff.sales)
--
-- scripts/demo-setup.sh runs this file into a new SQLite file.

begin transaction;

create table user_user (user_user_id varchar(36) primary key, login varchar(255),
  cpassword varchar(255), status integer, shortname varchar(255), firstname varchar(255),
  lastname varchar(255), userid varchar(255), tel varchar(255), email varchar(255));
create table user_group (user_group_id varchar(36) primary key, name varchar(255),
  path varchar(255), status integer);
create table user_user2group (user_user2group_id varchar(36) primary key,
  user_user_id varchar(36), user_group_id varchar(36), status integer);

create table sys_commands (sys_commands_id varchar(36) primary key, name varchar(255),
  code text, parent varchar(36), usrchg varchar(255), datechg datetime, progchg varchar(255));
create table sys_commands_hist (sys_commands_hist_id varchar(36), sys_commands_id varchar(36),
  name varchar(255), code text, parent varchar(36), usrchg varchar(255), datechg datetime,
  progchg varchar(255));
create table sys_devtext (sys_devtext_id varchar(36) primary key, parent varchar(36),
  name varchar(255), ctext text);

create table data_memo (data_memo_id varchar(36) primary key, item varchar(255),
  ref varchar(255), ctext text, datechg datetime, usrchg varchar(255), progchg varchar(255));
create table data_special (data_special_id varchar(36) primary key, name varchar(255),
  code text);
create table data_list (data_list_id varchar(36) primary key, name varchar(255));
create table data_list_item (data_list_item_id varchar(36) primary key,
  data_list_id varchar(36), ckey varchar(255), cvalue varchar(255), csort integer,
  status integer);
create table translate_list_item (translate_list_item_id varchar(36) primary key,
  data_list_item_id varchar(36), translate_language_id varchar(36), cvalue varchar(255));
create table translate_language (translate_language_id varchar(36) primary key,
  name varchar(255));
create table translate_word (translate_word_id varchar(36) primary key, word varchar(255),
  datechg datetime);
create table translate_translation (translate_word_id varchar(36),
  translate_language_id varchar(36), translation varchar(255));

create table menu_category (menu_category_id varchar(36) primary key, name varchar(255),
  status integer, csort integer);
create table menu_item (menu_item_id varchar(36) primary key, menu_category_id varchar(36),
  name varchar(255), command varchar(255), status integer, csort integer);
create table menu_item2group (menu_item2group_id varchar(36) primary key,
  menu_item_id varchar(36), user_group_id varchar(36), status integer);

-- The table of the screen "Persons": amounts in hundredths, the change
-- columns filled by every save.
create table demo_person (demo_person_id varchar(36) primary key, name varchar(255) not null,
  city varchar(255), amount integer, birthday date, usrchg varchar(255), datechg datetime,
  progchg varchar(255));

create table sys_userfav (name varchar(255), user_user_id varchar(36));
create table sys_map_rect (user_user_id varchar(36), cdefinition varchar(255),
  cleft double, ctop double, cright double, cbottom double, ahorzval double, ahorzvp double,
  avertval double, avertvp double, stretch double);

-- Groups: a path below another path lies inside that group.
insert into user_group values ('6F0C2D8E-1A4B-4C55-9E0A-000000000001', 'Users', 'user', 1);
insert into user_group values ('6F0C2D8E-1A4B-4C55-9E0A-000000000002', 'Administrators',
  'user.admin', 1);
insert into user_group values ('6F0C2D8E-1A4B-4C55-9E0A-000000000003', 'Staff',
  'user.staff', 1);
insert into user_group values ('6F0C2D8E-1A4B-4C55-9E0A-000000000004', 'Sales',
  'user.staff.sales', 1);

-- The users: admin / admin and demo / demo.
insert into user_user values ('0B9E4A31-77D2-4E0F-8C3B-000000000001', 'admin',
  'c7ad44cbad762a5da0a452f9e854fdc1e0e7a52a38015f23f3eab1d80b931dd472634dfac71cd34ebc35d16ab7fb8a90c81f975113d6c7538dc69dd8de9077ec',
  1, 'ADM', 'Ada', 'Admin', 'admin', '+49 30 000000-1', 'admin@example.org');
insert into user_user values ('0B9E4A31-77D2-4E0F-8C3B-000000000002', 'demo',
  '26c669cd0814ac40e5328752b21c4aa6450d16295e4eec30356a06a911c23983aaebe12d5da38eeebfc1b213be650498df8419194d5a26c7e0a50af156853c79',
  1, 'DEM', 'Dora', 'Demo', 'demo', '+49 30 000000-2', 'demo@example.org');
insert into user_user2group values ('A1C0E5F2-3B6D-4A7E-9F10-000000000001',
  '0B9E4A31-77D2-4E0F-8C3B-000000000001', '6F0C2D8E-1A4B-4C55-9E0A-000000000002', 1);
insert into user_user2group values ('A1C0E5F2-3B6D-4A7E-9F10-000000000002',
  '0B9E4A31-77D2-4E0F-8C3B-000000000002', '6F0C2D8E-1A4B-4C55-9E0A-000000000004', 1);

-- The menu: "Demo" for every user (linked to the group "user"), "Administration"
-- for administrators only (linked to "user.admin").
insert into menu_category values ('C3D4E5F6-0000-4000-8000-000000000001', 'Demo', 1, 10);
insert into menu_category values ('C3D4E5F6-0000-4000-8000-000000000002', 'Administration',
  1, 20);
insert into menu_item values ('D4E5F6A7-0000-4000-8000-000000000001',
  'C3D4E5F6-0000-4000-8000-000000000001', 'Hello', 'demo_hello', 1, 10);
insert into menu_item values ('D4E5F6A7-0000-4000-8000-000000000002',
  'C3D4E5F6-0000-4000-8000-000000000001', 'Three steps', 'demo_steps(n=3)', 1, 20);
insert into menu_item values ('D4E5F6A7-0000-4000-8000-000000000003',
  'C3D4E5F6-0000-4000-8000-000000000001', 'An error', 'demo_error', 1, 30);
insert into menu_item values ('D4E5F6A7-0000-4000-8000-000000000004',
  'C3D4E5F6-0000-4000-8000-000000000002', 'Admin info', 'demo_admin', 1, 10);
insert into menu_item values ('D4E5F6A7-0000-4000-8000-000000000005',
  'C3D4E5F6-0000-4000-8000-000000000001', 'Persons', 'demo_persons', 1, 40);
insert into menu_item2group values ('E5F6A7B8-0000-4000-8000-000000000001',
  'D4E5F6A7-0000-4000-8000-000000000001', '6F0C2D8E-1A4B-4C55-9E0A-000000000001', 1);
insert into menu_item2group values ('E5F6A7B8-0000-4000-8000-000000000002',
  'D4E5F6A7-0000-4000-8000-000000000002', '6F0C2D8E-1A4B-4C55-9E0A-000000000001', 1);
insert into menu_item2group values ('E5F6A7B8-0000-4000-8000-000000000003',
  'D4E5F6A7-0000-4000-8000-000000000003', '6F0C2D8E-1A4B-4C55-9E0A-000000000001', 1);
insert into menu_item2group values ('E5F6A7B8-0000-4000-8000-000000000004',
  'D4E5F6A7-0000-4000-8000-000000000004', '6F0C2D8E-1A4B-4C55-9E0A-000000000002', 1);
insert into menu_item2group values ('E5F6A7B8-0000-4000-8000-000000000005',
  'D4E5F6A7-0000-4000-8000-000000000005', '6F0C2D8E-1A4B-4C55-9E0A-000000000001', 1);

-- The persons of the screen "Persons".
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000001', 'Anna', 'Bonn', 1234, '1951-02-04',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000002', 'Bernd', 'Köln', 2468, '1952-03-07',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000003', 'Clara', 'Hamburg', 3702, '1953-04-10',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000004', 'Dieter', 'München', 4936, '1954-05-13',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000005', 'Emma', 'Leipzig', 6170, '1955-06-16',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000006', 'Felix', 'Berlin', 7404, '1956-07-19',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000007', 'Greta', 'Bonn', 8638, '1957-08-22',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000008', 'Hans', 'Köln', 9872, '1958-09-25',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000009', 'Ida', 'Hamburg', 11106, '1959-10-28',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000010', 'Jonas', 'München', 12340, '1960-11-03',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000011', 'Karla', 'Leipzig', 13574, '1961-12-06',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000012', 'Lukas', 'Berlin', 14808, '1962-01-09',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000013', 'Mia', 'Bonn', 16042, '1963-02-12',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000014', 'Niklas', 'Köln', 17276, '1964-03-15',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000015', 'Olga', 'Hamburg', 18510, '1965-04-18',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000016', 'Paul', 'München', 19744, '1966-05-21',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000017', 'Quirin', 'Leipzig', 20978, '1967-06-24',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000018', 'Rosa', 'Berlin', 22212, '1968-07-27',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000019', 'Stefan', 'Bonn', 23446, '1969-08-02',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000020', 'Tina', 'Köln', 24680, '1970-09-05',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000021', 'Ulrich', 'Hamburg', 25914, '1971-10-08',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000022', 'Vera', 'München', 27148, '1972-11-11',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000023', 'Walter', 'Leipzig', 28382, '1973-12-14',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000024', 'Xenia', 'Berlin', 29616, '1974-01-17',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000025', 'Yusuf', 'Bonn', 30850, '1975-02-20',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000026', 'Zoe', 'Köln', 32084, '1976-03-23',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000027', 'Alma', 'Hamburg', 33318, '1977-04-26',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000028', 'Bruno', 'München', 34552, '1978-05-01',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000029', 'Carla', 'Leipzig', 35786, '1979-06-04',
  null, null, null);
insert into demo_person values ('8A1B2C3D-0000-4000-8000-000000000030', 'David', 'Berlin', 37020, '1980-07-07',
  null, null, null);

-- The users of the user switch (administrators only switch the right user).
insert into data_special values ('B7C8D9E0-0000-4000-8000-000000000001', 'system_user_all',
  'select user_user_id as ckey, firstname || '' '' || lastname || '' ('' || login || '')'' as cvalue from user_user where status = 1 order by lastname');

-- The history of the code items, filled as the platform schema fills it:
-- a copy of every row as it is inserted, and as it is stored again (a new
-- datechg), which the code editor's page "History" lists.
create trigger sys_commands_trig_insert
  before insert
  on sys_commands
begin
insert into sys_commands_hist
  (sys_commands_id, name, code, parent, usrchg, datechg, progchg)
values
  (new.sys_commands_id, new.name, new.code, new.parent, new.usrchg, new.datechg, new.progchg);
end;
create trigger sys_commands_trig_update
  before update of datechg
  on sys_commands
begin
insert into sys_commands_hist
  (sys_commands_id, name, code, parent, usrchg, datechg, progchg)
values
  (new.sys_commands_id, new.name, new.code, new.parent, new.usrchg, new.datechg, new.progchg);
end;

-- The code items behind the menu (names are lower-case; the tab asks for
-- the lower-cased name).  Their change columns hold what the client writes:
-- the changing user's id (here the demo administrator's).
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000001', 'demo_hello',
  '-- The first code item of the demo: its heading and a line on the "Log" page.' || char(13, 10) ||
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#frm y=page c=Hello' || char(13, 10) ||
  '#log c="Hello from the code item demo_hello"',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000002', 'demo_steps',
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#frm y=page c="Three steps"' || char(13, 10) ||
  '#log c="Step 1 of 3"' || char(13, 10) ||
  '#log c="Step 2 of 3"' || char(13, 10) ||
  '#log c="Step 3 of 3: done"',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000003', 'demo_error',
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#frm y=page c="An error"' || char(13, 10) ||
  '#log c="Before the error"' || char(13, 10) ||
  '#log y=E c="An error line ends the code item here"' || char(13, 10) ||
  '#log c="Never logged"',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000004', 'demo_admin',
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#frm y=page c="Admin info"' || char(13, 10) ||
  '#log c="Only administrators see this menu entry"',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');

insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000005', 'demo_persons',
  '-- The first screen of the demo: the persons in a grid; "Speichern" writes the' || char(13, 10) ||
  '-- edited rows with the change columns.' || char(13, 10) ||
  '#rights n=frm r_user.staff.sales=w r_user.staff=w r_user=w' || char(13, 10) ||
  '#frm y=page c=Persons' || char(13, 10) ||
  '#page n=persons' || char(13, 10) ||
  '#page_prim' || char(13, 10) ||
  '#page_cat c=Persons sz=800' || char(13, 10) ||
  '#btns_seg n=buttons' || char(13, 10) ||
  '#btns_btn c=Speichern cmd=#save se=bce w=120' || char(13, 10) ||
  '#grd_seg n=persons c=Persons' || char(13, 10) ||
  '#grd_col f=demo_person_id w=0' || char(13, 10) ||
  '#grd_col f=name c1=Name w=160' || char(13, 10) ||
  '#grd_col f=city c1=City w=140' || char(13, 10) ||
  '#grd_col f=amount c1=Amount y=currint a=d2 w=100' || char(13, 10) ||
  '#grd_col f=birthday c1=Birthday y=date w=100' || char(13, 10) ||
  '#sql select demo_person_id, name, city, amount, birthday from demo_person order by name' || char(13, 10) ||
  '#grd_data q=sql t=demo_person' || char(13, 10) ||
  '#page_ready',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');

-- The words the client translates itself ("$T(Yes)" on the buttons of its
-- questions, "$T(Abort)" and "$T(clear_all)" in the filter dialog, the
-- console's question, the PDF save dialog), in the language "deutsch" that
-- the client starts with: the demo reads German throughout.
insert into translate_language values ('E1F2A3B4-0000-4000-8000-000000000001', 'deutsch');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000001', 'Yes', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000001', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Ja');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000002', 'No', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000002', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Nein');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000003', 'Abort', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000003', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Abbrechen');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000004', 'clear_all', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000004', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Alles löschen');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000005', 'confirmation', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000005', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Bestätigung');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000006', 'console_confirmation', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000006', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Die Konsole ausführen?');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000007', 'FILTER_PDF', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000007', 'E1F2A3B4-0000-4000-8000-000000000001',
  'PDF-Dateien|*.pdf');
insert into translate_word values ('E2F3A4B5-0000-4000-8000-000000000008', 'FILE_EXISTS', '2026-01-01 00:00:00');
insert into translate_translation values ('E2F3A4B5-0000-4000-8000-000000000008', 'E1F2A3B4-0000-4000-8000-000000000001',
  'Die Datei %s gibt es schon.');

-- A lookup list of the demo, as the lookups of grids and value lists read them.
insert into data_list values ('A9B8C7D6-0000-4000-8000-000000000001', 'demo_city');
insert into data_list_item values ('A9B8C7D6-0000-4000-8000-000000000101',
  'A9B8C7D6-0000-4000-8000-000000000001', 'BER', 'Berlin', 10, 1);
insert into data_list_item values ('A9B8C7D6-0000-4000-8000-000000000102',
  'A9B8C7D6-0000-4000-8000-000000000001', 'HAM', 'Hamburg', 20, 1);
insert into data_list_item values ('A9B8C7D6-0000-4000-8000-000000000103',
  'A9B8C7D6-0000-4000-8000-000000000001', 'KÖL', 'Köln', 30, 1);
insert into data_list_item values ('A9B8C7D6-0000-4000-8000-000000000104',
  'A9B8C7D6-0000-4000-8000-000000000001', 'LEI', 'Leipzig', 40, 1);
insert into data_list_item values ('A9B8C7D6-0000-4000-8000-000000000105',
  'A9B8C7D6-0000-4000-8000-000000000001', 'MÜN', 'München', 50, 1);

-- The code items behind the debug column's buttons "xlive", "xlookup",
-- "xspecial" and "xtranslation" (administrators only): the live console
-- and the lookup lists, special statements and translations as grids.
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000006', 'xlive',
  '-- The live console: QSL code of many lines, F9 runs it.' || char(13, 10) ||
  '#rights n=frm r_user.admin=w' || char(13, 10) ||
  '#frm y=live c=xlive',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000007', 'xlookup',
  '#rights n=frm r_user.admin=w' || char(13, 10) ||
  '#frm y=page c=Auswahllisten' || char(13, 10) ||
  '#page n=lookups' || char(13, 10) ||
  '#page_prim' || char(13, 10) ||
  '#page_cat c=Auswahllisten sz=800' || char(13, 10) ||
  '#grd_seg n=lookups c=Auswahllisten' || char(13, 10) ||
  '#grd_col f=list c1=Liste w=160 ro=Y' || char(13, 10) ||
  '#grd_col f=ckey c1=Schlüssel w=100 ro=Y' || char(13, 10) ||
  '#grd_col f=cvalue c1=Wert w=200 ro=Y' || char(13, 10) ||
  '#grd_col f=csort c1=Sortierung w=60 ro=Y' || char(13, 10) ||
  '#sql select l.name as list, i.ckey, i.cvalue, i.csort from data_list l join data_list_item i on i.data_list_id = l.data_list_id order by l.name, i.csort' || char(13, 10) ||
  '#grd_data q=sql' || char(13, 10) ||
  '#page_ready',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000008', 'xspecial',
  '#rights n=frm r_user.admin=w' || char(13, 10) ||
  '#frm y=page c=Spezialabfragen' || char(13, 10) ||
  '#page n=specials' || char(13, 10) ||
  '#page_prim' || char(13, 10) ||
  '#page_cat c=Spezialabfragen sz=800' || char(13, 10) ||
  '#grd_seg n=specials c=Spezialabfragen' || char(13, 10) ||
  '#grd_col f=name c1=Name w=180 ro=Y' || char(13, 10) ||
  '#grd_col f=code c1=Abfrage w=560 ro=Y' || char(13, 10) ||
  '#sql select name, code from data_special order by name' || char(13, 10) ||
  '#grd_data q=sql' || char(13, 10) ||
  '#page_ready',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');
insert into sys_commands values ('F6A7B8C9-0000-4000-8000-000000000009', 'xtranslation',
  '#rights n=frm r_user.admin=w' || char(13, 10) ||
  '#frm y=page c=Übersetzungen' || char(13, 10) ||
  '#page n=translations' || char(13, 10) ||
  '#page_prim' || char(13, 10) ||
  '#page_cat c=Übersetzungen sz=800' || char(13, 10) ||
  '#grd_seg n=translations c=Übersetzungen' || char(13, 10) ||
  '#grd_col f=word c1=Wort w=200 ro=Y' || char(13, 10) ||
  '#grd_col f=translation c1=Deutsch w=300 ro=Y' || char(13, 10) ||
  '#sql select w.word, t.translation from translate_word w left outer join translate_translation t on t.translate_word_id = w.translate_word_id and t.translate_language_id = ''E1F2A3B4-0000-4000-8000-000000000001'' order by w.word' || char(13, 10) ||
  '#grd_data q=sql' || char(13, 10) ||
  '#page_ready',
  '', '0B9E4A31-77D2-4E0F-8C3B-000000000001', '2026-01-01 00:00:00', 'demo');

-- Command templates of the code editor's "Command Wizard": a page and a
-- grid screen with a second command; the template's name in names and code
-- becomes the new command's name.
insert into sys_devtext values ('B1C2D3E4-0000-4000-8000-000000000001', 'DBA8A5C1-3723-446F-A3A0-6A0BB0828048',
  'tpl_page', '-- tpl_page: a page with its heading.' || char(13, 10) ||
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#frm y=page c=tpl_page' || char(13, 10) ||
  '#log c="tpl_page is running"');
insert into sys_devtext values ('B1C2D3E4-0000-4000-8000-000000000002', 'DBA8A5C1-3723-446F-A3A0-6A0BB0828048',
  'tpl_grid', '-- tpl_grid: a grid screen of the names of the persons.' || char(13, 10) ||
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#frm y=page c=tpl_grid' || char(13, 10) ||
  '#page n=tpl_grid' || char(13, 10) ||
  '#page_prim' || char(13, 10) ||
  '#page_cat c=tpl_grid sz=800' || char(13, 10) ||
  '#grd_seg n=tpl_grid c=tpl_grid' || char(13, 10) ||
  '#grd_col f=name c1=Name w=160' || char(13, 10) ||
  '#sql select name from demo_person order by name' || char(13, 10) ||
  '#grd_data q=sql' || char(13, 10) ||
  '#page_ready');
insert into sys_devtext values ('B1C2D3E4-0000-4000-8000-000000000003', 'B1C2D3E4-0000-4000-8000-000000000002',
  'tpl_grid_info', '-- Run by tpl_grid''s users: one line on the "Log" page.' || char(13, 10) ||
  '#rights n=frm r_user=w' || char(13, 10) ||
  '#log c="tpl_grid_info is running"');

commit;
