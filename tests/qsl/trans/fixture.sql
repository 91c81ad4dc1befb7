-- Two languages; a word translated into English, one with an empty
-- translation and one without any.
insert into translate_language (translate_language_id, name) values ('L-EN', 'English');
insert into translate_language (translate_language_id, name) values ('L-DE', 'deutsch');
insert into translate_word (translate_word_id, word, datechg) values ('W1', 'Yes', '2026-01-02 03:04:05');
insert into translate_translation (translate_word_id, translate_language_id, translation) values ('W1', 'L-EN', 'Yes!');
insert into translate_word (translate_word_id, word, datechg) values ('W2', 'Empty', '2026-01-02 03:04:05');
insert into translate_translation (translate_word_id, translate_language_id, translation) values ('W2', 'L-EN', '');
insert into translate_word (translate_word_id, word, datechg) values ('W3', 'Bare', '2026-01-02 03:04:05');
