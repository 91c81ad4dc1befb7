// Tests of the grid filter and of the recalculation: the row test by column
// type, operator, values and cell; one grid on a page through a series of
// statements (the display list, the selection with a linked memo, rows
// added and deleted meanwhile, the section names); and RecalcCells with
// handlers that add, delete and move rows, recalculate again or bind the
// page's event anew.
#include "uQelComboHelper.h"
#include "uQelIconFont.h"
#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include "uQStringPrint.h"
#include <QApplication>
#include <gtest/gtest.h>
#include <map>
#include <memory>

TQelPageSegment *AddGridSegmentOnPage(QWidget *AHost);

namespace {

QString Statement(const QString &ASection, const QString &AOperator, const QString &AValue1,
                  const QString &AValue2 = QString())
{
    return QStringLiteral("[%1]\r\nfilter=%2\r\nwert_1=%3\r\nwert_2=%4\r\n")
        .arg(ASection, AOperator, AValue1, AValue2);
}

// The texts of column ACol in the display rows, joined by "|".
QString Shown(TQelSimpleGrid &AGrid, int ACol = 0)
{
    QStringList texts;
    for (int r = 0; r < AGrid.RowCount(rtDisplayData); ++r)
        texts << AGrid.Cells(rtDisplayData, ACol, r)->Text();
    return texts.join(u'|');
}

} // namespace

