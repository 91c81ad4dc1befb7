// This file contains the upserts of the data module: one row of one table
// written from an upsert record, an in-memory ini file
//
//     [Additional]                  [Data]
//     t=<table>  k=<key column>     <column>=<value as text, regional forms>
//     kv=<key value>  hst=1 ins=0   ...  (the order is the statement's)
//     autoins=0  checkupdate=0
//     pw=<fields>                   shown as "****" in the confirmation
//
// General booleans ("1"/"0"). Every value is bound as a parameter, typed by
// its column's letter from the connection's column-type cache; the key value
// too. The table must be an identifier and the key column and every "Data"
// key columns of the table, else EQelError names the culprit and nothing is
// written.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TdataMain;
class TQelParams;
class TStringIniFile;

// The sections of an upsert record.
inline const QString KQelUpsertAdditional = QStringLiteral("Additional");
inline const QString KQelUpsertData = QStringLiteral("Data");

// True for the change columns that a save writes itself (usrchg, datechg,
// progchg), in any case.
bool QelIsChangeColumn(const QString &AColumn);

// Where UpsertIni2 takes the key of a new row from.
enum TUpsert2KeyValue { ukvGuid, ukvValue, ukvNull, ukv0 };

// Lower-cased column names with their lines; such a column takes the lines,
// each followed by CR LF, instead of its "Data" value (it still needs a
// "Data" key to be part of the statement).
using TQelMultiLineFields = QHash<QString, QStringList>;

// Inserts or updates the row that "kv" names (see the .cpp). True when the
// row was written or already held these values (checkupdate); false when
// nothing was written: an incomplete record (no t, k or kv; also logged as
// the "E" line of the main window's log) or a skipped confirmation.
// ARowAffected receives the statement's count (-1 when the user skipped
// it) and is left unchanged when no statement ran. SQL and conversion
// errors propagate; the record keeps the change columns written into it.
bool QelUpsertIni(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                  const QString &AProg, int &ARowAffected,
                  const TQelMultiLineFields *AMultiLineFields = nullptr);

// Binds the parameters of the key lookup statement of QelUpsertIni2.
using TQelLookupBinder = std::function<void(TQelParams &ALookup)>;

// As QelUpsertIni, with the key found by ASql (a select whose first column
// of its first row is the key of the existing row; ABindLookup, when given,
// binds its parameters). AKeyValue receives the key written or found. A new
// GUID key (ukvGuid) is always inserted with the row.
bool QelUpsertIni2(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                   const QString &AProg, const QString &ASql, int &ARowAffected, QString &AKeyValue,
                   TUpsert2KeyValue AUpsert2KeyValue,
                   const TQelMultiLineFields *AMultiLineFields = nullptr,
                   const TQelLookupBinder &ABindLookup = {});

// The record as the confirmation window shows it: the "Data" values of the
// fields that "Additional" "pw" names (comma-separated) as "****", that key
// left out; the record itself is not changed.
QString QelUpsertConfirmationText(const TStringIniFile &AIni);

// The named query of every statement of an upsert on that connection.
QString QelUpsertQueryName(const QString &AQelConName);
