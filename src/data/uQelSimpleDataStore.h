// This file contains TQelSimpleDataStore, the values a background loader
// has fetched, one entry per key: a key in several grid rows costs one
// query, and the cache loader matches every row against a whole result.
//
// An entry is a list of name=value lines in the order written, the first
// being "TQelSimpleDataStore_TimeStamp" with the time of writing; a record's
// values are kept as the query gave them and made text when read.  Names
// are read without regard to case; an empty value writes no line, so it
// reads like a missing name.  A key (case aside) is held once: a second
// write under it is discarded.
//
// Keys sit in a balanced tree ordered as texts, case aside, so the cache
// search walks them in that order ("10" before "2").  The keys "1", "2", ...
// written in that order (the cache loader's record positions) sit in a
// plain array of places instead, their entries and values many to a block
// (the blocks of a finished store are kept, emptied, for the next store on
// the same thread, up to 32 MB a thread); the walk's order is made once
// after the writes.  The clock can be replaced (tests); the stamp text is
// formatted at most once per second.
//
// One thread at a time: a store belongs to one loader run and has no lock.
// Entries handed out are never changed, so they may be read on another
// thread while the store goes on.
#pragma once

#include "uQelDataServices.h"
#include "uQelLoaderRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The time now (tests put in their own); default: the system clock.
using TQelClock = std::function<QDateTime()>;

// The store's key order: texts compared case aside, as QString::compare
// with Qt::CaseInsensitive orders them (plain ASCII compared directly).
bool QelLessCaseAside(const QString &A, const QString &B);

extern const QString CQelStoreTimeStamp; // "TQelSimpleDataStore_TimeStamp"

class TQelStoreEntry {
public:
    // AFields names the values as the entry's lines (the kinds tell their
    // text form); the values are kept as given and made text when read.
    // The stamp text, the names and the values are held by whoever holds
    // the entry (a block of the store), and live as long as the entry.
    TQelStoreEntry(qint64 AStampMs, const QString *AStampText, const TQelRecordFields *AFields,
                   const QVariant *AValues, int ACount);
    // The time of writing, milliseconds since the epoch.
    qint64 Stamp() const { return FStamp; }
    // The value of a name (case aside); empty when the entry has none.
    QString Value(const QString &AName) const;
    // False for a name the entry has no (non-empty) value of.
    bool Find(const QString &AName, QString &AValue) const;
    // The lines with a value, the time-stamp line included.
    int LineCount() const;

private:
    qint64 FStamp;
    const QString *FStampText;
    const TQelRecordFields *FFields; // the entry's names, in the order written; none: no names
    const QVariant *FValues;         // one per name; an empty text is no line
    int FCount;
};

using TQelStoreEntryPtr = std::shared_ptr<const TQelStoreEntry>;

// The cells of an SGrid row as the cache filters read them: each cell's
// data field name with its text, in column order.
using TQelFieldCells = std::vector<std::pair<QString, QString>>;

class TQelSimpleDataStore {
public:
    explicit TQelSimpleDataStore(TQelClock AClock = {});

    // Writes one line of an entry (a name written again replaces its value).
    using TLineWriter = std::function<void(const QString &AName, const QString &AValue)>;

    QString KeyName;        // held for the owner
    int HoldingSeconds = 0; // 0: entries never expire

    // A new entry from one record: AFieldPrefix + lower-cased field name.
    void WriteData(const QString &AKeyValue, const QString &AFieldPrefix, TQelLoaderRecord ARecord);
    // The same under the key that is APosition as decimal text.  The
    // record's values are taken (their places stay, as null values), so
    // that a reader filling one record after another allocates none per
    // record.
    void WriteData(qint64 APosition, const QString &AFieldPrefix, TQelLoaderRecord &&ARecord);
    // A new entry from all records: per field the values joined by
    // AListSeparator, a separator only after a non-empty text.
    void WriteList(const QString &AKeyValue, const QString &AFieldPrefix,
                   const QString &AListSeparator, const std::vector<TQelLoaderRecord> &ARecords);
    // A new entry from the XML elements below ARootNode: each child as
    // AFieldPrefix + path + lower-cased name, the path being its parent's
    // lower-cased name and ASeparator (empty below ARootNode); each leaf
    // once more under its bare lower-cased name (a root without children:
    // only that line).  <r><id>5</id><addr><city>Rome</city></addr></r>
    // with "p_" and ".": p_id=5, id=5, p_addr.city=Rome, city=Rome.
    void WriteDataXml(const QString &AKeyValue, const QString &ASeparator,
                      const QString &AFieldPrefix, const IQelParsedTree &ATree,
                      TQelTreeNodeRef ARootNode);
    // A new entry from the JSON members below ARootNode, the path rule of
    // WriteDataXml walking into objects only: {"a":{"b":{"c":1}}} gives
    // p_b.c=1.
    void WriteDataJson(const QString &AKeyValue, const QString &ASeparator,
                       const QString &AFieldPrefix, const IQelParsedTree &ATree,
                       TQelTreeNodeRef ARootNode);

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

