// Cross grids on the models, on every database: the columns the column
// statements make (groups, positions, header texts, the template and the
// executing line's own parameters), what the segment keeps of a data load,
// "ocd", the grid-cache hit, errors that end a load half-way, the words
// without their segment or connection, and what a user sees.  The cell
// texts a script reads back are checked by tests/qsl/frm/x*grd_*.qsl.
#include "uGridDataSupport.h"

#include "uQStringPrint.h"
#include "uQelDataCache.h"
#include "uQelGridCache.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>
#include <QScrollBar>

using namespace qeltest;

namespace {

// One record per month, in date order, which becomes the order of the column groups. The cast
// before the substr makes the first seven characters the month on every database: the date
// 2024-01-01 gives "2024-01", the text the sales statements must also produce for their column key
// to match.
const QString CMonths = QStringLiteral("#sql select substr(cast(month_day as char(10)), 1, 7) "
                                       "as month from month_list order by month_day");

// Runs each test on a small sales table that a cross grid turns into one row per customer and one
// column group per month. Page() or MonthGrid() has to succeed first, because the accessors below
// look up the segment "x" that they define.
class CrossGrids : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so without this
        // check the tables would be created on a database that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The gaps matter: March has no sales and C2 bought only in January, so the three sales
        // records make two rows, and the months come from month_list and not from the sales.
        Exec({"create table month_list (month_day date)",
              "insert into month_list values ('2024-01-01')",
              "insert into month_list values ('2024-02-01')",
              "insert into month_list values ('2024-03-01')",
              "create table sales (customer varchar(10), cname varchar(40), day date, "
              "amount numeric(12,2))",
              "insert into sales values ('C1', 'Anna', '2024-01-05', 10.50)",
              "insert into sales values ('C1', 'Anna', '2024-02-07', 20)",
              "insert into sales values ('C2', 'Bernd', '2024-01-11', 5)"});
    }
    // A page with a closed category and a cross grid "x" of two header rows
    // with a fixed column, its templates and its columns from the months.
    bool Page(const QString &ASegment, const QStringList &ALines)
    {
        // ASegment is the bare segment word, since the name and the header row count are appended
        // to it. ALines run while that segment is the current one.
        return Run(
            QStringList{"#page", "#page_prim", "#page_cat c=Sales o=N", ASegment + " n=x hrc=2"} +
            ALines);
    }
    bool MonthGrid(const QStringList &ALines = {})
    {
        // The templates come before the statement, and "#xgrd_xdata" then makes the columns from
        // both: one fixed column and two for each of three months. ALines follow, so a data load
        // given there finds its columns made.
        return Page("#xgrd_seg",
                    QStringList{"#xgrd_col f=customer c1=Id",
                                "#xgrd_xcol f=amount c1= f1=month c2=Amount",
                                "#xgrd_xcol f=cname c1= f1=month c2=Name", CMonths, "#xgrd_xdata"} +
                        ALines);
    }
    TQelPageCategory &Category() const
    {
        // Page() defines one category in one primary div, so the first of each is the one under
        // test.
        return *Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    }
    TQelPageSegment &Segment() const
    {
        // Looked up anew at each call, because a test may define the page several times and must
        // not hold on to the segment of an earlier one.
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("x"));
    }
    TQelSimpleGrid &Grid() const { return GridOf(Segment()); }
    // ACol counts all columns from the left, the fixed one included. In MonthGrid() 0 is the id, 1
    // and 2 are January's amount and name, 3 and 4 February's.
    const TQelSgColumn &Column(int ACol) const { return *Grid().Columns().Items(ACol); }
    QString Head(int ACol, int ARow) const
    {
        // The header cell must exist; Cell() below is the accessor that allows for a missing one.
        return Grid().CellIfAny(rtHeader, ACol, ARow)->Text();
    }
    QString Cell(int ACol, int ARow) const
    {
        const TQelSgCell *cell = Grid().CellIfAny(rtData, ACol, ARow);
        // A marker text keeps a cell that does not exist apart from one whose text is empty.
        return cell ? cell->Text() : QStringLiteral("<none>");
    }
    // Shows whether a word has used up its statement: empty text means it was taken, the old text
    // means it still waits in buffer 1.
    QString SqlBuffer() { return FRoot->ReplaceFunctions("$SQLTEXT(1)").trimmed(); }
};
QEL_ON_EVERY_BACKEND(CrossGrids);

