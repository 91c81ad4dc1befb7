// This file contains the loaders' view of a grid (see uQelLoaderGridView.h).
#include "uQelLoaderGridView.h"

#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QWidget>

// Gives loaders access to a grid's data rows through serial-number handles instead of pointers.
// GetDataRow notes each row it hands out in FKnown with its address and position. Later calls pass
// through Find, which takes the entry from Known and checks the address against the grid's present
// rows before reading it. For a handle whose row has gone, or that was not handed out here, the
// setters do nothing and the readers return empty values. The const readers still update the
// mutable lookup tables, so they are not free of side effects.
TQelLoaderGridView::TQelLoaderGridView(TQelSimpleGrid &AGrid, TQelPageSegment *ASegment)
    : FGrid(AGrid), FSegment(ASegment)
{
}

TQelPageSegmentType TQelLoaderGridView::SegmentType() const
{
    return FGrid.SegmentType();
}

int TQelLoaderGridView::ColumnCount() const
{
    return FGrid.Columns().Count();
}

// Fills a plain value from the column, so a loader can keep the description without holding a
// pointer into the grid. ACol must be a column index below ColumnCount().
TQelLoaderColumn TQelLoaderGridView::Column(int ACol) const
{
    const TQelSgColumn &c = *FGrid.Columns().Items(ACol);
    TQelLoaderColumn column;
    column.CellFieldName = c.CellFieldName();
    column.CellHintFieldName = c.CellHintFieldName;
    column.CellReadOnlyFieldName = c.CellReadOnlyFieldName;
    column.CellNullValue = c.CellNullValue;
    column.CellCommand = c.CellCommand;
    column.LineP = c.LineP;
    column.CellDataQuelle = c.CellDataQuelle;
    column.CellDataQIndex = c.CellDataQIndex;
    column.CellType = c.CellType();
    column.CellNullValueAction = c.CellNullValueAction;
    column.XGridIndex = c.XGridIndex;
    column.XXGridIndex = c.XXGridIndex;
    column.IsMapSpecCol = c.IsMapSpecCol;
    return column;
}

int TQelLoaderGridView::FieldName2Ix(const QString &AFieldName) const
{
    return FGrid.Columns().FieldName2Ix(AFieldName);
}

// Without a segment there are no key columns, so the key is empty at any index.
QString TQelLoaderGridView::DataKey(int AIndex) const
{
    return FSegment ? FSegment->GetDataKey(AIndex) : QString();
}

int TQelLoaderGridView::DataRowCount() const
{
    return FGrid.RowCount(rtData);
}

// Makes a row reachable by handle, so it has to run for a row before any other call can use that
// row's handle. ARow must be a position among the data rows. Until the hash exists entries are
// simply appended, even for a handle already listed; afterwards a known handle has its entry
// renewed in place.
TQelLoaderHandle TQelLoaderGridView::GetDataRow(int ARow)
{
    TQelSgRow *row = FGrid.Rows(rtData, ARow);
    const TQelLoaderHandle handle = TQelLoaderHandle(row->Serial);
    const size_t rows = size_t(FGrid.RowCount(rtData));
    if (FKnown.empty())
        FKnown.reserve(rows); // the loaders take every row
    // With three rows the first three calls append. A fourth call finds three entries, builds the
    // hash and overwrites the repeated handle's entry, so asking for the rows again does not keep
    // growing the list.
    if (!FKnownIndexed && FKnown.size() >= rows)
        IndexKnown();
    if (FKnownIndexed) {
        if (const auto it = FKnownIx.constFind(handle); it != FKnownIx.constEnd()) {
            // Writing the whole entry also revives a handle that Find had marked as gone, and
            // refreshes a position that has moved.
            FKnown[*it] = {handle, row, ARow};
            return handle;
        }
        // The size before the append is the position the new entry is about to get, so this has to
        // come before push_back.
        FKnownIx.insert(handle, FKnown.size());
    }
    FKnown.push_back({handle, row, ARow});
    return handle;
}

void TQelLoaderGridView::IndexKnown() const
{
    FKnownIx.clear();
    FKnownIx.reserve(qsizetype(FKnown.size()));
    // The ascending order matters: insert replaces an earlier value, so the later entry, with the
    // newer address and position, wins.
    for (size_t i = 0; i < FKnown.size(); ++i)
        FKnownIx.insert(FKnown[i].Handle, i); // a handle handed out twice: its last entry
    FKnownIndexed = true;
}

