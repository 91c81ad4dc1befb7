// Tests of the page engine's grid and tree filled by the background
// loaders from a real database: rows found again by their handles while
// the grid's rows change, the cells' own setters (the radio rule), the
// structured grid's cells with their own fields, the segment loader's rows
// and the tree's captions.
#include "uQelLoadDataThread.h"
#include "uQelLoadSegmentThread.h"
#include "uQelLoaderGridView.h"
#include "uQelLoaderTreeView.h"
#include "uQelSimpleGrid.h"
#include "uQelTree.h"
#include "uScratchDbTest.h"

using namespace qeltest;
using TType = TQelLoadDataThreadType;

namespace {

class LoaderViews : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table item (id varchar(20), name varchar(40), main varchar(1))",
              "insert into item values ('A', 'Apfel', 'J')",
              "insert into item values ('B', 'Birne', 'N')",
              "insert into item values ('C', 'Quitte', 'J')"});
        QelShellServices().SetLoginValues(1, "anna", QString());
        FDm = NewDataMain(WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb")));
        FDm->InitWithoutLogin();
        FGrid.Columns().AddColumn("id", "Id", "", false, true, 10, 0)->CellDataQuelle = dqSQL;
        FGrid.Columns().AddColumn("name", "Name", "", false, true, 10, 0)->CellDataQuelle =
            dqThread;
        TQelSgColumn *main = FGrid.Columns().AddColumn("main", "Main", "", false, true, 10, 0);
        main->CellDataQuelle = dqThread;
        main->SetCellType(ctRadio);
    }
    QString Text(int ARow, int ACol) { return FGrid.DataCells(ACol, ARow)->Text(); }
    void Run(TQelLoader &ALoader)
    {
        ALoader.Start();
        ALoader.Wait();
    }
    // A per-key loader of an item's name and main flag, keyed by "id".
    static void SetUpItemLoader(TQelLoadDataThread &ALoader, TQelLoaderGridView &AView)
    {
        ALoader.ThreadType = TType::ttGrid;
        ALoader.Segment = &AView;
        ALoader.SQL = "select name, main from item where id = :id";
        ALoader.QelConName = "default";
        ALoader.KeyName = "id";
    }

    TQelSimpleGrid FGrid{TQelPageParents{}};
    TQelLoaderGridView FView{FGrid};
};
QEL_ON_BACKENDS(LoaderViews, Backend::Sqlite, Backend::Postgres);

TEST_P(LoaderViews, RowsAreFoundAgainAfterTheGridChanged)
{
    for (const char *key : {"A", "B", "C"})
        FGrid.DataCells(0, FGrid.RowCount(rtData))->SetText(key);
    int repaints = 0;
    FView.OnRepaint = [&repaints] { ++repaints; };
    TQelLoadDataThread loader;
    SetUpItemLoader(loader, FView);
    ASSERT_TRUE(loader.Init());
    FGrid.DeleteRow(1);                             // B leaves
    FGrid.InsertRow(0)->GetCell(0)->SetText("new"); // every index moves
    Run(loader);
    ASSERT_EQ(FGrid.RowCount(rtData), 3);
    EXPECT_EQ(Text(0, 1), "");
    EXPECT_EQ(Text(1, 1), "Apfel");
    EXPECT_EQ(Text(2, 1), "Quitte");
    // The radio column: a true value sets the column to "N" first.
    EXPECT_EQ(Text(1, 2), "N");
    EXPECT_EQ(Text(2, 2), "J");
    EXPECT_EQ(repaints, 1);
}