// Checks which column each template makes per record, then that parameters on the executing line
// override those of the template, then the error for an unknown header field.
TEST_P(CrossGrids, EachMonthGetsAColumnPerTemplateInOneGroup)
{
    ASSERT_TRUE(MonthGrid()) << Error.toStdString();
    ASSERT_EQ(Grid().Columns().Count(), 7);
    // X is the number of the record that made the column, shared by both templates, and -1 for the
    // fixed column. Line is the defining line without its word, kept as written even where the
    // header text came from a field.
    const struct {
        int X;
        const char *Head;
        const char *Line;
    } columns[] = {
        {-1, "Id", "f=customer c1=Id"},
        {0, "2024-01", "f=amount c1= f1=month c2=Amount"},
        {0, "2024-01", "f=cname c1= f1=month c2=Name"},
        {1, "2024-02", "f=amount c1= f1=month c2=Amount"},
        {1, "2024-02", "f=cname c1= f1=month c2=Name"},
        {2, "2024-03", "f=amount c1= f1=month c2=Amount"},
        {2, "2024-03", "f=cname c1= f1=month c2=Name"},
    };
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Column(c).XGridIndex, columns[c].X);
        // Only the "#xxgrd" words make a second level, so this index stays at -1 throughout a
        // simple cross grid.
        EXPECT_EQ(Column(c).XXGridIndex, -1);
        EXPECT_EQ(Head(c, 0), columns[c].Head);
        EXPECT_EQ(Column(c).LineP, columns[c].Line);
    }
    // The second header row takes c2 literally, while the first row was filled from the field that
    // f1 names.
    EXPECT_EQ(Head(1, 1), "Amount");
    EXPECT_EQ(Head(2, 1), "Name");
    EXPECT_EQ(SqlBuffer(), "");

    // The executing line's own parameters go to every column it makes.
    ASSERT_TRUE(Page("#xgrd_seg", {"#xgrd_xcol f=amount c1= f1=month oc=c c=Template", CMonths,
                                   "#xgrd_xdata c=Month jy=sum nvc=0 cy=u oc=o"}))
        << Error.toStdString();
    // No fixed column this time: three months with one template each.
    ASSERT_EQ(Grid().Columns().Count(), 3);
    // The template says "oc=c c=Template" and the executing line "oc=o c=Month", so the caption
    // and the open state prove that the line wins. "nvc=0" sets two fields, the action and the
    // value.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Column(c).Caption, "Month");
        EXPECT_EQ(Column(c).JoinType, jtSum);
        EXPECT_EQ(Column(c).CellNullValueAction, nvChange);
        EXPECT_EQ(Column(c).CellNullValue, "0");
        EXPECT_EQ(Column(c).CellCharCase, ccUpperCase);
        EXPECT_EQ(Column(c).OpenClose, ocOnlyOpen);
    }
    // The template names a field the column statement lacks.
    EXPECT_FALSE(Page("#xgrd_seg", {"#xgrd_xcol f=amount c1= f1=nofield", CMonths, "#xgrd_xdata"}));
    EXPECT_NE(Error.indexOf("nofield"), -1) << Error.toStdString();
}

