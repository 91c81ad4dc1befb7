// Tests of the diagram lines on the diagram's data: "#dia_seg" options and
// heights, "#dia_col" columns (raw colours, opacity), "#dia_data" from a
// grid segment (column numbers and names, every data row, German texts,
// rows without a date, duplicates, a second load, the join) and from a
// statement on every database (date and date-time x fields, integer,
// numeric, float, text and NULL series).  The error texts alone are
// scripts in tests/qsl/frm.
#include "uFormsTestSupport.h"
#include "uGridDataSupport.h"

#include "uQelColors.h"
#include "uQelDiagram.h"
#include "uQelDiagramBody.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQStringPrint.h"

#include <QCoreApplication>

using namespace qeltest;

namespace {

// Dereferences the encoded date without a check, so pass real calendar dates only; a day such as
// 31 February has no value to return.
TDateTime Day(int AYear, int AMonth, int ADay)
{
    return *TryEncodeDateTime(AYear, AMonth, ADay);
}

// The checks are EXPECT because ASSERT needs a function that returns void, so a null is reported
// but does not stop the call. Use it only on a segment whose real diagram body was registered when
// the segment was made.
TQelDiagram &DiagramOf(TQelPageSegment &ASegment)
{
    EXPECT_NE(ASegment.Dia(), nullptr);
    TQelDiagram *diagram = ASegment.Dia()->Diagram();
    EXPECT_NE(diagram, nullptr);
    return *diagram;
}

// Gives the keys in the diagram's own row order, so comparing the list checks sorting and
// filled-in days together.
QStringList Keys(const TQelDiagram &ADiagram)
{
    QStringList keys;
    for (int r = 0; r < ADiagram.Rows().Count(); ++r)
        keys << ADiagram.Rows().Key(r);
    return keys;
}

// "key: cell 0 | cell 1 | ..." of every row.
QStringList Rows(const TQelDiagram &ADiagram)
{
    QStringList rows;
    for (int r = 0; r < ADiagram.Rows().Count(); ++r) {
        QStringList cells;
        // Ten significant digits print -2.25 or 1234.5 as they are and whole numbers without a
        // decimal point, so the expected texts stay short and exact.
        for (double cell : ADiagram.Rows().Row(r).Cells)
            cells << QString::number(cell, 'g', 10);
        rows << ADiagram.Rows().Key(r) + QStringLiteral(": ") + cells.join(QStringLiteral(" | "));
    }
    return rows;
}

class DiagramWords : public FormsTest {
protected:
    // The bodies are registered before any segment line runs, since a segment made without them
    // has no diagram to test. The page, primary part and category opened here stay current, so the
    // tests can start directly with "#grd_seg" or "#dia_seg".
    void SetUp() override
    {
        FormsTest::SetUp();
        QelRegisterGridBody();
        QelRegisterDiagramBody();
        Rights.Admin = true;
        ASSERT_TRUE(Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Data"}))
            << Error.toStdString();
    }
    void TearDown() override
    {
        FormsTest::TearDown();
        // The registered bodies live outside the fixture, so they are taken back here; otherwise
        // they would still be set for the next test of the same process.
        QelSegmentBodies().Grid = nullptr;
        QelSegmentBodies().Dia = nullptr;
    }
    TQelPageSegment &Segment(const QString &AName) const
    {
        TQelPageSegment *segment = Frm().Page()->PrimaryDivs()->FindSegmentByName(AName);
        EXPECT_NE(segment, nullptr) << AName.toStdString();
        return *segment;
    }
    TQelDiagram &Diagram(const QString &AName) const { return DiagramOf(Segment(AName)); }
    // A grid segment "src" with the columns (field names) and the rows of
    // cell texts.
    void SourceGrid(const QStringList &AFields, const std::vector<QStringList> &ARows)
    {
        QStringList lines{"#grd_seg n=src"};
        // The order of the fields is the column numbering: the first is column 0, and a "#dia_col
        // f=1" later means the second field given here.
        for (const QString &field : AFields)
            lines << "#grd_col f=" + field;
        ASSERT_TRUE(Run(lines)) << Error.toStdString();
        TQelSimpleGrid &grid = *Segment("src").Grid()->SimpleGrid();
        for (size_t r = 0; r < ARows.size(); ++r)
            for (int c = 0; c < ARows[r].size(); ++c)
                grid.DataCells(c, int(r))->SetText(ARows[r].at(c));
    }
};

} // namespace

TEST_F(DiagramWords, DiaSegOptionsAndHeights)
{
    // One line with the state it must lead to; opened, closed and panel are the two stored heights
    // and the height the panel really takes.
    struct TCase {
        const char *line;
        TQelGridDiaType kind;
        TQelDiaLegendPos pos;
        bool vertical, horizontal;
        double opened, closed, panel;
    };
    // No y at all gives a line diagram, but a y that is no known kind, such as pie, gives dtNone.
    // Upper and lower case are alike, N and 0 hide a scroll bar, and "80,5" is read with a decimal
    // comma. In the last case mho=120 holds the panel at 120 while the opened height stays 200.
    const TCase cases[] = {
        {"#dia_seg n=d", dtLine, lpNone, true, true, 200, 0, 200},
        {"#dia_seg n=d y=STACK pos=Bottom sv=N sh=0 ho=150 hc=20", dtStack, lpBottom, false, false,
         150, 20, 150},
        {"#dia_seg n=d y=pie pos=middle sv=j sh=Yes", dtNone, lpNone, true, true, 200, 0, 200},
        {"#dia_seg n=d y=$PAGE(x) ho=80,5", dtNone, lpNone, true, true, 80.5, 0, 80.5},
        {"#dia_seg n=d y=sbs pos=top mho=120", dtSbsBar, lpTop, true, true, 200, 0, 120},
    };
    for (const TCase &c : cases) {
        // Each case opens a page of its own, so the name "d" can be used again and no option of
        // the case before carries over.
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat", QString::fromUtf8(c.line)}))
            << c.line << ": " << Error.toStdString();
        TQelPageSegment &segment = Segment("d");
        TQelDiagram &diagram = DiagramOf(segment);
        EXPECT_EQ(segment.SegmentType(), stDia) << c.line;
        EXPECT_EQ(diagram.DiaType, c.kind) << c.line;
        EXPECT_EQ(diagram.LegendPos, c.pos) << c.line;
        EXPECT_EQ(diagram.ScrollVertVisible, c.vertical) << c.line;
        EXPECT_EQ(diagram.ScrollHorzVisible, c.horizontal) << c.line;
        EXPECT_FLOAT_EQ(segment.HeightOpened, c.opened) << c.line;
        EXPECT_FLOAT_EQ(segment.HeightClosed, c.closed) << c.line;
        EXPECT_FLOAT_EQ(segment.PanelHeight(), c.panel) << c.line;
    }
}

TEST_F(DiagramWords, DiaColColumnsWithRawColoursAndBoundedOpacity)
{
    // Opacity is held between 0 and 1: 2 becomes 1, -1 becomes 0, and the unreadable "abc" leaves
    // 1. A hex colour has red in its last byte, so 0000FF comes out as the same opaque red as the
    // word "red". Without cl the colour is opaque black.
    ASSERT_TRUE(
        Run({"#dia_seg n=d", "#dia_col f=$PAGE(x) y=DATE c=Day",
             "#dia_col f=amount c=$PAGE(x) cl=red al=0,5", "#dia_col f=b cl=$PAGE(red) al=2",
             "#dia_col f=c cl=0000FF al=-1", "#dia_col f=d y=text al=abc"}))
        << Error.toStdString();
    const TQelDiaColumns &columns = Diagram("d").Columns();
    // Must stop the test on a mismatch, because the loop below indexes the five expected entries
    // by the number of columns.
    ASSERT_EQ(columns.Count(), 5);
    struct TExpected {
        const char *field, *caption;
        TAlphaColor color;
        float alpha;
        TQelDiaColumnType type;
        const char *paramLine;
    };
    // $PAGE(x) is the page name, empty here.
    const TExpected expected[] = {
        {"", "Day", 0xFF000000, 1, dtDate, "f=$PAGE(x) y=DATE c=Day"},
        {"amount", "", 0xFFFF0000, 0.5, dtString, "f=amount c=$PAGE(x) cl=red al=0,5"},
        {"b", "", BgrToAlphaColor(StrToColor("$PAGE(red)")), 1, dtString, "f=b cl=$PAGE(red) al=2"},
        {"c", "", 0xFFFF0000, 0, dtString, "f=c cl=0000FF al=-1"},
        {"d", "", 0xFF000000, 1, dtString, "f=d y=text al=abc"},
    };
    for (int i = 0; i < columns.Count(); ++i) {
        const TQelDiaColumn &column = *columns.Items(i);
        const TExpected &e = expected[i];
        EXPECT_EQ(column.FieldName, e.field) << i;
        EXPECT_EQ(column.Caption, e.caption) << i;
        EXPECT_EQ(column.Color, e.color) << i;
        EXPECT_FLOAT_EQ(column.Alpha, e.alpha) << i;
        EXPECT_EQ(column.ColumnType, e.type) << i;
        EXPECT_EQ(column.ParamLine, e.paramLine) << i << ": as written";
        // No source column is known yet; the number is only found when "#dia_data" reads a source.
        EXPECT_EQ(column.ColIx, -1) << i;
    }
    // The table compares this colour with the result of the same conversion, so this second check
    // makes sure that it is not simply the default black.
    EXPECT_NE(columns.Items(2)->Color, 0xFF000000) << "cl is read as written, not replaced";
}

TEST_F(DiagramWords, GridSourceByColumnNumberOrFieldNameOverEveryDataRow)
{
    // Columns: 0 day, 1 a, 2 b, 3 "-1" (a field name), 4 c.
    SourceGrid({"day", "a", "b", "-1", "c"}, {{"05.03.2024", "1,5", "x", "40", "7"},
                                              {"01.03.2024", "abc", "", "-2,25", "8"},
                                              {"02.03.2024 13:05", "3", "", "1.000", "9"}});
    TQelSimpleGrid &grid = *Segment("src").Grid()->SimpleGrid();
    // Only the first data row stays in the filter, yet the rows of 1 and 2 March are expected
    // below: the load goes over the data rows, not over the visible ones.
    grid.SetFilteredRows({grid.Rows(rtData, 0)}); // two rows hidden by a filter
    ASSERT_TRUE(Run({"#dia_seg n=d", "#dia_col f=DAY y=date", "#dia_col f=1", "#dia_col f=3",
                     "#dia_col f=x3", "#dia_col f=-1", "#dia_col f=0X4", "#dia_data q=grid j=SRC"}))
        << Error.toStdString();
    const TQelDiagram &diagram = Diagram("d");
    // The rows come out by date although the grid starts with 5 March. 3 and 4 March have no
    // source row and are filled in with zeros, even in cell 0, where a loaded row holds its date.
    EXPECT_EQ(
        Rows(diagram),
        QStringList({
            "2024-03-01: " + QString::number(Day(2024, 3, 1)) + " | 0 | -2.25 | -2.25 | -2.25 | 8",
            "2024-03-02: " + QString::number(Day(2024, 3, 2)) + " | 3 | 0 | 0 | 0 | 9",
            "2024-03-03: 0 | 0 | 0 | 0 | 0 | 0",
            "2024-03-04: 0 | 0 | 0 | 0 | 0 | 0",
            "2024-03-05: " + QString::number(Day(2024, 3, 5)) + " | 1.5 | 40 | 40 | 40 | 7",
        }))
        << "column 3 by number and x3, field \"-1\", the time of day dropped, \"abc\" and "
           "\"1.000\" read as 0";
    const TQelDiaColumns &columns = diagram.Columns();
    // "DAY" finds its field in any case, and 3 and x3 are both read as column number 3. "-1" is no
    // column number, so it is looked up as a field name and also lands on column 3; 0X4 is column
    // 4.
    const int indexes[] = {0, 1, 3, 3, 3, 4};
    for (int i = 0; i < columns.Count(); ++i)
        EXPECT_EQ(columns.Items(i)->ColIx, indexes[i]) << i;
    EXPECT_EQ(diagram.MinDate(), Day(2024, 3, 1));
    EXPECT_EQ(diagram.MaxDate(), Day(2024, 3, 5));
    EXPECT_EQ(diagram.MinValue(), -2.25);
    // The x column does not count for the value range; otherwise the date number in cell 0 would
    // be the maximum.
    EXPECT_EQ(diagram.MaxValue(), 40);
    EXPECT_EQ(Log.filter(QStringLiteral("W\t")), QStringList()) << "no row left out";
}

// The empty text, 31 February, the time alone and the word are dropped, which makes the 4 of the
// warning. 2 March is not one of the loaded rows but the gap filled between 1 and 3 March.
TEST_F(DiagramWords, RowsWithoutADateAreLeftOutWithOneWarning)
{
    SourceGrid({"day", "n"}, {{"01.03.2024", "1"},
                              {"", "2"},
                              {"31.02.2024", "3"},
                              {"13:05", "4"},
                              {"03.03.2024", "5"},
                              {"morgen", "6"}});
    ASSERT_TRUE(Run(
        {"#dia_seg n=d y=bar", "#dia_col f=day y=date", "#dia_col f=n", "#dia_data q=grid j=src"}))
        << Error.toStdString();
    EXPECT_EQ(Keys(Diagram("d")), QStringList({"2024-03-01", "2024-03-02", "2024-03-03"}));
    EXPECT_EQ(Log.filter(QStringLiteral("W\t")),
              QStringList{"W\t#dia_data: rows without a date left out: 4"});
}

// Text keys sort without regard to case; otherwise "jan" would come after "Mar". The text itself
// is no number, so cell 0 is 0, and nothing is filled in between the keys.
TEST_F(DiagramWords, TextXColumnsKeyByTheTextAndStackFromZero)
{
    SourceGrid({"month", "a", "b"}, {{"Mar", "4", "-6"}, {"jan", "2,5", "3"}, {"Feb", "-1", "-1"}});
    ASSERT_TRUE(Run({"#dia_seg n=d y=stack", "#dia_col f=month", "#dia_col f=a", "#dia_col f=b",
                     "#dia_data q=grid j=src"}))
        << Error.toStdString();
    const TQelDiagram &diagram = Diagram("d");
    EXPECT_EQ(Rows(diagram),
              QStringList({"Feb: 0 | -1 | -1", "jan: 0 | 2.5 | 3", "Mar: 0 | 4 | -6"}));
    // The row sums are -2 for Feb, 5.5 for jan and -2 for Mar. The maximum is the 5.5 of jan,
    // above the largest single value 4, and the minimum stays at 0 despite the negative sums.
    EXPECT_EQ(diagram.MinValue(), 0);
    EXPECT_EQ(diagram.MaxValue(), 5.5) << "the largest row sum, whatever the single values";
}

TEST_F(DiagramWords, ASecondLoadAddsRowsAndADuplicateKeepsTheRowsBefore)
{
    SourceGrid({"day", "n"}, {{"01.03.2024", "1"}, {"03.03.2024", "3"}});
    ASSERT_TRUE(
        Run({"#dia_seg n=d", "#dia_col f=day y=date", "#dia_col f=n", "#dia_data q=grid j=src"}))
        << Error.toStdString();
    TQelDiagram &diagram = Diagram("d");
    EXPECT_EQ(Keys(diagram), QStringList({"2024-03-01", "2024-03-02", "2024-03-03"}));
    TQelSimpleGrid &grid = *Segment("src").Grid()->SimpleGrid();
    // The new texts overwrite both grid rows, so this load brings only new days, the later one
    // first. With the three rows already there, the gaps up to 10 March fill to ten rows.
    const QStringList second[] = {{"10.03.2024", "10"}, {"06.03.2024", "6"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            grid.DataCells(c, r)->SetText(second[r].at(c));
    ASSERT_TRUE(Run({"#dia_data q=grid j=src"})) << Error.toStdString();
    EXPECT_EQ(diagram.Rows().Count(), 10) << "1 to 10 March";
    EXPECT_EQ(diagram.MaxDate(), Day(2024, 3, 10));
    EXPECT_EQ(diagram.Cells(1, diagram.Rows().IndexOf("2024-03-06")), 6);
    grid.DataCells(0, 0)->SetText("12.03.2024");
    // The time is dropped from the key, so this row meets the filled-in 2 March. It is the second
    // grid row on purpose: 12 March is added before the error stops the load, giving eleven rows.
    grid.DataCells(0, 1)->SetText("02.03.2024 08:00"); // a filled-in day
    EXPECT_FALSE(Run({"#dia_data q=grid j=src"}));
    EXPECT_EQ(Error, "Error: #dia_data: duplicate x value 2024-03-02");
    EXPECT_EQ(diagram.Rows().Count(), 11) << "12 March stays, no day filled in";
    EXPECT_EQ(diagram.Rows().IndexOf("2024-03-11"), -1) << "Prepare did not run";
    // The maximum is still that of the last complete load, although a row for 12 March is there by
    // now.
    EXPECT_EQ(diagram.MaxDate(), Day(2024, 3, 10));
}

TEST_F(DiagramWords, WithoutASourceTheDiagramStillJoinsAndPrepares)
{
    ASSERT_TRUE(Run({"#grd_seg n=grid", "#dia_seg n=other", "#dia_seg n=d", "#dia_col f=day y=date",
                     "#dia_col f=n"}))
        << Error.toStdString();
    TQelDiagram &diagram = Diagram("d");
    for (int day : {1, 4}) {
        // DayKey gives the key the same form as a load would, and the cells must follow the
        // columns: the date first, then the value.
        TQelDiaRow *row = diagram.AddRowSl(TQelDiagram::DayKey(Day(2024, 3, day)));
        row->Cells = {Day(2024, 3, day), double(day)};
    }
    struct TCase {
        const char *line;
        TQelDiagram *join;
    };
    // The order matters, as the join carries over from case to case. An unknown name, a grid
    // segment and the diagram itself join nothing and raise no error. Once "other" is joined,
    // naming the diagram itself or an empty name leaves that join in place.
    const TCase cases[] = {
        {"#dia_data ld=nothing", nullptr},
        {"#dia_data ld=grid", nullptr},
        {"#dia_data ld=D", nullptr},
        {"#dia_data ld=OTHER", &Diagram("other")},
        {"#dia_data q=none ld=d", &Diagram("other")},
        {"#dia_data q=none ld=$PAGE(x)", &Diagram("other")},
    };
    for (const TCase &c : cases) {
        ASSERT_TRUE(Run({QString::fromUtf8(c.line)})) << c.line << ": " << Error.toStdString();
        EXPECT_EQ(diagram.JoinDiagram(), c.join) << c.line;
    }
    // 2 and 3 March are filled in though no source was read, and preparing again with every line
    // adds no day twice.
    EXPECT_EQ(Keys(diagram), QStringList({"2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04"}));
    EXPECT_EQ(diagram.MinValue(), 0) << "prepared again on the filled days";
    // The two diagrams now join each other, which is accepted in both directions.
    ASSERT_TRUE(Run({"#dia_data i=other q=none ld=d"})) << Error.toStdString();
    EXPECT_EQ(Diagram("other").JoinDiagram(), &diagram) << "i names the target";
    EXPECT_EQ(diagram.JoinDiagram(), &Diagram("other"));
}

TEST_F(DiagramWords, ADiagramWithoutDataBehindItsBodyTakesItsHeightsOnly)
{
    // Undoes the registration of SetUp before the segment is made. The body then has no diagram
    // behind it, so the test asks the segment directly instead of calling Diagram().
    QelSegmentBodies().Dia = nullptr; // the placeholder panel
    ASSERT_TRUE(
        Run({"#dia_seg n=d ho=90", "#dia_col f=day y=date", "#sql select 1", "#dia_data q=sql"}))
        << Error.toStdString();
    TQelPageSegment &segment = Segment("d");
    EXPECT_EQ(segment.Dia()->Diagram(), nullptr);
    EXPECT_FLOAT_EQ(segment.PanelHeight(), 90);
    // Even with no diagram to fill, the line uses up the pending statement, so it cannot be left
    // over for a later command.
    EXPECT_EQ(FRoot->ReplaceFunctions("$SQLTEXT(1)").trimmed(), "") << "the statement went";
}

// ---- the statement source on every database --------------------------------------

namespace {

class DiagramSql : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the statements below would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        QelRegisterDiagramBody();
        const QString real = GetParam() == Backend::MariaDb ? "double" : "double precision";
        // The stamps lie one second from midnight on either side, so rounding instead of cutting
        // off the time would move a row to another day. The later date is inserted first to show
        // the sorting, and the third row has no date and no label.
        Exec({"create table sales (id integer, day date, stamp " + Stamp() +
                  ", qty integer, amount numeric(12,2), rate " + real +
                  ", note varchar(20), missing integer, label varchar(20))",
              "insert into sales values (1, '2024-03-05', '2024-03-05 23:59:59', 5, 1234.50, "
              "0.25, '2,5', NULL, 'Mar')",
              "insert into sales values (2, '2024-03-01', '2024-03-01 00:00:01', -2, -0.75, "
              "1e3, 'abc', NULL, 'jan')",
              "insert into sales values (3, NULL, NULL, 7, 0, 0, NULL, NULL, NULL)"});
    }
    // Starts a new page each time, so rows of an earlier call are gone. The columns go before the
    // data line, which looks them up in the result; the outcome of Run is returned so that a test
    // can also expect a failure.
    bool Diagram(const QStringList &AColumns, const QStringList &ALines)
    {
        QStringList lines{"#page", "#page_prim", "#page_cat", "#dia_seg n=d"};
        for (const QString &column : AColumns)
            lines << "#dia_col " + column;
        return Run(lines + ALines);
    }
    TQelDiagram &Dia() const
    {
        return DiagramOf(*Frm().Page()->PrimaryDivs()->FindSegmentByName("d"));
    }
};
QEL_ON_EVERY_BACKEND(DiagramSql);

} // namespace

TEST_P(DiagramSql, DateXFieldsAndEverySeriesKind)
{
    // A date field and a date-time field must give the very same rows and keys.
    for (const char *x : {"day", "stamp"}) {
        ASSERT_TRUE(Diagram(
            {QString("f=") + x + " y=date", "f=qty", "f=amount", "f=rate", "f=note", "f=missing"},
            {"#sql select * from sales where id <= :upto order by id", "#dia_data q=sql upto=3"}))
            << x << ": " << Error.toStdString();
        // "2,5" is read with a decimal comma as 2.5, "abc" as 0 and 1e3 as 1000. The record with
        // id 3 is selected through upto=3 but has no date, so its quantity 7 appears nowhere.
        EXPECT_EQ(Rows(Dia()), QStringList({
                                   "2024-03-01: " + QString::number(Day(2024, 3, 1)) +
                                       " | -2 | -0.75 | 1000 | 0 | 0",
                                   "2024-03-02: 0 | 0 | 0 | 0 | 0 | 0",
                                   "2024-03-03: 0 | 0 | 0 | 0 | 0 | 0",
                                   "2024-03-04: 0 | 0 | 0 | 0 | 0 | 0",
                                   "2024-03-05: " + QString::number(Day(2024, 3, 5)) +
                                       " | 5 | 1234.5 | 0.25 | 2.5 | 0",
                               }))
            << x << ": whole days; text by the German rules, NULL as 0";
        EXPECT_EQ(Log.filter(QStringLiteral("W\t")).join(u'|'),
                  "W\t#dia_data: rows without a date left out: 1")
            << x << ": the NULL date";
        // Without this the warning of the first round would still be in the log, and the second
        // round would find two.
        Log.clear();
    }
}

TEST_P(DiagramSql, TextXFieldsAndTheConnectionOfTheDiagram)
{
    // The condition id < 3 keeps out the record whose label is NULL. DEFAULT is matched without
    // regard to case, and the segment then reports the connection as "default".
    ASSERT_TRUE(
        Diagram({"f=label", "f=qty", "f=id"}, {"#sql select label, qty, id from sales where id < 3",
                                               "#dia_data q=sql db=DEFAULT"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(Dia()), QStringList({"jan: 0 | -2 | 2", "Mar: 0 | 5 | 1"}));
    EXPECT_EQ(Dia().Parents.Segment->GetQelConName(0), "default");
    ASSERT_TRUE(Diagram({"f=id", "f=qty"}, {"#sql select id, qty from sales", "#dia_data q=sql"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(Dia()), QStringList({"1: 1 | 5", "2: 2 | -2", "3: 3 | 7"}))
        << "a number x field: its text the key, its value cell 0";
}

TEST_P(DiagramSql, AMissingFieldFailsBeforeTheFirstRow)
{
    // The statement returns no record, so the error can only come from checking the fields ahead
    // of the rows. "Qty" passes in spite of its capital, and the message names the field that is
    // really absent.
    EXPECT_FALSE(Diagram({"f=day y=date", "f=Qty", "f=nosuch"},
                         {"#sql select day, qty from sales where 1 = 0", "#dia_data q=sql"}));
    EXPECT_EQ(Error, "Error: #dia_data: field \"nosuch\" not found");
    EXPECT_EQ(Dia().Rows().Count(), 0);
}

TEST_P(DiagramSql, ValuesAreBoundNeverReplaced)
{
    Exec({"insert into sales (id, day, qty, label) values (4, '2024-04-01', 1, '$PAGE(x)')"});
    // The parameter is replaced before it is bound and becomes empty, which no label equals. Bound
    // as written, it would have found the record just inserted.
    ASSERT_TRUE(Diagram({"f=label", "f=qty"}, {"#sql select label, qty from sales where label = :l",
                                               "#dia_data q=sql l=$PAGE(x)"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(Dia()), QStringList()) << "the parameter is the page name, empty";
    // Now the record is found by its id, and its label must arrive as the key with "$PAGE(x)"
    // unchanged: text from the database is not put through the replacement.
    ASSERT_TRUE(Diagram({"f=label", "f=qty"}, {"#sql select label, qty from sales where id = :id",
                                               "#dia_data q=sql id=4"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(Dia()), QStringList({"$PAGE(x): 0 | 1"})) << "field texts as they are";
}
