-- The developer texts of "#sql_text": a base text and its SQLite variant.
create table customer (customer_id varchar(40) primary key, name varchar(50));
insert into customer values ('A', 'Anna');
insert into customer values ('B', 'Bert');
insert into sys_devtext (sys_devtext_id, parent, name, ctext) values ('D1', null, 'q_names', 'select name' || char(13) || char(10) || 'from customer where customer_id = ''A''');
insert into sys_devtext (sys_devtext_id, parent, name, ctext) values ('D2', 'D1', 'sqlite', 'select name from customer where customer_id = ''B''');
