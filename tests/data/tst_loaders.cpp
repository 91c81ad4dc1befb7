// Tests of the background loaders on SQLite, PostgreSQL and MariaDB: the
// fill rules of each loader type, the segment loader's cells and end step,
// the worker pool (slots, failures, a connection the server closed), stops
// during long statements and large loads drained irregularly.  The grids
// and trees are the in-memory views; the page engine's own grid has its
// test in the page tests.
#include "uMemoryLoaderViews.h"
#include "uQelDataMessages.h"
#include "uQelLoadDataThread.h"
#include "uQelLoadSegmentThread.h"
#include "uQelLoaderOwner.h"
#include "uQslTestSupport.h"
#include "uScratchDbTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include "uQelCrypt.h"
#include <random>

using namespace qeltest;
using TType = TQelLoadDataThreadType;

namespace {

// The shell's main-window log, its error box and the notice box.
class LoaderShell : public IQelShellServices,
                    public IQelMessageBoxService,
                    public IQelNoticeService {
public:
    LoaderShell() { SetLoginValues(1, "anna", QString()); }
    // Type and text are joined by a tab, so a test can recognise a warning by the beginning "W"
    // and tab.
    void MainLog(const QString &AType, const QString &AText) override
    {
        Log << AType + "\t" + AText;
    }
    void ShowError(const QString &AText) override { Errors << AText; }
    void ShowNotice(const QString &ATitle, const QString &AText) override
    {
        Notices << ATitle + "\t" + AText;
    }
    QStringList Log, Errors, Notices;

private:
    // The registrations come after the lists: members are destroyed in reverse order, so the lists
    // still exist until the last registration has ended.
    TQelServiceRegistration<IQelShellServices> FShell{QelShellServicesSlot, *this};
    TQelServiceRegistration<IQelMessageBoxService> FBox{QelMessageBoxServiceSlot, *this};
    TQelServiceRegistration<IQelNoticeService> FNotice{QelNoticeServiceSlot, *this};
};

class Loaders : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip or a fatal failure in the base class only ends that SetUp. Without this check the
        // statements below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A is a complete record, B has the date that counts as day 0, and the three records of L
        // have the names null, "a", null in the order of seq, for the tests of lists and repeated
        // keys.
        Exec({"create table item (id varchar(20), seq integer, name varchar(40), "
              "code varchar(10), day " +
                  Stamp() + ")",
              "insert into item values ('A', 1, 'Apfel', 'X', '2024-03-05 13:05:09')",
              "insert into item values ('B', 2, 'Birne', 'Y', '1899-12-30 00:00:00')",
              "insert into item values ('L', 3, null, 'Z', null)",
              "insert into item values ('L', 4, 'a', 'Z', null)",
              "insert into item values ('L', 5, null, 'Z', null)"});
        FDm = NewDataMain(WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb")));
        FDm->InitWithoutLogin();
    }
    // The owner with its loaders and the counting connection go first, because both work on the
    // database that the base class looks after.
    void TearDown() override
    {
        FOwner.reset();
        FCountCon.reset();
        ScratchDbTest::TearDown();
    }
    QString Stamp() const { return GetParam() == Backend::MariaDb ? "datetime" : "timestamp"; }
    QString Random() const { return GetParam() == Backend::MariaDb ? "rand()" : "random()"; }
    // A statement that runs far longer than any test may wait. SQLite has no sleep function of its
    // own, so there a recursive query counts to ten billion.
    QString Sleep() const
    {
        switch (GetParam()) {
        case Backend::Postgres:
            return "select pg_sleep(3600)";
        case Backend::MariaDb:
            return "select sleep(3600)";
        default:
            return "with recursive c(n) as (select 1 union all select n + 1 from c "
                   "where n < 10000000000) select count(*) from c";
        }
    }
    // Prepares a loader on FGrid but does not start it. Grid loaders still need their KeyName and
    // a call of Init; a test may point Segment to another view before that.
    std::unique_ptr<TQelLoadDataThread> Loader(TType AType, const QString &ASql)
    {
        auto loader = std::make_unique<TQelLoadDataThread>();
        loader->ThreadType = AType;
        loader->Segment = &FGrid;
        loader->SQL = ASql;
        loader->QelConName = "default";
        return loader;
    }
    // The tests read the view directly afterwards, without an event loop: Wait also brings the
    // results into the view.
    static void Run(TQelLoader &ALoader)
    {
        ALoader.Start();
        ALoader.Wait();
    }
    // Drains in irregular portions until the run is over.
    static void DrainIrregularly(TQelLoader &ALoader)
    {
        // The seed is constant, so each run drains the same sequence of portions, between 1 and
        // 997 items.
        std::mt19937 random(7);
        // Drain returns true once the run is over; until then this thread yields to let the worker
        // produce more.
        while (!ALoader.Drain(1 + random() % 997))
            std::this_thread::yield();
    }
    // The server's backends on the scratch database, counted over one
    // connection kept for the test: a connection closed just before would
    // still be listed while its backend ends.
    int Backends()
    {
        if (!FCountCon)
            FCountCon = Connect("count");
        auto q = FCountCon->GetQuery("n");
        q->SetSql("select count(*) from pg_stat_activity where datname = current_database()");
        return q->Open()->AsString(0).toInt();
    }