// A new group starts whenever the key differs from that of the record before, so the order of the
// records decides the grouping.
TEST_P(CrossGrids, GroupsFollowTheKeyFromRecordToRecord)
{
    // The records are ordered by pos to bring Q1 back after Q2, and the first two have no quarter
    // at all.
    Exec({"create table periods (pos integer, quarter varchar(10), month_day date)",
          "insert into periods values (1, NULL, '2023-11-01')",
          "insert into periods values (2, NULL, '2023-12-01')",
          "insert into periods values (3, 'Q1', '2024-01-01')",
          "insert into periods values (4, 'Q1', '2024-02-01')",
          "insert into periods values (5, 'Q2', '2024-04-01')",
          "insert into periods values (6, 'Q1', '2024-03-01')"});
    ASSERT_TRUE(Page("#xxgrd_seg",
                     {"#xxgrd_col f=customer c1=Id", "#xxgrd_xcol f=qsum c1= f1=quarter",
                      "#xxgrd_xcol f=qcount c1= f1=quarter", "#xxgrd_xxcol f=amount c1= f1=month",
                      "#sql select quarter, substr(cast(month_day as char(10)), 1, 7) as month "
                      "from periods order by pos",
                      "#xxgrd_xdata k=quarter"}))
        << Error.toStdString();
    // A record without a key makes a single ungrouped column from the inner template. A new key
    // first makes the two "xcol" columns, then one inner column per record, with XX starting at 0
    // again. The last Q1 becomes group 2 and does not join group 0, which gives 1 + 2 + 4 + 3 + 3
    // = 13 columns.
    const struct {
        int X, XX;
        const char *Head;
    } columns[] = {
        {-1, -1, "Id"},    {-1, -1, "2023-11"}, {-1, -1, "2023-12"}, {0, -1, "Q1"},
        {0, -1, "Q1"},     {0, 0, "2024-01"},   {0, 1, "2024-02"},   {1, -1, "Q2"},
        {1, -1, "Q2"},     {1, 0, "2024-04"},   {2, -1, "Q1"},       {2, -1, "Q1"},
        {2, 0, "2024-03"},
    };
    ASSERT_EQ(Grid().Columns().Count(), int(std::size(columns)));
    for (int c = 0; c < int(std::size(columns)); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Column(c).XGridIndex, columns[c].X);
        EXPECT_EQ(Column(c).XXGridIndex, columns[c].XX);
        EXPECT_EQ(Head(c, 0), columns[c].Head);
    }
    // The key field must be there.
    EXPECT_FALSE(Page("#xxgrd_seg", {"#xxgrd_xcol f=qsum c1=", CMonths, "#xxgrd_xdata k=quarter"}));
    EXPECT_NE(Error.indexOf("quarter"), -1) << Error.toStdString();
}

// After a load the segment still knows the line, connection, tables and keys it came from, and the
// query can be found in the data module.
TEST_P(CrossGrids, TheSegmentKeepsTheLoad)
{
    ASSERT_TRUE(MonthGrid({"#sql select customer, substr(cast(day as char(10)), 1, 7) as month, "
                           "amount, cname from sales order by customer, day",
                           "#xgrd_data fcol=month frow=customer t=sales k=customer t3=x.Other"}))
        << Error.toStdString();
    TQelPageSegment &segment = Segment();
    // The line is kept as written, capitals included, whereas the table name taken from "t3" below
    // is in lower case.
    EXPECT_EQ(segment.DataLineP, "fcol=month frow=customer t=sales k=customer t3=x.Other");
    // The line has no "db", so the connection is the default one.
    EXPECT_EQ(segment.GetQelConName(0), "default");
    EXPECT_EQ(segment.GetDataTable(0), "sales");
    EXPECT_EQ(segment.GetDataKey(0), "customer");
    EXPECT_EQ(segment.GetDataTable(3), "x.other");
    // No key was given for table 3, so it is formed from the table name without its prefix:
    // "x.other" gives "other_id".
    EXPECT_EQ(segment.GetDataKey(3), "other_id");
    EXPECT_FALSE(segment.IsDataLoading);
    // Three records but two customers: C1's January and February share a row.
    EXPECT_EQ(Grid().RowCount(rtData), 2);
    // Column 3 is February's amount and column 4 February's name, both filled from C1's second
    // record.
    EXPECT_EQ(Cell(3, 0), "20");
    EXPECT_EQ(Cell(4, 0), "Anna");
    // The query stays open under the interpreter's name and the connection.
    const TQelDatasetPtr query = FDm->QueryData("I1~default");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->RecordCount(), 3);
    // The row counter is back at rest: "$GVAL" finds no "data" row.
    EXPECT_EQ(FRoot->ReplaceFunctions("[$GVAL(x,0,data)]"), "[]");
}

