// This file contains the value function "$GVAL" (see uQelFrmGridValue.h).
#include "uQelFrmGridValue.h"

#include "uQelFrmGridAggregates.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"

#include <climits>
#include <optional>

namespace {

// Text() returns a reference, so a missing cell needs a text that outlives the call.
// ColumnAggregate() and RowAggregate() keep its address in their lists.
const QString CEmpty;

// Which rows a column aggregate takes.
enum TRowsTaken { rtkAll, rtkVisible, rtkSelected };

// One aggregate word of the row parameter: what is computed, over which rows, and whether it works
// on grids only. ColumnAggregate() answers a GridsOnly word on a map with the empty text.
struct TAggregateWord {
    const char16_t *Word;
    TQelGridAggregate Kind;
    TRowsTaken Rows;
    bool GridsOnly;
};

// The words stand in lower case because Result() lowers the parameter before the lookup. A word
// not listed here is no error: Result() goes on to read it as a row selector.
const TAggregateWord KAggregates[] = {
    {u"count", TQelGridAggregate::gaCount, rtkAll, false},
    {u"sum", TQelGridAggregate::gaSum, rtkAll, false},
    {u"min", TQelGridAggregate::gaMin, rtkAll, false},
    {u"max", TQelGridAggregate::gaMax, rtkAll, false},
    {u"avg", TQelGridAggregate::gaAvg, rtkAll, false},
    {u"countvis", TQelGridAggregate::gaCount, rtkVisible, false},
    {u"sumvis", TQelGridAggregate::gaSum, rtkVisible, false},
    {u"minvis", TQelGridAggregate::gaMin, rtkVisible, false},
    {u"maxvis", TQelGridAggregate::gaMax, rtkVisible, false},
    {u"avgvis", TQelGridAggregate::gaAvg, rtkVisible, false},
    {u"countsel", TQelGridAggregate::gaCount, rtkSelected, false},
    {u"sumsel", TQelGridAggregate::gaSum, rtkSelected, false},
    {u"minsel", TQelGridAggregate::gaMin, rtkSelected, false},
    {u"maxsel", TQelGridAggregate::gaMax, rtkSelected, false},
    {u"avgsel", TQelGridAggregate::gaAvg, rtkSelected, false},
    {u"med", TQelGridAggregate::gaMed, rtkAll, true},
    {u"medvis", TQelGridAggregate::gaMed, rtkVisible, true},
    {u"medsel", TQelGridAggregate::gaMed, rtkSelected, true},
    {u"all", TQelGridAggregate::gaAll, rtkAll, true},
    {u"allsel", TQelGridAggregate::gaAll, rtkSelected, true},
};

const TAggregateWord *AggregateWord(const QString &AWord)
{
    for (const TAggregateWord &entry : KAggregates)
        if (AWord == QStringView(entry.Word))
            return &entry;
    return nullptr;
}

// A whole number of 0 or more written in decimal digits (leading blanks
// allowed); empty for anything else, also for a number beyond the integers.
std::optional<int> WholeNumber(const QString &AText)
{
    qsizetype i = 0;
    while (i < AText.size() && AText[i] == u' ')
        ++i;
    // A text without any digit must not pass as 0, which would address the first row or column.
    if (i == AText.size())
        return std::nullopt;
    // The sum is 64 bits wide so that a digit too many is noticed before the value is cut to int:
    // value is at most INT_MAX before each step, so ten times that plus 9 still fits. "2147483647"
    // passes, "2147483648" is refused at its last digit.
    qint64 value = 0;
    for (; i < AText.size(); ++i) {
        const QChar c = AText[i];
        // Signs, letters and trailing blanks end here, so "-1" and "3 " are no numbers and the
        // callers go on to compare them as words or field names.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    return int(value);
}

// The cells of a grid or map segment as "$GVAL" reads them: existing rows
// and cells only.
class TCellView {
public:
    // FColumns decides whether the segment can be read: the grid's columns, else the map's, else
    // null. The other methods use FColumns, and FMap when there is no grid, without a test of
    // their own, so Valid() must be asked first, as GetGridValue() does.
    explicit TCellView(TQelPageSegment &ASegment)
        : FSegment(ASegment), FBody(ASegment.Grid()), FGrid(ASegment.SimpleGrid()),
          FMap(ASegment.SegmentType() == stMap ? ASegment.Map() : nullptr)
    {
        FColumns = FGrid ? &FGrid->Columns() : FMap ? FMap->Columns() : nullptr;
    }
    bool Valid() const { return FColumns != nullptr; }
    bool IsGrid() const { return FGrid != nullptr; }
    bool IsValueList() const { return FGrid && FSegment.SegmentType() == stValueList; }
    TQelPageSegment &Segment() const { return FSegment; }
    TQelSimpleGrid *Grid() const { return FGrid; }
    IQelSegmentGrid *Body() const { return FBody; }

    int ColumnCount() const { return FColumns->Count(); }
    const TQelSgColumn &Column(int ACol) const { return *FColumns->Items(ACol); }
    int DataRowCount() const { return FGrid ? FGrid->RowCount(rtData) : FMap->DataRowCount(); }
    const TQelSgRow *DataRow(int ARow) const
    {
        return FGrid ? FGrid->RowIfAny(rtData, ARow) : FMap->DataRowIfAny(ARow);
    }
    // A map shows every data row.
    int DisplayRowCount() const
    {
        return FGrid ? FGrid->RowCount(rtDisplayData) : FMap->DataRowCount();
    }
    const TQelSgRow *DisplayRow(int ARow) const
    {
        return FGrid ? FGrid->RowIfAny(rtDisplayData, ARow) : FMap->DataRowIfAny(ARow);
    }
    // The data row shown in display row ARow; -1 for none.
    int DataRowOfDisplay(int ARow) const
    {
        // The shown row carries its data index: if display row 0 shows data row 5, then 0 gives 5.
        // Selections are display rows while cells are read by data row, so this step stands
        // between the two.
        const TQelSgRow *row = ARow >= 0 ? DisplayRow(ARow) : nullptr;
        return row ? row->RowIndex : -1;
    }
    const TQelSgCell *Cell(int ACol, int ARow) const
    {
        // Only the column is tested here. The row number goes on as it is, also the -1 of a
        // selector that found nothing, and DataRow() has to answer a number without a row with
        // null.
        const TQelSgRow *row = ACol >= 0 && ACol < ColumnCount() ? DataRow(ARow) : nullptr;
        return row ? row->CellIfAny(ACol) : nullptr;
    }
    const QString &Text(const TQelSgRow &ARow, int ACol) const
    {
        const TQelSgCell *cell = ARow.CellIfAny(ACol);
        return cell ? cell->Text() : CEmpty;
    }
    // The column whose true cells choose their rows: the grid's selection
    // column, the map's checked-state column; -1 for none.
    int SelectionColumn() const
    {
        if (FGrid)
            return FBody->SelectionColumn();
        // The map names its checked state by field, so the column is looked up on each call;
        // without such a field there is nothing to select by.
        const QString field = FMap->CheckedFieldName();
        return field.isEmpty() ? -1 : FColumns->FieldName2Ix(field);
    }
    // The first column of field AField (case ignored); -1 for none.
    int ColumnOfField(const QString &AField) const
    {
        for (int c = 0; c < ColumnCount(); ++c)
            if (Column(c).CellFieldName().compare(AField, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // Value lists: the first data cell of field AField, column by column and
    // within a column row by row.
    bool ValueListCell(const QString &AField, int &ACol, int &ARow) const
    {
        for (int c = 0; c < ColumnCount(); ++c)
            for (int r = 0; r < DataRowCount(); ++r) {
                const TQelSgCell *cell = Cell(c, r);
                if (cell && cell->DataFieldName() == AField) {
                    ACol = c;
                    ARow = r;
                    return true;
                }
            }
        return false;
    }
    // The data row holding ACell (compared by address, never read); -1.
    int RowOfCell(const TQelSgCell *ACell) const
    {
        // Without this test a null ACell would equal the null that CellIfAny() gives for a missing
        // cell, and the first row with a gap would be returned.
        if (!ACell)
            return -1;
        for (int r = 0; r < DataRowCount(); ++r)
            if (const TQelSgRow *row = DataRow(r))
                for (int c = 0; c < row->Count(); ++c)
                    if (row->CellIfAny(c) == ACell)
                        return r;
        return -1;
    }

private:
    TQelPageSegment &FSegment;
    IQelSegmentGrid *FBody;            // not owned
    TQelSimpleGrid *FGrid;             // not owned
    IQelSegmentMap *FMap;              // not owned
    TQelSgColumns *FColumns = nullptr; // not owned
};

} // namespace

// The form builder's cursors a call reads: rows and the column of what
// runs now (-1 and nil while nothing does).
struct TQelFrmGridValue::TCursors {
    int GridDataRow = -1;
    int GridDataCol = 0;
    int LinkRow = -1;
    int ChangeRow = -1;
    int GridSaveRow = -1;
    const TQelSgCell *LiveCell = nullptr; // not owned; compared, never read
};

namespace {

// One call: its parameters and the segment's cells.
class TGridValueCall {
public:
    // The object keeps references only, so the module, parameters, view and cursors must outlive
    // it. GetGridValue() uses it as a temporary within one statement.
    TGridValueCall(TQelFrmModule &AModule, const QStringList &AParams, const TCellView &AView,
                   const TQelFrmGridValue::TCursors &ACursors)
        : FModule(AModule), FParams(AParams), FView(AView), FCursors(ACursors)
    {
    }
    QString Result();

private:
    // A parameter left empty between commas counts the same as one left off at the end, so both
    // take the default.
    bool Given(int AIndex) const { return AIndex < FParams.size() && !FParams[AIndex].isEmpty(); }
    QString Lower(int AIndex) const
    {
        return Given(AIndex) ? QelLower(FParams[AIndex]) : QString();
    }
    QString Separator() const;
    int Column(const QString &ASelector, int AFieldCol) const;
    int Row(const QString &ASelector) const;
    QString RowLessValue(const QString &AName) const;
    QString ColumnAggregate(const TAggregateWord &AWord, int ACol) const;
    QString RowAggregate(const QString &AWord) const;
    QString CellText(int ACol, int ARow) const;

    TQelFrmModule &FModule;
    const QStringList &FParams;
    const TCellView &FView;
    const TQelFrmGridValue::TCursors &FCursors;
};

// Parameter 1 picks the path: "!" for values without a row, a leading "?" for a row aggregate,
// otherwise a column. For (g, amount, 2) with "amount" in column 3, Column() gives 3, "2" is no
// aggregate word, Row() gives 2 and CellText(3, 2) is the result.
QString TGridValueCall::Result()
{
    const QString column = Lower(1);
    if (column == u"!")
        return RowLessValue(Lower(2));
    if (column.startsWith(u'?'))
        return RowAggregate(column);
    int col = -1;
    int row = -1;
    // A number or "!col" on a value list skips this branch and addresses the cell by column and
    // row like in a grid.
    if (Given(1) && FView.IsValueList() && !WholeNumber(column) && !column.startsWith(u"!col")) {
        // A value list's field fixes the row: parameter 3 is not read.
        if (!FView.ValueListCell(column, col, row))
            return QString();
        return CellText(col, row);
    }
    col = Column(column, FCursors.GridDataCol);
    // Column() returns typed numbers and "!col" sums without a range test. The test must come
    // before ColumnAggregate(), which asks the view for the column itself.
    if (col < 0 || col >= FView.ColumnCount())
        return QString();
    // Aggregate words are tried before row selectors since both share parameter 2; Row() would
    // turn "sum" into -1 and so into the empty text.
    if (const TAggregateWord *aggregate = AggregateWord(Lower(2)))
        return ColumnAggregate(*aggregate, col);
    return CellText(col, Row(Lower(2)));
}

QString TGridValueCall::Separator() const
{
    if (FParams.size() < 4)
        return QString();
    return TQelFrmPageCommands::Exec(FModule).ReplaceFunctionsRestricted(FParams[3]);
}

int TGridValueCall::Column(const QString &ASelector, int AFieldCol) const
{
    if (ASelector.isEmpty())
        return FView.IsGrid() ? FView.Body()->SelectedCol() : 0;
    if (const std::optional<int> number = WholeNumber(ASelector))
        return *number;
    // The offset is added to the column being calculated: with AFieldCol 4, "!col2" gives 6. If no
    // number can be read after "!col", the whole word is looked up as a field name.
    if (ASelector.startsWith(u"!col")) {
        const std::optional<qint32> offset = TryStrToInt(ASelector.mid(4));
        if (offset)
            return AFieldCol + *offset;
    }
    return FView.ColumnOfField(ASelector);
}

// Turns a lower-cased row selector into a data row number, or -1 when it names none. The words
// before the grid test work for maps too; of those after it, several read the grid object, which a
// map lacks, so a new word has to go on the right side of that test.
int TGridValueCall::Row(const QString &ASelector) const
{
    const bool grid = FView.IsGrid();
    if (ASelector.isEmpty() || ASelector == u"sel")
        return grid ? FView.DataRowOfDisplay(FView.Body()->SelectedRow()) : -1;
    if (const std::optional<int> number = WholeNumber(ASelector))
        return *number;
    if (ASelector == u"calcrow")
        return FView.Segment().CountRow;
    if (ASelector == u"lookuplive")
        return FView.RowOfCell(FCursors.LiveCell);
    if (ASelector == u"change")
        return FCursors.ChangeRow;
    if (ASelector == u"saverow")
        return FCursors.GridSaveRow;
    if (!grid)
        return -1; // the rest need a grid
    if (ASelector == u"looprow")
        return FView.Grid()->LoopRow;
    if (ASelector == u"checkrow")
        return FView.Grid()->CheckRow;
    if (ASelector == u"data" || ASelector == u"datarow")
        return FCursors.GridDataRow;
    if (ASelector == u"link" || ASelector == u"linkrow")
        return FCursors.LinkRow;
    // RadioRow() answers with a display row, which has to be translated like the selection before
    // a data cell can be read.
    if (ASelector == u"radio")
        return FView.DataRowOfDisplay(FView.Grid()->RadioRow(FView.SelectionColumn()));
    return -1;
}

// Gives counters and row counts as text without reading a cell. The loop, check and calculation
// rows are numbers kept by the grid or segment; "rowcount" counts the data rows, "visiblerowcount"
// the display rows, so with 5 data rows of which 3 are shown they give 5 and 3.
QString TGridValueCall::RowLessValue(const QString &AName) const
{
    if (AName == u"calcrow")
        return QString::number(FView.Segment().CountRow);
    if (!FView.IsGrid())
        return QString(); // a map knows only the calculation's row
    const TQelSimpleGrid &grid = *FView.Grid();
    if (AName == u"looprow")
        return QString::number(grid.LoopRow);
    if (AName == u"checkrow")
        return QString::number(grid.CheckRow);
    if (AName == u"rowcount")
        return QString::number(grid.RowCount(rtData));
    if (AName == u"visiblerowcount")
        return QString::number(grid.RowCount(rtDisplayData));
    return QString();
}

// Collects the texts of the chosen rows and leaves the arithmetic to TQelFrmGridAggregates. The
// selected words walk the data rows, not the display rows, so a selected row that is not shown
// still takes part.
QString TGridValueCall::ColumnAggregate(const TAggregateWord &AWord, int ACol) const
{
    if (AWord.GridsOnly && !FView.IsGrid())
        return QString();
    const int selection = AWord.Rows == rtkSelected ? FView.SelectionColumn() : -1;
    // Without a selection column no row is selected.
    const bool none = AWord.Rows == rtkSelected && selection < 0;
    const bool visible = AWord.Rows == rtkVisible;
    // With nothing to select by, the count is 0 but the aggregate is still called, so the result
    // for no rows is decided in one place.
    const int count = none ? 0 : visible ? FView.DisplayRowCount() : FView.DataRowCount();
    std::vector<const QString *> texts;
    texts.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        const TQelSgRow *row = visible ? FView.DisplayRow(r) : FView.DataRow(r);
        if (!row || (selection >= 0 && !StrToBoolJN(FView.Text(*row, selection))))
            continue;
        // The address of the text is kept, not a copy. A row without this cell still adds an
        // entry, the shared empty text.
        texts.push_back(&FView.Text(*row, ACol));
    }
    const QString separator = AWord.Kind == TQelGridAggregate::gaAll ? Separator() : QString();
    return TQelFrmGridAggregates::ColumnAggregate(AWord.Kind, FView.Column(ACol).CellType(), texts,
                                                  separator);
}

// Reads one row across the columns: parameter 2 gives the row, 3 the separator, 4 the group and 5
// the kind. AWord still has its leading "?" when it is passed on.
QString TGridValueCall::RowAggregate(const QString &AWord) const
{
    const TQelSgRow *row = FView.DataRow(Row(Lower(2)));
    if (!row)
        return QString();
    const QString group = Given(4) ? FParams[4] : QString();
    std::vector<TQelAggregateCell> cells;
    for (int c = 0; c < FView.ColumnCount(); ++c) {
        const TQelSgColumn &column = FView.Column(c);
        // Without a group every column takes part, otherwise just those listing it in
        // ColumnGroups. Each text goes with its column's cell type because the types can differ
        // along a row.
        if (group.isEmpty() || column.ColumnGroups.contains(group))
            cells.push_back({&FView.Text(*row, c), column.CellType()});
    }
    return TQelFrmGridAggregates::RowAggregate(AWord, cells, Separator(), Lower(5));
}

// Common end of the single-cell calls; a missing cell gives the empty text. "display" as parameter
// 6, in any case, switches to the shown text for grids and value lists, while a map's cell gives
// its stored text either way.
QString TGridValueCall::CellText(int ACol, int ARow) const
{
    const TQelSgCell *cell = FView.Cell(ACol, ARow);
    if (!cell)
        return QString();
    const bool display = FParams.size() > 6 && QelSameText(FParams[6], QStringLiteral("display"));
    return display && FView.IsGrid() ? cell->GetDisplayText(true) : cell->Text();
}

} // namespace

QString TQelFrmGridValue::GetGridValue(TQelFrmModule &AModule, const QStringList &AParams)
{
    TQelPage *page = AModule.Page();
    // value(0) gives an empty name for a call without parameters, where indexing the list would be
    // out of bounds.
    TQelPageSegment *segment =
        page ? page->PrimaryDivs()->FindSegmentByName(AParams.value(0)) : nullptr;
    if (!segment)
        return QString();
    switch (segment->SegmentType()) {
    // Text and memo segments have no cells, so the column, row and further parameters are ignored
    // for them.
    case stText:
    case stMemo:
        return segment->Lines().join(QStringLiteral("\r\n"));
    case stValueList:
    case stGrid:
    case stXGrid:
    case stXXGrid:
    case stMap:
        break;
    default:
        return QString();
    }
    const TCellView view(*segment);
    if (!view.Valid())
        return QString();
    // The cursors are copied once per call, so TGridValueCall takes the running rows from this
    // struct and not from the module's fields.
    TCursors cursors;
    cursors.GridDataRow = AModule.FGridDataRow;
    cursors.GridDataCol = AModule.FGridDataCol;
    cursors.LinkRow = AModule.FLinkRow;
    cursors.ChangeRow = AModule.FChangeRow;
    cursors.GridSaveRow = AModule.FGridSaveRow;
    cursors.LiveCell = AModule.FLiveCell;
    return TGridValueCall(AModule, AParams, view, cursors).Result();
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmGridValue::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$GVAL", qffNone, "$GVAL(SEGMENT, [COLUMN], [ROW], [SEP], [GROUP], [KIND], [display])",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmGridValue::GetGridValue(M, AParams);
         }},
        {"$PVAL", qffNone, "$PVAL (as $GVAL)",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmGridValue::GetGridValue(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