TEST(GridFilter, RowTestByTypeOperatorValuesAndCell)
{
    struct TCase {
        TQelPageCellType Type;
        const char *Operator;
        const char *Value1;
        const char *Value2;
        const char *Cell;
        bool Passes;
    };
    // The lookup column's list: key k1 has the caption "Alpha".
    const TCase cases[] = {
        // Text group: case, parts, lists, starts.
        {ctText, "Equal", "ab", "", "ab", true},
        {ctText, "Equal", "ab", "", "AB", false},
        {ctText, "EqualCi", "ab", "", "AB", true},
        {ctText, "EqualCi", "Ä", "", "ä", true},
        {ctText, "Equal", "Ä", "", "ä", false},
        {ctText, "Part", "ab", "", "xaby", true},
        {ctText, "Part", "ab", "", "xABy", false},
        {ctText, "PartCi", "ab", "", "xaby", true},
        {ctText, "PartCi", "ab", "", "xABy", true},
        {ctText, "PartCi", "ä", "", "XÄY", true},
        {ctText, "Part", "", "", "x", false}, // an empty search text is never contained
        {ctText, "PartCi", "", "", "", false},
        {ctText, "List", "A;B;C", "", "A", true},
        {ctText, "List", "A;B;C", "", "A;B", true},
        {ctText, "List", "A;B;C", "", ";", true},
        {ctText, "List", "A;B;C", "", "", false},
        {ctText, "List", "A;B;C", "", "D", false},
        {ctText, "List", "A;B;C", "", "a", false},
        {ctText, "ListCi", "A;B;C", "", "b", true},
        {ctText, "Start", "ab", "", "abc", true},
        {ctText, "Start", "ab", "", "xab", false},
        {ctText, "Start", "", "", "abc", false},
        {ctText, "StartCi", "AB", "", "abc", true},
        {ctText, "empty", "", "", "", true},
        {ctText, "empty", "", "", "x", false},
        {ctText, "notempty", "", "", "x", true},
        {ctText, "v1orv2", "a", "b", "b", true},
        {ctText, "v1orv2", "a", "b", "c", false},
        {ctText, ">", "a", "", "b", false}, // comparisons are not text operators
        {ctText, "Between", "a", "c", "b", false},
        {ctText, "equal", "ab", "", "ab", false}, // keys keep their case
        {ctText, "EQUAL", "ab", "", "ab", false},
        {ctGuid, "Equal", "g-1", "", "g-1", true}, // the stored text, not "°°°"
        {ctIBAN, "Start", "DE12", "", "DE1234", true},
        // Every kind that stores a key compares the caption the user sees,
        // never the key; ctLookupText its stored text, the caption itself.
        {ctLookup, "Equal", "Alpha", "", "k1", true},
        {ctLookup, "Equal", "k1", "", "k1", false},
        {ctLookup, "PartCi", "ALP", "", "k1", true},
        {ctLookup, "empty", "", "", "unknown", true},
        {ctLookupStatus, "Equal", "Alpha", "", "k1", true},
        {ctLookupStatus, "Equal", "k1", "", "k1", false},
        {ctLookupStatus, "StartCi", "al", "", "k1", true},
        {ctLookupLive, "Equal", "Alpha", "", "k1", true},
        {ctLookupLive, "Equal", "k1", "", "k1", false},
        {ctLookupLive, "notempty", "", "", "unknown", false},
        {ctLookupText, "Equal", "k1", "", "k1", true},
        // Number group: four decimals, the decimal comma, unreadable texts.
        {ctCurr, ">", "10,5", "", "11", true},
        {ctCurr, ">", "10,5", "", "10,5", false},
        {ctCurr, ">", "10,5", "", "x", false},
        {ctCurr, ">", "x", "", "11", false},
        {ctCurr, "empty", "x", "", "", true},
        {ctCurr, "notempty", "x", "", "x", true},
        {ctCurr, "Equal", "10,50", "", "10,5", true},
        {ctCurr, "EqualCi", "10,5000", "", "10,5", true},
        {ctCurr, ">=", "10,5", "", "10,5", true},
        {ctCurr, "<", "10,5", "", "10,4999", true},
        {ctCurr, "<=", "10,5", "", "10,5001", false},
        {ctCurr, "Between", "1", "", "5", false}, // without value 2
        {ctCurr, "Between", "1", "10", "5", true},
        {ctCurr, "Between", "1", "10", "10", true},
        {ctCurr, "Between", "1", "10", "11", false},
        {ctCurr, "v1orv2", "1", "2", "2", true},
        {ctCurr, "v1orv2", "1", "", "-2147483647", false}, // unreadable is no number
        {ctCurr, "Equal", "-2147483647", "", "-2147483647", true},
        {ctCurr, "Equal", "-2147483647", "", "x", false},
        {ctCurr, "List", "110", "", "10", true},    // texts, once both read
        {ctCurr, "List", "10;20", "", "10", false}, // a list is no number
        {ctCurr, "List", "x;y", "", "x", false},
        {ctCurr, "Part", "1", "", "215", true},
        {ctCurr, "Foo", "1", "", "1", false},
        {ctInt, ">", "5", "", "6", true},
        {ctCurr4, "<", "0,0002", "", "0,0001", true},
        {ctCurrInt, "Equal", "3", "", "3,00", true},
        // Date group.
        {ctDate, ">", "01.01.2024", "", "02.01.2024", true},
        {ctDate, ">", "01.01.2024", "", "31.12.2023", false},
        {ctDate, "Between", "01.01.2024", "", "05.01.2024", false},
        {ctDate, "Between", "01.01.2024", "31.01.2024", "15.01.2024", true},
        {ctDate, "Equal", "01.01.2024", "", "1.1.2024", true},
        {ctDate, "Part", "2024", "", "01.01.2024", false},
        {ctDate, "List", "01.01.2024;02.01.2024", "", "01.01.2024", false},
        {ctDate, "Start", "01", "", "01.01.2024", false},
        {ctDate, "Equal", "01.01.2024", "", "no date", false},
        {ctDate, "empty", "", "", "", true},
        {ctDate, "v1orv2", "01.01.2024", "02.01.2024", "02.01.2024", true},
        {ctDateMin, "Equal", "01.01.2024 10:00", "", "01.01.2024 10:00", true},
        {ctDateSek, "<", "01.01.2024 10:00:01", "", "01.01.2024 10:00", true},
        // Bool group.
        {ctBool, "Equal", "J", "", "Y", true},
        {ctBool, "Equal", "J", "", "y", true},
        {ctBool, "Equal", "J", "", "1", true},
        {ctBool, "Equal", "J", "", "J", true},
        {ctBool, "Equal", "J", "", "N", false},
        {ctBool, "Equal", "J", "", "", false},
        {ctBool, "EqualCi", "N", "", "", true},
        {ctBool2, ">", "J", "", "Y", false},
        {ctBool, "Part", "Y", "", "Y", true},
        {ctBool, "notempty", "", "", "N", true},
        // Types outside the groups never fail.
        {ctMemo, "Equal", "a", "", "b", true},
        {ctRadio, "Equal", "J", "", "N", true},
    };
    TQelComboHelper list;
    list.AddGuidItem("Alpha", "k1");
    list.Filled = true;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.Type << " " << c.Operator << " '" << c.Value1 << "' '"
                     << c.Value2 << "' on '" << c.Cell << "'");
        TQelSimpleGrid grid{TQelPageParents{}};
        TQelSgColumn *column = grid.Columns().AddColumn("f", "", "", false, true, 80, 0);
        column->Caption = "Col";
        column->SetCellType(c.Type);
        column->CellLookupHelper = &list;
        // A live lookup's cell carries a list of its own.
        if (c.Type == ctLookupLive)
            grid.DataCells(0, 0)->SetLookupHelper(&list);
        grid.DataCells(0, 0)->SetText(QString::fromUtf8(c.Cell));
        grid.SetFilterStatement(
            Statement("Col", c.Operator, QString::fromUtf8(c.Value1), QString::fromUtf8(c.Value2)));
        EXPECT_TRUE(grid.IsFiltered());
        EXPECT_EQ(grid.RowCount(rtDisplayData), c.Passes ? 1 : 0);
    }
}