    std::unique_ptr<TQelDbCon> FCountCon;
    // The shell and the grid are declared before the owner and so outlive it, since its loaders
    // write to both.
    LoaderShell FShell;
    MemoryLoaderGrid FGrid;
    std::unique_ptr<TQelLoaderOwner> FOwner = std::make_unique<TQelLoaderOwner>();
};
QEL_ON_EVERY_BACKEND(Loaders);

TEST_P(Loaders, PerKeyQueriesOncePerKeyAndKeepsTextsOfOtherSources)
{
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("name");
    // A column marked dqSQL belongs to another source: the loader fills its empty cells but leaves
    // existing text alone. The hint is set in either case, here from the field Name.
    FGrid.AddColumn("code", dqSQL).CellHintFieldName = "Name";
    FGrid.AddColumn("r");
    FGrid.AddRow({"A", "", "kept"});
    FGrid.AddRow({"B", "old", ""});
    FGrid.AddRow({"a", "", ""});
    FGrid.AddRow({"NONE", "stays", ""});
    // Marks each row and its name cell as inserted, so that the end of the test can see which
    // marks RowNoInsert took away.
    for (int r = 0; r < 4; ++r)
        FGrid.Row(r).RowInserted = FGrid.Cell(r, 1).Inserted = true;
    // The random column reveals how often the statement ran: rows with the same number were served
    // by one query.
    auto loader =
        Loader(TType::ttGrid, "select name, code, " + Random() + " as r from item where id = :id");
    loader->KeyName = "ID";
    loader->RowNoInsert = true;
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_TRUE(loader->Finished());
    EXPECT_EQ(FGrid.Text(0, 1), "Apfel");
    EXPECT_EQ(FGrid.Text(0, 2), "kept"); // not a loader column: text stays
    EXPECT_EQ(FGrid.Cell(0, 2).Hint, "Apfel");
    EXPECT_EQ(FGrid.Text(1, 1), "Birne"); // a loader column is overwritten
    EXPECT_EQ(FGrid.Text(1, 2), "Y");
    // Keys compare case aside in the store: "a" took the entry of "A".
    EXPECT_EQ(FGrid.Text(2, 3), FGrid.Text(0, 3));
    EXPECT_FALSE(FGrid.Text(0, 3).isEmpty());
    EXPECT_EQ(FGrid.Text(3, 1), "stays");
    for (int r = 0; r < 4; ++r) { // row 3 got no entry
        EXPECT_EQ(FGrid.Cell(r, 1).Inserted, r == 3) << r;
        EXPECT_EQ(FGrid.Row(r).RowInserted, r == 3) << r;
    }
    EXPECT_EQ(FGrid.Events, QStringList({"repaint"}));
    EXPECT_TRUE(FShell.Log.isEmpty());
}

TEST_P(Loaders, KeyColumnMissingOrEmptyRefusesInit)
{
    FGrid.AddColumn("id");
    for (const QString &key : {QString("nope"), QString("  ")}) {
        auto loader = Loader(TType::ttGrid, "select 1");
        loader->KeyName = key;
        EXPECT_FALSE(loader->Init()) << key.toStdString();
        // A refused Init must not keep a slot of the pool; -1 means that none is held.
        EXPECT_EQ(loader->ConPoolIx(), -1);
    }
}

TEST_P(Loaders, ListJoinsEveryRecordOfTheKey)
{
    FGrid.AddColumn("id");
    FGrid.AddColumn("p_name");
    FGrid.AddRow({"L"});
    auto loader = Loader(TType::ttGridList, "select name from item where id = :id order by seq");
    loader->KeyName = "id";
    loader->ListSeparator = ",";
    // Prefix P_ and field name give P_name, which finds the column p_name because letter case does
    // not count.
    loader->SetFieldPrefix("P_");
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    // The names arrive as null, "a", null. The leading empty one adds nothing, the one after the
    // text adds only its separator.
    EXPECT_EQ(FGrid.Text(0, 1), "a,");
}

