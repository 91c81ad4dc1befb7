// Tests of the grid model: columns and their layout, typed cells, row lists
// and the sort, without a display.
#include "uQelComboHelper.h"
#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelGridCache.h"
#include "uQelSimpleGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives a test or a single table case a fresh grid on empty page parents, so that columns, rows
// and sort entries cannot leak from one case into the next.
struct TGridFixture {
    TQelSimpleGrid Grid{TQelPageParents{}};
    // Gives every column made here the same name, width 100 and no stretch, so tests tell these
    // columns apart by index. The index is the order of the calls, starting at 0.
    TQelSgColumn *AddColumn(TQelPageCellType AType, TQelAlignment AAlignment = taLeftJustify)
    {
        TQelSgColumn *column = Grid.Columns().AddColumn("c", "C", "", false, true, 100, 0);
        column->SetCellType(AType);
        // Set after the cell type, so the alignment the caller asked for holds whatever the type's
        // setter does.
        column->CellAlignment = AAlignment;
        return column;
    }
};

} // namespace

TEST(GridColumns, FirstColumnOfAFieldNameIsFound)
{
    TGridFixture f;
    f.Grid.Columns().AddColumn("id", "", "", false, true, 10, 0);
    f.Grid.Columns().AddColumn("amount", "", "", false, true, 10, 0);
    f.Grid.Columns().AddColumn("Amount", "", "", false, true, 10, 0);
    // The lookup ignores case, so "AMOUNT" fits both column 1 and column 2, and the lower index
    // wins.
    EXPECT_EQ(f.Grid.Columns().FieldName2Ix("AMOUNT"), 1);
    f.Grid.Columns().Delete(1);
    // The delete moves "Amount" from index 2 to index 1. The answer is again 1 but now means the
    // other column, so a name lookup must follow the current column order.
    EXPECT_EQ(f.Grid.Columns().FieldName2Ix("amount"), 1);
}

TEST(GridColumns, LayoutCases)
{
    struct TCase {
        const char *Name;
        TQelGridLineType LineType;
        std::vector<std::pair<double, double>> Columns; // width, stretch
        double GridWidth;
        double BarHeight;
        // One more than the column's calculated width in these cases: 120 + 200 + 1 = 321 when the
        // stretch is used in full, 0 + 1 = 1 for a hidden column.
        double FirstRight; // right edge of column 0
        int RowCount;
        bool BarVisible;
        double BarMax;
    };
    // At 625 wide, 625 - 5 - 120 = 500 is free, more than the stretch of 200, so the column grows
    // by 200 and stops. With a bar height of 15, 300 - 15 - 5 - 120 = 160 is left. In the
    // multi-line case two columns of 200 do not fit into 300, so three columns take three rows. On
    // a single line the widths 500 + 500 exceed 600, and the scroll bar appears instead of a
    // second row.
    const TCase cases[] = {
        // 300 - 5 - 120 = 175 free, stretch 200: factor 175/200.
        {"stretch limited by free space",
         ltSingleStretch,
         {{120, 200}},
         300,
         0,
         120 + 175 + 1,
         1,
         false,
         0},
        {"stretch is an upper limit", ltSingleStretch, {{120, 200}}, 625, 0, 321, 1, false, 0},
        {"bar height reduces free space",
         ltSingleStretch,
         {{120, 200}},
         300,
         15,
         120 + 160 + 1,
         1,
         false,
         0},
        {"multi-line breaks", ltMulti, {{200, 0}, {200, 0}, {200, 0}}, 300, 0, 201, 3, false, 0},
        {"too wide shows the bar", ltSingle, {{500, 0}, {500, 0}}, 600, 0, 501, 1, true, 1050},
        {"hidden column is one pixel", ltSingle, {{0, 0}, {100, 0}}, 600, 0, 1, 1, false, 0},
    };
    for (const TCase &c : cases) {
        TGridFixture f;
        f.Grid.Columns().LineType = c.LineType;
        // A width of 0 also makes the column invisible, which is how the hidden-column case is set
        // up.
        for (auto [width, stretch] : c.Columns)
            f.Grid.Columns().AddColumn("x", "", "", false, width > 0, width, stretch);
        // Must run before the rectangles are read: it returns the row count and scroll bar values
        // and leaves the column positions in CalcedRect.
        TQelGridLayoutResult result =
            f.Grid.Columns().GridHeaderLineBreak(c.GridWidth, 0, c.BarHeight);
        EXPECT_DOUBLE_EQ(f.Grid.Columns().Items(0)->CalcedRect.right(), c.FirstRight) << c.Name;
        EXPECT_EQ(result.RowCount, c.RowCount) << c.Name;
        EXPECT_EQ(result.ScrollBarVisible, c.BarVisible) << c.Name;
        EXPECT_DOUBLE_EQ(result.ScrollBarMax, c.BarMax) << c.Name;
    }
}

