// This file contains the history window's view of a segment (see
// uQelSegmentHistory.h).
#include "uQelSegmentHistory.h"

#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

namespace {

// Answers an empty text for an index outside the list, negative ones included. The three lists
// read through it may therefore differ in length: with two tables and one key, index 1 gives a
// table name and an empty key.
QString Entry(const QStringList &AList, int AIndex)
{
    return AIndex >= 0 && AIndex < AList.size() ? AList[AIndex] : QString();
}

} // namespace

TQelHistSegmentType TQelSegmentHistory::SegmentType() const
{
    // Segment types without a case here, the map and the diagram among them, become hstOther; a
    // new type that the history must tell apart needs its own case.
    switch (FSegment.SegmentType()) {
    case stValueList:
        return TQelHistSegmentType::hstValueList;
    case stMemo:
        return TQelHistSegmentType::hstMemo;
    case stGrid:
        return TQelHistSegmentType::hstGrid;
    case stXGrid:
        return TQelHistSegmentType::hstXGrid;
    case stXXGrid:
        return TQelHistSegmentType::hstXXGrid;
    default:
        return TQelHistSegmentType::hstOther;
    }
}

QString TQelSegmentHistory::DataTable(int AIndex) const
{
    return Entry(FSegment.DataTables(), AIndex);
}

QString TQelSegmentHistory::DataKey(int AIndex) const
{
    return Entry(FSegment.DataKeys(), AIndex);
}

QString TQelSegmentHistory::QelConName(int AIndex) const
{
    return Entry(FSegment.QelConNames(), AIndex);
}

QString TQelSegmentHistory::DataKeyValue() const
{
    return FSegment.DataKeyValue;
}

QStringList TQelSegmentHistory::HistoryNoShowFields() const
{
    return FSegment.HistoryNoShowFields;
}

// Finds the display row of the linked cell by comparing row pointers, since the caller works with
// display row numbers. On false ASegment is null, but ACol and ARow keep what the caller had in
// them.
bool TQelSegmentHistory::LinkedCell(IQelHistorySegment *&ASegment, int &ACol, int &ARow) const
{
    ASegment = nullptr;
    const TQelSgCell *cell = FSegment.LinkedCell;
    // A row may have no grid, and a grid may have no segment; both end the search here.
    TQelSimpleGrid *grid = cell ? cell->Row()->Grid() : nullptr;
    if (!grid || !grid->Parents.Segment)
        return false;
    // A row that is not among the display rows at the moment is not found, and the cell then
    // counts as not linked.
    for (int r = 0; r < grid->RowCount(rtDisplayData); ++r)
        if (grid->RowIfAny(rtDisplayData, r) == cell->Row()) {
            // The view belongs to the segment that holds the linked cell, not to FSegment, so the
            // returned column and row must be used with ASegment.
            ASegment = &grid->Parents.Segment->HistoryView();
            ACol = cell->Col();
            ARow = r;
            return true;
        }
    return false;
}

int TQelSegmentHistory::SelectedCol() const
{
    // Selection goes through the body interface FSegment.Grid(), not through this class's own
    // Grid(), which returns the TQelSimpleGrid. The answer -1 covers both a missing body and a
    // body without a selection.
    return FSegment.Grid() ? FSegment.Grid()->SelectedCol() : -1;
}

int TQelSegmentHistory::SelectedRow() const
{
    return FSegment.Grid() ? FSegment.Grid()->SelectedRow() : -1;
}

void TQelSegmentHistory::SetSelectedCol(int AValue)
{
    // Without a grid body the value is dropped, and SelectedCol still answers -1 afterwards.
    if (FSegment.Grid())
        FSegment.Grid()->SetSelectedCol(AValue);
}

void TQelSegmentHistory::SetSelectedRow(int AValue)
{
    if (FSegment.Grid())
        FSegment.Grid()->SetSelectedRow(AValue);
}

TQelSimpleGrid *TQelSegmentHistory::Grid() const
{
    return FSegment.SimpleGrid();
}

// The range check for the column getters below: they pass ACol on unchecked and turn a null column
// into their own default. With 4 columns, 0 to 3 are valid.
const TQelSgColumn *TQelSegmentHistory::Column(int ACol) const
{
    const TQelSimpleGrid *grid = Grid();
    if (!grid || ACol < 0 || ACol >= grid->Columns().Count())
        return nullptr;
    return grid->Columns().Items(ACol);
}

int TQelSegmentHistory::ColumnCount() const
{
    const TQelSimpleGrid *grid = Grid();
    return grid ? grid->Columns().Count() : 0;
}

QString TQelSegmentHistory::CellFieldName(int ACol) const
{
    const TQelSgColumn *column = Column(ACol);
    return column ? column->CellFieldName() : QString();
}

QString TQelSegmentHistory::CellYFieldName(int ACol) const
{
    const TQelSgColumn *column = Column(ACol);
    return column ? column->GetCellYFieldName() : QString();
}

bool TQelSegmentHistory::CellVisible(int ACol) const
{
    const TQelSgColumn *column = Column(ACol);
    return column && column->CellVisible;
}

int TQelSegmentHistory::CellDataQIndex(int ACol) const
{
    const TQelSgColumn *column = Column(ACol);
    return column ? column->CellDataQIndex : 0;
}

int TQelSegmentHistory::XGridIndex(int ACol) const
{
    const TQelSgColumn *column = Column(ACol);
    return column ? column->XGridIndex : -1;
}

int TQelSegmentHistory::XXGridIndex(int ACol) const
{
    const TQelSgColumn *column = Column(ACol);
    return column ? column->XXGridIndex : -1;
}

QString TQelSegmentHistory::CellText(int ACol, int ARow) const
{
    const TQelSimpleGrid *grid = Grid();
    // The cell is only looked up, and null is an expected answer that reads as an empty text.
    const TQelSgCell *cell = grid ? grid->CellIfAny(rtDisplayData, ACol, ARow) : nullptr;
    return cell ? cell->Text() : QString();
}

int TQelSegmentHistory::DataQIndex(int ACol, int ARow) const
{
    const TQelSimpleGrid *grid = Grid();
    const TQelSgCell *cell = grid ? grid->CellIfAny(rtDisplayData, ACol, ARow) : nullptr;
    return cell ? cell->DataQIndex() : 0;
}

QString TQelSegmentHistory::DataFieldName(int ACol, int ARow) const
{
    const TQelSimpleGrid *grid = Grid();
    const TQelSgCell *cell = grid ? grid->CellIfAny(rtDisplayData, ACol, ARow) : nullptr;
    return cell ? cell->DataFieldName() : QString();
}

QString TQelSegmentHistory::GetVlCellIndexFieldName(int AQIndex) const
{
    const TQelSimpleGrid *grid = Grid();
    // The key field of the same data source goes along with the index; for an index without a key
    // it is empty.
    return grid ? grid->GetVlCellIndexFieldName(AQIndex, DataKey(AQIndex)) : QString();
}

QString TQelSegmentHistory::GetVlCellText(const QString &AFieldName) const
{
    const TQelSimpleGrid *grid = Grid();
    return grid ? grid->GetVlCellText(AFieldName) : QString();
}
