// This file contains the row lists of a grid and the sort of its rows.
#include "uQelSimpleGrid.h"

#include "uQelDateRules.h"
#include "uQelGridFilter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelTextRules.h"

#include <QCollator>
#include <algorithm>
#include <climits>
#include <optional>

// Keeps a grid's data, header and footer rows in lists that own them, plus a list of plain
// pointers to the data rows that pass the filter. Display requests read the pointer list while a
// filter is active and the data rows otherwise, so a row must leave the pointer list before it is
// freed. RowIndex holds a row's place in the data list; inserting, deleting and sorting end by
// renumbering, and the filtered list is cut and extended by these numbers. Sorting computes its
// keys once per row and then moves row pointers, while recalculation hands cells to a handler that
// may change the lists under the walk.
TQelSimpleGrid::TQelSimpleGrid(const TQelPageParents &AParents, TQelPageSegmentType ASegmentType)
    : FColumns([&] {
          // FColumns is constructed before the constructor body runs, so it gets its own parents
          // here instead of reading the member that the body fills in later.
          TQelPageParents parents;
          parents.CreateFrom(AParents);
          parents.SimpleGrid = this;
          return parents;
      }()),
      FSegmentType(ASegmentType)
{
    Parents.CreateFrom(AParents);
    Parents.SimpleGrid = this;
}

// An attached segment decides the type; the type given to the constructor counts only for a grid
// without one.
TQelPageSegmentType TQelSimpleGrid::SegmentType() const
{
    return Parents.Segment ? Parents.Segment->SegmentType() : FSegmentType;
}

void TQelSimpleGrid::SetHasChanged(bool AValue)
{
    FHasChanged = AValue;
    // Only a change to true is passed on; setting false here leaves the segment's flag as it is.
    if (AValue && Parents.Segment)
        Parents.Segment->SetHasChanged(true);
}

bool TQelSimpleGrid::IsDataLoading() const
{
    // With a segment attached, its flag is the one read, and the value from SetDataLoading has no
    // effect.
    return Parents.Segment ? Parents.Segment->IsDataLoading : FDataLoading;
}

bool TQelSimpleGrid::SegmentReadOnly() const
{
    return Parents.Segment && Parents.Segment->ReadOnly();
}

// Both rtData and rtDisplayData end in the data rows, so a caller that means the filtered list
// must handle it before coming here, as Rows does.
std::vector<std::unique_ptr<TQelSgRow>> &TQelSimpleGrid::OwnedList(TQelGridRowType AType)
{
    switch (AType) {
    case rtHeader:
        return FHeaderRows;
    case rtFooter:
        return FFooterRows;
    default:
        return FDataRows;
    }
}

TQelSgRow *TQelSimpleGrid::NewRow(TQelGridRowType AType)
{
    auto &list = OwnedList(AType);
    // Appending keeps the existing numbers valid, so only the new row needs a RowIndex.
    // BeforeRowsChange is not called here; a row made on demand through Rows appears without it.
    list.push_back(TQelSgRow::NewWithCellRoom(AType, this, &FColumns));
    list.back()->RowIndex = int(list.size()) - 1;
    // A data row made while a filter is active is shown: its data-order
    // place is the end.
    if (AType == rtData && FFiltered)
        FFilteredRows.push_back(list.back().get());
    return list.back().get();
}

void TQelSimpleGrid::SetRowCount(int ACount)
{
    if (BeforeRowsChange)
        BeforeRowsChange();
    ACount = std::max(ACount, 0);
    // The filtered list must drop its pointers while the rows still exist, because the test reads
    // RowIndex. With rows 2, 5 and 8 shown and ACount 6, rows 2 and 5 stay.
    if (ACount < int(FDataRows.size())) {
        std::vector<TQelSgRow *> kept;
        for (TQelSgRow *row : FFilteredRows)
            if (row->RowIndex < ACount)
                kept.push_back(row);
        FFilteredRows = kept;
        FDataRows.resize(size_t(ACount));
    }
    // Growing through NewRow also puts the new rows into an active filtered list.
    while (int(FDataRows.size()) < ACount)
        NewRow(rtData);
}