TEST(GridColumns, SortStackOfToggles)
{
    TGridFixture f;
    for (int i = 0; i < 6; ++i)
        f.AddColumn(ctText);
    // A column's first toggle gives D, the second U, the third D again. Toggling column 2 twice
    // leaves one entry "2=U", not two.
    f.Grid.Columns().Items(2)->ToggleSort();
    f.Grid.Columns().Items(2)->ToggleSort();
    EXPECT_EQ(f.Grid.Columns().SortStack(), QStringList{"2=U"});
    f.Grid.Columns().Items(5)->ToggleSort();
    // Column 2 moves back to the front of the stack and continues from its own last direction, U
    // to D, although column 5 was toggled in between. The newest entry stands first.
    f.Grid.Columns().Items(2)->ToggleSort();
    EXPECT_EQ(f.Grid.Columns().SortStack(), (QStringList{"2=D", "5=D"}));
}

TEST(GridCells, SetTextChangeAndDisplayByType)
{
    // Follows one input through two conversions: Typed is what the user enters, Stored what the
    // cell keeps, Shown what the display makes of the stored text.
    struct TCase {
        TQelPageCellType Type;
        TQelAlignment Alignment;
        const char *Typed;
        const char *Stored;
        const char *Shown;
    };
    // An amount loses its thousands dots and its unit on the way in, and gets blanks as group
    // separators only for display: "1.234,50 EUR" is kept as "1234,50" and shown as "1 234,50". A
    // bool takes "ja" as Y and "x" as N. An IBAN gets a blank after every four characters, also
    // after the last group. A key cell shows three degree signs in place of its key.
    const TCase cases[] = {
        {ctCurr, taDecimal2, "1.234,50 EUR", "1234,50", "1 234,50"},
        {ctInt, taRightJustify, "-7 kg", "-7", "-7"},
        {ctInt, taRightJustify, "1234567", "1234567", "1 234 567"},
        {ctBool, taLeftJustify, "ja", "Y", "Y"},
        {ctBool, taLeftJustify, "x", "N", "N"},
        {ctIBAN, taLeftJustify, "ABCDEFGH", "ABCDEFGH", "ABCD EFGH "},
        {ctGuid, taLeftJustify, "k1", "k1", "\u00B0\u00B0\u00B0"},
        {ctDate, taLeftJustify, "01.02.2024", "01.02.2024", "01.02.2024"},
        {ctCurr, taDecimal2, "", "", ""},
    };
    for (const TCase &c : cases) {
        TGridFixture f;
        f.AddColumn(c.Type, c.Alignment);
        TQelSgCell *cell = f.Grid.DataCells(0, 0);
        cell->SetTextChange(c.Typed, false, false, false);
        EXPECT_EQ(cell->Text(), c.Stored) << c.Typed;
        EXPECT_EQ(cell->GetDisplayText(true), QString::fromUtf8(c.Shown)) << c.Typed;
        // Empty input into an empty cell is no change, so the last case must stay unflagged. The
        // bool case "x" does count, because the cell goes from empty to "N".
        EXPECT_EQ(cell->HasChanged(), QString(c.Typed) != "") << c.Typed;
    }
}

TEST(GridCells, RefusedNumbersAndDatesChangeNothing)
{
    struct TCase {
        TQelPageCellType Type;
        const char *Typed;
        const char *Message;
    };
    // The dot in "12.5" is not accepted as a decimal point, although "1.234,50" passes with its
    // dot before three digits. An exponent is refused too, and an integer column refuses the
    // decimal comma that an amount may have. The message repeats the input as typed.
    const TCase cases[] = {
        {ctCurr, "12.5", "Not a number: 12.5"},
        {ctCurr, "1e5", "Not a number: 1e5"},
        {ctInt, "12,5", "Not a number: 12,5"},
        {ctDate, "31.02.x", "Not a date: 31.02.x"},
    };
    for (const TCase &c : cases) {
        TGridFixture f;
        f.AddColumn(c.Type);
        TQelSgCell *cell = f.Grid.DataCells(0, 0);
        try {
            cell->SetTextChange(c.Typed, false, false, false);
            // Reached only when the input was accepted. It records the failure without leaving the
            // test, so the state checks and the remaining cases still run.
            ADD_FAILURE() << c.Typed;
        } catch (const EQelError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.Message);
        }
        // The input has to be checked before anything is written: after the exception the cell is
        // still empty and unflagged, so a refused value cannot be saved by mistake.
        EXPECT_EQ(cell->Text(), "");
        EXPECT_FALSE(cell->HasChanged());
    }
}

