-- An administrator (in the group user.admin) and a user without it.
insert into user_user (user_user_id, login, cpassword, status, shortname, firstname, lastname, userid, tel, email) values ('U-ADMIN', 'admin', 'c7ad44cbad762a5da0a452f9e854fdc1e0e7a52a38015f23f3eab1d80b931dd472634dfac71cd34ebc35d16ab7fb8a90c81f975113d6c7538dc69dd8de9077ec', 1, 'AD', 'Ada', 'Admin', 'admin', '', '');
insert into user_user (user_user_id, login, cpassword, status, shortname, firstname, lastname, userid, tel, email) values ('U-DEMO', 'demo', '26c669cd0814ac40e5328752b21c4aa6450d16295e4eec30356a06a911c23983aaebe12d5da38eeebfc1b213be650498df8419194d5a26c7e0a50af156853c79', 1, 'DE', 'Dora', 'Demo', 'demo', '', '');
insert into user_group (user_group_id, name, path, status) values ('G-ADMIN', 'admin', 'user.admin', 1);
insert into user_user2group (user_user2group_id, user_user_id, user_group_id, status) values ('M-ADMIN', 'U-ADMIN', 'G-ADMIN', 1);