void TQelSimpleGrid::SetHfRowCount(TQelGridRowType AType, int ACount)
{
    if (AType != rtHeader && AType != rtFooter)
        return;
    if (BeforeRowsChange)
        BeforeRowsChange();
    auto &list = OwnedList(AType);
    ACount = std::max(ACount, 0);
    if (ACount < int(list.size()))
        list.resize(size_t(ACount));
    while (int(list.size()) < ACount)
        NewRow(AType);
}

TQelSgRow *TQelSimpleGrid::Rows(TQelGridRowType AType, int ARow)
{
    if (ARow < 0)
        return nullptr;
    if (AType == rtDisplayData && FFiltered)
        return ARow < int(FFilteredRows.size()) ? FFilteredRows[size_t(ARow)] : nullptr;
    TQelGridRowType owned = AType == rtDisplayData ? rtData : AType;
    auto &list = OwnedList(owned);
    // The gap is filled as well: asking for row 9 of an empty list makes rows 0 to 9. The filtered
    // list is not grown this way, since its length is the filter's result.
    while (int(list.size()) <= ARow)
        NewRow(owned);
    return list[size_t(ARow)].get();
}

TQelSgCell *TQelSimpleGrid::CellOnDemand(TQelGridRowType AType, int ACol, int ARow)
{
    TQelSgRow *row = Rows(AType, ARow);
    return row ? row->GetCell(ACol) : nullptr;
}

TQelSgRow *TQelSimpleGrid::RowIfAny(TQelGridRowType AType, int ARow) const
{
    // RowCount picks the filtered or the full list by the same flag as the switch below, so one
    // check bounds either access.
    if (ARow < 0 || ARow >= RowCount(AType))
        return nullptr;
    switch (AType) {
    case rtHeader:
        return FHeaderRows[size_t(ARow)].get();
    case rtFooter:
        return FFooterRows[size_t(ARow)].get();
    case rtDisplayData:
        return FFiltered ? FFilteredRows[size_t(ARow)] : FDataRows[size_t(ARow)].get();
    case rtData:
        return FDataRows[size_t(ARow)].get();
    default:
        return nullptr;
    }
}

TQelSgCell *TQelSimpleGrid::CellIfAny(TQelGridRowType AType, int ACol, int ARow) const
{
    TQelSgRow *row = RowIfAny(AType, ARow);
    return row ? row->CellIfAny(ACol) : nullptr;
}

// Walks the data rows, not the display list, so a value in a row hidden by the filter is found
// too. The names are compared case-sensitively.
QString TQelSimpleGrid::GetVlCellText(const QString &AFieldName) const
{
    for (const auto &row : FDataRows)
        for (int col = 0; col < row->Count(); ++col) {
            const TQelSgCell *cell = row->CellIfAny(col);
            if (cell && cell->DataFieldName() == AFieldName)
                return cell->Text();
        }
    return QString();
}

// The result is a place in the display list, not a RowIndex: with data rows 3 and 7 shown and 7
// selected, it is 1.
int TQelSimpleGrid::RadioRow(int ASelectionColumn) const
{
    if (ASelectionColumn < 0)
        return -1;
    for (int r = 0; r < RowCount(rtDisplayData); ++r)
        if (const TQelSgCell *cell = CellIfAny(rtDisplayData, ASelectionColumn, r);
            cell && StrToBoolJN(cell->Text()))
            return r;
    return -1;
}

QString TQelSimpleGrid::GetVlCellIndexFieldName(int AQIndex, const QString &AKeyField) const
{
    for (const auto &row : FDataRows)
        for (int col = 0; col < row->Count(); ++col) {
            const TQelSgCell *cell = row->CellIfAny(col);
            if (cell && cell->DataFieldName() == AKeyField && cell->DataQIndex() == AQIndex)
                return cell->YFieldName();
        }
    return QString();
}