// Tries the entry answered last and the one after it before using the hash. After entry 4, further
// questions about the same row match entry 4 and the next row matches entry 5. The returned
// pointer points into FKnown, so it must not be kept across a GetDataRow call, which may move the
// entries.
TQelLoaderGridView::TKnown *TQelLoaderGridView::Known(TQelLoaderHandle AHandle) const
{
    for (size_t ix : {FLastIx, FLastIx + 1}) {
        // (a handle whose row has gone is looked up: it may have been
        // handed out again)
        if (ix < FKnown.size() && FKnown[ix].Handle == AHandle && FKnown[ix].Row) {
            FLastIx = ix;
            return &FKnown[ix];
        }
    }
    if (!FKnownIndexed)
        IndexKnown();
    const auto it = FKnownIx.constFind(AHandle);
    if (it == FKnownIx.constEnd())
        return nullptr;
    FLastIx = *it;
    return &FKnown[*it];
}

void TQelLoaderGridView::Reindex() const
{
    // Old addresses have to go first: emplace does not replace an existing key, so a row that
    // moved would otherwise keep its old position.
    FIndex.clear();
    const int rows = FGrid.RowCount(rtData);
    for (int i = 0; i < rows; ++i)
        FIndex.emplace(const_cast<TQelSimpleGrid &>(FGrid).Rows(rtData, i), i);
}

// Looks for the row at its remembered position, then through FIndex, then through one rebuild of
// FIndex. Say a handle was given out at position 2 and an earlier row was removed: position 2 no
// longer matches, the index yields 1, and 1 is remembered for the next call.
TQelSgRow *TQelLoaderGridView::Find(TQelLoaderHandle AHandle) const
{
    TKnown *known = Known(AHandle);
    if (!known || !known->Row)
        return nullptr;
    TKnown &k = *known;
    // The entry stays but loses its address, so later questions about this handle end early
    // instead of rebuilding the index each time.
    const auto forget = [&] { k.Row = nullptr; };
    auto &grid = const_cast<TQelSimpleGrid &>(FGrid);
    // The range test comes first because the grid may have fewer rows now than when the position
    // was noted.
    const auto at = [&](int AIx) {
        return AIx >= 0 && AIx < grid.RowCount(rtData) && grid.Rows(rtData, AIx) == k.Row;
    };
    if (!at(k.Index)) {
        auto ix = FIndex.find(k.Row);
        // FIndex may itself be out of date, so its answer counts only if the grid really has the
        // row at that position. After Reindex no second test is needed.
        if (ix == FIndex.end() || !at(ix->second)) {
            Reindex();
            ix = FIndex.find(k.Row);
        }
        if (ix == FIndex.end()) {
            forget();
            return nullptr; // the row is no longer in the grid
        }
        k.Index = ix->second;
    }
    // The pointer is among the grid's rows, so it may be read now.
    if (TQelLoaderHandle(k.Row->Serial) != AHandle) {
        forget();
        return nullptr;
    }
    return k.Row;
}

TQelSgCell *TQelLoaderGridView::CellOf(TQelLoaderHandle AHandle, int ACol) const
{
    TQelSgRow *row = Find(AHandle);
    return row ? row->GetCell(ACol) : nullptr;
}

bool TQelLoaderGridView::RowExists(TQelLoaderHandle ARow) const
{
    return Find(ARow) != nullptr;
}

int TQelLoaderGridView::CellCount(TQelLoaderHandle ARow) const
{
    const TQelSgRow *row = Find(ARow);
    return row ? row->Count() : 0;
}

// A missing row and a missing cell both give an empty text; a caller that has to tell them apart
// asks RowExists.
QString TQelLoaderGridView::CellText(TQelLoaderHandle ARow, int ACol) const
{
    const TQelSgRow *row = Find(ARow);
    const TQelSgCell *cell = row ? row->CellIfAny(ACol) : nullptr;
    return cell ? cell->Text() : QString();
}

TQelLoaderCellFields TQelLoaderGridView::CellFields(TQelLoaderHandle ARow, int ACol) const
{
    TQelLoaderCellFields fields;
    const TQelSgRow *row = Find(ARow);
    const TQelSgCell *cell = row ? row->CellIfAny(ACol) : nullptr;
    if (!cell)
        return fields;
    fields.DataFieldName = cell->DataFieldName();
    fields.DataHintFieldName = cell->DataHintFieldName();
    fields.DataQuelle = cell->DataQuelle();
    fields.CellType = cell->CellType();
    return fields;
}

void TQelLoaderGridView::SetCellText(TQelLoaderHandle ARow, int ACol, const QString &AText)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetText(QelOwnText(AText));
}

void TQelLoaderGridView::SetCellTextChange(TQelLoaderHandle ARow, int ACol, const QString &AText,
                                           bool AAlwaysChanged, bool AChangeWhileLoading,
                                           bool ALookupAsText)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetTextChange(QelOwnText(AText), AAlwaysChanged, AChangeWhileLoading, ALookupAsText);
}