TEST(GridCells, RadioFlagsTheRowItCleared)
{
    TGridFixture f;
    f.AddColumn(ctRadio);
    f.Grid.DataCells(0, 0)->SetText("Y");
    // Creates rows 0 to 2 where they are missing. SetText leaves the change flag alone, which the
    // last check of this test relies on.
    f.Grid.DataCells(0, 2)->SetText("N");
    // Choosing row 1 clears the other rows of the radio column. Row 0 goes from Y to N and must be
    // flagged, or its new value would not count as a change. Row 2 held N already and stays
    // unflagged.
    f.Grid.DataCells(0, 1)->SetTextChange("Y", false, false, false);
    EXPECT_EQ(f.Grid.DataCells(0, 0)->Text(), "N");
    EXPECT_EQ(f.Grid.DataCells(0, 1)->Text(), "Y");
    EXPECT_TRUE(f.Grid.DataCells(0, 0)->HasChanged());
    EXPECT_FALSE(f.Grid.DataCells(0, 2)->HasChanged());
}

TEST(GridCells, LoadingAndNoData)
{
    TGridFixture f;
    TQelSgColumn *noData = f.AddColumn(ctText);
    f.AddColumn(ctText);
    noData->CellNoData = true;
    f.Grid.SetDataLoading(true);
    // While data is loading, a text set through SetTextChange counts as loaded and not as an edit.
    f.Grid.DataCells(1, 0)->SetTextChange("a", false, false, false);
    EXPECT_FALSE(f.Grid.DataCells(1, 0)->HasChanged());
    // The middle flag marks the cell as changed even while the grid is loading.
    f.Grid.DataCells(1, 0)->SetTextChange("b", false, true, false);
    EXPECT_TRUE(f.Grid.DataCells(1, 0)->HasChanged());
    f.Grid.SetDataLoading(false);
    // Loading is off here, so only CellNoData on column 0 can keep the cell unflagged. Row 1 is
    // used because row 0 already holds the change made above.
    f.Grid.DataCells(0, 1)->SetTextChange("c", true, false, false);
    EXPECT_FALSE(f.Grid.DataCells(0, 1)->HasChanged());
    EXPECT_FALSE(f.Grid.Rows(rtData, 1)->HasChanged());
}

TEST(GridCells, TogglesAndColours)
{
    TGridFixture f;
    f.AddColumn(ctText);
    TQelSgCell *cell = f.Grid.DataCells(0, 0);
    QStringList seen;
    // Four steps for three states, so the wrap from "!" back to "0" is covered too. The empty
    // start leads to "0".
    for (int i = 0; i < 4; ++i) {
        cell->ToggleTriEx();
        seen << cell->Text();
    }
    EXPECT_EQ(seen, (QStringList{"0", "?", "!", "0"}));
    // Blanks around the number are ignored.
    cell->SetCellColorString(" 2 ");
    EXPECT_EQ(cell->CellColor(), ccYellow);
    // The cell is yellow at this point, so the check shows that an unknown name resets the colour
    // and does not leave the old one in place.
    cell->SetCellColorString("blue");
    EXPECT_EQ(cell->CellColor(), ccNone);
    cell->SetCellColorString("ix3");
    EXPECT_EQ(cell->CellColor(), ccIndex);
}