TQelSgRow *TQelSimpleGrid::InsertRow(int ARow)
{
    if (BeforeRowsChange)
        BeforeRowsChange();
    // Out-of-range positions are pulled in: with 5 rows, 99 appends at 5 and -3 inserts at 0.
    size_t at = std::clamp<qint64>(ARow, 0, qint64(FDataRows.size()));
    FDataRows.insert(FDataRows.begin() + qint64(at),
                     TQelSgRow::NewWithCellRoom(rtData, this, &FColumns));
    TQelSgRow *row = FDataRows[at].get();
    row->RowInserted = true;
    if (FFiltered) {
        // Before the first shown row that followed it in data order (the
        // row numbers are still those before the insert).
        auto place =
            std::find_if(FFilteredRows.begin(), FFilteredRows.end(),
                         [at](const TQelSgRow *AShown) { return AShown->RowIndex >= int(at); });
        // With data rows 2 and 5 shown and an insert at 4, the place found is that of row 5, so
        // the new row goes between them. If no shown row follows, it goes to the end.
        FFilteredRows.insert(place, row);
    }
    // Has to come after the search above, which needs the old numbers; it also gives the new row
    // its own.
    RenumberDataRows();
    return row;
}

// ARow counts in data order, even while a filter is active.
void TQelSimpleGrid::DeleteRow(int ARow)
{
    if (ARow < 0 || ARow >= int(FDataRows.size()))
        return;
    if (BeforeRowsChange)
        BeforeRowsChange();
    TQelSgRow *gone = FDataRows[size_t(ARow)].get();
    // Done before the erase below frees the row, which would leave a dangling pointer in the
    // filtered list. A row that is not shown is simply not found.
    std::erase(FFilteredRows, gone);
    FDataRows.erase(FDataRows.begin() + ARow);
    RenumberDataRows();
}

void TQelSimpleGrid::SetFilterStatement(const QString &AValue)
{
    if (BeforeRowsChange)
        BeforeRowsChange();
    // Stored before the filter is applied, so that AfterFilter already reads the new statement.
    FFilterStatement = AValue;
    if (QelTrim(AValue).isEmpty()) {
        ClearFilter();
    } else {
        // The statement is read once; each row is tested against it.
        const TQelGridFilter filter(*this, AValue);
        std::vector<TQelSgRow *> shown;
        shown.reserve(FDataRows.size());
        for (const auto &row : FDataRows)
            if (filter.RowMatchesFilter(*row))
                shown.push_back(row.get());
        // The display list is replaced only after the last row has been tested; until then the
        // previous one stays in force.
        SetFilteredRows(std::move(shown));
    }
    if (AfterFilter)
        AfterFilter();
    else
        RecalcCells();
}

// ARows must point to rows of this grid's data list, in data order, because InsertRow searches it
// by ascending RowIndex. The separate flag lets a filter without matches show no rows instead of
// all of them.
void TQelSimpleGrid::SetFilteredRows(std::vector<TQelSgRow *> ARows)
{
    FFilteredRows = std::move(ARows);
    FFiltered = true;
}

void TQelSimpleGrid::ClearFilter()
{
    FFilteredRows.clear();
    FFiltered = false;
}

void TQelSimpleGrid::RenumberDataRows()
{
    for (size_t i = 0; i < FDataRows.size(); ++i)
        FDataRows[i]->RowIndex = int(i);
}

void TQelSimpleGrid::SelectAll(int ACol, bool ASelect)
{
    // Selecting reaches only the shown rows, while deselecting also clears rows the filter hides,
    // so no writable hidden row stays selected.
    TQelGridRowType type = ASelect ? rtDisplayData : rtData;
    for (int r = 0; r < RowCount(type); ++r) {
        TQelSgCell *cell = Cells(type, ACol, r);
        if (cell && !cell->ReadOnly())
            cell->SetTextChange(ASelect ? "Y" : "N", true, false, false);
    }
}

// Changes only cells that already exist and creates none; header and footer cells keep their type.
void TQelSimpleGrid::SetColumnCellType(int ACol, TQelPageCellType AType)
{
    for (const auto &row : FDataRows)
        if (TQelSgCell *cell = row->CellIfAny(ACol))
            cell->SetCellType(AType);
}