TEST_P(Loaders, WrongStatementIsSwallowedPerKeyWithOneWarning)
{
    FGrid.AddColumn("id");
    FGrid.AddColumn("name");
    FGrid.AddRow({"A"});
    FGrid.AddRow({"B"});
    auto loader = Loader(TType::ttGrid, "select name from no_such_table where id = :id");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_TRUE(loader->Finished());
    EXPECT_EQ(FGrid.Text(0, 1), "");
    // Both keys fail, but the log gets a single warning, and the run still counts as finished.
    ASSERT_EQ(FShell.Log.size(), 1);
    EXPECT_TRUE(FShell.Log.at(0).startsWith("W\t")) << FShell.Log.at(0).toStdString();
}

// One statement serves the whole grid, and each record looks for the row of its key. Where records
// share a key, the last one in result order decides the text of a loader column.
TEST_P(Loaders, BulkFillsRowsByKeyInResultOrder)
{
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("name");
    FGrid.AddColumn("code", dqSQL);
    FGrid.AddRow({"a", "", "kept"});
    FGrid.AddRow({"l", "", ""});
    FGrid.AddRow({"A", "", ""}); // the key again: only its first row is listed
    auto loader = Loader(TType::ttGridBulk, "select id, name, code from item order by seq");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_TRUE(loader->Finished());
    EXPECT_EQ(FGrid.Text(0, 1), "Apfel");
    EXPECT_EQ(FGrid.Text(0, 2), "kept");
    EXPECT_EQ(FGrid.Text(2, 1), "");
    // Three records of key L: each writes the loader column again.
    EXPECT_EQ(FGrid.Text(1, 1), "");
    EXPECT_EQ(FGrid.Row(1).TextWrites, 3 + 1); // name three times, code once (empty)
    // The first record of L filled this empty dqSQL cell; the two after it found text there and
    // left it.
    EXPECT_EQ(FGrid.Text(1, 2), "Z");
}

TEST_P(Loaders, BulkMatchesKeysCaseAsideBeyondPlainLetters)
{
    // Umlauts fold as plain letters do, and the Kelvin sign folds to a
    // plain "k": each record finds the row of its key.
    Exec({"create table folded (id varchar(10), name varchar(10))",
          "insert into folded values ('\u00c4RGER', 'one')",
          "insert into folded values ('\u212a', 'two')",
          "insert into folded values ('\u00e4rgern', 'three')"});
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("name");
    FGrid.AddRow({"\u00e4rger"});
    FGrid.AddRow({"k"});
    FGrid.AddRow({"\u00e4rger"}); // the key again: only its first row is listed
    auto loader = Loader(TType::ttGridBulk, "select id, name from folded");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    // The record with the longer key rgern after its umlaut matches no row: keys must agree as a
    // whole, not only at the beginning.
    EXPECT_EQ(FGrid.Text(0, 1), "one");
    EXPECT_EQ(FGrid.Text(1, 1), "two");
    EXPECT_EQ(FGrid.Text(2, 1), "");
}

TEST_P(Loaders, BulkWritesTheDateTextOfEachRecord)
{
    // Dates repeat from record to record and their texts are kept for the
    // run: every cell must still get the text of its own record.
    Exec({"create table dated (id varchar(10), day date, at " + Stamp() + ")",
          "insert into dated values ('a', '2024-03-05', '2024-03-05 13:05:09')",
          "insert into dated values ('b', '2024-12-31', '2024-03-05 00:00:00')",
          "insert into dated values ('c', '2024-03-05', '2024-03-05 13:05:09')",
          "insert into dated values ('d', null, null)",
          "insert into dated values ('e', '2024-12-31', '2024-12-31 23:59:59')"});
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("day");
    FGrid.AddColumn("at");
    // Key f has no record, so its old texts must stay. Key d has a record with null dates, which
    // empties its cells.
    for (const char *key : {"a", "b", "c", "d", "e", "f"})
        FGrid.AddRow({key, "old", "old"});
    auto loader = Loader(TType::ttGridBulk, "select id, day, at from dated");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    // A time of midnight is left out: b's timestamp 2024-03-05 00:00:00 gives only 05.03.2024,
    // while a's gives date and time.
    const char *expected[][2] = {
        {"05.03.2024", "05.03.2024 13:05:09"}, {"31.12.2024", "05.03.2024"},
        {"05.03.2024", "05.03.2024 13:05:09"}, {"", ""},
        {"31.12.2024", "31.12.2024 23:59:59"}, {"old", "old"}};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(FGrid.Text(r, 1), expected[r][0]) << r;
        EXPECT_EQ(FGrid.Text(r, 2), expected[r][1]) << r;
    }
}

TEST_P(Loaders, BulkWithoutTheKeyFieldChangesNothing)
{
    FGrid.AddColumn("id");
    FGrid.AddColumn("name");
    FGrid.AddRow({"A"});
    auto loader = Loader(TType::ttGridBulk, "select name from item");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    // The result lacks the field id, so no record can be assigned to a row, even though the grid
    // has a matching name column.
    EXPECT_EQ(FGrid.Row(0).TextWrites, 0);
}

