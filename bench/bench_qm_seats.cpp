// Speed of the bus seat allocation: a full coach (68 seats, rows 1 to 17,
// seats A, B, C, D) given to 30 customers of 1 to 4 seats and mixed forms
// of address, 1,000 times, with the writes going to a writer that does
// nothing, against a bare greedy loop that walks the same seat array in the
// same order with the same tests.  Both run in the same program.  After
// the runs of the benchmark library, the two are timed in turns, the
// shortest processor time of 25 runs each (a busy machine lends the wall
// clock to others); the line gives both times and their ratio, and the
// goal is a ratio of at most 2.
#include "uBenchApp.h"
#include "uBenchPair.h"
#include "uBenchClock.h"
#include "uQelQmSeatAllocation.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int CCustomers = 30;
constexpr int CSeats = 68;
constexpr int CRuns = 1000;
constexpr double CGoal = 2;

// The writer of the allocation that writes nothing; it counts the seats so
// that the work cannot be left out.
class TNullSink : public IQelQmSeatSink {
public:
    void BeginCustomer(const TQelQmSeatCustomer &) override {}
    void Count(TQelQmSeatCount, int) override {}
    void WriteSeat(TQelQmSeatPick, int, int) override { ++Written; }
    void NoSeatLeft(const TQelQmSeatCustomer &) override {}
    int Written = 0;
};

TQelQmSeatGrid Coach()
{
    TQelQmSeatGrid grid;
    for (int row = 1; row < KQmSeatRows; ++row)
        for (int column : {1, 2, 4, 5})
            grid.At(row, column).Reservable = true;
    return grid;
}

// 30 customers whose seats add up to the 68 of the coach, 1 to 4 each, of
// the forms of address 0, 1 and 2.
std::vector<TQelQmSeatCustomer> Customers()
{
    std::mt19937 gen(102);
    std::vector<TQelQmSeatCustomer> customers(CCustomers);
    int seats = 0;
    for (int i = 0; i < CCustomers; ++i) {
        customers[size_t(i)].Number = 1000 + i;
        customers[size_t(i)].Anrede = quint8(std::uniform_int_distribution<int>(0, 2)(gen));
        customers[size_t(i)].Seats = 1;
        ++seats;
    }
    std::uniform_int_distribution<int> pick(0, CCustomers - 1);
    while (seats < CSeats) {
        TQelQmSeatCustomer &c = customers[size_t(pick(gen))];
        if (c.Seats < 4) {
            ++c.Seats;
            ++seats;
        }
    }
    return customers;
}

// The bare greedy loop: the same walk over the same array, the tests
// written out, no writer.
int BareAllocate(TQelQmSeatGrid &AGrid, const std::vector<TQelQmSeatCustomer> &ACustomers)
{
    int written = 0;
    const auto take = [&](int ARow, int AColumn, quint8 AAnrede) {
        TQelQmSeatState &seat = AGrid.At(ARow, AColumn);
        seat.Taken = true;
        seat.PlacedAnrede = AAnrede;
        ++written;
    };
    const auto free = [&](int ARow, int AColumn) {
        const TQelQmSeatState &seat = AGrid.At(ARow, AColumn);
        return seat.Reservable && !seat.Taken;
    };
    for (const TQelQmSeatCustomer &c : ACustomers) {
        int remaining = c.Seats;
        while (remaining > 1) {
            bool found = false;
            for (int row = KQmSeatRows - 1; row >= 1 && !found; --row)
                for (int first : {1, 4})
                    if (free(row, first) && free(row, first + 1)) {
                        take(row, first, 0);
                        take(row, first + 1, 0);
                        found = true;
                        break;
                    }
            if (!found)
                break;
            remaining -= 2;
        }
        while (remaining > 0) {
            bool found = false;
            for (int row = KQmSeatRows - 1; row >= 1 && !found; --row)
                for (int column : {1, 2, 4, 5}) {
                    if (!free(row, column))
                        continue;
                    const quint8 partner =
                        AGrid.At(row, TQelQmSeatGrid::PartnerOf(column)).PlacedAnrede;
                    if (c.Anrede != 0 && partner != c.Anrede && partner != 0)
                        continue;
                    take(row, column, c.Anrede);
                    found = true;
                    break;
                }
            if (!found)
                break;
            --remaining;
        }
        while (remaining > 0) {
            bool found = false;
            for (int row = KQmSeatRows - 1; row >= 1 && !found; --row)
                for (int column = 1; column <= KQmSeatColumns; ++column)
                    if (free(row, column)) {
                        take(row, column, 0);
                        found = true;
                        break;
                    }
            if (!found)
                break;
            --remaining;
        }
    }
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    TBenchCoreApp app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const TQelQmSeatGrid coach = Coach();
    const std::vector<TQelQmSeatCustomer> customers = Customers();
    TNullSink sink;
    const auto allocate = [&] {
        for (int i = 0; i < CRuns; ++i) {
            TQelQmSeatGrid grid = coach;
            TQelQmSeatAllocator(grid, sink).AllocateCustomers(customers);
            benchmark::DoNotOptimize(grid);
        }
    };
    int bareWritten = 0;
    const auto bare = [&] {
        for (int i = 0; i < CRuns; ++i) {
            TQelQmSeatGrid grid = coach;
            bareWritten += BareAllocate(grid, customers);
            benchmark::DoNotOptimize(grid);
        }
    };
    // Both give every seat of the coach.
    {
        TQelQmSeatGrid grid = coach;
        TNullSink once;
        TQelQmSeatAllocator(grid, once).AllocateCustomers(customers);
        TQelQmSeatGrid bareGrid = coach;
        const int bareOnce = BareAllocate(bareGrid, customers);
        if (once.Written != CSeats || bareOnce != CSeats) {
            std::fprintf(stderr, "seats given: %d and %d of %d\n", once.Written, bareOnce, CSeats);
            return 1;
        }
    }
    RunWithBare("allocate", allocate, bare);

    double allocateSeconds = 0;
    double bareSeconds = 0;
    BestOfInTurns(25, allocate, bare, allocateSeconds, bareSeconds);
    const double ratio = allocateSeconds / bareSeconds;
    std::printf("full coach of %d seats to %d customers x %d: allocation %.2f ms   bare greedy "
                "loop %.2f ms   ratio %.2f (goal <= %.1f) %s\n",
                CSeats, CCustomers, CRuns, allocateSeconds * 1e3, bareSeconds * 1e3, ratio, CGoal,
                ratio <= CGoal ? "ok" : "MISSED");
    return ratio <= CGoal ? 0 : 1;
}