void TQelLoaderGridView::SetCellHint(TQelLoaderHandle ARow, int ACol, const QString &AHint)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetHint(QelOwnText(AHint));
}

void TQelLoaderGridView::SetCellInserted(TQelLoaderHandle ARow, int ACol, bool AValue)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetInserted(AValue);
}

void TQelLoaderGridView::SetCellReadOnly(TQelLoaderHandle ARow, int ACol, bool AValue)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetReadOnly(AValue);
}

void TQelLoaderGridView::SetCellType(TQelLoaderHandle ARow, int ACol, TQelPageCellType AType)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetCellType(AType);
}

void TQelLoaderGridView::SetCellCommand(TQelLoaderHandle ARow, int ACol, const QString &ACommand)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetCommand(QelOwnText(ACommand));
}

void TQelLoaderGridView::SetCellHasChanged(TQelLoaderHandle ARow, int ACol, bool AValue)
{
    if (TQelSgCell *cell = CellOf(ARow, ACol))
        cell->SetHasChanged(AValue);
}

void TQelLoaderGridView::SetRowInserted(TQelLoaderHandle ARow, bool AValue)
{
    if (TQelSgRow *row = Find(ARow))
        row->RowInserted = AValue;
}

void TQelLoaderGridView::SetRowDataKeyValue(TQelLoaderHandle ARow, const QString &AValue)
{
    if (TQelSgRow *row = Find(ARow))
        row->DataKeyValue = QelOwnText(AValue);
}

namespace {

// The cells of a row found once, written as by handle.
class TRowCells : public IQelLoaderRowCells {
public:
    explicit TRowCells(TQelSgRow &ARow) : FRow(ARow) {}
    QString Text(int ACol) const override
    {
        const TQelSgCell *cell = FRow.CellIfAny(ACol);
        return cell ? cell->Text() : QString();
    }
    void SetText(int ACol, const QString &AText) override
    {
        FRow.GetCell(ACol)->SetText(QelOwnText(AText));
    }
    void SetHint(int ACol, const QString &AHint) override
    {
        FRow.GetCell(ACol)->SetHint(QelOwnText(AHint));
    }
    void SetType(int ACol, TQelPageCellType AType) override
    {
        FRow.GetCell(ACol)->SetCellType(AType);
    }
    void SetCommand(int ACol, const QString &ACommand) override
    {
        FRow.GetCell(ACol)->SetCommand(QelOwnText(ACommand));
    }
    void SetReadOnly(int ACol, bool AValue) override { FRow.GetCell(ACol)->SetReadOnly(AValue); }
    void SetHasChanged(int ACol, bool AValue) override
    {
        FRow.GetCell(ACol)->SetHasChanged(AValue);
    }
    void SetInserted(int ACol, bool AValue) override { FRow.GetCell(ACol)->SetInserted(AValue); }
    void SetRowInserted(bool AValue) override { FRow.RowInserted = AValue; }
    void SetRowDataKeyValue(const QString &AValue) override
    {
        FRow.DataKeyValue = QelOwnText(AValue);
    }

private:
    // Bound to one row found beforehand, so the object must not be used after that row has been
    // freed.
    TQelSgRow &FRow;
};

} // namespace

// Looks the row up once and lets AWrite set many cells without a search for each. When the row has
// gone, AWrite is not called and the result is false. AWrite must not cause the row to be removed,
// because the cells object keeps referring to it.
bool TQelLoaderGridView::WriteRow(TQelLoaderHandle ARow,
                                  const std::function<void(IQelLoaderRowCells &)> &AWrite)
{
    TQelSgRow *row = Find(ARow);
    if (!row)
        return false;
    TRowCells cells(*row);
    AWrite(cells);
    return true;
}

void TQelLoaderGridView::RecalcCells()
{
    FGrid.RecalcCells();
}

// A set OnRepaint replaces the default completely. Otherwise each link from the segment to the
// widget is tested, since a grid without a page has none of them.
void TQelLoaderGridView::Repaint()
{
    if (OnRepaint) {
        OnRepaint();
        return;
    }
    if (FSegment && FSegment->Grid() && FSegment->Grid()->Widget())
        FSegment->Grid()->Widget()->update();
}

void TQelLoaderGridView::ResizePage()
{
    if (FSegment && FSegment->Parents.Page)
        FSegment->Parents.Page->Resize();
}

void TQelLoaderGridView::SetHeader(const QString &AText)
{
    if (FSegment)
        FSegment->SetHeader(AText);
}
