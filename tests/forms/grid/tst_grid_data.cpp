// "#grd_data" run as QSL on every database, with the cells checked on the
// grid model: the field texts by driver, the segment's data properties, the
// row limit and the appending load, empty record sets with "ior" and
// "ocd", missing fields, the grid-cache hit, table names, merge, join and
// text lists.  Errors whose texts alone matter are scripts in tests/qsl/frm.
#include "uGridDataSupport.h"

#include "uQelComboHelper.h"
#include <QCoreApplication>
#include "uQelDataCache.h"
#include "uQelGridCache.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQStringPrint.h"

using namespace qeltest;

namespace {

// Runs short page scripts with "#grd_data" lines against a small table and compares the grid
// cells, segment properties, error texts and SQL buffer they leave behind. SetUp creates ten
// persons, of whom P1 alone has amounts, dates and a flag, so the other records supply the null
// values. Page defines a page with one category and one grid segment before the test's own lines,
// while a bare Run works on the page that is already there, as the appending and failing loads
// need. The accessors look up the last category and its last segment on each call, so they read
// what the latest script left.
class GridData : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so its
        // outcome has to be asked here before any statement is sent.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The flag column is a real boolean on PostgreSQL and a smallint elsewhere, with the
        // literal chosen to match in the insert below. FieldTextsOfEveryDriver expects the text
        // "1" from both.
        const QString boolean = GetParam() == Backend::Postgres ? "boolean" : "smallint";
        Exec({"create table person (person_id varchar(10) primary key, pos integer, "
              "name varchar(40), amount numeric(12,2), cents integer, day date, stamp " +
                  Stamp() + ", flag " + boolean + ", note varchar(40))",
              "insert into person values ('P1', 1, 'Anna', 1234.50, 1234, '2024-03-05', "
              "'2024-03-05 13:05:09', " +
                  QString(GetParam() == Backend::Postgres ? "true" : "1") + ", NULL)",
              "insert into person (person_id, pos, name) values ('P2', 2, 'Bernd')"});
        QStringList more;
        // One arg(i) replaces all three places marked %1, so i = 3 gives 'P3', 3, 'n3'. Id,
        // position and name thus carry the same number, which the row checks below count on.
        for (int i = 3; i <= 10; ++i)
            more << QString("insert into person (person_id, pos, name) values ('P%1', %1, 'n%1')")
                        .arg(i);
        Exec(more);
    }
    // "#page" with one category (closed) and a grid segment with the
    // columns, then ALines.
    bool Page(const QStringList &AColumns, const QStringList &ALines)
    {
        QStringList lines{"#page", "#page_prim", "#page_cat c=People o=N", "#grd_seg c=List"};
        // The column lines go in front of ALines, so that a load among ALines finds the columns it
        // has to fill.
        for (const QString &column : AColumns)
            lines << "#grd_col " + column;
        return Run(lines + ALines);
    }
    // Needs a page with at least one category, since the index is Count() - 1. Fetch it again
    // after another Page call instead of keeping the reference, because "#page" defines the page
    // anew.
    TQelPageCategory &Category() const
    {
        TQelPagePrimaryDiv &prim = *Frm().Page()->PrimaryDivs()->Items(0);
        return *prim.Categories()->Items(prim.Categories()->Count() - 1);
    }
    TQelPageSegment &Segment() const
    {
        TQelPageSegments &segments = *Category().Segments();
        return *segments.Items(segments.Count() - 1);
    }
    TQelSimpleGrid &Grid() const { return GridOf(Segment()); }
    QString Cell(int ACol, int ARow) const { return Text(Grid(), ACol, ARow); }
    int Rows() const { return Grid().RowCount(rtData); }
    // Reads the pending statement through the script function itself. A load that takes the
    // statement leaves this empty, and one that stops earlier leaves the text in place, which is
    // how tests tell the two apart.
    QString SqlBuffer() { return FRoot->ReplaceFunctions("$SQLTEXT(1)").trimmed(); }
};
QEL_ON_EVERY_BACKEND(GridData);