TEST(GridRows, OnDemandInsertDeleteAndSort)
{
    TGridFixture f;
    f.AddColumn(ctText);
    f.AddColumn(ctCurr);
    EXPECT_EQ(f.Grid.RowCount(rtData), 0);
    // Asking for a cell makes the rows up to it: row 2 in an empty grid gives three rows.
    f.Grid.DataCells(0, 2)->SetText("x");
    EXPECT_EQ(f.Grid.RowCount(rtData), 3);
    // An index far past the end appends. With three rows the new one gets index 3.
    TQelSgRow *end = f.Grid.InsertRow(2147483647);
    EXPECT_EQ(end->RowIndex, 3);
    // The rows behind the deleted one move up and must be renumbered, since a row carries its own
    // index.
    f.Grid.DeleteRow(0);
    EXPECT_EQ(f.Grid.Rows(rtData, 1)->RowIndex, 1);
    // Rows are made on demand, columns are not: with two columns, index 2 is an error.
    EXPECT_THROW(f.Grid.Rows(rtData, 0)->GetCell(2), EQelError);
    f.Grid.SetFilteredRows({f.Grid.Rows(rtData, 0)});
    // A filtered list is never extended by reading past its end. The answer is null and the data
    // list keeps its three rows.
    EXPECT_EQ(f.Grid.Rows(rtDisplayData, 5), nullptr);
    EXPECT_EQ(f.Grid.RowCount(rtData), 3);
    f.Grid.ClearFilter();
    f.Grid.SetRowCount(3);
    const char *amounts[] = {"10", "9", "x"};
    for (int i = 0; i < 3; ++i)
        f.Grid.DataCells(1, i)->SetPlainText(amounts[i]);
    // Adding the entry sorts the rows with no further call. sdDown puts small values first, and
    // the amounts compare as numbers: as text, "10" would come before "9". The unreadable "x" goes
    // ahead of both.
    f.Grid.Columns().AddSortStack(1, sdDown);
    EXPECT_EQ(f.Grid.DataCells(1, 0)->Text(), "x");
    EXPECT_EQ(f.Grid.DataCells(1, 1)->Text(), "9");
    EXPECT_EQ(f.Grid.DataCells(1, 2)->Text(), "10");
}

TEST(GridCacheRoundTrip, KeepsAChangedCellChanged)
{
    TQelDataCache cache;
    TGridFixture saved;
    saved.AddColumn(ctText);
    saved.AddColumn(ctText);
    saved.Grid.GridCache = "Orders";
    // An empty cache answers false, which tells the caller to load the data some other way.
    EXPECT_FALSE(LoadGridCache(cache, saved.Grid));
    // One cell is filled without a flag and one through an edit, so the restored grid must keep
    // the two apart.
    saved.Grid.DataCells(0, 0)->SetPlainText("loaded");
    saved.Grid.DataCells(1, 1)->SetTextChange("edited", false, false, false);
    saved.Grid.Rows(rtData, 1)->RowInserted = true;
    SaveGridCache(cache, saved.Grid);

    TGridFixture restored;
    restored.AddColumn(ctText);
    restored.AddColumn(ctText);
    // Differs from the saved name in case only; both must lead to the same cache entry.
    restored.Grid.GridCache = "orders";
    ASSERT_TRUE(LoadGridCache(cache, restored.Grid));
    EXPECT_EQ(restored.Grid.DataCells(0, 0)->Text(), "loaded");
    EXPECT_FALSE(restored.Grid.DataCells(0, 0)->HasChanged());
    EXPECT_EQ(restored.Grid.DataCells(1, 1)->Text(), "edited");
    EXPECT_TRUE(restored.Grid.DataCells(1, 1)->HasChanged());
    EXPECT_TRUE(restored.Grid.Rows(rtData, 1)->HasChanged());
    EXPECT_TRUE(restored.Grid.Rows(rtData, 1)->RowInserted);
    // The flag has to come back at cell, row and grid level. Without it the restored edit would
    // look like loaded data.
    EXPECT_TRUE(restored.Grid.HasChanged());
}

TEST(GridCells, LookupCaptionsAndUnreadableNumbers)
{
    TGridFixture f;
    TQelSgColumn *lookup = f.AddColumn(ctLookup);
    f.AddColumn(ctCurr, taDecimal2);
    TQelComboHelper list;
    list.AddGuidItem("Berlin", "k1");
    list.AddGuidItem("berlin", "k2");
    lookup->CellLookupHelper = &list;
    TQelSgCell *cell = f.Grid.DataCells(0, 0);
    // The last flag makes the cell look the typed text up as a caption. Case is ignored and the
    // first match wins, so k1 is stored and not k2, and the display uses the caption from the
    // list, "Berlin".
    cell->SetTextChange("BERLIN", false, false, true);
    EXPECT_EQ(cell->Text(), "k1");
    EXPECT_EQ(cell->GetDisplayText(true), "Berlin");
    // A caption that is not in the list empties the cell; the former key k1 must not survive under
    // a text it does not belong to.
    cell->SetTextChange("Paris", false, false, true);
    EXPECT_EQ(cell->Text(), "");
    TQelSgCell *amount = f.Grid.DataCells(1, 0);
    // SetPlainText does not check the number, so a text can arrive here that SetTextChange would
    // refuse. The display then shows it unformatted.
    amount->SetPlainText("n/a");
    EXPECT_EQ(amount->GetDisplayText(true), "n/a");
}

