-- The user of the script (U-DEMO) and another one (U-OTHER), and their
-- stored views: fractions, a definition with ' and \, and a row that makes
-- no view (stretch 0).
insert into user_user (user_user_id, login, cpassword, status, shortname, firstname, lastname, userid, tel, email) values ('U-DEMO', 'demo', '26c669cd0814ac40e5328752b21c4aa6450d16295e4eec30356a06a911c23983aaebe12d5da38eeebfc1b213be650498df8419194d5a26c7e0a50af156853c79', 1, 'DE', 'Dora', 'Demo', 'demo', '', '');
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-DEMO', 'front', -12.25, 0.1, 640.3, 480.7, 3.125, 20.5, 1.75, 12.375, 0.4);
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-OTHER', 'front', 1, 2, 3, 4, 5, 6, 7, 8, 9);
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-DEMO', 'it''s a\b', 0.5, 0.25, 80.5, 60.25, 2.5, 30, 1.5, 22.5, 0.375);
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-DEMO', 'flat', 0, 0, 1, 1, 0, 1, 0, 1, 0);
insert into user_group (user_group_id, name, path, status) values ('G-STAFF', 'staff', 'user.staff', 1);
insert into user_user2group (user_user2group_id, user_user_id, user_group_id, status) values ('M-DEMO', 'U-DEMO', 'G-STAFF', 1);