// Several sections: each names one column, the first failing one decides;
// a section without operator, a section of no column and a text that is no
// ini leave the rows alone.
TEST(GridFilter, SectionsCombineAndOddStatementsFilterNothing)
{
    TQelSimpleGrid grid{TQelPageParents{}};
    grid.Columns().AddColumn("n", "Name", "", false, true, 80, 0)->Caption = "Name";
    TQelSgColumn *amount = grid.Columns().AddColumn("b", "", "", false, true, 80, 0);
    amount->Caption = "Betrag";
    amount->SetCellType(ctCurr);
    const QStringList names{"Anna", "Bert", "Hanna", "Jan"};
    const QStringList amounts{"5", "20", "30", "1"};
    for (int r = 0; r < names.size(); ++r) {
        grid.DataCells(0, r)->SetText(names[r]);
        grid.DataCells(1, r)->SetText(amounts[r]);
    }
    grid.SetFilterStatement(Statement("Name", "PartCi", "an") + Statement("betrag", ">", "2"));
    EXPECT_EQ(Shown(grid), "Anna|Hanna"); // the section names ignore case
    grid.SetFilterStatement(Statement("Name", "", "an"));
    EXPECT_EQ(Shown(grid), "Anna|Bert|Hanna|Jan");
    grid.SetFilterStatement(Statement("Other", "Equal", "x"));
    EXPECT_EQ(Shown(grid), "Anna|Bert|Hanna|Jan");
    grid.SetFilterStatement("filter=Equal\nwert_1=Anna");
    EXPECT_EQ(Shown(grid), "Anna|Bert|Hanna|Jan");
}

namespace {

// A grid segment with a linked memo on a shown page.
class FilteredGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelLoadIconFonts();
        QelRegisterGridBody();
        FHost = std::make_unique<QWidget>();
        FHost->resize(800, 600);
        FHost->show();
        FSegment = AddGridSegmentOnPage(FHost.get());
        FGrid = dynamic_cast<TQelSimpleGridWidget *>(FSegment->Grid());
        ASSERT_NE(FGrid, nullptr);
        TQelSgColumns &columns = Grid().Columns();
        // Names: a caption, a caption with a line break, a header text with
        // blanks around it (no caption), and the memo column.
        columns.AddColumn("name", "Name", "", false, true, 100, 0)->Caption = "Name";
        TQelSgColumn *amount = columns.AddColumn("betrag", "", "", false, true, 80, 0);
        amount->Caption = "Betrag\n(EUR)";
        amount->SetCellType(ctCurr);
        columns.AddColumn("ort", "  Ort ", "", false, true, 80, 0);
        columns.AddColumn("notiz", "Notiz", "", false, true, 80, 0)->Caption = "Notiz";
        FMemo = FSegment->Parents.Segments->Add();
        FMemo->SetSegmentType(stMemo);
        columns.Items(3)->LinkedSegment = FMemo;
        columns.HasLinkedColumns = true;
        const QStringList rows[] = {{"Anna", "5", "Berlin"},   {"Bert", "20", "Bonn"},
                                    {"Hanna", "30", "Berlin"}, {"Jan", "1", "Köln"},
                                    {"Johanna", "12", "Bonn"}, {"Otto", "40", "Berlin"}};
        int r = 0;
        for (const QStringList &row : rows) {
            for (int c = 0; c < 3; ++c)
                Grid().DataCells(c, r)->SetText(row[c]);
            Grid().DataCells(3, r)->SetText("memo " + row[0]);
            ++r;
        }
        FGrid->GridLayout();
    }
    void TearDown() override { FHost.reset(); }
    TQelSimpleGrid &Grid() { return FGrid->Grid(); }
    QString RowIndexes()
    {
        QStringList indexes;
        for (int r = 0; r < Grid().RowCount(rtDisplayData); ++r)
            indexes << QString::number(Grid().Rows(rtDisplayData, r)->RowIndex);
        return indexes.join(u'|');
    }
    QString Memo() const { return FMemo->Lines().join(u'\n'); }

    std::unique_ptr<QWidget> FHost;
    TQelPageSegment *FSegment = nullptr;
    TQelPageSegment *FMemo = nullptr;
    TQelSimpleGridWidget *FGrid = nullptr;
};

} // namespace