TEST(GridRows, SortStackOrdersByEveryEntry)
{
    struct TCase {
        const char *Name;
        TQelPageCellType Type0;
        std::vector<std::pair<const char *, const char *>> Cells; // column 0, column 1
        // The entry added last is the main key; earlier ones decide only between rows that are
        // equal in it.
        std::vector<std::pair<int, TQelSortDirection>> Stack;     // oldest first
        QStringList Expected;                                     // column 0 after the sort
    };
    // sdDown is ascending and sdUp descending. In the text case "A" and "a" come out in their
    // input order, and the umlaut sorts next to them, ahead of "b". In the last case column 0 is
    // added last and therefore leads.
    const TCase cases[] = {
        {"amounts by value",
         ctInt,
         {{"10", ""}, {"9", ""}, {"x", ""}},
         {{0, sdDown}},
         {"x", "9", "10"}},
        {"amounts descending",
         ctCurr,
         {{"1,5", ""}, {"-2", ""}, {"1,25", ""}},
         {{0, sdUp}},
         {"1,5", "1,25", "-2"}},
        {"texts without case",
         ctText,
         {{"b", ""}, {"A", ""}, {"a", ""}, {"\u00C4", ""}},
         {{0, sdDown}},
         {"A", "a", "\u00C4", "b"}},
        {"A then B",
         ctText,
         {{"x", "2"}, {"y", "1"}, {"x", "1"}},
         {{1, sdDown}, {0, sdDown}},
         {"x", "x", "y"}},
    };
    for (const TCase &c : cases) {
        TGridFixture f;
        f.AddColumn(c.Type0);
        f.AddColumn(ctInt);
        for (size_t i = 0; i < c.Cells.size(); ++i) {
            f.Grid.DataCells(0, int(i))->SetPlainText(QString::fromUtf8(c.Cells[i].first));
            f.Grid.DataCells(1, int(i))->SetPlainText(c.Cells[i].second);
        }
        for (auto [col, dir] : c.Stack)
            f.Grid.Columns().AddSortStack(col, dir);
        QStringList sorted;
        for (int i = 0; i < f.Grid.RowCount(rtData); ++i) {
            sorted << f.Grid.DataCells(0, i)->Text();
            // The index is each row's position after the sort, not the one it was filled at.
            EXPECT_EQ(f.Grid.Rows(rtData, i)->RowIndex, i) << c.Name;
        }
        EXPECT_EQ(sorted, c.Expected) << c.Name;
    }
}

TEST(GridRows, SortTieBreakAndComparison)
{
    TGridFixture f;
    f.AddColumn(ctText);
    f.AddColumn(ctInt);
    f.Grid.DataCells(0, 0)->SetPlainText("x");
    f.Grid.DataCells(1, 0)->SetPlainText("2");
    f.Grid.DataCells(0, 1)->SetPlainText("x");
    f.Grid.DataCells(1, 1)->SetPlainText("1");
    f.Grid.Columns().AddSortStack(1, sdUp);
    // Column 0 becomes the main key, but both rows hold "x" there, so the older entry for column 1
    // has to decide. It is descending, which puts 2 before 1.
    f.Grid.Columns().AddSortStack(0, sdDown);
    EXPECT_EQ(f.Grid.DataCells(1, 0)->Text(), "2");
    // With equal texts in column 0, a negative result can come only from column 1. The comparison
    // therefore goes through the whole stack and does not stop at the main key.
    EXPECT_LT(f.Grid.CompareGridRows(f.Grid.Rows(rtData, 0), f.Grid.Rows(rtData, 1)), 0);
}

