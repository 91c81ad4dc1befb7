-- The user of the script, in the group user.staff.
insert into user_user (user_user_id, login, cpassword, status, shortname, firstname, lastname, userid, tel, email) values ('U-DEMO', 'demo', '26c669cd0814ac40e5328752b21c4aa6450d16295e4eec30356a06a911c23983aaebe12d5da38eeebfc1b213be650498df8419194d5a26c7e0a50af156853c79', 1, 'DE', 'Dora', 'Demo', 'demo', '', '');
insert into user_group (user_group_id, name, path, status) values ('G-STAFF', 'staff', 'user.staff', 1);
insert into user_user2group (user_user2group_id, user_user_id, user_group_id, status) values ('M-DEMO', 'U-DEMO', 'G-STAFF', 1);