TEST_P(Loaders, CacheMatchesRowsByFilterStatements)
{
    FGrid.AddColumn("c");
    FGrid.AddColumn("name").CellHintFieldName = "seq";
    FGrid.AddRow({"Z"});
    FGrid.AddRow({"Y"});
    FGrid.AddRow({"Q"});
    // The records are stored under their positions 1 to 5, and each row then looks for its entry
    // through the filter instead of a key.
    auto loader = Loader(TType::ttGridCache, "select code, name, seq from item order by seq");
    loader->AddCacheFilterStatement("eq c code");
    ASSERT_TRUE(loader->Init());
    // Init replaces the grid column's name by its index, c being column 0, and joins the items
    // with commas.
    EXPECT_EQ(loader->CacheFilterStatements(), QStringList({"eq,0,code"}));
    Run(*loader);
    // Records 3, 4 and 5 have code Z: key "3" sorts first; its empty name
    // leaves the text alone.
    EXPECT_EQ(FGrid.Cell(0, 1).Hint, "3");
    EXPECT_EQ(FGrid.Row(0).TextWrites, 0);
    EXPECT_EQ(FGrid.Text(1, 1), "Birne");
    // No record has code Q, so the row stays as it is.
    EXPECT_EQ(FGrid.Row(2).TextWrites, 0);
}

TEST_P(Loaders, CacheFilterOnAMissingColumnMatchesNothing)
{
    FGrid.AddColumn("name");
    FGrid.AddRow({""});
    auto loader = Loader(TType::ttGridCache, "select code, name from item");
    loader->AddCacheFilterStatement("eq nosuch code");
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_EQ(FGrid.Row(0).TextWrites, 0);
    // A filter without a usable column is no failure of the run: nothing matches, and the view is
    // still repainted at the end.
    EXPECT_EQ(FGrid.Events, QStringList({"repaint"}));
}

TEST_P(Loaders, SGridRowsByDataFieldNamesAndTypesThatLoadNothing)
{
    // In this kind of grid each cell has its own data field names, while the columns stay without
    // names.
    MemoryLoaderGrid sgrid(stSGrid);
    for (int c = 0; c < 3; ++c)
        sgrid.AddColumn("");
    sgrid.AddRow({"A", "", "old"});
    sgrid.AddRow({"B"});
    sgrid.Cell(0, 0).Fields.DataFieldName = "id";
    sgrid.Cell(0, 1).Fields.DataFieldName = "Name";
    sgrid.Cell(0, 1).Fields.DataHintFieldName = "code";
    // The same rule as for dqSQL columns applies to the single cell: its text "old" stays.
    sgrid.Cell(0, 2).Fields = {"code", "", dqSQL, ctText};
    sgrid.Cell(1, 0).Fields.DataFieldName = "ID"; // letter case counts: no key cell
    auto loader = Loader(TType::ttGrid, "select name, code from item where id = :id");
    loader->Segment = &sgrid;
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_EQ(sgrid.Text(0, 1), "Apfel");
    EXPECT_EQ(sgrid.Cell(0, 1).Hint, "X");
    EXPECT_EQ(sgrid.Text(0, 2), "old");
    EXPECT_EQ(sgrid.Row(1).TextWrites, 0);

    // A bulk run on this kind of grid loads nothing. Init still succeeds and takes a slot, and the
    // run must finish and return it.
    auto bulk = Loader(TType::ttGridBulk, "select id, name from item");
    bulk->Segment = &sgrid;
    bulk->KeyName = "id";
    ASSERT_TRUE(bulk->Init());
    EXPECT_EQ(bulk->ConPoolIx(), 0);
    Run(*bulk);
    EXPECT_TRUE(bulk->Finished());
    EXPECT_EQ(sgrid.Events, QStringList({"repaint"})); // the per-key run's only
    // Takes the pool's first slot again, which would not be index 0 if the bulk run had kept it.
    auto next = Loader(TType::ttGridBulk, "select 1");
    next->KeyName = "id";
    FGrid.AddColumn("id");
    ASSERT_TRUE(next->Init());
    EXPECT_EQ(next->ConPoolIx(), 0); // given back
}

