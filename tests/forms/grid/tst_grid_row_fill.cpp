// The row fill and the join fill on the real grid model, from records of a
// SQLite database: cell texts by cell type, missing fields, read-only and
// hint fields, null values, fixed texts and commands, live-lookup lists,
// row keys and cross indexes; the join's groups, sums and lists.
#include "uGridDataSupport.h"

#include "uQelComboHelper.h"
#include "uQelError.h"
#include "uQelFrmGridRowFill.h"
#include "uQelPageSegment.h"
#include "uQStringPrint.h"

using namespace qeltest;

namespace {

// Feeds records of SQLite queries straight into the row fill and the join fill, without a
// "#grd_data" line, and checks the cells, flags and row keys that result. A test adds a grid
// segment, sets up its columns in code and then calls FillRows or FillJoin, which turn an
// exception into its message so that "" stands for success. Columns and segment keys must be set
// before the fill, as it reads them for each row. The two GridRowFillRules tests at the end need
// no database and call the rules for sums and dates directly.
class GridRowFill : public GridDataTest {
protected:
    // Fills one row per record from row AFirstRow on; the error that ended
    // the fill, or "".
    QString FillRows(TQelPageSegment &ASegment, const QString &ASql, int AFirstRow = 0,
                     int AXGridIndex = -1)
    {
        const std::shared_ptr<TQelDataset> dataset = Open(ASql);
        // The record object is made once for the dataset and used for all its rows; the dataset
        // has to outlive it, which the shared pointer above ensures.
        TQelRowFillRecord record(*dataset);
        int row = AFirstRow;
        try {
            // An empty record set still gets one call, with false as the last argument to say that
            // no record stands behind the row. The loop below then ends at once, so the row is not
            // filled twice.
            if (dataset->IsEmpty())
                TQelFrmGridRowFill::FillGridRow(Frm(), ASegment, record, row, AXGridIndex, -1,
                                                false);
            // The row number is not raised here: FillGridRow moves it on itself, which is how five
            // records end up in five rows.
            for (dataset->First(); !dataset->Eof(); dataset->Next())
                TQelFrmGridRowFill::FillGridRow(Frm(), ASegment, record, row, AXGridIndex, -1,
                                                true);
        } catch (...) {
            // The message is read from the exception being handled, so the call has to stay inside
            // the handler.
            return QelCurrentErrorMessage();
        }
        return QString();
    }
    QString FillJoin(TQelPageSegment &ASegment, const QString &ASql, const QString &AKey)
    {
        const std::shared_ptr<TQelDataset> dataset = Open(ASql);
        int row = 0;
        try {
            // The join gets the whole dataset, not single records, because a row is complete only
            // when the key changes or the records end.
            TQelFrmGridRowFill::FillJoinRows(Frm(), ASegment, *dataset, AKey, row);
        } catch (...) {
            return QelCurrentErrorMessage();
        }
        return QString();
    }
};
QEL_ON_BACKENDS(GridRowFill, Backend::Sqlite);

// One stamp field is shown as minutes, as seconds and as a plain date cell, and once more as text
// through a cast. The five records are an ordinary value, a null, a time before the first valid
// day, a text that is no date, and a date without a time.
TEST_P(GridRowFill, CellTextsFollowTheCellType)
{
    Exec({"create table item (id varchar(4), stamp datetime, cents integer, pos integer)",
          "insert into item values ('A', '2024-03-01 13:05:09', 1234, 1)",
          "insert into item values ('B', NULL, NULL, 2)",
          "insert into item values ('C', '1899-12-30 12:00:00', -5, 3)",
          "insert into item values ('D', 'kein Datum', 7, 4)",
          "insert into item values ('E', '2024-03-01', 100, 5)"});
    TQelPageSegment &segment = AddGridSegment();
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "id");
    DataColumn(grid, "stamp", ctDateMin);
    DataColumn(grid, "stamp", ctDateSek);
    DataColumn(grid, "cents", ctCurrInt);
    DataColumn(grid, "stamp", ctDate);
    DataColumn(grid, "iso", ctDateMin);
    ASSERT_EQ(FillRows(segment, "select id, stamp, cents, cast(stamp as varchar(30)) as iso "
                                "from item order by pos"),
              "");
    // Minutes and seconds cells stay empty for C, whose 30.12.1899 lies before the first valid
    // day, and for D, which is no date. The plain date cell cuts nothing and hides nothing: it
    // shows C with its time and D as it stands.
    const struct {
        const char *id, *minutes, *seconds, *cents, *text, *iso;
    } rows[] = {
        {"A", "01.03.2024 13:05", "01.03.2024 13:05:09", "12,34", "01.03.2024 13:05:09",
         "01.03.2024 13:05"},
        {"B", "", "", "", "", ""},
        {"C", "", "", "-0,05", "30.12.1899 12:00:00", ""},
        {"D", "", "", "0,07", "kein Datum", ""},
        {"E", "01.03.2024 00:00", "01.03.2024 00:00:00", "1,00", "01.03.2024", "01.03.2024 00:00"},
    };
    ASSERT_EQ(grid.RowCount(rtData), 5);
    for (int r = 0; r < 5; ++r) {
        const auto &row = rows[r];
        EXPECT_EQ(Text(grid, 0, r), row.id);
        EXPECT_EQ(Text(grid, 1, r), row.minutes) << row.id;
        EXPECT_EQ(Text(grid, 2, r), row.seconds) << row.id;
        EXPECT_EQ(Text(grid, 3, r), row.cents) << row.id;
        EXPECT_EQ(Text(grid, 4, r), row.text) << row.id;
        EXPECT_EQ(Text(grid, 5, r), row.iso) << row.id;
    }
    // The cells take over the type of their column, which later formatting and saving can go by.
    EXPECT_EQ(grid.Cells(rtData, 3, 0)->CellType(), ctCurrInt);
    EXPECT_EQ(grid.Cells(rtData, 1, 0)->CellType(), ctDateMin);
}

