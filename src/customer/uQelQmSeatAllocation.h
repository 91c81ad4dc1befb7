// This file contains the seat allocation of one bus, free of any database:
// the grid of 18 rows (0 to 17) by 5 columns (1 to 5) that the seat map
// fills, and the walk that gives each customer the seats still to give.
//
//     column   1   2   3   4   5        letters A, B, C, D give 1, 2, 4, 5;
//     letter   A   B   M   C   D        any other letter the middle, 3
//              pair    -   pair
//
// Per customer, in the order of the customer list:
//   1. pairs while two or more seats remain: rows 17 down to 1, seats 1-2
//      before 4-5, both seats free (the neighbour rule does not apply);
//   2. singles while a seat remains: rows 17 down to 1, columns 1, 2, 4, 5,
//      the first free seat whose partner holds no customer of another form
//      of address (form of address 0 skips the rule);
//   3. the last attempt while a seat remains: rows 17 down to 1, columns 1
//      to 5, the first free seat; when none is left the writer hears of the
//      customer once (NoSeatLeft) and the walk goes on with the next one.
// Row 0 is read but never given.  A seat given as a single keeps its
// customer's form of address for the rule; seats taken before the run,
// pair seats and those of the last attempt keep 0.
//
// The walk tells a writer (IQelQmSeatSink) what it does, in order; the
// writer writes the rows and the trace lines.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

constexpr int KQmSeatRows = 18;
constexpr int KQmSeatColumns = 5;

// One seat as the walk sees it.
struct TQelQmSeatState {
    bool Reservable = false;
    bool Taken = false;
    quint8 PlacedAnrede = 0; // the form of address of a single placed by this run
};

class TQelQmSeatGrid {
public:
    // The column of a seat letter: A 1, B 2, C 4, D 5, any other 3.
    static int ColumnOfLetter(QChar ALetter);
    // The partner column of a pair (1 and 2, 4 and 5); 0 for the middle.
    static int PartnerOf(int AColumn) { return AColumn == 3 ? 0 : AColumn ^ (AColumn < 3 ? 3 : 1); }
    static bool InRange(int ARow, int AColumn)
    {
        return ARow >= 0 && ARow < KQmSeatRows && AColumn >= 1 && AColumn <= KQmSeatColumns;
    }

    // ARow 0 to 17, AColumn 1 to 5 (unchecked).
    TQelQmSeatState &At(int ARow, int AColumn) { return FCells[Index(ARow, AColumn)]; }
    const TQelQmSeatState &At(int ARow, int AColumn) const { return FCells[Index(ARow, AColumn)]; }
    // Reservable and not taken; with AAnrede 1 or more in a pair column, the
    // partner holds no single of another form of address.
    bool CanTake(int ARow, int AColumn, quint8 AAnrede) const
    {
        const TQelQmSeatState &seat = At(ARow, AColumn);
        if (!seat.Reservable || seat.Taken)
            return false;
        if (AAnrede == 0 || AColumn == 3)
            return true;
        const quint8 partner = At(ARow, PartnerOf(AColumn)).PlacedAnrede;
        return partner == AAnrede || partner == 0;
    }

private:
    static int Index(int ARow, int AColumn) { return ARow * KQmSeatColumns + AColumn - 1; }
    std::array<TQelQmSeatState, KQmSeatRows * KQmSeatColumns> FCells{};
};

// One customer: the key (address number, or booking number with the
// customer id) and what the walk needs.
struct TQelQmSeatCustomer {
    qint32 Number = 0; // adrnr, or pnr_number
    QString Id;        // res_kunde_id ("#qm_restplaetze_pg")
    quint8 Anrede = 0;
    quint8 Seats = 0; // still to give: max(anztn - anzres, 0)
};

// The counts the walk reports: after the start, after the pairs, after each
// single, after the singles.
enum TQelQmSeatCount { scStart, scAfterPairs, scAfterSingle, scAfterSingles };
// How a seat was found.
enum TQelQmSeatPick { spPairFirst, spPairPartner, spSingle, spAny };

// The writer of a walk.
class IQelQmSeatSink {
public:
    virtual ~IQelQmSeatSink() = default;
    // A customer's turn begins.
    virtual void BeginCustomer(const TQelQmSeatCustomer &ACustomer) = 0;
    virtual void Count(TQelQmSeatCount ACount, int ARemaining) = 0;
    // The seat goes to the current customer (the grid marks it afterwards).
    virtual void WriteSeat(TQelQmSeatPick APick, int ARow, int AColumn) = 0;
    // The last attempt found no seat for the customer; may raise to end
    // the run.
    virtual void NoSeatLeft(const TQelQmSeatCustomer &ACustomer) = 0;
};

class TQelQmSeatAllocator {
public:
    // The grid and the writer are not owned.
    TQelQmSeatAllocator(TQelQmSeatGrid &AGrid, IQelQmSeatSink &ASink) : FGrid(AGrid), FSink(ASink)
    {
    }
    void AllocateCustomers(const std::vector<TQelQmSeatCustomer> &ACustomers);

private:
    void AllocateCustomer(const TQelQmSeatCustomer &ACustomer);
    bool AllocatePair();
    bool AllocateSingle(quint8 AAnrede);
    bool AllocateAny();
    void Take(TQelQmSeatPick APick, int ARow, int AColumn, quint8 AAnrede);

    TQelQmSeatGrid &FGrid; // not owned
    IQelQmSeatSink &FSink; // not owned
};