TEST_P(Loaders, TreeFillsNodesBelowTheRootDepthFirst)
{
    MemoryLoaderTree tree;
    // The node's first text is its key, the second the field to load. The loaded value goes into
    // the section DB and becomes the caption.
    MemoryNode &a = tree.Root.Add("A", "name");
    a.Add("B", "name");
    MemoryNode &kept = tree.Root.Add("A", "name");
    kept.Ini["Data"]["name"] = "mine"; // not the name itself: the value stays
    tree.Root.Add("");
    auto loader = std::make_unique<TQelLoadDataThread>();
    loader->ThreadType = TType::ttTree;
    loader->Tree = &tree;
    loader->SQL = "select name from item where id = :id";
    loader->KeyName = "id";
    // Tree runs, and the value list runs below, start without a call of Init, unlike the grid
    // runs.
    Run(*loader);
    EXPECT_TRUE(loader->Finished());
    EXPECT_EQ(a.Ini["DB"]["name"], "Apfel");
    EXPECT_EQ(a.Caption, "Apfel");
    EXPECT_EQ(a.Children.at(0)->Caption, "Birne");
    EXPECT_EQ(kept.Ini["Data"]["name"], "mine");
    EXPECT_EQ(kept.Caption, "mine"); // renewed all the same
    EXPECT_EQ(tree.Repaints, 1);
}

TEST_P(Loaders, TreeAndValueListWithoutAConnectionEndAtOnce)
{
    MemoryLoaderTree tree;
    tree.Root.Add("A", "name");
    auto loader = std::make_unique<TQelLoadDataThread>();
    loader->ThreadType = TType::ttTree;
    loader->Tree = &tree;
    loader->QelConName = "nosuch";
    loader->SQL = "select 1";
    Run(*loader);
    EXPECT_TRUE(loader->Ended());
    // Ended only says that the run is over; Finished says that it reached its regular end.
    EXPECT_FALSE(loader->Finished());
    EXPECT_EQ(tree.Repaints, 0);
}

TEST_P(Loaders, ValueListChangesOnlyNonEmptyValues)
{
    MemoryLoaderGrid vl(stValueList);
    for (int c = 0; c < 3; ++c)
        vl.AddColumn("");
    vl.AddRow({"", "", "x"});
    vl.Cell(0, 0).Fields.DataFieldName = "name";
    vl.Cell(0, 1).Fields.DataFieldName = "day";
    vl.Cell(0, 1).Type = ctDateMin;
    vl.Cell(0, 2).Fields.DataFieldName = "code";
    // A value list is filled from one record, each cell taking the field that it names. The
    // parameter gets KeyValue directly, so no key column is needed.
    auto loader = Loader(TType::ttVL, "select name, day, code from item where seq = :k");
    loader->Segment = &vl;
    loader->KeyValue = "4";
    // Record 4 has no day: the empty value leaves that cell without the changed mark, while the
    // name "a" sets it.
    loader->DoChangeIfNotEmpty = true;
    Run(*loader);
    EXPECT_EQ(vl.Text(0, 0), "a");
    EXPECT_TRUE(vl.Cell(0, 0).HasChanged);
    EXPECT_EQ(vl.Text(0, 1), "");
    EXPECT_FALSE(vl.Cell(0, 1).HasChanged);
    EXPECT_EQ(vl.Text(0, 2), "Z");

    auto dates = Loader(TType::ttVL, "select name, day, code from item where seq = :k");
    dates->Segment = &vl;
    dates->KeyValue = "1";
    Run(*dates);
    // The cell type ctDateMin shows minutes only: 13:05:09 becomes 13:05.
    EXPECT_EQ(vl.Text(0, 1), "05.03.2024 13:05");
}

TEST_P(Loaders, ExecutionTimeIsTruncatedToWholeMilliseconds)
{
    FGrid.AddColumn("id");
    auto loader = Loader(TType::ttGridBulk, "select id from item");
    loader->KeyName = "id";
    std::atomic<int> calls = 0;
    // The first reading gives 0 and each later one 1999900 nanoseconds, however often the loader
    // asks. That is 1.9999 milliseconds, which rounding would turn into 2.
    loader->Counter = [&calls] { return calls++ == 0 ? qint64(0) : qint64(1999900); };
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_EQ(loader->ExecutionTime(), 1);
}

// --- the segment loader ------------------------------------------------

class SegmentLoaders : public Loaders {
protected:
    std::unique_ptr<TQelLoadSegmentThread> Segment(const QString &ASql, int AMaxRow)
    {
        auto loader = std::make_unique<TQelLoadSegmentThread>();
        loader->Segment = &FGrid;
        loader->SQL = ASql;
        loader->QelConName = "default";
        loader->MaxRow = AMaxRow;
        // The loader resolves $VAR texts and runs the ready command here; the tests set and read
        // the variables involved.
        loader->Inter = FQsl.Root.get();
        return loader;
    }
    QslRoot FQsl;
};
QEL_ON_EVERY_BACKEND(SegmentLoaders);

TEST_P(SegmentLoaders, MaxRowCapsTheRowsAndZeroStillLoadsOne)
{
    FGrid.AddColumn("id", dqSQL);
    // The table has 5 records: a limit of 3 gives 3 rows, 0 still gives 1, and 99 gives all 5.
    for (const auto &[maxRow, rows] : {std::pair{3, 3}, std::pair{0, 1}, std::pair{99, 5}}) {
        // The segment loader adds rows to the grid, so those of the previous case have to go
        // first.
        FGrid.Rows.clear();
        auto loader = Segment("select id from item order by seq", maxRow);
        ASSERT_TRUE(loader->Init());
        Run(*loader);
        EXPECT_EQ(FGrid.DataRowCount(), rows) << maxRow;
    }
}