void TQelSimpleGrid::RemoveColumnCells(int ACol)
{
    // The filtered list needs no pass of its own, since its rows are the same objects as in the
    // data list.
    for (auto *list : {&FDataRows, &FHeaderRows, &FFooterRows})
        for (const auto &row : *list)
            row->RemoveCell(ACol);
}

// ---------------------------------------------------------------------------
// Sort: one key per row and stack entry, then a stable sort
// ---------------------------------------------------------------------------

namespace {

// A key is either a text key or a number. Both sides of Compare must come from the same column
// type, because the text branch reads the other key's Text without checking it.
struct TSortKey {
    qint64 Number = 0;
    std::optional<QCollatorSortKey> Text;

    int Compare(const TSortKey &AOther) const
    {
        if (Text)
            return Text->compare(*AOther.Text);
        return Number < AOther.Number ? -1 : Number > AOther.Number ? 1 : 0;
    }
};

struct TSortEntry {
    int Col;
    bool Descending;
};

// A missing cell counts as empty text. Numbers that cannot be read become 0, and cells that store
// a key are ordered by the text they display.
TSortKey KeyOf(TQelSgCell *ACell, TQelPageCellType AType, const QCollator &ACollator)
{
    static const QString empty;
    const QString &stored = ACell ? ACell->Text() : empty;
    if (QelCellIsNumber(AType))
        return TSortKey{StrToCurrDef(stored.trimmed(), TQelCurrency{}).Raw, std::nullopt};
    QString text = QelCellStoresKey(AType) && ACell ? ACell->GetDisplayText(false) : stored;
    if (QelCellIsDate(AType)) {
        std::optional<TDateTime> value = TryStrToDateTime(text.trimmed());
        // Days become whole seconds, rounded by the added half, so that fractions of a second do
        // not separate equal times: 1.5 gives 129600. An unreadable or empty date gives 0.
        return TSortKey{value ? qint64(*value * 86400.0 + 0.5) : 0, std::nullopt};
    }
    return TSortKey{0, ACollator.sortKey(text)};
}

std::vector<TSortEntry> SortEntries(const QStringList &ASortStack, int AColCount)
{
    std::vector<TSortEntry> entries;
    for (const QString &line : ASortStack) {
        // An entry without a readable index yields -1 and is dropped, as is a column past the end,
        // so Items is later called only with valid indexes.
        int col = StrToIntDef(line.section('=', 0, 0), -1);
        if (col >= 0 && col < AColCount)
            entries.push_back({col, line.section('=', 1) == "U"});
    }
    return entries;
}

QCollator SortCollator()
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    // "apfel" and "Apfel" compare as equal, so the next sort entry, or else the existing order,
    // decides between them.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// Applies the same key rules as SortRows, but builds the keys anew for each call. The first entry
// that differs decides; with an empty stack or equal keys the result is 0.
int TQelSimpleGrid::CompareGridRows(TQelSgRow *ARow1, TQelSgRow *ARow2)
{
    QCollator collator = SortCollator();
    for (const TSortEntry &entry : SortEntries(FColumns.SortStack(), FColumns.Count())) {
        TQelPageCellType type = FColumns.Items(entry.Col)->CellType();
        int order = KeyOf(ARow1->GetCell(entry.Col), type, collator)
                        .Compare(KeyOf(ARow2->GetCell(entry.Col), type, collator));
        if (order != 0)
            return entry.Descending ? -order : order;
    }
    return 0;
}

void TQelSimpleGrid::SortRows(const QStringList &ASortStack)
{
    if (BeforeRowsChange)
        BeforeRowsChange();
    std::vector<TSortEntry> entries = SortEntries(ASortStack, FColumns.Count());
    QCollator collator = SortCollator();
    // One key per row and entry, in one block; the sort moves row numbers.
    auto sortList = [&](auto &AList) {
        const size_t width = entries.size();
        // The key of row r for entry k lies at r * width + k: with three entries, the second key
        // of row 2 is at 7.
        std::vector<TSortKey> keys(AList.size() * width);
        for (size_t k = 0; k < width; ++k) {
            const TQelPageCellType type = FColumns.Items(entries[k].Col)->CellType();
            ForColumnCells(AList, entries[k].Col, [&](size_t ARow, TQelSgCell *ACell) {
                keys[ARow * width + k] = KeyOf(ACell, type, collator);
            });
        }
        // A numeric first key travels with its row number, so that the
        // merges read one contiguous block.
        const bool numericFirst = width > 0 && !keys.empty() && !keys[0].Text;
        struct TOrder {
            qint64 First;
            size_t Row;
        };
        std::vector<TOrder> order(AList.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = {numericFirst ? keys[i * width].Number : 0, i};
        // Being stable, the sort leaves rows with equal keys in their present order. The
        // comparison must return false for such ties, as a strict ordering requires.
        std::stable_sort(order.begin(), order.end(), [&](const TOrder &A, const TOrder &B) {
            size_t k = 0;
            if (numericFirst) {
                if (A.First != B.First)
                    return entries[0].Descending ? A.First > B.First : A.First < B.First;
                k = 1;
            }
            for (; k < width; ++k) {
                int result = keys[A.Row * width + k].Compare(keys[B.Row * width + k]);
                if (result != 0)
                    return entries[k].Descending ? result > 0 : result < 0;
            }
            return false;
        });
        std::remove_reference_t<decltype(AList)> sorted;
        sorted.reserve(AList.size());
        // Only the pointers move, not the rows, so the pointers in the filtered list stay valid
        // while the data list is rebuilt.
        for (const TOrder &item : order)
            sorted.push_back(std::move(AList[item.Row]));
        AList = std::move(sorted);
    };
    sortList(FDataRows);
    // The filtered list is sorted on its own by the same entries. As it starts in data order and
    // the sort is stable, it ends in the new data order.
    sortList(FFilteredRows);
    RenumberDataRows();
}

namespace {

// The two overloads let ForColumnCells walk the owning lists and the filtered pointer list with
// the same code.
TQelSgRow *RowOf(const std::unique_ptr<TQelSgRow> &ARow)
{
    return ARow.get();
}

TQelSgRow *RowOf(TQelSgRow *ARow)
{
    return ARow;
}

} // namespace

template <class TList, class TVisit>
void TQelSimpleGrid::ForColumnCells(const TList &ARows, int ACol, TVisit AVisit)
{
    // A sorted list holds its rows out of the order they were made in, and
    // a cell's text is a chain of dependent loads away from the list (row,
    // cell pointer unless the cell is in the row's room, cell, characters).
    // Each step of that chain is asked for some rows ahead, so that the
    // loads of many rows overlap instead of waiting for one another.
    constexpr size_t ahead = 8;
    const size_t count = ARows.size();
    const size_t col = size_t(ACol);
    // Yields null past the end, so the look-ahead steps fall away for the last rows.
    const auto rowAt = [&](size_t AAt) -> const TQelSgRow * {
        return AAt < count ? RowOf(ARows[AAt]) : nullptr;
    };
    for (size_t i = 0; i < count; ++i) {
        // The four steps are spaced 8 rows apart: at row 0 they ask for the row header of 32, the
        // cell slot of 24, the cell of 16 and the characters of 8. They are hints and do not
        // affect the result.
        if (const TQelSgRow *row = rowAt(i + 4 * ahead))
            __builtin_prefetch(&row->FInRoom);
        // The first FInRoom slots lie in the row's room and the rest in FMore: with FInRoom 4,
        // column 5 is entry 1 of FMore.
        if (const TQelSgRow *row = rowAt(i + 3 * ahead); row && ACol < row->Count())
            __builtin_prefetch(col < row->FInRoom ? row->RoomSlot(uint32_t(col))
                                                  : row->FMore.data() + (col - row->FInRoom));
        if (const TQelSgRow *row = rowAt(i + 2 * ahead))
            if (const TQelSgCell *cell = row->CellIfAny(ACol))
                __builtin_prefetch(cell);
        if (const TQelSgRow *row = rowAt(i + ahead))
            if (const TQelSgCell *cell = row->CellIfAny(ACol))
                __builtin_prefetch(cell->Text().constData());
        // Only the visit itself uses GetCell and may create the cell; the look-ahead uses
        // CellIfAny and creates nothing.
        AVisit(i, RowOf(ARows[i])->GetCell(ACol));
    }
}

void TQelSimpleGrid::RecalcCells()
{
    if (!Parents.Page || !Parents.Page->OnCellCalc)
        return;
    // A copy: the handler may bind the page's event anew while it runs.
    const TQelCellCalc calc = Parents.Page->OnCellCalc;
    RecalcCells(calc);
}

void TQelSimpleGrid::RecalcCells(const TQelCellCalc &ACalc)
{
    // A handler that sets a filter or calls RecalcCells comes back here while the outer walk runs;
    // the flag ends that nested call at once.
    if (!ACalc || FInRecalc)
        return;
    FInRecalc = true;
    // The destructor clears the flag even if the handler throws; otherwise every later
    // recalculation would return without doing anything.
    struct TReset {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{FInRecalc};
    for (TQelGridRowType type : {rtHeader, rtData, rtFooter})
        RecalcList(type, ACalc);
}

namespace {

// The position of the row with ASerial, looked for at AGuess first; none
// when the row has left the list.
std::optional<size_t> RowPosition(const std::vector<std::unique_ptr<TQelSgRow>> &AList,
                                  size_t AGuess, quint64 ASerial)
{
    // A row that has not moved is found here at once; the full search runs only after the handler
    // has shifted or removed it.
    if (AGuess < AList.size() && AList[AGuess]->Serial == ASerial)
        return AGuess;
    for (size_t i = 0; i < AList.size(); ++i)
        if (AList[i]->Serial == ASerial)
            return i;
    return std::nullopt;
}

bool NeedsCalc(const TQelSgCell &ACell)
{
    // Action cells are left out even when they carry a command, so recalculation does not hand
    // that command to the handler.
    if (QelCellIsAction(ACell.CellType()))
        return false;
    return !ACell.Command().isEmpty() || !ACell.CellColorCommand().isEmpty();
}

} // namespace

void TQelSimpleGrid::RecalcList(TQelGridRowType AType, const TQelCellCalc &ACalc)
{
    // Nothing is held across a call of the handler but the row's serial:
    // rows, cells and the list may change under it.
    const std::vector<std::unique_ptr<TQelSgRow>> &list = OwnedList(AType);
    size_t r = 0;
    // The size is read again on each pass, because the handler may have added or removed rows.
    while (r < list.size()) {
        bool gone = false;
        for (int col = 0; col < list[r]->Count(); ++col) {
            TQelSgRow *row = list[r].get();
            const TQelSgCell *cell = row->CellIfAny(col);
            if (!cell || !NeedsCalc(*cell))
                continue;
            // Taken before the call, since the row may be freed during it and its pointer could
            // then no longer be read.
            const quint64 serial = row->Serial;
            // The handler edits this copy; the cell receives it only after the checks below.
            QString text = cell->Text();
            bool abort = false;
            ACalc(cell->Parents(), text, abort, cell->Command(), cell->HasChanged());
            const std::optional<size_t> at = RowPosition(list, r, serial);
            if (!at) {
                // If row 4 was deleted, the former row 5 now stands at 4, so r must not advance or
                // that row would be skipped.
                gone = true; // the next row, if any, now stands at r
                break;
            }
            // Follows the row to its new place: if one row was inserted above row 2, the walk goes
            // on with the next column of row 3.
            r = *at;
            TQelSgCell *now = list[r]->CellIfAny(col);
            // The old pointer is only compared, not read, as its cell may be gone. If the column
            // now holds another cell, the computed text is dropped.
            if (!abort && now && now == cell)
                now->SetText(text);
        }
        if (!gone)
            ++r;
    }
}
