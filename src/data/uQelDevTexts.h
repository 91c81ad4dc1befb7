// This file contains the developer texts of the data module: named SQL
// texts stored in sys_devtext (with children per SQL dialect or connection),
// the statements behind lookup and special lists, and the statement that
// lists the history rows of one record.
//
// Values stand in the built-in texts as bound parameters: the lookup list
// statement takes :klangid, :klangid2 and :kname, which the caption list's
// query fill binds. Only a stored history text forces a literal (its third
// "%s" stands between single quotes); the key value is then written as the
// inside of a quoted text of the connection's dialect (QelSqlTextInQuotes).
#pragma once

#include "uQelTypes.h"

#include <QString>

class TdataMain;
class TQelDbCon;

// The SQL text and the columns of a caption list; Found false when there is
// no text to fill it with (the list is then left as it was).
struct TQelListSql {
    QString Sql;
    QString KeyField;   // "key" under qg301, else "ckey"
    QString ValueField; // "value" under qg301, else "cvalue"
    QString Name;       // handed to the fill as kname (lookups only)
    bool Found = false;
};

// The named SQL text: the child for the dialect (ADriverName, else the
// default connection's) when it has one, else the text itself; empty
// without a row. Passed through ReplaceSqlFunction. Errors propagate.
QString QelGetSqlTextFromDevtext(TdataMain &ADm, const QString &AName, const QString &ADriverName);

// The built-in statement of a lookup list for a dialect and generation;
// empty for dialects without one (see the .cpp for the columns).
QString QelBuiltinLookupSql(const QString &ADriverName, TQelGeneration AGen);
// The lookup statement: the developer text "_system_lookup" (qg301) or
// "_system_lookup_202", else the notice and the built-in text. Never fails.
QString QelLookupSqlText(TdataMain &ADm, const QString &ADriverName, TQelGeneration AGen);

TQelListSql QelRefreshLookup(TdataMain &ADm, const QString &AName);
// The code of data_special's row AName, replaced; Found false without a
// row or with an empty text.
TQelListSql QelRefreshSpecial(TdataMain &ADm, const QString &AName);

// The statement listing the history rows of one record (see the .cpp).
QString QelGetHistSqlStatement(TdataMain &ADm, const QString &AQelConName,
                               const QString &ATableName, const QString &AKeyName,
                               const QString &AKeyValue);

// AText as the inside of a single-quoted text literal of ACon's dialect:
// single quotes doubled. Backslashes stay literal on every connection the
// data module makes (PostgreSQL standard strings, MySQL/MariaDB with
// NO_BACKSLASH_ESCAPES, SQLite); a NUL character, which no SQL text can
// hold, raises.
QString QelSqlTextInQuotes(const TQelDbCon &ACon, const QString &AText);