// The upto=2 on the load line supplies the :upto parameter, so P1 and P2 are the two records. The
// same stamp and day fields appear under several cell types to show that the column, not the
// field, decides the format.
TEST_P(GridData, FieldTextsOfEveryDriver)
{
    ASSERT_TRUE(
        Page({"f=person_id", "f=amount", "f=cents y=currint", "f=day y=date", "f=stamp y=datemin",
              "f=stamp y=datesek", "f=stamp", "f=flag", "f=note", "f=day y=datemin"},
             {"#sql select * from person where pos <= :upto order by pos",
              "#grd_data q=sql upto=2 t=person"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 2);
    // The 1234 in cents becomes 12,34 under currint, while the numeric 1234.50 without a cell type
    // loses its trailing zero. A date without a time gets 00:00 under datemin.
    const QStringList first{"P1",
                            "1234,5",
                            "12,34",
                            "05.03.2024",
                            "05.03.2024 13:05",
                            "05.03.2024 13:05:09",
                            "05.03.2024 13:05:09",
                            "1",
                            "",
                            "05.03.2024 00:00"};
    // P2 was inserted without amounts, dates, flag and note, so each of those nulls must give an
    // empty text and not a zero or a default date.
    const QStringList second{"P2", "", "", "", "", "", "", "", "", ""};
    for (int c = 0; c < first.size(); ++c) {
        EXPECT_EQ(Cell(c, 0), first.at(c)) << c;
        EXPECT_EQ(Cell(c, 1), second.at(c)) << c;
    }
    // The load line names no key field; person_id follows from t=person, and its value becomes the
    // row's key.
    EXPECT_EQ(Grid().Rows(rtData, 1)->DataKeyValue, "P2");
}

// A load without q reads the table named by t. What the segment records here is indexed by the
// number at the end of the parameter: t2 and k2 fill index 2, db3 fills index 3, and the plain t
// fills index 0.
TEST_P(GridData, TheSegmentKeepsTheLoadForTheSave)
{
    Exec({"create table tiny (tiny_id varchar(10), v varchar(10))",
          "insert into tiny values ('T1', 'one')"});
    ASSERT_TRUE(
        Page({"f=tiny_id", "f=v"}, {"#grd_data t=Tiny t2=x.Other k2=oid db3=Archive hst=Y"}))
        << Error.toStdString();
    TQelPageSegment &segment = Segment();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(1, 0), "one");
    EXPECT_EQ(Grid().Rows(rtData, 0)->DataKeyValue, "T1");
    EXPECT_EQ(segment.DataQuelle, dqTable);
    // The line is kept with its spelling as written, whereas the table and connection names taken
    // from it below are in lower case.
    EXPECT_EQ(segment.DataLineP, "t=Tiny t2=x.Other k2=oid db3=Archive hst=Y");
    EXPECT_EQ(segment.GetDataTable(0), "tiny");
    // Without a k parameter the key is the table name followed by "_id", so tiny gives tiny_id.
    // Index 2 has k2=oid, which takes the place of that rule.
    EXPECT_EQ(segment.GetDataKey(0), "tiny_id");
    EXPECT_EQ(segment.GetDataTable(2), "x.other");
    EXPECT_EQ(segment.GetDataKey(2), "oid");
    EXPECT_EQ(segment.GetQelConName(0), "default");
    EXPECT_EQ(segment.GetQelConName(3), "archive");
    EXPECT_FALSE(segment.IsDataLoading);
    // The query stays open under the interpreter's name and the connection.
    const TQelDatasetPtr query = FDm->QueryData("I1~default");
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->RecordCount(), 1);
}

