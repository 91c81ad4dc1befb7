// This file contains TQelLoaderRecord, one record of a loader's query as
// plain values that may cross threads: the field names, each value's text
// form (uQelFieldText.h) and, for date and date-time fields, the value as
// a date-time (the cell types with their own date formats read it).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// A row of a grid or a node of a tree as a loader names it (the page
// engine's views map it back, uQelDataServices.h).
using TQelLoaderHandle = std::uintptr_t;

struct TQelLoaderRecord {
    QStringList Names;          // as the query names them
    QStringList Texts;          // one per name
    QList<QDateTime> DateTimes; // one per name (invalid for other kinds), or none without dates

    // The index of a field (case aside); -1 when the record has none.
    int IndexOf(const QString &AName) const
    {
        for (int i = 0; i < Names.size(); ++i) {
            if (Names.at(i).compare(AName, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};
