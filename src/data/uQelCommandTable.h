// This file contains the command table operations of the data module: code
// items read by name (with the built-in "xlive" line) and written with the
// code editor's conflict check, data memos, and the one-off column
// conversion of the developer tools.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TdataMain;

// The one line the name "xlive" stands for, without asking the database.
inline const QString CXLiveLine =
    QStringLiteral("#frm  c=\"xlive - live execution of QSL commands\"  y=live");

// Appends "xlive"'s line for exactly that name (true); otherwise ACode
// becomes the code of the command-table row of that name (true), or is
// cleared without a row (false). Opens without the select confirmation.
bool QelGetCommand(TdataMain &ADm, const QString &AName, QStringList &ACode);

// Writes one row of the named connection's command table ("A" decides
// between "U" and "I" by the id, "I" inserts, "U" updates only while the
// stored datechg equals ADateChg, or is NULL for an empty ADateChg). ADateChg becomes the time written (whole
// seconds). True when exactly one row changed; false for a conflict or any
// other mode. An unknown connection raises and writes nothing.
bool QelWriteCommand(TdataMain &ADm, const QString &AQelConName, const QString &AId,
                     const QString &AName, const QString &ACode, const QString &AParent,
                     QChar AMode, QDateTime &ADateChg);

// The memo of an item and a reference: true with its id and text; false
// (AId and AText unchanged) without a row.
bool QelLoadDataMemo(TdataMain &ADm, const QString &AItem, const QString &ARef, QString &AId,
                     QString &AText);
// Updates the memo AId, or inserts a new one when AId is empty; AId then
// receives the new memo's id, so a second save updates it.
void QelSaveDataMemo(TdataMain &ADm, const QString &AItem, const QString &ARef, QString &AId,
                     const QString &AText, const QString &AFunctionName);
// The table and key column of memos (for the record history window).
bool QelGetDataMemoHistTable(TdataMain &ADm, QString &ATableName, QString &AKeyName);

// Rewrites regional date-time texts of a column as "yyyy-MM-dd hh:mm:ss"
// (AConvert 0; other values only walk the rows); the number of rows
// rewritten. Table and columns must be identifiers.
int QelColumnConvert(TdataMain &ADm, const QString &ATableName, const QString &AKeyName,
                     const QString &AColumnName, int AConvert);

// A new record id: a GUID as 36 upper-case characters without braces.
QString QelNewGuid();
// The current time at whole seconds (how change dates are written).
QDateTime QelNowSeconds();
