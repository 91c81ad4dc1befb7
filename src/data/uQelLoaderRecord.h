// This file contains TQelLoaderRecord, one record of a loader's query as
// plain values that may cross threads: the field names and kinds, shared by
// every record of one query, and the values as the query gives them.  The
// text form (uQelFieldText.h) and, for date and date-time fields, the value
// as a date-time are made when a reader asks for them, not for every value
// read.
#pragma once

#include "uQelFieldTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

// A row of a grid or a node of a tree as a loader names it (the page
// engine's views map it back, uQelDataServices.h).
using TQelLoaderHandle = std::uintptr_t;

// The fields of a query's records, made once per query.
struct TQelRecordFields {
    QStringList Names;                // as the query names them
    std::vector<TQelFieldKind> Kinds; // one per name
};

using TQelRecordFieldsPtr = std::shared_ptr<const TQelRecordFields>;

struct TQelLoaderRecord {
    TQelRecordFieldsPtr Fields; // none: a record without fields
    QList<QVariant> Values;     // one per name

    int Count() const { return int(Values.size()); }
    const QStringList &Names() const;
    // The text of a value ("" beyond the last).
    QString Text(int AIx) const;
    // A date or date-time value as a date-time without a time zone; invalid
    // for other kinds and for NULL.
    QDateTime DateTime(int AIx) const;
    // The index of a field (case aside); -1 when the record has none.
    int IndexOf(const QString &AName) const;
};

// AText in storage of the calling thread's own making: a text that still
// shares a value read on a worker's thread (a record's, a store entry's) is
// copied.  What the user-interface thread keeps (the cells of a grid) then
// never holds the worker's allocations alive between its reads, which would
// leave the worker's heap ever more fragmented.
QString QelOwnText(const QString &AText);

// A record of text values under the given names.
TQelLoaderRecord QelTextRecord(const QStringList &ANames, const QStringList &ATexts);
