// This file contains the MySQL/MariaDB form of bound values. Qt SQL's
// MySQL driver sizes the result buffers of a prepared statement from the
// statement's metadata, so a result column made from a parameter
// («select :name as x», «coalesce(:a, col)») is cut short and the fetch
// fails. On MySQL/MariaDB the program therefore sends the values inside the
// statement text, in a form that no value can break out of:
//
//   | value            | text                                   |
//   |------------------|----------------------------------------|
//   | NULL             | NULL                                   |
//   | integer          | -17                                    |
//   | float            | 2.5 (17 significant digits; NaN, inf NULL) |
//   | decimal text     | 12345678901.2345 (only digits, "-", ".") |
//   | text, date-time  | _utf8mb4 X'C3A4' (hex of the UTF-8 bytes), '' when empty |
//   | binary data      | X'00FF' (hex of the bytes)             |
//
// The hex form holds no quote, so neither sql_mode nor backslashes matter.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A value as the literal text described above; ADecimal marks an exact
// decimal text (sent unquoted when it is a plain number).
QString QelMySqlLiteral(const QVariant &AValue, bool ADecimal);

// The statement text: AFragments joined with the literals of AValues.
QString QelMySqlStatement(const QStringList &AFragments, const QStringList &ALiterals);