TEST_F(FilteredGrid, StatementsSetReplacedClearedSortedAndRowsChangedMeanwhile)
{
    FGrid->SetSelectedRow(1);
    EXPECT_EQ(Memo(), "memo Bert");
    const double unfilteredHeight = FSegment->CalcedHeight();

    // Set: the selection keeps its index, the memo shows the record there.
    Grid().SetFilterStatement(Statement("Name", "PartCi", "AN"));
    EXPECT_EQ(Shown(Grid()), "Anna|Hanna|Jan|Johanna");
    EXPECT_EQ(RowIndexes(), "0|2|3|4"); // data positions
    EXPECT_EQ(FGrid->SelectedRow(), 1);
    EXPECT_EQ(Memo(), "memo Hanna");
    EXPECT_EQ(FMemo->LinkedCell, Grid().DataCells(3, 2));
    EXPECT_LT(FSegment->CalcedHeight(), unfilteredHeight);
    EXPECT_EQ(FSegment->CalcedHeight(), FSegment->PanelHeight());

    // Replaced, by a name with a line break: the selection is clamped.
    FGrid->SetSelectedRow(2);
    Grid().SetFilterStatement(Statement("Betrag (EUR)", ">=", "30"));
    EXPECT_EQ(Shown(Grid()), "Hanna|Otto");
    EXPECT_EQ(FGrid->SelectedRow(), 1);
    EXPECT_EQ(Memo(), "memo Otto");

    // A header text with blanks around it is named trimmed.
    Grid().SetFilterStatement(Statement("Ort", "Equal", "Köln"));
    EXPECT_EQ(Shown(Grid()), "Jan");
    EXPECT_EQ(FGrid->SelectedRow(), 0);
    EXPECT_EQ(Memo(), "memo Jan");
    Grid().SetFilterStatement(Statement("Ort", "Equal", "Paris"));
    EXPECT_EQ(Grid().RowCount(rtDisplayData), 0);
    EXPECT_EQ(FGrid->SelectedRow(), -1);
    EXPECT_EQ(Memo(), "");
    EXPECT_EQ(FMemo->LinkedCell, nullptr);

    // Cleared with blanks: every data row in data order.
    FGrid->SetSelectedRow(-1);
    Grid().SetFilterStatement("   ");
    EXPECT_FALSE(Grid().IsFiltered());
    EXPECT_EQ(Shown(Grid()), "Anna|Bert|Hanna|Jan|Johanna|Otto");
    EXPECT_EQ(FSegment->CalcedHeight(), unfilteredHeight);

    // After a sort by amount (descending) the passing rows come in the
    // sorted order; RowIndex is the position in the sorted data rows.
    Grid().Columns().AddSortStack(1, sdUp);
    Grid().SetFilterStatement(Statement("Ort", "Equal", "Berlin"));
    EXPECT_EQ(Shown(Grid()), "Otto|Hanna|Anna");
    EXPECT_EQ(RowIndexes(), "0|1|4");

    // Rows added while filtered are shown at their data-order place;
    // a deleted row leaves the display list.
    TQelSgRow *inserted = Grid().InsertRow(1);
    inserted->GetCell(0)->SetText("Neu");
    EXPECT_EQ(Shown(Grid()), "Otto|Neu|Hanna|Anna");
    EXPECT_EQ(RowIndexes(), "0|1|2|5");
    Grid().DataCells(0, Grid().RowCount(rtData))->SetText("Am Ende"); // made on demand
    EXPECT_EQ(Shown(Grid()), "Otto|Neu|Hanna|Anna|Am Ende");
    Grid().DeleteRow(2);
    EXPECT_EQ(Shown(Grid()), "Otto|Neu|Anna|Am Ende");
    EXPECT_EQ(RowIndexes(), "0|1|4|6");
    // Set again: the rows are tested again.
    Grid().SetFilterStatement(Grid().FilterStatement());
    EXPECT_EQ(Shown(Grid()), "Otto|Anna");
}