// The same record set without "gone" is filled twice, first from row 1 and then from row 0. Only
// the row number differs, and it alone decides between passing over the cell and failing.
TEST_P(GridRowFill, AMissingFieldFailsOnRowZeroOnly)
{
    TQelPageSegment &segment = AddGridSegment();
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "id");
    DataColumn(grid, "gone");
    // A text put there beforehand shows that the fill leaves the cell of a missing field alone
    // instead of emptying it.
    grid.Cells(rtData, 1, 1)->SetText("kept");
    EXPECT_EQ(FillRows(segment, "select 'B' as id", 1), "");
    EXPECT_EQ(Text(grid, 0, 1), "B");
    EXPECT_EQ(Text(grid, 1, 1), "kept");
    EXPECT_EQ(FillRows(segment, "select 'A' as id", 0),
              "Error: #grd_data / #xgrd_data, f \"gone\" not found");
    EXPECT_EQ(Text(grid, 0, 0), "A"); // the cells before the missing one are filled
    // The log entry carries its kind and a tab in front, and lacks the "Error: " that the message
    // has.
    EXPECT_EQ(Log.last(), "E\t#grd_data / #xgrd_data, f \"gone\" not found");
}

// The lock is the cautious choice: a null or empty value locks just as "Y" and "ja" do, and of the
// values tried here "N" and "0" leave the cell open.
TEST_P(GridRowFill, AReadOnlyFieldLocksOnEmptyAndTrueValues)
{
    TQelPageSegment &segment = AddGridSegment();
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "id").CellReadOnlyFieldName = "lck";
    // A column whose read-only field is not in the record set stays open, in contrast to one whose
    // field is there but empty.
    DataColumn(grid, "id").CellReadOnlyFieldName = "nolck"; // the record set lacks it
    ASSERT_EQ(FillRows(segment, "select 'A' as id, NULL as lck union all select 'B', 'N' "
                                "union all select 'C', 'Y' union all select 'D', 'ja' "
                                "union all select 'E', '' union all select 'F', '0'"),
              "");
    const bool locked[] = {true, false, true, true, true, false};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(grid.Cells(rtData, 0, r)->OwnReadOnly(), locked[r])
            << Text(grid, 0, r).toStdString();
        EXPECT_FALSE(grid.Cells(rtData, 1, r)->OwnReadOnly());
    }
    // The row of an empty record set has empty fields: its cells are locked.
    TQelPageSegment &empty = AddGridSegment();
    TQelSimpleGrid &emptyGrid = GridOf(empty);
    DataColumn(emptyGrid, "id").CellReadOnlyFieldName = "lck";
    DataColumn(emptyGrid, "id");
    // The select list says 'N', which would leave the cell open, but no record is returned. The
    // field is therefore read as empty, and the cell is locked.
    ASSERT_EQ(FillRows(empty, "select 'A' as id, 'N' as lck where 1 = 0"), "");
    ASSERT_EQ(emptyGrid.RowCount(rtData), 1);
    EXPECT_EQ(Text(emptyGrid, 0, 0), "");
    EXPECT_TRUE(emptyGrid.Cells(rtData, 0, 0)->OwnReadOnly());
    EXPECT_FALSE(emptyGrid.Cells(rtData, 1, 0)->OwnReadOnly());
}