TEST_P(SegmentLoaders, CellsTakeTypeTextHintReadOnlyNullValueAndKey)
{
    FGrid.DataKeys = QStringList({"id"});
    FGrid.AddColumn("id", dqSQL);
    TQelLoaderColumn &day = FGrid.AddColumn("day", dqSQL);
    day.CellType = ctDateMin;
    // When the loaded text is empty, the cell takes the null value and is marked as inserted and
    // changed, and its row as inserted.
    day.CellNullValueAction = nvInsertChange;
    day.CellNullValue = "$VAR(leer)";
    TQelLoaderColumn &name = FGrid.AddColumn("name", dqSQL);
    // The result has no field of this name, so the text itself is used as the hint.
    name.CellHintFieldName = "nohint";
    name.CellReadOnlyFieldName = "ro";
    // The two dqTable columns take nothing from the record: one gets its text from z in LineP,
    // with the variable resolved, the other passes on its command.
    FGrid.AddColumn("", dqTable).LineP = "z=\"$VAR(fix)\"";
    FGrid.AddColumn("", dqTable).CellCommand = "=1+1";
    auto loader = Segment("select id, day, name, case when seq = 1 then '' else 'N' end as ro "
                          "from item where seq <= 2 order by seq",
                          10);
    // The variables must exist before the run, which resolves them while it builds the cells.
    ASSERT_EQ(FQsl.run("#setvar n=leer z=LEER\n#setvar n=fix z=FIX"), "");
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    ASSERT_EQ(FGrid.DataRowCount(), 2);
    EXPECT_EQ(FGrid.Text(0, 1), "05.03.2024 13:05");
    EXPECT_EQ(FGrid.Cell(0, 1).Type, ctDateMin);
    EXPECT_EQ(FGrid.Text(1, 1), "LEER"); // day 0 is below 1: empty, then the null value
    EXPECT_TRUE(FGrid.Cell(1, 1).HasChanged);
    EXPECT_TRUE(FGrid.Cell(1, 1).Inserted);
    EXPECT_TRUE(FGrid.Row(1).RowInserted);
    EXPECT_FALSE(FGrid.Row(0).RowInserted);
    EXPECT_EQ(FGrid.Cell(0, 2).Hint, "nohint");
    EXPECT_TRUE(FGrid.Cell(0, 2).ReadOnly);  // an empty value reads as true
    EXPECT_FALSE(FGrid.Cell(1, 2).ReadOnly); // N
    EXPECT_EQ(FGrid.Text(0, 3), "FIX");
    EXPECT_EQ(FGrid.Cell(0, 4).Command, "=1+1");
    // The second row's key value comes from the field listed in DataKeys, here id.
    EXPECT_EQ(FGrid.Row(1).DataKeyValue, "B");
    EXPECT_EQ(FGrid.Events, QStringList({"recalc", "resize"})); // the header stays
}

TEST_P(SegmentLoaders, MissingFieldEndsTheReadingWithTheErrorBox)
{
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("nosuch", dqSQL);
    auto loader = Segment("select id from item order by seq", 10);
    // An empty caption is not the same as none: it is written to the header, as the event
    // "header:" shows, while a loader without a caption leaves the header alone.
    loader->ReadyCaption = "";
    loader->ReadyCommand = "#setvar n=ready z=1";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    // The first row already exists when its second cell misses the field. Reading stops there, but
    // the end step with recalculation, caption and ready command still runs.
    EXPECT_EQ(FGrid.DataRowCount(), 1);
    ASSERT_EQ(FShell.Notices.size(), 1);
    EXPECT_EQ(FShell.Notices.at(0),
              QelDataMsg::ThreadError + "\tError: #grd_data / #xgrd_data, f \"nosuch\" not found");
    EXPECT_EQ(FGrid.Events, QStringList({"recalc", "resize", "header:"}));
    EXPECT_EQ(FQsl.Root->GetVariable("ready"), "1");
}

TEST_P(SegmentLoaders, QueryThatDoesNotOpenEndsWithoutEndStep)
{
    FGrid.AddColumn("id", dqSQL);
    auto loader = Segment("select id from no_such_table", 10);
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    EXPECT_TRUE(FShell.Notices.isEmpty());
    // Here the query itself fails, so there is neither a notice nor any step of the end, in
    // contrast to a field missing in an open result.
    EXPECT_TRUE(FGrid.Events.isEmpty());
}

// --- large loads, stops, the pool ----------------------------------------