// Each record of a bulk fill finds the row of its key in whatever order the
// records come: the grid's, the other way round, after the grid changed
// under the load, and again in a second run on the same view; a key in two
// rows fills its first.
TEST_P(LoaderViews, BulkFillFindsTheRowOfEachRecordInAnyOrder)
{
    const int rows = 300; // several hand-overs
    for (const char *order : {"cast(id as integer)", "name desc"}) {
        SCOPED_TRACE(order);
        TQelSimpleGrid grid{TQelPageParents{}};
        TQelLoaderGridView view(grid);
        grid.Columns().AddColumn("id", "Id", "", false, true, 10, 0)->CellDataQuelle = dqSQL;
        grid.Columns().AddColumn("name", "Name", "", false, true, 10, 0)->CellDataQuelle = dqThread;
        for (int i = 0; i < rows; ++i)
            grid.DataCells(0, i)->SetText(QString::number(i + 1));
        grid.DataCells(0, rows)->SetText("50"); // its key again
        const auto init = [&](TQelLoadDataThread &ALoader, const QString &AName) {
            ALoader.ThreadType = TType::ttGridBulk;
            ALoader.Segment = &view;
            ALoader.SQL =
                "select id, " + AName + " as name from (" + Series(rows) + ") s order by " + order;
            ALoader.QelConName = "default";
            ALoader.KeyName = "id";
            EXPECT_TRUE(ALoader.Init());
        };
        {
            TQelLoadDataThread loader;
            init(loader, "name");
            grid.DeleteRow(99);                                // key 100 leaves
            grid.InsertRow(0)->GetCell(0)->SetText("unknown"); // every index moves
            Run(loader);
        }
        ASSERT_EQ(grid.RowCount(rtData), rows + 1);
        EXPECT_EQ(grid.DataCells(1, 0)->Text(), "");
        EXPECT_EQ(grid.DataCells(1, rows)->Text(), ""); // the second row of key 50
        for (int r = 1; r < rows; ++r) {
            const QString key = grid.DataCells(0, r)->Text();
            ASSERT_EQ(grid.DataCells(1, r)->Text(), "v" + key) << r;
        }
        EXPECT_TRUE(grid.DataCells(1, 1)->Text().isDetached()); // the grid's own copy
        TQelLoadDataThread again;
        init(again, "'w' || name");
        Run(again);
        EXPECT_EQ(grid.DataCells(1, 0)->Text(), "");
        EXPECT_EQ(grid.DataCells(1, rows)->Text(), "");
        for (int r = 1; r < rows; ++r) {
            const QString key = grid.DataCells(0, r)->Text();
            ASSERT_EQ(grid.DataCells(1, r)->Text(), "wv" + key) << r;
        }
    }
}

// An error in the middle of the records (SQLite's integer overflow at the
// 150th) ends the run unfinished, and every record read before it still
// fills its row, also those not yet handed over in a whole batch.
TEST_P(LoaderViews, BulkFillKeepsTheRecordsReadBeforeAnError)
{
    if (GetParam() != Backend::Sqlite)
        GTEST_SKIP() << "the other servers fail such a statement before its first record";
    for (int i = 0; i < 200; ++i)
        FGrid.DataCells(0, i)->SetText(QString::number(i + 1));
    TQelLoadDataThread loader;
    loader.ThreadType = TType::ttGridBulk;
    loader.Segment = &FView;
    loader.SQL = "with recursive c(n) as (select 1 union all select n + 1 from c where n < 200) "
                 "select cast(n as char(20)) as id, 'v' || n as name, "
                 "case when n = 150 then abs(-9223372036854775808) else 0 end as main from c";
    loader.QelConName = "default";
    loader.KeyName = "id";
    ASSERT_TRUE(loader.Init());
    Run(loader);
    EXPECT_FALSE(loader.Finished());
    for (int r = 0; r < 149; ++r)
        ASSERT_EQ(Text(r, 1), "v" + QString::number(r + 1)) << r;
    EXPECT_EQ(Text(149, 1), "");
}

