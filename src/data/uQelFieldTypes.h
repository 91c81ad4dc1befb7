// This file contains the per-driver tables that turn a result column's
// native type (PostgreSQL OID, MySQL field type, SQLite declared type,
// Firebird SQL type) into the program's field kind and column-type letter.
#pragma once

#include "uQelDbDriver.h"

#include <QChar>
#include <QMetaType>
#include <QString>

// What a column holds, as far as text forms and parameter types care.
enum class TQelFieldKind {
    fkText,     // character data and everything not listed
    fkInteger,  // 32-bit integer
    fkLargeInt, // small, unsigned and 64-bit integers
    fkFloat,    // floating point
    fkNumeric,  // exact decimal (numeric, decimal)
    fkCurrency, // money
    fkDate,     // date without time
    fkDateTime, // date and time (time stamps)
    fkTime,     // time of day
    fkBool,     // boolean
    fkBlob      // binary data
};

// One result column of a dataset.
struct TQelField {
    QString Name;                          // as the database reports it
    int TypeId = 0;                        // native type id (SQLite: storage class)
    QString DeclType;                      // SQLite only: declared type of the column
    int MetaType = QMetaType::UnknownType; // what Qt SQL delivers
    TQelFieldKind Kind = TQelFieldKind::fkText;
    // The declared size, for text columns in characters on every database
    // (MySQL/MariaDB's bytes turned into characters; SQLite: the number in
    // the declared type's parentheses); other columns as the driver
    // reports it; -1 unknown.
    int Length = -1;
};

// The kind of a column from the driver's own type information; falls back
// to Qt's meta type where the driver's table has no row.
TQelFieldKind QelFieldKindOf(TQelDbKind ADriver, int ATypeId, const QString &ADeclType,
                             int AMetaType);

// The kind of a value by the meta type Qt SQL delivers it in (small,
// unsigned and 64-bit integers are fkLargeInt; everything unlisted fkText).
TQelFieldKind QelMetaTypeKind(int AMetaType);

// The column-type letter of a kind: "I" 32-bit integer, "F" floating point
// and exact decimals, "C" currency, "D" date and date-time, "S" all others.
QChar QelColumnLetter(TQelFieldKind AKind);
