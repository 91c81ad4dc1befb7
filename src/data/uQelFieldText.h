// This file contains the text form of field values, the one way every
// module reads a database value as text:
//
//   | kind                    | value              | text                  |
//   |-------------------------|--------------------|-----------------------|
//   | any                     | NULL               | ""                    |
//   | integers                | 42                 | "42"                  |
//   | floats, exact decimals  | 1234.5000          | "1234,5" (<= 15 significant digits, no trailing zeros) |
//   | date                    | 2024-03-01         | "01.03.2024"          |
//   | date-time               | 2024-03-01 13:05:09| "01.03.2024 13:05:09" |
//   | date-time at midnight   | 2024-03-01 00:00:00| "01.03.2024"          |
//   | time                    | 13:05:09           | "13:05:09"            |
//   | boolean                 | true / false       | "1" / "0"             |
//   | text                    | as stored          | as stored             |
//
// Booleans give "1"/"0", the same text SQLite and MySQL/MariaDB deliver for
// their integer booleans, so a script sees one form on every database and
// both the J/N rule and the integer rule read it right. SQLite keeps dates
// as text; a column declared DATE, DATETIME or TIMESTAMP is read back from
// its ISO text.
#pragma once

#include "uQelFieldTypes.h"

#include <QDateTime>
#include <QVariant>

QString QelFieldText(TQelFieldKind AKind, const QVariant &AValue);

// The date-time a value holds: a date (at midnight) or a date-time as it
// came, an ISO text ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", also with "T",
// as SQLite keeps dates) read as one; invalid for NULL, for every other
// type and for a text that is no date.
QDateTime QelFieldDateTime(const QVariant &AValue);

// "dd.mm.yyyy hh:mm", with ASeconds ":ss" too, written digit by digit (the
// general formatter costs more than the value); empty for an invalid value.
QString QelDateTimeText(const QDateTime &ADt, bool ASeconds);
// The text of a date cell filled from a query: empty for an invalid value
// and for one before 31.12.1899 00:00 (day 1 of the date count), by its own
// day and time; else QelDateTimeText.
QString QelDateCellText(const QDateTime &ADt, bool ASeconds);

// The text of a decimal number text ("-12.3400") in the program's form
// ("-12,34"); more than 15 significant digits are rounded to 15.
QString QelDecimalText(const QString &ADecimal);