// The value for nulls is given as "$VAL(1)" and replaced when the cell is filled, so the texts
// below read "fixed". The action then decides which marks the cell and its row get besides the
// text.
TEST_P(GridRowFill, NullValuesSetTextsAndFlags)
{
    ASSERT_TRUE(Run({"#val_set n=1 z=fixed"})) << Error.toStdString();
    const struct {
        TQelNullValueAction action;
        const char *field, *text;
        bool rowInserted, inserted, changed;
    } cases[] = {
        {nvNone, "v", "", false, false, false},
        {nvValue, "v", "fixed", false, false, false},
        {nvInsert, "v", "fixed", true, true, false},
        {nvInsertChange, "v", "fixed", true, true, true},
        {nvChange, "v", "fixed", false, false, true},
        {nvInsertChange, "w", "set", false, false, false}, // a value needs none
    };
    // Each case gets its own segment, so marks set by one action cannot show up in the next.
    for (const auto &c : cases) {
        TQelPageSegment &segment = AddGridSegment();
        TQelSimpleGrid &grid = GridOf(segment);
        DataColumn(grid, c.field).SetNullValue(c.action, "$VAL(1)");
        ASSERT_EQ(FillRows(segment, "select NULL as v, 'set' as w"), "");
        const TQelSgCell &cell = *grid.Cells(rtData, 0, 0);
        EXPECT_EQ(cell.Text(), c.text) << c.action << c.field;
        EXPECT_EQ(grid.Rows(rtData, 0)->RowInserted, c.rowInserted) << c.action << c.field;
        EXPECT_EQ(cell.Inserted(), c.inserted) << c.action << c.field;
        EXPECT_EQ(cell.HasChanged(), c.changed) << c.action << c.field;
        // The row reports a change exactly when its cell does; an insert mark alone does not make
        // it changed.
        EXPECT_EQ(grid.Rows(rtData, 0)->HasChanged(), c.changed) << c.action << c.field;
    }
}

// Columns that show no field get their text from the z parameter of their line, with script
// functions replaced, so "$VAL(1)" gives "fixed". The same characters coming from a field stay as
// they are, which keeps data from being run as script.
TEST_P(GridRowFill, OtherColumnsShowTheirTextOrCommand)
{
    ASSERT_TRUE(Run({"#val_set n=1 z=fixed"})) << Error.toStdString();
    TQelPageSegment &segment = AddGridSegment();
    TQelSimpleGrid &grid = GridOf(segment);
    TQelSgColumn &fixed = *grid.Columns().Add();
    // Both indexes are set to -1 to match the values FillRows passes, so that the column counts as
    // an ordinary one and is filled.
    fixed.XGridIndex = fixed.XXGridIndex = -1;
    fixed.LineP = "c=Fixed z=$VAL(1)";
    TQelSgColumn &button = *grid.Columns().Add();
    button.XGridIndex = button.XXGridIndex = -1;
    button.SetCellType(ctButton);
    button.CellCommand = "#log z=pressed";
    button.LineP = "z=Go";
    TQelSgColumn &computed = *grid.Columns().Add();
    computed.XGridIndex = computed.XXGridIndex = -1;
    // With a command that starts with a function, the cell stays empty and keeps the command
    // unreplaced; the z text is not shown. The button above, by contrast, has both its text and
    // its command.
    computed.CellCommand = "$GVAL(row, a)";
    computed.LineP = "z=unused";
    TQelSgColumn &value = DataColumn(grid, "v");
    value.CellColorCommand = "RED";
    value.CellHintFieldName = "h";
    // This command works as a conversion and turns the carriage return and the line feed into one
    // blank each, so the hint reads "a  b" with two blanks.
    value.CellCommand = "no_crlf";
    // The record set has no field of this name, so the name itself is taken as the hint text.
    DataColumn(grid, "v").CellHintFieldName = "nohint";
    TQelSgColumn &notData = DataColumn(grid, "v");
    notData.CellDataQuelle = dqXML; // shows its fixed text, not the field
    notData.LineP = "z=xml";
    ASSERT_EQ(FillRows(segment, "select '$VAL(1)' as v, 'a' || char(13, 10) || 'b' as h"), "");
    EXPECT_EQ(Text(grid, 0, 0), "fixed");
    EXPECT_EQ(grid.Cells(rtData, 0, 0)->Command(), "");
    EXPECT_EQ(Text(grid, 1, 0), "Go");
    EXPECT_EQ(grid.Cells(rtData, 1, 0)->Command(), "#log z=pressed");
    EXPECT_EQ(Text(grid, 2, 0), "");
    EXPECT_EQ(grid.Cells(rtData, 2, 0)->Command(), "$GVAL(row, a)");
    // Field texts are never replaced.
    EXPECT_EQ(Text(grid, 3, 0), "$VAL(1)");
    EXPECT_EQ(grid.Cells(rtData, 3, 0)->CellColorCommand(), "RED");
    EXPECT_EQ(grid.Cells(rtData, 3, 0)->Hint(), "a  b"); // through the column's conversion
    EXPECT_EQ(grid.Cells(rtData, 4, 0)->Hint(), "nohint");
    EXPECT_EQ(Text(grid, 5, 0), "xml");
}