TEST(GridRows, StructuredGridAdditionalRowsFlagTheirRecord)
{
    TQelSimpleGrid grid{TQelPageParents{}, stSGrid};
    grid.Columns().AddColumn("a", "", "", false, true, 10, 0);
    grid.SetRowCount(4);
    // Two additional rows in a run: the edit in row 3 has to go back past row 2 to reach row 1,
    // the record they belong to. Row 0 is a record of its own and stays unflagged.
    grid.Rows(rtData, 2)->IsAdditionalRow = true;
    grid.Rows(rtData, 3)->IsAdditionalRow = true;
    grid.DataCells(0, 3)->SetTextChange("v", false, false, false);
    EXPECT_TRUE(grid.Rows(rtData, 1)->HasChanged());
    EXPECT_FALSE(grid.Rows(rtData, 0)->HasChanged());
}

TEST(GridRows, RecalcHandsFormulaCellsToTheHandler)
{
    TGridFixture f;
    f.AddColumn(ctRadio);
    f.Grid.SetRowCount(2);
    f.Grid.DataCells(0, 0)->SetText("Y");
    f.Grid.DataCells(0, 1)->SetCommand("=1");
    f.Grid.Cells(rtHeader, 0, 0)->SetCellColorCommand("red");
    QStringList seen;
    f.Grid.RecalcCells(
        [&](const TQelPageParents &ASender, QString &AText, bool &AAbort, const QString &, bool) {
            seen << QString::number(ASender.Row->RowType());
            // The abort applies to this one cell. The pass goes on, as the data row seen after the
            // header shows.
            AAbort = ASender.Row->RowType() == rtHeader;
            AText = "Y";
        });
    // The header comes first, then the data rows. Data row 0 holds a text but no command and is
    // not handed over.
    EXPECT_EQ(seen, (QStringList{QString::number(rtHeader), QString::number(rtData)}));
    // The handler's "Y" for row 1 is written by the radio rule, so it clears the row chosen
    // before.
    EXPECT_EQ(f.Grid.DataCells(0, 0)->Text(), "N");
    EXPECT_EQ(f.Grid.DataCells(0, 1)->Text(), "Y");
}

TEST(GridRows, SetRowCountSelectAllAndTheEditorHook)
{
    TGridFixture f;
    f.AddColumn(ctBool);
    int commits = 0;
    f.Grid.BeforeRowsChange = [&] { ++commits; };
    f.Grid.SetRowCount(3);
    f.Grid.DataCells(0, 1)->SetReadOnly(true);
    f.Grid.SetFilteredRows({f.Grid.Rows(rtData, 1), f.Grid.Rows(rtData, 2)});
    // Works on the filtered rows 1 and 2 only, so row 0 stays empty although it is in the data
    // list.
    f.Grid.SelectAll(0, true);
    EXPECT_EQ(f.Grid.DataCells(0, 0)->Text(), "");
    EXPECT_EQ(f.Grid.DataCells(0, 1)->Text(), "") << "read-only cells are skipped";
    EXPECT_EQ(f.Grid.DataCells(0, 2)->Text(), "Y");
    f.Grid.SetRowCount(2);
    EXPECT_EQ(f.Grid.RowCount(rtDisplayData), 1) << "a removed row leaves the filtered list";
    // A negative index still inserts a row: 2 + 1 - 1 leaves two rows at the end.
    f.Grid.InsertRow(-5);
    f.Grid.DeleteRow(0);
    // One call each for the two SetRowCount, the insert and the delete. Filtering and selecting do
    // not call the hook.
    EXPECT_EQ(commits, 4);
    EXPECT_EQ(f.Grid.RowCount(rtData), 2);
}

namespace {

struct TTestMap : IQelSgRowMap {
    QString RoleFieldName(TQelMapRowRole ARole) const override
    {
        // Only two roles have a column. The empty name for the others tells a row setter that
        // there is no cell to write to.
        return ARole == mrIsChecked ? "checked" : ARole == mrFontColor ? "color" : QString();
    }
    void SetMapHasChanged() override { HasChanged = true; }
    TQelPageParents MapParents() const override { return TQelPageParents(); }
    bool MapDataLoading() const override { return false; }
    bool HasChanged = false;
};

} // namespace

