-- Separators as data: texts that hold functions, which a statement's own
-- text would have run already.
create table seps (sep varchar(40));
insert into seps values ('<$UPP(x)>');
insert into seps values ('$EXEC(#logi never)');
