// This file contains the seat allocation (see uQelQmSeatAllocation.h).
#include "uQelQmSeatAllocation.h"

namespace {

// Hands the free seats of one bus grid to the customers in list order, with up to three searches
// per customer: pair, single, any seat. Each search scans from the last row forward, and Take
// reports a found seat to the sink and then marks it, so later searches pass over it. The grid is
// the only state that carries over from one customer to the next.
constexpr int KPairFirst[] = {1, 4};
constexpr int KSingleColumns[] = {1, 2, 4, 5};

} // namespace

int TQelQmSeatGrid::ColumnOfLetter(QChar ALetter)
{
    switch (ALetter.unicode()) {
    case u'A':
        return 1;
    case u'B':
        return 2;
    case u'C':
        return 4;
    case u'D':
        return 5;
    default:
        return 3;
    }
}

void TQelQmSeatAllocator::AllocateCustomers(const std::vector<TQelQmSeatCustomer> &ACustomers)
{
    for (const TQelQmSeatCustomer &customer : ACustomers)
        AllocateCustomer(customer);
}

void TQelQmSeatAllocator::AllocateCustomer(const TQelQmSeatCustomer &ACustomer)
{
    FSink.BeginCustomer(ACustomer);
    int remaining = ACustomer.Seats;
    FSink.Count(scStart, remaining);
    // An odd count leaves one seat for the singles: 5 seats take two pairs and 1 remains. With
    // only one free pair, 4 seats go on to the singles with 2.
    while (remaining > 1 && AllocatePair())
        remaining -= 2;
    FSink.Count(scAfterPairs, remaining);
    while (remaining > 0 && AllocateSingle(ACustomer.Anrede))
        FSink.Count(scAfterSingle, --remaining);
    FSink.Count(scAfterSingles, remaining);
    while (remaining > 0) {
        if (!AllocateAny()) {
            FSink.NoSeatLeft(ACustomer);
            return;
        }
        --remaining;
    }
}

bool TQelQmSeatAllocator::AllocatePair()
{
    for (int row = KQmSeatRows - 1; row >= 1; --row)
        for (int first : KPairFirst)
            if (FGrid.CanTake(row, first, 0) && FGrid.CanTake(row, first + 1, 0)) {
                Take(spPairFirst, row, first, 0);
                Take(spPairPartner, row, first + 1, 0);
                return true;
            }
    return false;
}

bool TQelQmSeatAllocator::AllocateSingle(quint8 AAnrede)
{
    for (int row = KQmSeatRows - 1; row >= 1; --row)
        for (int column : KSingleColumns)
            if (FGrid.CanTake(row, column, AAnrede)) {
                Take(spSingle, row, column, AAnrede);
                return true;
            }
    return false;
}

bool TQelQmSeatAllocator::AllocateAny()
{
    for (int row = KQmSeatRows - 1; row >= 1; --row)
        for (int column = 1; column <= KQmSeatColumns; ++column)
            if (FGrid.CanTake(row, column, 0)) {
                Take(spAny, row, column, 0);
                return true;
            }
    return false;
}

void TQelQmSeatAllocator::Take(TQelQmSeatPick APick, int ARow, int AColumn, quint8 AAnrede)
{
    // The sink comes first, so a write that throws leaves the cell unmarked.
    FSink.WriteSeat(APick, ARow, AColumn);
    TQelQmSeatState &seat = FGrid.At(ARow, AColumn);
    seat.Taken = true;
    seat.PlacedAnrede = AAnrede;
}
