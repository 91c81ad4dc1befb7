// This file contains the column-type cache of a connection: per table (name
// lower-cased) the columns in table order, each with its type letter ("I",
// "F", "C", "D" or "S", see uQelFieldTypes.h). A table is asked from the
// database once per connection; the cache is never refreshed while the
// connection lives.
#pragma once

#include "uQelDataset.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <map>

using TQelColumnTypeList = QList<QPair<QString, QChar>>; // lower-cased column, letter

class TQelColumnTypes {
public:
    // The cached list of a table; none when the table was not asked yet.
    const TQelColumnTypeList *Find(const QString &ATable) const;
    // Stores the columns of a dataset's fields under the table.
    const TQelColumnTypeList &Store(const QString &ATable, const TQelDataset &AFields);
    // The letter of a column in a list; "S" when the list lacks it.
    static QChar Letter(const TQelColumnTypeList &AList, const QString &AColumn);
    int Count() const { return int(FTables.size()); }

private:
    std::map<QString, TQelColumnTypeList> FTables;
};