// Page() defines the category closed, so an open one can only be the work of the load. It takes
// both "ocd=Y" and at least one row.
TEST_P(CrossGrids, TheCategoryOpensWhenARowWasFilled)
{
    const struct {
        const char *Line;
        const char *Where;
        bool Opened;
    } cases[] = {
        {"ocd=Y", "customer = 'C2'", true},
        {"ocd=Y", "1 = 0", false},
        {"", "customer = 'C2'", false},
        {"ocd=$VAL(1)", "customer = 'C2'", false}, // taken as written
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Line) + " / " + c.Where);
        ASSERT_TRUE(MonthGrid({QStringLiteral("#sql select customer, substr(cast(day as char(10)), "
                                              "1, 7) as month, amount, cname from sales where ") +
                                   c.Where,
                               QStringLiteral("#xgrd_data fcol=month frow=customer ") + c.Line}))
            << Error.toStdString();
        EXPECT_EQ(Category().Opened(), c.Opened);
    }
}

// On a hit the rows come from the cache and no statement runs, yet the statement is emptied as if
// it had.
TEST_P(CrossGrids, ACacheHitRestoresTheRowsAndEmptiesTheStatement)
{
    const QStringList load{"#sql select customer, substr(cast(day as char(10)), 1, 7) as month, "
                           "amount, cname from sales order by customer",
                           "#xgrd_data fcol=month frow=customer"};
    ASSERT_TRUE(MonthGrid(load)) << Error.toStdString();
    Grid().GridCache = "sales";
    // This text is in no table, so finding it again later proves that the rows came from the cache
    // and not from the database.
    Grid().Cells(rtData, 1, 0)->SetText("edited");
    SaveGridCache(*DataCache, Grid());
    // Neither spelling is given its field parameters here, which a load from the database would
    // need.
    for (const char *word : {"#xgrd_data", "#xgrddata"}) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(MonthGrid()) << Error.toStdString();
        Grid().GridCache = "sales"; // no line sets it
        // Counting starts after MonthGrid(), whose column statement would otherwise be included.
        CountStatements();
        // The cache restores the rows before the field names are asked for.
        ASSERT_TRUE(Run({load[0], QString::fromUtf8(word)})) << Error.toStdString();
        EXPECT_EQ(StatementCount(), 0);
        EXPECT_EQ(SqlBuffer(), "");
        ASSERT_EQ(Grid().RowCount(rtData), 2);
        EXPECT_EQ(Cell(1, 0), "edited");
        EXPECT_FALSE(Segment().IsDataLoading);
    }
    // Without a cache entry the statement loads.
    ASSERT_TRUE(MonthGrid()) << Error.toStdString();
    // Nothing was saved under this name, so the lookup misses and the full line with its field
    // names loads from the database.
    Grid().GridCache = "unknown";
    ASSERT_TRUE(Run(load)) << Error.toStdString();
    // The stored 10.50 is shown with a decimal comma and without the trailing zero; "edited" is
    // not seen.
    EXPECT_EQ(Cell(1, 0), "10,5");
}