TEST_P(LoaderViews, StructuredGridCellsUseTheirOwnFieldsAndSource)
{
    TQelSimpleGrid grid(TQelPageParents{}, stSGrid);
    TQelLoaderGridView view(grid);
    for (const char *field : {"c0", "c1"})
        grid.Columns().AddColumn(field, field, "", false, true, 10, 0);
    // The columns' settings would overwrite row 1 and give other hints.
    TQelSgColumn *column = grid.Columns().Items(1);
    column->CellDataQuelle = dqThread;
    column->CellHintFieldName = "id";
    const struct {
        const char *Key;
        const char *Text;
        TQelDataQuelle Quelle;
    } rows[] = {{"A", "", dqThread}, {"C", "keep", dqSQL}, {"B", "old", dqThread}};
    for (int r = 0; r < 3; ++r) {
        TQelSgCell *key = grid.DataCells(0, r);
        key->SetDataFieldName("id");
        key->SetText(rows[r].Key);
        TQelSgCell *name = grid.DataCells(1, r);
        name->SetDataFieldName("name");
        name->SetDataHintFieldName("main");
        name->SetDataQuelle(rows[r].Quelle);
        name->SetText(rows[r].Text);
    }
    TQelLoadDataThread loader;
    SetUpItemLoader(loader, view);
    ASSERT_TRUE(loader.Init());
    Run(loader);
    const char *expected[][2] = {{"Apfel", "J"}, {"keep", "J"}, {"Birne", "N"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid.DataCells(1, r)->Text(), expected[r][0]) << r;
        EXPECT_EQ(grid.DataCells(1, r)->Hint(), expected[r][1]) << r;
    }
}

TEST_P(LoaderViews, SegmentLoaderMakesTheGridsRows)
{
    TQelLoadSegmentThread loader;
    loader.Segment = &FView;
    loader.SQL = "select id, name, main from item order by id";
    loader.QelConName = "default";
    loader.MaxRow = 2;
    FGrid.Columns().Items(1)->CellDataQuelle = dqSQL;
    ASSERT_TRUE(loader.Init());
    Run(loader);
    ASSERT_EQ(FGrid.RowCount(rtData), 2);
    EXPECT_EQ(Text(0, 0), "A");
    EXPECT_EQ(Text(1, 1), "Birne");
    EXPECT_EQ(FGrid.DataCells(1, 1)->CellType(), ctText);
}

TEST_P(LoaderViews, TreeNodesTakeValuesAndCaptions)
{
    TQelTree tree;
    TQelTreeNode *parent = TQelTreeNode::CreateInsertItem(&tree, nullptr, "p");
    TQelTreeNode *child = TQelTreeNode::CreateInsertItem(&tree, parent, "c");
    for (auto [node, key] : {std::pair{parent, "A"}, std::pair{child, "C"}}) {
        node->Ini.WriteString("Data", "id", key);
        node->Ini.WriteString("Data", "name", "name");
        node->Ini.WriteString("Additional", "c1", "name");
        node->Ini.WriteString("Additional", "c2", "none");
    }
    TQelLoaderTreeView view(tree);
    TQelLoadDataThread loader;
    loader.ThreadType = TType::ttTree;
    loader.Tree = &view;
    loader.SQL = "select name from item where id = :id";
    loader.QelConName = "default";
    loader.KeyName = "id";
    Run(loader);
    EXPECT_TRUE(loader.Finished());
    EXPECT_EQ(parent->Text, "Apfel");
    EXPECT_EQ(child->Text, "Quitte");
    EXPECT_EQ(child->Ini.ReadString("DB", "name", ""), "Quitte");
}

} // namespace

TEST_P(LoaderViews, CellsKeepTextsOfTheirOwnNotTheStoresValues)
{
    for (const char *key : {"A", "B"})
        FGrid.DataCells(0, FGrid.RowCount(rtData))->SetText(key);
    TQelSimpleDataStore store; // the owner's: it keeps its values after the run
    TQelLoadDataThread loader;
    loader.ThreadType = TType::ttGridCache;
    loader.Segment = &FView;
    loader.SQL = "select id, name from item";
    loader.QelConName = "default";
    loader.DataStore = &store;
    loader.AddCacheFilterStatement("eq id id");
    ASSERT_TRUE(loader.Init());
    Run(loader);
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(Text(0, 1), "Apfel");
    EXPECT_EQ(Text(1, 1), "Birne");
    // A shared text would hold the worker's allocation as long as the grid.
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(FGrid.DataCells(1, r)->Text().isDetached()) << r;
}
