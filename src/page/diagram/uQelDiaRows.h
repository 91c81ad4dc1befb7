// This file contains the rows of a diagram: one row of doubles per x
// value, kept in the order of their keys under the program's sorted-list
// rule (QelCompareText: German, case ignored), never two rows under one
// key ("Jan" and "jan" are one key).
//
//   key "2024-03-01"  cells [45352, 12.5, 3]   a date x column: the day
//   key "2024-03-02"  cells [0, 0, 0]          a day filled in, all 0
//   key "Jan"         cells [0, 7, 1]          a text x column: its text
//
// The list is built for many rows in any order.  Its entries sit in
// blocks of at most 256: an insert finds its place by binary search and
// shifts only the entries of one block, and rows that come in key order
// (rising or falling) take one or two comparisons each.  Keys of the form
// "yyyy-mm-dd" are kept as the number yyyymmdd, and keys made of ASCII
// letters and digits only are compared character by character; each kind
// compares among its own in the order the collation gives it, every other
// pair goes through QelCompareText.  The entries live in chunks of their
// own and the cells in blocks of the list, so a row costs no allocation of
// its own (nor does a day key).
#pragma once

#include "uQelValues.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Where the cells of a list's rows live: blocks of doubles that go with
// the list as a whole.
class TQelDiaCellArena {
public:
    TQelDiaCellArena() = default;
    TQelDiaCellArena(const TQelDiaCellArena &) = delete;
    TQelDiaCellArena &operator=(const TQelDiaCellArena &) = delete;
    double *Take(size_t ACount);

private:
    std::vector<std::unique_ptr<double[]>> FBlocks;
    double *FNext = nullptr; // the first free double of the last block
    size_t FFree = 0;        // doubles left there
};

// The allocator of a row's cells: the arena of its list, or the free store
// for a row made without a list and for every copy of cells (a copy may
// outlive the list; the cells themselves stay with their row).
class TQelDiaCellAllocator {
public:
    using value_type = double;
    template <class U>
    struct rebind {
        using other = TQelDiaCellAllocator;
    };
    TQelDiaCellAllocator() = default;
    explicit TQelDiaCellAllocator(TQelDiaCellArena *AArena) : FArena(AArena) {}
    double *allocate(size_t ACount);
    void deallocate(double *ACells, size_t ACount);
    TQelDiaCellAllocator select_on_container_copy_construction() const { return {}; }
    bool operator==(const TQelDiaCellAllocator &AOther) const { return FArena == AOther.FArena; }

private:
    TQelDiaCellArena *FArena = nullptr; // not owned
};

using TQelDiaCells = std::vector<double, TQelDiaCellAllocator>;

class TQelDiaRow {
public:
    TQelDiaRow() = default;
    explicit TQelDiaRow(int ACellCount, TQelDiaCellArena *AArena = nullptr)
        : Cells(size_t(ACellCount > 0 ? ACellCount : 0), 0.0, TQelDiaCellAllocator(AArena))
    {
    }
    // Cell 0 the x value, cell j the value of series j.
    TQelDiaCells Cells;
};

class TQelDiaRowList {
public:
    TQelDiaRowList();
    ~TQelDiaRowList();
    TQelDiaRowList(const TQelDiaRowList &) = delete;
    TQelDiaRowList &operator=(const TQelDiaRowList &) = delete;

    int Count() const { return FCount; }
    // A new row of ACellCount cells, all 0, under AKey; nullptr when a row
    // under that key exists (nothing changes then).  AIndex (OUT, when
    // given): the index of the new row.
    TQelDiaRow *AddIfNew(const QString &AKey, int ACellCount, int *AIndex = nullptr);
    // The same under the key of the day ADay ("yyyy-mm-dd"; see DayKey).
    TQelDiaRow *AddDayIfNew(TDateTime ADay, int ACellCount);
    // The index of the row under AKey; -1 when there is none.
    int IndexOf(const QString &AKey) const;
    // The key and the row at AIndex; an index outside the list is an error.
    QString Key(int AIndex) const;
    TQelDiaRow &Row(int AIndex) const;
    // Adds a row of ACellCount cells, all 0, for every day from AFirst to
    // ALast (whole days of the calendar) whose key no row has.  One pass
    // over the list.
    void AddMissingDays(TDateTime AFirst, TDateTime ALast, int ACellCount);
    // Hands AVisit every row in key order.
    void ForEachRow(const std::function<void(TQelDiaRow &ARow)> &AVisit);
    void Clear();

    // The key of a day, "yyyy-mm-dd"; empty outside the calendar.
    static QString DayKey(TDateTime ADay);

private:
    struct TKey;
    struct TEntry;
    class TPool;
    using TBlock = std::vector<TEntry *>; // entries owned by the pool

    static int Compare(const TKey &A, const TKey &B);
    // Where AKey is or belongs: block ABlock, position APos in it.
    bool Locate(const TKey &AKey, int &ABlock, int &APos) const;
    TQelDiaRow *Add(const TKey &AKey, int ACellCount, int *AIndex);
    void InsertAt(int ABlock, int APos, TEntry *AEntry);
    int IndexOfPlace(int ABlock, int APos) const;
    const TEntry &EntryAt(int AIndex) const;
    // The entries, in order, in blocks again.
    void Rebuild(const TBlock &AEntries);

    std::unique_ptr<TPool> FPool;
    std::vector<TBlock> FBlocks; // no block is empty
    int FCount = 0;
    int FDayKeys = 0; // entries under a day key
    // The index of the first entry of each block, when FStartsValid.
    mutable std::vector<int> FStarts;
    mutable bool FStartsValid = true;
};
