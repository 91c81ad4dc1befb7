// This file contains the reading of a database error's place: the part of
// the statement that the driver's message points at, so that a SQL tool
// can select it in its memo.
//
//   | driver     | message names                       | place                    |
//   |------------|-------------------------------------|--------------------------|
//   | PostgreSQL | "LINE 2: from tx" and a caret line  | the word at the caret    |
//   | MariaDB    | "near 'frm t' at line 1"            | 'frm' in line 1          |
//   | SQLite     | 'near "frm": syntax error'          | the first word 'frm'     |
//
// Lines count from 1 over LF line breaks; positions from 0.  A message
// whose place cannot be found in the statement (a line PostgreSQL cut
// with "...", a near text that is not there) gives no place.
#pragma once

#include <QString>

struct TQelSqlErrorPlace {
    int Start = -1; // -1: no place
    int Length = 0;
    bool Found() const { return Start >= 0; }
};

TQelSqlErrorPlace QelSqlErrorPlace(const QString &AStatement, const QString &AMessage);
