// This file contains what the upsert commands of the "db" module share
// beyond the module itself: the levels of "#filltables" (one per "#defline"
// line) and the key lookup statement of "#upsert2".
//
//     #defline lk=cust_no t=customer
//     #defline lk=order_no t=orders
//     #filltables
//
// A level fires on the first row and whenever the value of its key column
// changes; a firing level makes every level after it fire on the same row.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// No column value is expected to equal it: a new level, and a level whose
// outer level has just fired, hold it as their last value.
inline const QString CDefLineSentinel = QStringLiteral("{FE6802CC-CE08-4399-91B0-F3F64EAACF89}");

class TDefLineObject {
public:
    QString FKeyColumn;                         // "lk" of the line, as written
    QString FKeyColumnValue = CDefLineSentinel; // value at which the level last fired
};

// One "#defline" line: its parameter text as written, and its level.
struct TQelDefLine {
    QString Text;
    TDefLineObject Object;
};

// One key field of "#upsert2": the column, its value as text, and "ky"
// (lower-cased: "int", "date" or anything else for text).
struct TQelUpsert2Key {
    QString Column;
    QString Value;
    QString Type;
};

// The lookup statement with one placeholder per key field, and the values
// to bind in placeholder order (an int key as qint32, any other as text).
struct TQelUpsert2Lookup {
    QString Sql;
    QList<QVariant> Values;
};

// "select <key> as id from <table> where <col1> = :qel_kf1 and ...".  The
// caller has checked the identifiers and that every "int" value is a whole
// number (TryStrToInt); a "date" value becomes "yyyy-mm-dd" text, a value
// that is no date "1899-12-29".
TQelUpsert2Lookup QelUpsert2Lookup(const QString &ATable, const QString &AKeyColumn,
                                   const QList<TQelUpsert2Key> &AKeys);