TEST_P(GridRowFill, LiveLookupCellsGetListsOfTheirOwn)
{
    // The column merely points to this list, so it has to live until the fill is done.
    TQelComboHelper columnList;
    columnList.Command = "#grd_lookuplivefill";
    TQelPageSegment &segment = AddGridSegment();
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "v", ctLookupLive).CellLookupHelper = &columnList;
    const int before = Frm().GridObjectCount();
    ASSERT_EQ(FillRows(segment, "select 'k1' as v union all select 'k2'"), "");
    // Two records with one lookup column make two new objects, which the form counts as its own.
    // The column's list is not among them.
    EXPECT_EQ(Frm().GridObjectCount(), before + 2);
    TQelComboHelper *first = grid.Cells(rtData, 0, 0)->LookupHelper();
    TQelComboHelper *second = grid.Cells(rtData, 0, 1)->LookupHelper();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, &columnList);
    EXPECT_EQ(first->Command, "#grd_lookuplivefill");
    EXPECT_FALSE(first->FirstLeer());
}

// A segment can hold keys for several tables, and CellDataQIndex says which of them a column
// belongs to. Both key columns write to the same row value, so their order matters.
TEST_P(GridRowFill, RowKeysAndCrossIndexes)
{
    TQelPageSegment &segment = AddGridSegment();
    segment.SetDataKey(0, "id");
    segment.SetDataKey(1, "other_id");
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "id");
    DataColumn(grid, "other_id").CellDataQIndex = 1;
    // A column with a cross index is filled only by a call with that same index. The first fill
    // passes -1 and leaves it empty, and the second passes 1 and writes "x". The column marked
    // IsMapSpecCol stays empty even then.
    DataColumn(grid, "v").XGridIndex = 1;
    DataColumn(grid, "v").IsMapSpecCol = true;
    const QString sql = "select 'K7' as id, 'O9' as other_id, 'x' as v";
    ASSERT_EQ(FillRows(segment, sql, 0, -1), "");
    EXPECT_EQ(grid.Rows(rtData, 0)->DataKeyValue, "O9"); // the last key column wins
    EXPECT_EQ(Text(grid, 2, 0), "");
    // Starting at row 1 keeps the result of the first fill in row 0, so the two can be told apart.
    ASSERT_EQ(FillRows(segment, sql, 1, 1), "");
    EXPECT_EQ(Text(grid, 2, 1), "x");
    EXPECT_EQ(Text(grid, 3, 1), "");
}