// Whatever ends the load, the loading flag is reset and the statement is used up; only the number
// of rows left differs.
TEST_P(CrossGrids, AnErrorEndsTheLoadAndKeepsTheRowsBefore)
{
    // Without "amount" the row of the first record already exists when the fill fails, so one row
    // stays. Without a key field no row can be found or made, so none does.
    const struct {
        const char *Select;
        const char *Error; // a part of the message
        int Rows;
    } cases[] = {
        // The row fill's missing field, noticed on the first row.
        {"select customer, substr(cast(day as char(10)), 1, 7) as month from sales",
         "Error: #grd_data / #xgrd_data, f \"amount\" not found", 1},
        // Key fields the record set lacks: the data layer's error.
        {"select customer, amount from sales", "month", 0},
        {"select substr(cast(day as char(10)), 1, 7) as month, amount from sales", "customer", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Select);
        ASSERT_TRUE(MonthGrid()) << Error.toStdString();
        EXPECT_FALSE(Run({QStringLiteral("#sql ") + c.Select + " order by customer, day",
                          "#xgrd_data fcol=month frow=customer"}));
        EXPECT_NE(Error.indexOf(QString::fromUtf8(c.Error)), -1) << Error.toStdString();
        EXPECT_FALSE(Segment().IsDataLoading);
        EXPECT_EQ(Grid().RowCount(rtData), c.Rows);
        EXPECT_EQ(SqlBuffer(), "");
    }
    // A statement of blanks is refused before the driver sees it.
    ASSERT_TRUE(MonthGrid()) << Error.toStdString();
    // The buffer is empty at this point because "#xgrd_xdata" inside MonthGrid() used up the only
    // statement.
    EXPECT_FALSE(Run({"#xgrd_data fcol=month frow=customer"}));
    EXPECT_EQ(Error, "Error: empty SQL statement");
    EXPECT_FALSE(Segment().IsDataLoading);
}