TEST_F(FilteredGrid, TheFilterRecalculatesEveryRowAfterTheLayout)
{
    FGrid->Grid().DataCells(0, 0)->SetCommand("calc");
    FGrid->Grid().DataCells(0, 3)->SetCommand("calc");
    QStringList calls;
    FSegment->Parents.Page->OnCellCalc = [&](const TQelPageParents &ASender, QString &AText, bool &,
                                             const QString &, bool) {
        calls << AText + "@" + QString::number(Grid().RowCount(rtDisplayData));
        AText = AText + "!";
        (void)ASender;
    };
    Grid().SetFilterStatement(Statement("Name", "Equal", "Bert"));
    // Hidden rows are recalculated too, once the display list is made.
    EXPECT_EQ(calls, QStringList({"Anna@1", "Jan@1"}));
    EXPECT_EQ(Grid().DataCells(0, 3)->Text(), "Jan!");
}

// ---------------------------------------------------------------------------
// RecalcCells while the handler changes the rows
// ---------------------------------------------------------------------------

namespace {

struct TCalcGrid {
    TQelSimpleGrid Grid{TQelPageParents{}};
    TCalcGrid(int ARows)
    {
        Grid.Columns().AddColumn("a", "A", "", false, true, 80, 0);
        Grid.Columns().AddColumn("b", "B", "", false, true, 80, 0);
        for (int r = 0; r < ARows; ++r) {
            Grid.DataCells(0, r)->SetText("r" + QString::number(r));
            Grid.DataCells(1, r)->SetCommand("f");
        }
    }
    QString Column(int ACol)
    {
        QStringList texts;
        for (int r = 0; r < Grid.RowCount(rtData); ++r)
            texts << Grid.DataCells(ACol, r)->Text();
        return texts.join(u'|');
    }
};

} // namespace