// The records arrive ordered by pos, and a new row begins when the key changes from one filled
// value to another. With the keys "", A, A, B, B that makes two rows.
TEST_P(GridRowFill, JoinMakesOneRowPerKeyGroup)
{
    Exec({"create table parts (pos integer, k varchar(4), v varchar(8), s varchar(8), "
          "h varchar(8), lck varchar(2))",
          "insert into parts values (1, '', 'pre', '0', 'h0', 'N')",
          "insert into parts values (2, 'A', 'b', '1,50', 'h2', 'N')",
          "insert into parts values (3, 'A', 'a', '2,50', 'h1', 'N')",
          "insert into parts values (4, 'B', 'c', 'x~1', 'h3', 'Y')",
          "insert into parts values (5, 'B', 'c', '3', 'h3', 'N')"});
    TQelPageSegment &segment = AddGridSegment();
    segment.SetDataKey(0, "k");
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "k");
    TQelSgColumn &v = DataColumn(grid, "v");
    v.CellHintFieldName = "h";
    v.CellReadOnlyFieldName = "lck";
    TQelSgColumn &s = DataColumn(grid, "s", ctCurr);
    s.JoinType = jtSum;
    s.CellColorCommand = "GREEN";
    ASSERT_EQ(FillJoin(segment, "select * from parts order by pos", "k"), "");
    ASSERT_EQ(grid.RowCount(rtData), 2);
    // The record with the empty key joined the first group.
    EXPECT_EQ(Text(grid, 0, 0), ", A");
    // Texts are sorted and listed once each: b, a and pre become "a, b, pre", and the two c of
    // group B become one. The sum takes all values instead, 0 + 1,50 + 2,50 = 4.
    EXPECT_EQ(Text(grid, 1, 0), "a, b, pre");
    EXPECT_EQ(Text(grid, 2, 0), "4");
    // Hints are collected in the same sorted way, but with a line break between them.
    EXPECT_EQ(grid.Cells(rtData, 1, 0)->Hint(), "h0\nh1\nh2");
    EXPECT_FALSE(grid.Cells(rtData, 1, 0)->OwnReadOnly());
    EXPECT_EQ(Text(grid, 0, 1), "B");
    EXPECT_EQ(Text(grid, 1, 1), "c");
    EXPECT_EQ(Text(grid, 2, 1), "3");
    // The group has the values Y and N in lck and is locked, so the later N does not open the cell
    // again.
    EXPECT_TRUE(grid.Cells(rtData, 1, 1)->OwnReadOnly());
    EXPECT_EQ(grid.Cells(rtData, 2, 1)->CellType(), ctCurr);
    EXPECT_EQ(grid.Cells(rtData, 2, 1)->CellColorCommand(), "GREEN");
    // A joined key text is no key.
    EXPECT_EQ(grid.Rows(rtData, 0)->DataKeyValue, "");
    // The column gathers a group's values in this list during the fill. It must be empty at the
    // end, or the next join would begin with old values.
    EXPECT_TRUE(s.JoinList.isEmpty());
}

// The key field is looked up before the columns: with "nokey" the message names the key, although
// the column "gone" is missing too. An empty record set ends the fill before either is looked for.
TEST_P(GridRowFill, JoinFieldErrors)
{
    TQelPageSegment &segment = AddGridSegment();
    TQelSimpleGrid &grid = GridOf(segment);
    DataColumn(grid, "gone");
    EXPECT_EQ(FillJoin(segment, "select 'A' as k", "k"), "Error: #grddata, f \"gone\" not found");
    EXPECT_EQ(FillJoin(segment, "select 'A' as k", "nokey"), "Field 'nokey' not found");
    EXPECT_EQ(FillJoin(segment, "select 'A' as k where 1 = 0", "nokey"), "");
    // None of the three calls leaves a row behind, not even the first, which failed while a group
    // was being joined.
    EXPECT_EQ(grid.RowCount(rtData), 0);
}

// The sum is rounded to a whole number at the end, and an exact half goes to the even neighbour:
// 0,5 gives 0, while 1,5 and 2,5 both give 2. Just above the half, 2,5001 gives 3.
TEST(GridRowFillRules, JoinSumRoundsHalvesToEven)
{
    const struct {
        QStringList values;
        const char *sum;
    } cases[] = {
        {{}, "0"},           {{"1,50", "2,50"}, "4"},
        {{"x~1", "3"}, "3"}, {{"0,5"}, "0"},
        {{"1,5"}, "2"},      {{"2,5"}, "2"},
        {{"-1,5"}, "-2"},    {{"-2,5"}, "-2"},
        {{"2,5001"}, "3"},   {{"1,2~note", "0,3", "kein"}, "2"},
        {{"1.5"}, "0"}, // a decimal point makes no amount
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQelFrmGridRowFill::JoinSum(c.values), c.sum) << c.values.join('|').toStdString();
}

// The first day shown is 31.12.1899 at midnight. One second earlier gives an empty text, as does a
// date-time that was never set, so neither appears in a cell as a real date.
TEST(GridRowFillRules, DateCellsStartAtDayOne)
{
    const QDateTime dayOne(QDate(1899, 12, 31), QTime(0, 0));
    EXPECT_EQ(TQelFrmGridRowFill::DateCellText(dayOne, ctDateMin), "31.12.1899 00:00");
    EXPECT_EQ(TQelFrmGridRowFill::DateCellText(dayOne.addSecs(-1), ctDateSek), "");
    EXPECT_EQ(TQelFrmGridRowFill::DateCellText(QDateTime(), ctDateMin), "");
    EXPECT_EQ(
        TQelFrmGridRowFill::DateCellText(QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9)), ctDateSek),
        "29.02.2024 07:08:09");
}

} // namespace