// Each data word accepts only its own kind of cross grid, so "#xgrddata" is refused on an
// "#xxgrd_seg" and the other way round. The message repeats the word in the spelling the script
// used.
TEST_P(CrossGrids, TheWordsNeedTheirSegmentAndConnection)
{
    const struct {
        const char *Segment; // the current segment's line
        const char *Word;
        const char *Error;
    } cases[] = {
        {"#grd_seg n=x", "#xgrd_data fcol=a frow=b", "Error: #xgrd_data: no cross-grid segment"},
        {"#xxgrd_seg n=x", "#xgrddata fcol=a frow=b", "Error: #xgrddata: no cross-grid segment"},
        {"#xgrd_seg n=x", "#xxgrd_data fcol=a fxxcol=b frow=c",
         "Error: #xxgrd_data: no cross-grid segment"},
        {"#sgrd_seg n=x", "#xxgrddata fcol=a fxxcol=b frow=c",
         "Error: #xxgrddata: no cross-grid segment"},
        {"#text_seg n=x", "#xgrd_xdata", "Error: #xgrd_xdata: no grid segment"},
        {"#xgrd_seg n=x", "#xgrd_data fcol=a frow=b db=nowhere", "Connection not found: nowhere"},
        {"#xxgrd_seg n=x", "#xxgrd_data fcol=a fxxcol=b frow=c db=nowhere",
         "Connection not found: nowhere"},
        {"#xgrd_seg n=x", "#xgrd_xdata db=nowhere", "Connection not found: nowhere"},
        {"#xxgrd_seg n=x", "#xxgrd_xdata k=a db=nowhere", "Connection not found: nowhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Word);
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat", c.Segment})) << Error.toStdString();
        // The check for segment and connection comes before the statement is taken, so a refused
        // word leaves it in the buffer.
        EXPECT_FALSE(Run({"#sql select 1", c.Word}));
        EXPECT_EQ(Error, QString::fromUtf8(c.Error));
        // Nothing changed: the statement waits, the segment keeps no load.
        EXPECT_EQ(SqlBuffer(), "select 1");
        EXPECT_EQ(Segment().DataLineP, "");
        EXPECT_FALSE(Segment().IsDataLoading);
        // The refused statement is still waiting and is removed, so that the next case starts with
        // empty buffers.
        Run({"#sql_clearall"});
    }
}

// What a user sees of a cross grid (one database is enough for that).
class CrossGridScreen : public CrossGrids {};
// The backends are set for a whole suite, so the empty subclass is what lets the screen test run
// on SQLite alone.
QEL_ON_BACKENDS(CrossGridScreen, Backend::Sqlite);

// Fills a grid wider than its page, scrolls it sideways and saves a picture. The picture is for
// looking at; the checks cover the counts, one cell and the scroll range.
TEST_P(CrossGridScreen, MonthsAsColumnGroupsBesideFixedColumns)
{
    QStringList months;
    QStringList rows;
    // SetUp() inserted January to March, so these nine complete the year. The month is padded to
    // two digits, as the date text needs.
    for (int m = 4; m <= 12; ++m)
        months << QString("insert into month_list values ('2024-%1-01')").arg(m, 2, 10, QChar('0'));
    // Leaving out every fourth sum of customer and month gives each customer three empty months,
    // shifted from row to row: customer 1 has none in 3, 7 and 11. The amount encodes both
    // numbers, so the statement below can compute the quantity back: (107 - 100) / 7 = 1 for
    // January.
    for (int c = 1; c <= 6; ++c)
        for (int m = 1; m <= 12; ++m)
            if ((c + m) % 4 != 0)
                rows << QString("insert into sales values ('K%1', 'Customer %1', '2024-%2-15', %3)")
                            .arg(c)
                            .arg(m, 2, 10, QChar('0'))
                            .arg(c * 100 + m * 7);
    Exec(months);
    // Removes the rows of SetUp(), which would add two customers whose keys do not follow the
    // pattern of "K" and a digit.
    Exec({"delete from sales"});
    Exec(rows);
    ASSERT_TRUE(Run(
        {"#page", "#page_prim", "#page_cat c=\"Sales by month\" sz=1100",
         "#xgrd_seg n=x c=\"Customers and months\" hrc=2 fcc=2",
         "#xgrd_col f=customer w=60 c1=Id c2=\" \"", "#xgrd_col f=cname w=110 c1=Customer c2=\" \"",
         "#xgrd_xcol f=amount w=80 y=curr a=d2 c1= f1=month cs1=2 c2=Amount a1=c",
         "#xgrd_xcol f=qty w=50 y=int a=r c1= f1=month c2=Qty",
         "#sql select substr(cast(month_day as char(10)), 1, 7) as month from month_list "
         "order by month_day",
         "#xgrd_xdata nv=0",
         "#sql select customer, cname, substr(cast(day as char(10)), 1, 7) as month, amount, "
         "(amount - 100 * cast(substr(customer, 2, 1) as integer)) / 7 as qty from sales "
         "order by customer, day",
         "#xgrd_data fcol=month frow=customer ocd=Y", "#page_ready"}))
        << Error.toStdString();
    // Two fixed columns, and twelve months with an amount and a quantity each.
    ASSERT_EQ(Grid().Columns().Count(), 2 + 24);
    ASSERT_EQ(Grid().RowCount(rtData), 6);
    // The first column after the fixed ones is January's amount, for customer 1: 100 + 7.
    EXPECT_EQ(Cell(2, 0), "107");
    // The layout has to be finished before the scroll bar is read, as its range depends on the
    // size the grid gets.
    Segment().GridCalcHeight();
    Frm().Page()->Resize();
    QCoreApplication::processEvents();
    auto *widget = dynamic_cast<TQelSimpleGridWidget *>(Segment().Grid());
    ASSERT_TRUE(widget);
    QScrollBar *bar = widget->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0); // the months do not fit beside the fixed columns
    // A third of the way shows months scrolled past while the fixed columns should still be in the
    // picture.
    bar->setValue(bar->maximum() / 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("cross_grid.png")));
}

} // namespace
