-- The user of the script (U-DEMO) and another one (U-OTHER), and their
-- stored views: one whose stretch fits its rectangle, one with the
-- whole-number stretch of an installation.
insert into user_user (user_user_id, login, cpassword, status, shortname, firstname, lastname, userid, tel, email) values ('U-DEMO', 'demo', '26c669cd0814ac40e5328752b21c4aa6450d16295e4eec30356a06a911c23983aaebe12d5da38eeebfc1b213be650498df8419194d5a26c7e0a50af156853c79', 1, 'DE', 'Dora', 'Demo', 'demo', '', '');
insert into user_group (user_group_id, name, path, status) values ('G-STAFF', 'staff', 'user.staff', 1);
insert into user_user2group (user_user2group_id, user_user_id, user_group_id, status) values ('M-DEMO', 'U-DEMO', 'G-STAFF', 1);
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-DEMO', 'front', -10, 2.5, 90, 77.5, 0, 40, 0, 30, 0.4);
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-DEMO', 'whole', 5, 0, 105, 75, 0, 40, 0, 30, 1);
insert into sys_map_rect (user_user_id, cdefinition, cleft, ctop, cright, cbottom, ahorzval, ahorzvp, avertval, avertvp, stretch) values ('U-OTHER', 'front', 1, 2, 3, 4, 5, 6, 7, 8, 9);