    int Count() const { return int(FKeys.size()) + FRunHeld; }

private:
    struct TCaseLess {
        bool operator()(const QString &A, const QString &B) const { return QelLessCaseAside(A, B); }
    };
    // The entries written under record positions, many to a block with
    // their values; an entry handed out keeps its block.
    struct TBlock;
    // The place of the entry of a record position: a block and the entry's
    // index in it, or (Block COwned) an entry of its own in FRunOwned.
    struct TRunRef {
        std::uint32_t Block;
        std::uint32_t Entry;
    };
    static constexpr std::uint32_t COwned = 0xFFFFFFFFu;
    static constexpr std::uint32_t CRemoved = 0xFFFFFFFEu;
    // A held entry and how it is shared: through its key's pointer, or its
    // place as a record position.
    struct THeld {
        const TQelStoreEntry *Entry = nullptr;
        const TQelStoreEntryPtr *Keyed = nullptr;
        TRunRef Run{CRemoved, 0};
    };

    // The time now and its text (the store's own, valid until the next call).
    std::pair<qint64, const QString &> NewStamp();
    TQelStoreEntryPtr RecordEntry(const QString &AFieldPrefix, TQelLoaderRecord ARecord);
    // An entry of its own: the values, names and stamp text held with it.
    TQelStoreEntryPtr OwnEntry(qint64 AStampMs, const QString &AStampText,
                               TQelRecordFieldsPtr AFields, QList<QVariant> AValues) const;
    // The first entry in key order passing every statement, the grid side
    // read through AGrid.
    bool FirstPassing(const QStringList &AFilterStatements,
                      const std::function<QString(const QString &AItem)> &AGrid,
                      TQelStoreEntryPtr &AData) const;
    void Add(const QString &AKeyValue, TQelStoreEntryPtr AEntry);
    // Adds the entry of the lines AWrite writes under a key not held yet.
    void AddLines(const QString &AKeyValue, const std::function<void(const TLineWriter &)> &AWrite);
    // The held entry of a key (Entry none when there is none).
    THeld Held(const QString &AKeyValue) const;
    THeld HeldAt(size_t ARunIx) const;
    TQelStoreEntryPtr Share(const THeld &AHeld) const;
    void Remove(const QString &AKeyValue);
    qint64 Now() const;
    // The entry fields of a record's fields: AFieldPrefix + lower-cased
    // name, made once per query; false when two fields share a name.
    const TQelRecordFieldsPtr &EntryFields(const QString &AFieldPrefix,
                                           const TQelLoaderRecord &ARecord, bool &ADistinct);
    // The next record position's entry, in the block being filled.
    TRunRef RunEntry(const QString &AFieldPrefix, TQelLoaderRecord &ARecord);
    // The block being filled, with room for an entry of ACount values.
    TBlock &BlockFor(qsizetype ACount);
    const std::vector<THeld> &KeyOrder() const;

    TQelClock FClock;
    std::map<QString, TQelStoreEntryPtr, TCaseLess> FKeys;
    std::vector<TRunRef> FRun;                    // key i + 1 at i
    std::vector<std::shared_ptr<TBlock>> FBlocks; // the last one is being filled
    std::vector<TQelStoreEntryPtr> FRunOwned;     // positions added with an entry of their own
    int FRunHeld = 0;
    mutable std::vector<THeld> FOrder; // every entry in key order
    mutable bool FOrderValid = false;
    qint64 FStampSecond = -1; // the second FStampText was formatted for
    QString FStampText;
    QString FNamesPrefix;              // of FEntryFields
    TQelRecordFieldsPtr FRecordFields; // of FEntryFields
    TQelRecordFieldsPtr FEntryFields;
    bool FNamesDistinct = true;
};

// A filter statement read as a delimited list: items separated by commas
// and blanks, double quotes grouping an item ("a b",c -> a b | c).
QStringList QelSplitFilterStatement(const QString &AText);
// The statement written back in the same delimited form.
QString QelJoinFilterStatement(const QStringList &AItems);
