// This file contains TQelSimpleDataStore, the values a background loader
// has fetched, one entry per key: a key in several grid rows costs one
// query, and the cache loader matches every row against a whole result.
//
// An entry is a list of name=value lines in the order written, the first
// being "TQelSimpleDataStore_TimeStamp" with the time of writing; a record's
// values are shared with the record, not copied.  Names
// are read without regard to case; an empty value writes no line, so it
// reads like a missing name.  A key (case aside) is held once: a second
// write under it is discarded.
//
// Keys sit in a balanced tree ordered as texts, case aside, so the cache
// search walks them in that order ("10" before "2").  The clock can be
// replaced (tests); the stamp text is formatted at most once per second.
//
// One thread at a time: a store belongs to one loader run and has no lock.
#pragma once

#include "uQelLoaderRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The time now (tests put in their own); default: the system clock.
using TQelClock = std::function<QDateTime()>;

extern const QString CQelStoreTimeStamp; // "TQelSimpleDataStore_TimeStamp"

class TQelStoreEntry {
public:
    TQelStoreEntry(qint64 AStampMs, const QString &AStampText);
    // The time of writing, milliseconds since the epoch.
    qint64 Stamp() const { return FStamp; }
    // The value of a name (case aside); empty when the entry has none.
    QString Value(const QString &AName) const;
    // False for a name the entry has no (non-empty) value of.
    bool Find(const QString &AName, QString &AValue) const;
    // Replaces the value of a name the entry holds, else appends it; an
    // empty value reads as no line.
    void Write(const QString &AName, const QString &AValue);
    // Takes a record's values under names known to be distinct; the lists
    // are shared, not copied.
    void Assign(const QStringList &ANames, const QStringList &AValues);
    // The lines with a value, the time-stamp line included.
    int LineCount() const;

private:
    qint64 FStamp;
    QString FStampText;
    QStringList FNames;  // the entry's names, in the order written
    QStringList FValues; // one per name; an empty one is no line
};

using TQelStoreEntryPtr = std::shared_ptr<const TQelStoreEntry>;

// The cells of an SGrid row as the cache filters read them: each cell's
// data field name with its text, in column order.
using TQelFieldCells = std::vector<std::pair<QString, QString>>;

class TQelSimpleDataStore {
public:
    explicit TQelSimpleDataStore(TQelClock AClock = {});

    QString KeyName; // held for the owner
    int HoldingSeconds = 0; // 0: entries never expire

    // A new entry from one record: AFieldPrefix + lower-cased field name.
    void WriteData(const QString &AKeyValue, const QString &AFieldPrefix,
                   const TQelLoaderRecord &ARecord);
    // A new entry from all records: per field the values joined by
    // AListSeparator, a separator only after a non-empty text.
    void WriteList(const QString &AKeyValue, const QString &AFieldPrefix,
                   const QString &AListSeparator, const std::vector<TQelLoaderRecord> &ARecords);

    // The entry of a key, subject to HoldingSeconds; an expired one is
    // removed.  The entry is shared: it stays valid for the caller.
    bool HasData(const QString &AKeyValue, TQelStoreEntryPtr &AData);
    // The first entry, in key order, passing every filter statement for a
    // grid row given as its cell texts (statements hold column indexes).
    bool HasCacheData(const QStringList &ARowTexts, const QStringList &AFilterStatements,
                      TQelStoreEntryPtr &AData) const;
    // The same for an SGrid row (statements hold data field names).
    bool HasCacheDataSGrid(const TQelFieldCells &ARow, const QStringList &AFilterStatements,
                           TQelStoreEntryPtr &AData) const;

    int Count() const { return int(FKeys.size()); }

private:
    struct TCaseLess {
        bool operator()(const QString &A, const QString &B) const
        {
            return QString::compare(A, B, Qt::CaseInsensitive) < 0;
        }
    };
    std::shared_ptr<TQelStoreEntry> NewEntry();
    // The first entry in key order passing every statement, the grid side
    // read through AGrid.
    bool FirstPassing(const QStringList &AFilterStatements,
                      const std::function<QString(const QString &AItem)> &AGrid,
                      TQelStoreEntryPtr &AData) const;
    void Add(const QString &AKeyValue, std::shared_ptr<TQelStoreEntry> AEntry);
    bool HasKey(const QString &AKeyValue) const;
    qint64 Now() const;
    // The entry names of a record's fields: AFieldPrefix + lower-cased name,
    // made once per field list; false when two fields share a name.
    const QStringList &EntryNames(const QString &AFieldPrefix, const QStringList &ANames,
                                  bool &ADistinct);

    TQelClock FClock;
    std::map<QString, std::shared_ptr<TQelStoreEntry>, TCaseLess> FKeys;
    qint64 FStampSecond = -1; // the second FStampText was formatted for
    QString FStampText;
    QString FNamesPrefix; // of FEntryNames
    QStringList FFieldNames;
    QStringList FEntryNames;
    bool FNamesDistinct = true;
};

// A filter statement read as a delimited list: items separated by commas
// and blanks, double quotes grouping an item ("a b",c -> a b | c).
QStringList QelSplitFilterStatement(const QString &AText);
// The statement written back in the same delimited form.
QString QelJoinFilterStatement(const QStringList &AItems);