TEST_P(Loaders, LargeBulkAndSegmentLoadsFillEveryRowOnceInOrder)
{
    const int count = 100000;
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("name");
    for (int i = 1; i <= count; ++i)
        FGrid.AddRow({QString::number(i)});
    auto bulk = Loader(TType::ttGridBulk, Series(count));
    bulk->KeyName = "id";
    ASSERT_TRUE(bulk->Init());
    // The loader is started without Wait, so that the view is filled only through the portions
    // that this thread drains.
    bulk->Start();
    DrainIrregularly(*bulk);
    EXPECT_EQ(FGrid.Events, QStringList({"repaint"}));
    for (int i = 0; i < count; ++i) {
        // Exactly one write per cell shows that no record was lost or delivered twice across the
        // portions.
        ASSERT_EQ(FGrid.Row(i).TextWrites, 1) << i;
        ASSERT_EQ(FGrid.Text(i, 1), "v" + QString::number(i + 1)) << i;
    }

    MemoryLoaderGrid segment;
    segment.AddColumn("id", dqSQL);
    auto loader = std::make_unique<TQelLoadSegmentThread>();
    loader->Segment = &segment;
    loader->SQL = Series(count);
    loader->QelConName = "default";
    // The limit equals the number of records, so it must not cut off the last one.
    loader->MaxRow = count;
    ASSERT_TRUE(loader->Init());
    loader->Start();
    DrainIrregularly(*loader);
    ASSERT_EQ(segment.DataRowCount(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(segment.Text(i, 0), QString::number(i + 1)) << i;
    EXPECT_EQ(segment.Events, QStringList({"recalc", "resize"}));
}

TEST_P(Loaders, StopDuringALongStatementReturnsAndGivesTheSlotBack)
{
    FGrid.AddColumn("id");
    FGrid.AddRow({"A"});
    auto loader = Loader(TType::ttGridBulk, Sleep());
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    loader->Start();
    QThread::msleep(100); // let the statement begin
    QElapsedTimer timer;
    timer.start();
    // The stop is timed from here: the statement would take up to an hour, so staying below 10
    // seconds means that it was interrupted.
    loader->RequestStop();
    loader->Wait();
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_TRUE(loader->Ended());
    // A stopped run does not repaint the grid.
    EXPECT_TRUE(FGrid.Events.isEmpty());
    auto next = Loader(TType::ttGridBulk, "select id, name from item");
    next->KeyName = "id";
    ASSERT_TRUE(next->Init());
    // Slot 0 again, so the stopped loader returned it, and the run that follows shows that its
    // connection still works.
    EXPECT_EQ(next->ConPoolIx(), 0);
    Run(*next);
    EXPECT_EQ(FGrid.Text(0, 0), "A");
}

TEST_P(Loaders, PageClosedDuringALoadIsNotTouchedAgain)
{
    const int count = 2000;
    FGrid.AddColumn("id", dqSQL);
    FGrid.AddColumn("name");
    for (int i = 1; i <= count; ++i)
        FGrid.AddRow({QString::number(i)});
    auto loader = Loader(TType::ttGridBulk, Series(count));
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    bool completed = false;
    // The owner takes over the loader and this plain pointer is only borrowed; it is not used
    // after TerminateThreads.
    TQelLoader *running = FOwner->Start(std::move(loader), [&](TQelLoader &) { completed = true; });
    // Takes single items until the first row is written, so that the page closes in the middle of
    // the load with records still to come.
    while (FGrid.Row(0).TextWrites == 0)
        running->Drain(1);
    FOwner->TerminateThreads(); // the page closes
    FGrid.Closed = true;
    EXPECT_TRUE(completed);
    // Delivers what is still queued for this thread. A late write would now reach the closed grid
    // and be counted as a touch.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(FOwner->Count(), 0);
    EXPECT_EQ(FGrid.TouchesAfterClose, 0);
    EXPECT_TRUE(FGrid.Events.isEmpty());
    // Opened again only because the next loader uses the same grid to show that slot 0 is free.
    FGrid.Closed = false;
    auto next = Loader(TType::ttGridBulk, "select id from item");
    next->KeyName = "id";
    ASSERT_TRUE(next->Init());
    EXPECT_EQ(next->ConPoolIx(), 0);
}

TEST_P(Loaders, RowRemovedMeanwhileIsSkipped)
{
    FGrid.AddColumn("id");
    FGrid.AddColumn("name");
    FGrid.AddRow({"A"});
    FGrid.AddRow({"B"});
    auto loader = Loader(TType::ttGrid, "select name from item where id = :id");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    // Init has already noted both rows. The removal moves B to index 0, so a loader that went by
    // index would put the name into the wrong row.
    FGrid.RemoveRow(0);
    Run(*loader);
    EXPECT_EQ(FGrid.DataRowCount(), 1);
    EXPECT_EQ(FGrid.Text(0, 1), "Birne");
}

TEST_P(Loaders, ConcurrentLoadersGetSlotsInIndexOrder)
{
    FGrid.AddColumn("id");
    FGrid.AddColumn("name");
    FGrid.AddRow({"A"});
    auto first = Loader(TType::ttGrid, "select name from item where id = :id");
    auto second = Loader(TType::ttGrid, "select name from item where id = :id");
    first->KeyName = second->KeyName = "id";
    // Both loaders are initialised before either starts. The slot is taken in Init, so the second
    // one has to get index 1.
    ASSERT_TRUE(first->Init());
    ASSERT_TRUE(second->Init());
    EXPECT_EQ(first->ConPoolIx(), 0);
    EXPECT_EQ(second->ConPoolIx(), 1);
    first->Start();
    second->Start();
    first->Wait();
    second->Wait();
    EXPECT_EQ(FGrid.Text(0, 1), "Apfel");
    // Only PostgreSQL is asked, because the count reads its view pg_stat_activity.
    const int backends = GetParam() == Backend::Postgres ? Backends() : 0;
    auto third = Loader(TType::ttGrid, "select name from item where id = :id");
    third->KeyName = "id";
    ASSERT_TRUE(third->Init());
    EXPECT_EQ(third->ConPoolIx(), 0);
    Run(*third);
    // The pool keeps its two slots after the loaders are done, and the third loader takes a free
    // one instead of adding another. The unchanged number of backends confirms that no new
    // connection was opened.
    EXPECT_EQ(FDm->GetQelDbCon("default")->ThreadPool()->Count(), 2);
    if (GetParam() == Backend::Postgres) {
        EXPECT_EQ(Backends(), backends);
    }
}

class PoolFailures : public Loaders {};
QEL_ON_BACKENDS(PoolFailures, Backend::Postgres);

TEST_P(PoolFailures, UnreachableServerGivesOneMessage)
{
    // Changes a copy of the settings, so the fixture's own connection data stays as it is.
    auto settings = std::make_shared<TQelConnectSettings>(*Settings());
    settings->Server = "127.0.0.1:1";
    TQelThreadPool pool(
        settings, [](const QString &AStored) { return QelDecrypt(AStored); }, "postgres");
    EXPECT_EQ(pool.AcquireThreadCon(), nullptr);
    // Delivers the events posted to this thread before the error box is checked; no event loop
    // runs in the test to do so.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(FShell.Errors.size(), 1);
    EXPECT_TRUE(FShell.Errors.at(0).startsWith(QelDataMsg::ErrorConnecting + "testdb\r\n"))
        << FShell.Errors.at(0).toStdString();
    // The failed slot keeps its index and is never lent.
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_FALSE(pool.GetThreadCon(0)->Connected());
    // An index outside the pool gives a null pointer instead of adding a slot.
    EXPECT_EQ(pool.GetThreadCon(1), nullptr);
    EXPECT_EQ(pool.GetThreadCon(-1), nullptr);
}

class KilledSlot : public Loaders {};
// The test needs connection_id() and KILL CONNECTION, so it runs on MariaDB only.
QEL_ON_BACKENDS(KilledSlot, Backend::MariaDb);

TEST_P(KilledSlot, ConnectionKilledByTheServerWorksAtItsNextLend)
{
    FGrid.AddColumn("id");
    FGrid.AddColumn("cid");
    FGrid.AddRow({"A"});
    // The server's number of the connection is loaded as an ordinary field, which tells the test
    // which connection served the slot.
    auto loader = Loader(TType::ttGrid, "select connection_id() as cid from item where id = :id");
    loader->KeyName = "id";
    ASSERT_TRUE(loader->Init());
    Run(*loader);
    const QString id = FGrid.Text(0, 1);
    ASSERT_FALSE(id.isEmpty());
    // Sent over another connection while the slot lies idle, so the pool is not told about the
    // loss.
    Exec({"KILL CONNECTION " + id});
    // Cleared, so that the old number cannot pass for a result of the second run.
    FGrid.Cell(0, 1).Text.clear();
    auto again = Loader(TType::ttGrid, "select connection_id() as cid from item where id = :id");
    again->KeyName = "id";
    ASSERT_TRUE(again->Init());
    EXPECT_EQ(again->ConPoolIx(), 0);
    Run(*again);
    EXPECT_FALSE(FGrid.Text(0, 1).isEmpty());
    // The same slot with a different number: it was connected anew when lent again, and the empty
    // log shows that this happened without a warning.
    EXPECT_NE(FGrid.Text(0, 1), id);
    EXPECT_TRUE(FShell.Log.isEmpty()) << FShell.Log.join('\n').toStdString();
}

} // namespace