// Each cell is handed over at most once, its result goes into its own row
// wherever that row went, and the walk goes on after it; rows moved ahead
// of the walk are not visited.
TEST(GridRecalc, AHandlerThatAddsMovesOrDeletesRows)
{
    struct TCase {
        const char *Name;
        // What the handler does when it runs for the row whose first text
        // is AFirst, at data position AAt.
        std::function<void(TQelSimpleGrid &, const QString &AFirst, int AAt)> Change;
        const char *First;  // column 0 afterwards
        const char *Second; // column 1 afterwards
    };
    const TCase cases[] = {
        {"a row inserted before",
         [](TQelSimpleGrid &AGrid, const QString &AFirst, int) {
             if (AFirst == u"r1")
                 AGrid.InsertRow(0);
         },
         "|r0|r1|r2", "|=r0|=r1|=r2"},
        {"a row added at the end",
         [](TQelSimpleGrid &AGrid, const QString &AFirst, int) {
             if (AFirst == u"r0")
                 AGrid.InsertRow(99);
         },
         "r0|r1|r2|", "=r0|=r1|=r2|"},
        {"the own row deleted",
         [](TQelSimpleGrid &AGrid, const QString &AFirst, int AAt) {
             if (AFirst == u"r1")
                 AGrid.DeleteRow(AAt);
         },
         "r0|r2", "=r0|=r2"},
        {"an earlier row deleted",
         [](TQelSimpleGrid &AGrid, const QString &AFirst, int) {
             if (AFirst == u"r2")
                 AGrid.DeleteRow(0);
         },
         "r1|r2", "=r1|=r2"},
        {"the rows sorted backwards",
         [](TQelSimpleGrid &AGrid, const QString &AFirst, int) {
             if (AFirst == u"r0")
                 AGrid.SortRows({"0=U"});
         },
         "r2|r1|r0", "||=r0"},
        {"the rows emptied",
         [](TQelSimpleGrid &AGrid, const QString &AFirst, int) {
             if (AFirst == u"r1")
                 AGrid.SetRowCount(0);
         },
         "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCalcGrid f(3);
        std::map<QString, int> runs;
        f.Grid.RecalcCells(
            [&](const TQelPageParents &ASender, QString &AText, bool &, const QString &, bool) {
                const QString first = ASender.Row->GetCell(0)->Text();
                ++runs[first];
                c.Change(f.Grid, first, ASender.Row->RowIndex);
                AText = "=" + first;
            });
        EXPECT_EQ(f.Column(0), c.First);
        EXPECT_EQ(f.Column(1), c.Second);
        for (const auto &[first, count] : runs)
            EXPECT_EQ(count, 1) << first.toStdString();
    }
}

TEST(GridRecalc, ANestedRecalculationDoesNothingAndAbortKeepsTheText)
{
    TCalcGrid f(3);
    int calls = 0;
    TQelCellCalc calc;
    calc = [&](const TQelPageParents &ASender, QString &AText, bool &AAbort, const QString &,
               bool) {
        ++calls;
        f.Grid.RecalcCells(calc);
        AAbort = ASender.Row->RowIndex == 1;
        AText = "x";
    };
    f.Grid.RecalcCells(calc);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(f.Column(1), "x||x");
    // The flag is cleared also when the handler raises.
    EXPECT_THROW(f.Grid.RecalcCells([](const TQelPageParents &, QString &, bool &, const QString &,
                                       bool) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    f.Grid.RecalcCells(calc);
    EXPECT_EQ(calls, 6);
}

TEST(GridRecalc, HeaderDataFooterInOrderSkippingLinksAndButtons)
{
    TCalcGrid f(1);
    f.Grid.Cells(rtHeader, 0, 0)->SetCellColorCommand("c");
    f.Grid.Cells(rtFooter, 0, 0)->SetCommand("f");
    f.Grid.Cells(rtFooter, 1, 0)->SetCommand("f");
    f.Grid.Cells(rtFooter, 1, 0)->SetCellType(ctLink);
    f.Grid.DataCells(0, 0)->SetCommand("b");
    f.Grid.DataCells(0, 0)->SetCellType(ctButton);
    QStringList order;
    f.Grid.RecalcCells(
        [&](const TQelPageParents &ASender, QString &, bool &, const QString &, bool) {
            order << QString::number(ASender.Row->RowType()) + ":" +
                         QString::number(ASender.Cell->Col());
        });
    EXPECT_EQ(order, QStringList({QString::number(rtHeader) + ":0", QString::number(rtData) + ":1",
                                  QString::number(rtFooter) + ":0"}));
}

// The page's handler binds the event anew while it runs: the running
// handler is not the one that is destroyed.
TEST(GridRecalc, AHandlerReplacingThePageEventKeepsRunning)
{
    QelRegisterGridBody();
    QWidget host;
    TQelPageSegment *segment = AddGridSegmentOnPage(&host);
    TQelPage *page = segment->Parents.Page;
    TQelSimpleGrid &grid = *segment->Grid()->SimpleGrid();
    grid.Columns().AddColumn("a", "A", "", false, true, 80, 0);
    for (int r = 0; r < 2; ++r)
        grid.DataCells(0, r)->SetCommand("f");
    QStringList seen;
    const QString marker = QStringLiteral("first handler");
    page->OnCellCalc = [&, marker](const TQelPageParents &, QString &AText, bool &, const QString &,
                                   bool) {
        page->OnCellCalc = [&](const TQelPageParents &, QString &AOther, bool &, const QString &,
                               bool) { AOther = "second"; };
        seen << marker;
        AText = marker;
    };
    grid.RecalcCells();
    EXPECT_EQ(seen, QStringList({marker, marker}));
    grid.RecalcCells();
    EXPECT_EQ(grid.DataCells(0, 1)->Text(), "second");
}