TEST(GridRows, MapRowSettersWriteTheRoleColumns)
{
    TTestMap map;
    TQelSgColumns columns{TQelPageParents{}};
    columns.AddColumn("Checked", "", "", false, true, 10, 0);
    columns.AddColumn("color", "", "", false, true, 10, 0);
    TQelSgRow row(rtMap, nullptr, &columns);
    // Must be set before the setters run: through it a row finds the column for a role and reports
    // the change.
    row.Map = &map;
    row.SetCaption("only stored");
    EXPECT_FALSE(map.HasChanged);
    row.SetIsChecked(true);
    row.SetFontColor(0xFFFF0000u);
    EXPECT_EQ(row.GetCell(0)->Text(), "Y");
    // The colour is written as an unsigned decimal number: 0xFFFF0000 is 4294901760. Read as a
    // signed 32-bit number it would be negative.
    EXPECT_EQ(row.GetCell(1)->Text(), "4294901760");
    EXPECT_TRUE(row.HasChanged());
    EXPECT_TRUE(map.HasChanged);
}

TEST(GridCells, ToggleCycles)
{
    struct TCase {
        const char *Name;
        void (TQelSgCell::*Toggle)();
        const char *Start;
        QStringList Cycle;
    };
    const TCase cases[] = {
        {"bool", &TQelSgCell::ToggleBool, "", {"Y", "N", "Y"}},
        {"todo", &TQelSgCell::ToggleTodo, "x", {"A", "C", "R", ""}},
        {"tri plus", &TQelSgCell::ToggleTriPlus, "", {"0", "-", "+", "0"}},
        {"tri ex", &TQelSgCell::ToggleTriEx, "!", {"0", "?", "!", "0"}},
    };
    for (const TCase &c : cases) {
        TGridFixture f;
        f.AddColumn(ctText);
        TQelSgCell *cell = f.Grid.DataCells(0, 0);
        cell->SetPlainText(c.Start);
        QStringList seen;
        for (qsizetype i = 0; i < c.Cycle.size(); ++i) {
            (cell->*c.Toggle)();
            seen << cell->Text();
        }
        EXPECT_EQ(seen, c.Cycle) << c.Name;
        EXPECT_TRUE(cell->HasChanged()) << c.Name;
        cell->SetReadOnly(true);
        (cell->*c.Toggle)();
        EXPECT_EQ(cell->Text(), c.Cycle.back()) << c.Name << ": read-only";
    }
}

TEST(GridRows, SortOfManyRowsIsAStableSortOfTheirKeys)
{
    // More rows than the sort reads ahead, some without a cell in the sort
    // column yet, and a filtered list sorted alongside.
    TGridFixture f;
    f.AddColumn(ctText);
    f.AddColumn(ctCurr);
    // The amounts take only eleven different values, so 300 rows give many ties, and an unstable
    // sort would show.
    const int count = 300;
    std::vector<std::pair<qint64, int>> expected; // amount, first position
    std::vector<TQelSgRow *> filtered;
    for (int i = 0; i < count; ++i) {
        f.Grid.DataCells(0, i)->SetPlainText(QString::number(i));
        const qint64 amount = (i * 37) % 11 - 5;
        if (i % 7 != 0)
            f.Grid.DataCells(1, i)->SetPlainText(QString::number(amount) + ",5");
        // The key is the amount times ten, to stay with integers: i = 1 gives 37 % 11 - 5 = -1,
        // text "-1,5", key -15; i = 2 gives "3,5" and 35. A row without the cell counts as 0 and
        // lands between "0,5" and "-1,5".
        expected.push_back({i % 7 != 0 ? amount * 10 + (amount < 0 ? -5 : 5) : 0, i});
        if (i % 3 == 0)
            filtered.push_back(f.Grid.Rows(rtData, i));
    }
    f.Grid.SetFilteredRows(filtered);
    f.Grid.Columns().AddSortStack(1, sdUp);
    // Descending with ties in their first order. Sorting ascending and turning the result round
    // would reverse the ties.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto &A, const auto &B) { return A.first > B.first; });
    for (int i = 0; i < count; ++i) {
        // Column 0 holds the position at which the row was filled, so this compares the whole
        // permutation and not just the amounts.
        ASSERT_EQ(f.Grid.DataCells(0, i)->Text(), QString::number(expected[size_t(i)].second)) << i;
        EXPECT_EQ(f.Grid.Rows(rtData, i)->RowIndex, i);
    }
    ASSERT_EQ(f.Grid.RowCount(rtDisplayData), int(filtered.size()));
    int last = -1;
    for (int i = 0; i < f.Grid.RowCount(rtDisplayData); ++i) {
        const int position = f.Grid.Rows(rtDisplayData, i)->RowIndex;
        EXPECT_GT(position, last) << "the filtered list follows the data list's order";
        last = position;
    }
}

