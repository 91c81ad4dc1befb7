// This file contains the data of a diagram segment (see uQelDiagram.h).
#include "uQelDiagram.h"

#include "uQelError.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Loads a diagram's rows and works out the value and date ranges from them. Columns come first,
// because a new row takes its cell count from FColumns at that moment; cells are then written
// through SetCells, and Prepare runs last. Prepare chooses SeriesRange or StackRange by DiaType
// and lets FillDays close the gaps of a date axis. The two tables turn enums into keywords and
// back by position, so their order must match the order of the enum values.
const std::array<QString, 6> KDiaTypeNames = {QStringLiteral("none"),  QStringLiteral("line"),
                                              QStringLiteral("bar"),   QStringLiteral("sbs"),
                                              QStringLiteral("stack"), QStringLiteral("cake")};
const std::array<QString, 5> KLegendPosNames = {QStringLiteral("none"), QStringLiteral("left"),
                                                QStringLiteral("bottom"), QStringLiteral("right"),
                                                QStringLiteral("top")};

// The index of AName in ANames; 0 (none) for any other text.
template <size_t N>
int NameIndex(const std::array<QString, N> &ANames, const QString &AName)
{
    const auto found = std::find(ANames.begin(), ANames.end(), AName);
    return found == ANames.end() ? 0 : int(found - ANames.begin());
}

// The start range is inverted so that the first cells replace both ends: cells 7 and 3 take it to
// 7/7 and then to 3/7.
constexpr double CStartMin = 2147483647;
constexpr double CStartMax = -2147483647;

TQelPageParents DiagramParents(const TQelPageParents &AParents, TQelDiagram *ADiagram)
{
    TQelPageParents parents;
    parents.CreateFrom(AParents);
    parents.Dia = ADiagram;
    return parents;
}

} // namespace

// Parents is declared before FColumns and so is filled first; FColumns is built from the finished
// record, with Dia already set.
TQelDiagram::TQelDiagram(const TQelPageParents &AParents)
    : Parents(DiagramParents(AParents, this)), FColumns(Parents)
{
}

QString TQelDiagram::DiaTypeName() const
{
    return KDiaTypeNames[size_t(DiaType)];
}

void TQelDiagram::SetDiaTypeName(const QString &AName)
{
    DiaType = TQelGridDiaType(NameIndex(KDiaTypeNames, AName));
}

QString TQelDiagram::LegendPosName() const
{
    return KLegendPosNames[size_t(LegendPos)];
}

void TQelDiagram::SetLegendPosName(const QString &AName)
{
    LegendPos = TQelDiaLegendPos(NameIndex(KLegendPosNames, AName));
}

// The count is tested first, so a diagram without columns has no date axis and Items(0) is not
// asked for.
bool TQelDiagram::HasDateAxis() const
{
    return FColumns.Count() > 0 && FColumns.Items(0)->ColumnType == dtDate;
}

// ---- rows ---------------------------------------------------------------------------

TQelDiaRow *TQelDiagram::AddRowIfNew(const QString &AKey)
{
    return FRows.AddIfNew(AKey, FColumns.Count());
}

TQelDiaRow *TQelDiagram::AddDayRowIfNew(TDateTime ADay)
{
    return FRows.AddDayIfNew(ADay, FColumns.Count());
}

int TQelDiagram::AddRow(const QString &AKey)
{
    int index = -1;
    if (!FRows.AddIfNew(AKey, FColumns.Count(), &index))
        throw EQelError(QStringLiteral("String list does not allow duplicates"));
    return index;
}

TQelDiaRow *TQelDiagram::AddRowSl(const QString &AKey)
{
    TQelDiaRow *row = AddRowIfNew(AKey);
    if (!row)
        throw EQelError(QStringLiteral("String list does not allow duplicates"));
    return row;
}

double &TQelDiagram::Cell(int ACol, int ARow) const
{
    TQelDiaCells &cells = FRows.Row(ARow).Cells;
    // The limit is the row's own cell count, not the column count: a row added before a later
    // column stays shorter.
    if (ACol < 0 || ACol >= int(cells.size()))
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(ACol));
    return cells[size_t(ACol)];
}

double TQelDiagram::Cells(int ACol, int ARow) const
{
    return Cell(ACol, ARow);
}

void TQelDiagram::SetCells(int ACol, int ARow, double AValue)
{
    Cell(ACol, ARow) = AValue;
}

// ---- Prepare ------------------------------------------------------------------------

void TQelDiagram::SetJoinDiagram(TQelDiagram *ADiagram)
{
    FJoinDiagram = ADiagram;
    // The weak pointer watches the other diagram's FAlive, which ends with it; JoinDiagram tests
    // this before handing out the raw pointer, so a join keeps nothing alive.
    FJoinAlive = ADiagram ? std::weak_ptr<char>(ADiagram->FAlive) : std::weak_ptr<char>();
}

void TQelDiagram::Prepare()
{
    // Counted before the early return, so that views also redraw a diagram that has no rows.
    ++FGeneration;
    FMinValue = CStartMin;
    FMaxValue = CStartMax;
    if (FRows.Count() == 0)
        return;
    if (DiaType == dtLine || DiaType == dtBar || DiaType == dtSbsBar)
        SeriesRange();
    else if (DiaType == dtStack)
        StackRange();
    // Runs after the value range, so the zeros of days added here do not enter it in this run:
    // cells 5 and 9 keep a minimum of 5.
    if (HasDateAxis())
        FillDays();
}

void TQelDiagram::SeriesRange()
{
    const size_t series = size_t(FColumns.Count());
    FRows.ForEachRow([this, series](TQelDiaRow &ARow) {
        // A row may hold fewer or more cells than there are columns now; only cells present in
        // both are read, and cell 0 is left out as the x value.
        const size_t end = std::min(series, ARow.Cells.size());
        for (size_t c = 1; c < end; ++c) {
            FMinValue = std::min(FMinValue, ARow.Cells[c]);
            FMaxValue = std::max(FMaxValue, ARow.Cells[c]);
        }
    });
}

void TQelDiagram::StackRange()
{
    const size_t series = size_t(FColumns.Count());
    FRows.ForEachRow([this, series](TQelDiaRow &ARow) {
        const size_t end = std::min(series, ARow.Cells.size());
        double sum = 0;
        // Cells [45352, 4, 3] give the sum 7; the day in cell 0 must not be added.
        for (size_t c = 1; c < end; ++c)
            sum += ARow.Cells[c];
        FMaxValue = std::max(FMaxValue, sum);
    });
    FMinValue = 0;
}

void TQelDiagram::FillDays()
{
    const auto dayOf = [this](int ARow) {
        const TQelDiaCells &cells = FRows.Row(ARow).Cells;
        return cells.empty() ? 0.0 : WholeDay(cells[0]);
    };
    // Day keys sort by date, so the first and last rows hold the range. Rows for 1 and 4 March get
    // 2 and 3 March added between them.
    FMinDate = dayOf(0);
    FMaxDate = dayOf(FRows.Count() - 1);
    FRows.AddMissingDays(FMinDate, FMaxDate, FColumns.Count());
}

// ---- days ---------------------------------------------------------------------------

TDateTime TQelDiagram::WholeDay(TDateTime AValue)
{
    // Cuts toward zero: 45352.75 gives 45352 and -1.25 gives -1, where rounding down would give
    // -2.
    return std::trunc(AValue);
}

QString TQelDiagram::DayKey(TDateTime ADay)
{
    return TQelDiaRowList::DayKey(ADay);
}