// The limit m applies to the rows of the whole grid, not to the records of one load. With 5 rows
// present, m=7 lets the appending load add 2 of its 10 records.
TEST_P(GridData, RowLimitAndAppendingLoads)
{
    const QString select = "#sql select person_id, name from person order by pos";
    ASSERT_TRUE(Page({"f=person_id", "f=name"}, {select, "#grd_data q=sql m=3 t=person"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(), 3);
    ASSERT_TRUE(Page({"f=person_id", "f=name"}, {select, "#grd_data q=sql m=5 t=person"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 5);
    // Run is used here without Page, since a new page would drop the five rows that q=add has to
    // append to.
    ASSERT_TRUE(Run({select, "#grd_data q=add m=7 t=other"})) << Error.toStdString();
    ASSERT_EQ(Rows(), 7);
    EXPECT_EQ(Cell(0, 4), "P5");
    // The appended statement starts again at its first record, so P1 and P2 follow P5 and now
    // stand in the grid twice.
    EXPECT_EQ(Cell(0, 5), "P1");
    EXPECT_EQ(Cell(0, 6), "P2");
    // The appending line leaves the load's line and connection as they were.
    EXPECT_EQ(Segment().DataLineP, "q=sql m=5 t=person");
    // The data source and the table at index 0 do follow the appending line, unlike the two things
    // named above.
    EXPECT_EQ(Segment().DataQuelle, dqSqlAdd);
    EXPECT_EQ(Segment().GetDataTable(0), "other");
}

// With ior=Y an empty record set still yields one row for input, and with ior=N none. In neither
// case does ocd=Y open the category, because no record was found.
TEST_P(GridData, EmptyRecordSetsInsertOnRequestAndOpenNothing)
{
    const struct {
        const char *line;
        int rows;
        bool opened;
    } cases[] = {
        {"#grd_data q=sql ior=N ocd=Y", 0, false},
        {"#grd_data q=sql ior=Y ocd=Y", 1, false}, // the inserted row does not count
        {"#grd_data q=sql ior=Y", 1, false},
    };
    for (const auto &c : cases) {
        // The condition 1 = 0 returns no record but still describes the fields, so person_id, name
        // and lck are found and read as empty. That is why nvi supplies "NEW" and the rof field
        // locks the name cell.
        ASSERT_TRUE(
            Page({"f=person_id nvi=NEW", "f=name rof=lck", "z=fix"},
                 {"#sql select person_id, name, note as lck from person where 1 = 0", c.line}))
            << Error.toStdString();
        ASSERT_EQ(Rows(), c.rows) << c.line;
        EXPECT_EQ(Category().Opened(), c.opened) << c.line;
        // With ior=N there is no row, so the cell checks below would have nothing to read.
        if (c.rows == 0)
            continue;
        EXPECT_EQ(Cell(0, 0), "NEW") << c.line;
        EXPECT_TRUE(Grid().Rows(rtData, 0)->RowInserted) << c.line;
        EXPECT_TRUE(Grid().Cells(rtData, 1, 0)->OwnReadOnly()) << c.line;
        EXPECT_EQ(Cell(2, 0), "fix") << c.line;
    }
    // Records open the category; an appending load counts the rows before it.
    ASSERT_TRUE(Page({"f=person_id"},
                     {"#sql select person_id from person where pos = 1", "#grd_data q=sql ocd=Y"}))
        << Error.toStdString();
    EXPECT_TRUE(Category().Opened());
    // The first load has no ocd, so the category is still closed when the second one runs. That
    // one adds no record, yet the one row already present is enough for its ocd=Y.
    ASSERT_TRUE(Page({"f=person_id"},
                     {"#sql select person_id from person where pos = 1", "#grd_data q=sql",
                      "#sql select person_id from person where 1 = 0", "#grd_data q=add ocd=Y"}))
        << Error.toStdString();
    EXPECT_TRUE(Category().Opened());
}

// A field missing on row 0 is an error, as the column itself must be wrong. On later rows it is
// tolerated, so that an appended statement may deliver fewer fields than the first.
TEST_P(GridData, AMissingFieldFailsOnlyOnTheFirstRow)
{
    EXPECT_FALSE(Page({"f=name", "f=gone"},
                      {"#sql select name from person order by pos", "#grd_data q=sql"}));
    EXPECT_EQ(Error, "Error: #grd_data / #xgrd_data, f \"gone\" not found");
    EXPECT_EQ(Cell(0, 0), "Anna"); // filled before the error, and kept
    // The loading mark has to be taken back on the error path too, or the segment would stay in
    // its loading state.
    EXPECT_FALSE(Segment().IsDataLoading);
    // The first load fills rows 0 and 1 with both fields. The appended record lands on row 2
    // without a field "gone", and its cell there stays empty.
    ASSERT_TRUE(
        Page({"f=name", "f=gone"},
             {"#sql select name, name as gone from person where pos <= 2 order by pos",
              "#grd_data q=sql", "#sql select name from person where pos = 3", "#grd_data q=add"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(1, 1), "Bernd");
    EXPECT_EQ(Cell(0, 2), "n3");
    EXPECT_EQ(Cell(1, 2), "");
}

// The statements after the save would return all ten persons, so two rows and the text "edited"
// can come from the cache alone.
TEST_P(GridData, ACacheHitRestoresTheRowsAndEmptiesTheStatement)
{
    ASSERT_TRUE(Page({"f=person_id", "f=name"},
                     {"#sql select person_id, name from person where pos <= 2 order by pos",
                      "#grd_data q=sql gc=people t=person"}))
        << Error.toStdString();
    Grid().Cells(rtData, 1, 0)->SetText("edited");
    SaveGridCache(*DataCache, Grid());
    // Each text is put at the end of the load line, which lets the merge entry bring its mk
    // parameter along. A hit is expected to answer before the kind of source matters.
    for (const char *source : {"sql", "thread", "join", "add", "merge mk=person_id"}) {
        CountStatements();
        ASSERT_TRUE(
            Page({"f=person_id", "f=name"}, {"#sql select person_id, name from person order by pos",
                                             QString("#grd_data gc=People q=") + source}))
            << source << ": " << Error.toStdString();
        // No statement may reach the database on a hit. The pending text is emptied all the same,
        // so it cannot be picked up by a later load.
        EXPECT_EQ(StatementCount(), 0) << source;
        ASSERT_EQ(Rows(), 2) << source;
        EXPECT_EQ(Cell(1, 0), "edited") << source;
        EXPECT_EQ(SqlBuffer(), "") << source;
        // The grid was saved under "people" and is found with "People", so the key's case does not
        // count, though the property keeps the spelling of the line.
        EXPECT_EQ(Grid().GridCache, "People") << source;
    }
    // A key never saved loads the statement.
    ASSERT_TRUE(
        Page({"f=person_id"}, {"#sql select person_id from person", "#grd_data gc=unknown q=sql"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(), 10);
}

// Table names go into the statement as text, so anything beyond a plain name has to be refused
// before a statement is built. The second and third cases hold a semicolon and a condition.
TEST_P(GridData, TableNamesAreCheckedBeforeAnyStatement)
{
    const struct {
        const char *line, *error;
    } cases[] = {
        {"#grd_data", "Error: #grddata, Parameter t empty"},
        {"#grd_data t=\"person;drop\"", "Invalid table or column name: person;drop"},
        {"#grd_data t=\"person where 1=1\"", "Invalid table or column name: person where 1=1"},
    };
    for (const auto &c : cases) {
        CountStatements();
        EXPECT_FALSE(Page({"f=person_id"}, {c.line})) << c.line;
        EXPECT_EQ(Error, c.error);
        EXPECT_EQ(StatementCount(), 0) << c.line;
        // The column lines ran before the failing load, so the grid exists and can be asked for
        // its rows.
        EXPECT_EQ(Rows(), 0) << c.line;
    }
}

// The rows P1 and P2 are there when the merge brings P4, P3, P2, P1. The last two are already
// shown, so P4 and P3 are appended in the order of the records. The mk name is matched without
// regard to case.
TEST_P(GridData, MergeAppendsTheRecordsNoRowShows)
{
    ASSERT_TRUE(Page({"f=name", "f=person_id"},
                     {"#sql select name, person_id from person where pos in (1, 2) order by pos",
                      "#grd_data q=sql",
                      "#sql select name, person_id from person where pos <= 4 order by pos desc",
                      "#grd_data q=merge mk=PERSON_ID"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(1, 2), "P4");
    EXPECT_EQ(Cell(1, 3), "P3");
    EXPECT_EQ(Segment().DataQuelle, dqSqlMerge);
    // The failing runs reuse the page above. The mk parameter is checked before the statement is
    // taken, so its text is still in the buffer afterwards.
    EXPECT_FALSE(Run({"#sql select name from person", "#grd_data q=merge"}));
    EXPECT_EQ(Error, "Error: missing mk parameter");
    EXPECT_EQ(SqlBuffer(), "select name from person"); // the statement was not taken
    EXPECT_FALSE(Run({"#sql_clearall", "#grd_data q=merge mk=name"}));
    EXPECT_EQ(Error, "Error: empty SQL statement");
    // Here mk is present but the record set has no such field, so the error arises after the
    // statement has been opened.
    EXPECT_FALSE(Run({"#sql select name from person", "#grd_data q=merge mk=nokey"}));
    EXPECT_EQ(Error, "Field 'nokey' not found");
}

TEST_P(GridData, JoinGroupsRecordsByTheirKey)
{
    // The column s is text on purpose: it holds amounts with a decimal comma and entries with a
    // "~", which a numeric column could not.
    Exec({"create table line (pos integer, k varchar(4), v varchar(8), s varchar(8))",
          "insert into line values (1, 'A', 'a', '1,50')",
          "insert into line values (2, 'A', 'b', '2,50')",
          "insert into line values (3, 'B', 'c', 'x~1')",
          "insert into line values (4, 'B', 'd', '3')"});
    // Records with the same k become one row. The v texts are listed with a comma between them,
    // while jy=sum adds up s: 1,50 and 2,50 give 4. Of "x~1" the part before the "~" counts, and x
    // is no amount, so group B gives 3.
    ASSERT_TRUE(Page({"f=k", "f=v", "f=s jy=sum y=curr", "z=fixed"},
                     {"#sql select k, v, s from line order by pos", "#grd_data q=join jk=k ocd=Y"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 0), "A");
    EXPECT_EQ(Cell(1, 0), "a, b");
    EXPECT_EQ(Cell(2, 0), "4");
    EXPECT_EQ(Cell(3, 0), "fixed");
    EXPECT_EQ(Cell(1, 1), "c, d");
    EXPECT_EQ(Cell(2, 1), "3");
    EXPECT_EQ(Grid().Cells(rtData, 2, 1)->CellType(), ctCurr);
    // A joined row stands for several records and therefore has no key value of its own.
    EXPECT_EQ(Grid().Rows(rtData, 0)->DataKeyValue, "");
    EXPECT_TRUE(Category().Opened());
}

// A line is split at its first "=", so "b=2=3" has the key b and the value 2=3. A line without one
// is all key, and a field name the list does not know gives an empty cell.
TEST_P(GridData, TextListLinesBecomeRows)
{
    ASSERT_TRUE(Page({"f=key", "f=Value", "f=text", "f=other", "f=text cmd=int"},
                     {"#text a=1", "#text plain", "#text b=2=3", "#grd_data q=text"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 3);
    // The last column shows the whole line through cmd=int, which keeps the digits: "b=2=3"
    // becomes 23 and "plain" becomes empty.
    const char *rows[3][5] = {{"a", "1", "a=1", "", "1"},
                              {"plain", "", "plain", "", ""},
                              {"b", "2=3", "b=2=3", "", "23"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Cell(c, r), rows[r][c]) << r << "," << c;
}

// Each cell gets a lookup helper of its own with the column's command copied into it, so one
// cell's list can differ from its neighbour's.
TEST_P(GridData, LiveLookupCellsTakeTheColumnsCommand)
{
    ASSERT_TRUE(
        Page({"f=name y=lookuplive llc=\"#logi live\""},
             {"#sql select name from person where pos <= 2 order by pos", "#grd_data q=sql"}))
        << Error.toStdString();
    const TQelComboHelper *column = Grid().Columns().Items(0)->CellLookupHelper;
    const TQelComboHelper *first = Grid().Cells(rtData, 0, 0)->LookupHelper();
    const TQelComboHelper *second = Grid().Cells(rtData, 0, 1)->LookupHelper();
    ASSERT_TRUE(column && first && second);
    EXPECT_NE(first, column);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Command, "#logi live");
    EXPECT_EQ(second->Command, "#logi live");
    // The next page definition frees them with the column's list.
    ASSERT_TRUE(Run({"#page"})) << Error.toStdString();
    // The form owns the helpers, so the pointers taken above must not be used after this "#page".
    EXPECT_EQ(Frm().GridObjectCount(), 0);
}

// The connection is looked up before the segment or the pending statement is touched. After the
// error the segment still describes the first load, and "select 1" is still waiting.
TEST_P(GridData, AConnectionThatDoesNotExistStopsFirst)
{
    ASSERT_TRUE(Page({"f=person_id"}, {"#grd_data t=person"})) << Error.toStdString();
    EXPECT_FALSE(Run({"#sql select 1", "#grd_data q=sql db=nowhere"}));
    EXPECT_EQ(Error, "Connection not found: nowhere");
    EXPECT_EQ(Segment().DataLineP, "t=person");
    EXPECT_EQ(Segment().DataQuelle, dqTable);
    EXPECT_EQ(SqlBuffer(), "select 1");
}

} // namespace

namespace {

// What a user sees of a loaded grid (one database is enough for that).
class GridDataScreen : public GridData {};
// Tests belong to the suite they are written for, so deriving from GridData brings its fixture
// along without running its tests a second time.
QEL_ON_BACKENDS(GridDataScreen, Backend::Sqlite);

TEST_P(GridDataScreen, ALoadedGridShowsItsRows)
{
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat c=People sz=1100 o=N", "#grd_seg c=List",
             "#grd_col f=person_id w=70 c1=Id", "#grd_col f=name w=120 c1=Name",
             "#grd_col f=amount w=100 y=curr a=d2 c1=Amount",
             "#grd_col f=cents w=90 y=currint a=d2 c1=Cents", "#grd_col f=day w=100 y=date c1=Day",
             "#grd_col f=stamp w=130 y=datemin c1=Stamp", "#grd_col f=flag w=50 y=bool c1=Flag",
             "#sql select * from person where pos <= :upto order by pos",
             "#grd_data q=sql upto=4 ocd=Y", "#page_ready"}))
        << Error.toStdString();
    ASSERT_EQ(Rows(), 4);
    EXPECT_TRUE(Category().Opened());
    // The height depends on the loaded rows, so it is calculated after the load and before the
    // page is laid out. Pending events are then handled, so that the picture shows the finished
    // layout.
    Segment().GridCalcHeight();
    Frm().Page()->Resize();
    QCoreApplication::processEvents();
    // The check is that the picture can be written; its content is left to the eye.
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("frm_grid_data.png")));
}

} // namespace