TEST(GridRows, WideRowsKeepTheirCellsWhereTheyAre)
{
    TGridFixture f;
    for (int c = 0; c < 20; ++c)
        f.AddColumn(ctText);
    std::vector<TQelSgCell *> cells;
    for (int c = 0; c < 20; ++c) {
        cells.push_back(f.Grid.DataCells(c, 0));
        cells.back()->SetPlainText(QString::number(c));
    }
    // Callers may hold a cell pointer while the row grows. Cells made later must not move the
    // earlier ones.
    for (int c = 0; c < 20; ++c)
        EXPECT_EQ(f.Grid.DataCells(c, 0), cells[size_t(c)]) << c;
    f.Grid.Columns().Delete(3);
    ASSERT_EQ(f.Grid.Rows(rtData, 0)->Count(), 19);
    for (int c = 0; c < 19; ++c) {
        TQelSgCell *cell = f.Grid.DataCells(c, 0);
        // Behind the deleted column the same cell objects move one place to the left: new column 3
        // holds the former cell 4, with its text kept and its column number brought up to date.
        EXPECT_EQ(cell, cells[size_t(c < 3 ? c : c + 1)]) << c;
        EXPECT_EQ(cell->Col(), c);
        EXPECT_EQ(cell->Text(), QString::number(c < 3 ? c : c + 1));
    }
}

TEST(GridRows, CellsStayPutWhileColumnsComeAndGo)
{
    TGridFixture f;
    for (int c = 0; c < 3; ++c)
        f.AddColumn(ctText);
    // Each text names the row and column it was written to, for example "0.4", so a cell can be
    // recognised after the columns have moved.
    const auto fillRow = [&](int ARow, int ACols) {
        for (int c = 0; c < ACols; ++c)
            f.Grid.DataCells(c, ARow)->SetPlainText(QString("%1.%2").arg(ARow).arg(c));
    };
    fillRow(0, 3); // made with three columns
    f.AddColumn(ctText);
    f.AddColumn(ctText);
    fillRow(0, 5); // two cells more than the row was made for
    fillRow(1, 5);
    std::vector<TQelSgCell *> first;
    for (int c = 0; c < 5; ++c)
        first.push_back(f.Grid.DataCells(c, 0));

    f.Grid.Columns().Delete(1); // a cell the row was made for
    f.Grid.Columns().Delete(2); // one added later (column 3 before)
    // Deleting 1 from 0 1 2 3 4 leaves 0 2 3 4; deleting index 2 of those removes the former 3.
    const std::vector<int> kept = {0, 2, 4};
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(f.Grid.Rows(rtData, r)->Count(), 3) << r;
        for (int c = 0; c < 3; ++c) {
            // Unlike DataCells, this does not make a cell, so a lost one shows up as null and is
            // not replaced by an empty one.
            TQelSgCell *cell = f.Grid.CellIfAny(rtData, c, r);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->Col(), c);
            EXPECT_EQ(cell->Text(), QString("%1.%2").arg(r).arg(kept[size_t(c)])) << r << c;
            if (r == 0) {
                EXPECT_EQ(cell, first[size_t(kept[size_t(c)])]) << c;
            }
        }
    }
    EXPECT_EQ(f.Grid.CellIfAny(rtData, 3, 0), nullptr);

    f.AddColumn(ctCurr);
    // Index 3 was in use before the deletes. The cell must be a new one with the new column's
    // type, not what was left of an old one.
    TQelSgCell *added = f.Grid.DataCells(3, 0);
    EXPECT_EQ(added->Col(), 3);
    EXPECT_EQ(added->CellType(), ctCurr);
    EXPECT_EQ(f.Grid.Rows(rtData, 0)->Count(), 4);
    EXPECT_EQ(f.Grid.DataCells(2, 0)->Text(), "0.4");
    f.Grid.SetRowCount(1);
    fillRow(1, 4); // a new row, made with room for four
    EXPECT_EQ(f.Grid.DataCells(3, 1)->Text(), "1.3");
    f.Grid.Columns().Delete(0);
    // Row 1 was filled after the deletes, so its texts count the four columns of that moment. Row
    // 0 still carries its first numbers, which is why its column 1 reads "0.4".
    EXPECT_EQ(f.Grid.DataCells(0, 1)->Text(), "1.1");
    EXPECT_EQ(f.Grid.DataCells(2, 1)->Text(), "1.3");
    EXPECT_EQ(f.Grid.DataCells(1, 0)->Text(), "0.4");
}
