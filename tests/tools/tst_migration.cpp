// The migration window: the line comparison of code items, and code and
// data moved from one SQLite file to another through the step runner.
#include "uCodeToolsTest.h"
#include "uPlatformTables.h"
#include "uQelCodeDiff.h"
#include "uQelCrypt.h"
#include "foQelDmCompare.h"
#include "foQelMigration.h"
#include "uQelControls.h"
#include "uQelDataMigration.h"
#include "uQelDataset.h"
#include "uQelSimpleGridWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QLabel>
#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>
#include "uQelTextGrid.h"
#include <QTableWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<TQelDiffRow>;

// A row holds the source line number, the target line number and the text; numbers count from 1,
// and 0 means that the side has no such line. For a x y b against a b x y, the lines x and b
// differ after a. The target has x one line further on, the source has b only two lines further
// on, so the nearer hit wins: b becomes a target-only row, x and y are paired, and the source's
// own b follows alone.
TEST(CodeDiff, PairsLinesAsTheNearerSearchFinds)
{
    struct TCase {
        QStringList Source, Dest;
        Rows Expected;
    } cases[] = {
        {{"a", "b"}, {"a", "b"}, {{1, 1, "a"}, {2, 2, "b"}}},
        // both searches find c at distance 1: the tie goes to source first
        {{"a", "b", "c"}, {"a", "c"}, {{1, 1, "a"}, {2, 0, "b"}, {3, 2, "c"}}},
        {{"a", "x", "y", "b"},
         {"a", "b", "x", "y"},
         {{1, 1, "a"}, {0, 2, "b"}, {2, 3, "x"}, {3, 4, "y"}, {4, 0, "b"}}},
        {{}, {"p", "q"}, {{0, 1, "p"}, {0, 2, "q"}}},
        {{"p"}, {}, {{1, 0, "p"}}},
        {{"A", "b"}, {"a", "b"}, {{1, 0, "A"}, {0, 1, "a"}, {2, 2, "b"}}},
        {{"x", "y"}, {"z"}, {{1, 0, "x"}, {2, 0, "y"}, {0, 1, "z"}}},
        {{" a"}, {"a"}, {{1, 0, " a"}, {0, 1, "a"}}},
    };
    // Lines that find no partner are listed with the source side first, as x, y and then z show.
    // The comparison is exact: neither "A" and "a" nor " a" and "a" are paired.
    for (const TCase &c : cases)
        EXPECT_EQ(QelDiffCode(c.Source, c.Dest), c.Expected) << c.Source.join("|").toStdString();
}

TEST(CodeDiff, CodeTextsSplitIntoLines)
{
    // An empty text has no lines at all, rather than one empty line. A final line break adds no
    // line, an empty line in the middle is kept, and CR LF and LF split alike.
    EXPECT_EQ(QelCodeLines(""), QStringList());
    EXPECT_EQ(QelCodeLines("a\r\nb\r\n"), QStringList({"a", "b"}));
    EXPECT_EQ(QelCodeLines("a\n\nb"), QStringList({"a", "", "b"}));
}

// Guards against a comparison whose cost grows with the square of the length, using 10000 lines
// with changes spread over the whole text.
TEST(CodeDiff, LongItemWithScatteredChangesStaysNearLinear)
{
    QStringList source, dest;
    for (int i = 0; i < 10000; ++i) {
        source << QString("line %1").arg(i);
        dest << (i % 97 == 0 ? QString("changed %1").arg(i) : QString("line %1").arg(i));
    }
    QElapsedTimer timer;
    timer.start();
    const Rows rows = QelDiffCode(source, dest);
    // The limit is elapsed wall-clock time, so whatever else the machine is doing counts too.
    EXPECT_LT(timer.elapsed(), 2000);
    // From 0 to 9991 there are 104 multiples of 97. Each changed line takes two rows, one per
    // side, which adds 104 rows to the 10000.
    EXPECT_EQ(rows.size(), size_t(10000 + 104));
}

// Two SQLite files: the platform's (source) and a target with its own
// command table and a data table.
class MigrationTest : public qeltest::CodeToolsTest {
protected:
    // Calls ScratchDbTest::SetUp by name, so the platform is started only here, with the
    // additional [tgt] section. The target file has to exist before that, because its path goes
    // into the section.
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        FTarget = qeltest::createSqliteFile(path(""), "target.sqlite");
        qeltest::createPlatformTables(FTarget, qeltest::Generation::qg303);
        StartPlatform(qeltest::Generation::qg303,
                      "[tgt]\nName=Target\nuProviderName=SQLite\nDriverName=SQLite\nQG=303\n"
                      "Database=" +
                          FTarget + "\n");
        // The runner reads the settings again: three targets, the second blank.
        QString ini = QString::fromUtf8(readFile("QelClientFM.ini"));
        // Keys 2 and 4 name the same target and key 3 holds only blanks, so the tests can tell a
        // place in the list from a key number. The replacements rely on the exact text of the
        // settings file, and a text that is not found would be left unchanged without notice.
        ini.replace("count=1\n", "count=4\n")
            .replace("db_1=testdb\n", "db_1=testdb\ndb_2=tgt\ndb_3=  \ndb_4=tgt\n");
        WriteIni(ini);
    }
    // Works on the platform's database, while Target opens the other file directly and so does not
    // depend on the migration connection under test.
    void Source(const QStringList &AStatements) const { Exec(AStatements); }
    void Target(const QStringList &AStatements) const { qeltest::execSqlite(FTarget, AStatements); }
    // The first value of a select on the target, as text.
    QString TargetValue(const QString &ASelect) const
    {
        // Remains the result when the select returns no row, which keeps that case apart from a
        // null or empty value, read as "".
        QString value = "(none)";
        {
            // A named connection leaves the default one and those of the platform untouched.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "migration-test");
            db.setDatabaseName(FTarget);
            if (db.open()) {
                QSqlQuery query(ASelect, db);
                if (query.next())
                    value = query.value(0).toString();
            }
        }
        // Qt expects every QSqlDatabase and QSqlQuery of a connection to be gone before it is
        // removed. The inner block exists to end both of them first.
        QSqlDatabase::removeDatabase("migration-test");
        return value;
    }
    int TargetCount(const QString &ATable) const
    {
        return TargetValue("select count(*) from " + ATable).toInt();
    }
    // The window shown at the size its section starts with, "tgt" chosen as
    // the target.
    void ShowOnTarget(TfrmQelMigration &AWindow) const
    {
        // Reduces the list of SetUp to two entries, so that index 1 of the combo box is the
        // target. This has to be written before Init is called.
        FDm->Ini()->WriteString("DB", "count", "2");
        FDm->Ini()->WriteString("DB", "db_2", "tgt");
        AWindow.Init();
        AWindow.cmbDatabase->setCurrentIndex(1);
        // The handler is called directly, so the tests do not depend on which signal the combo box
        // sends for a choice made in code.
        AWindow.cmbDatabaseChange();
        AWindow.resize(1000, 700);
        AWindow.show();
    }
    // Path of the target file, set in SetUp before the settings are written, and used by Target
    // and TargetValue.
    QString FTarget;
};

// Source and target are both SQLite files here; ServerMigrationTest covers the way between
// different servers.
QEL_ON_BACKENDS(MigrationTest, ::qeltest::Backend::Sqlite);

TEST_P(MigrationTest, TargetsSkipBlankKeysAndRememberTheirNumber)
{
    // The blank db_3 is missing from the list, yet the last entry keeps its key number 4. "target
    // 3" still reaches tgt, so the step counts the listed entries and not the keys.
    EXPECT_EQ(RunSteps("targets\ntarget 3\n").toStdString(),
              "testdb - testdb\t1\ntgt - Target\t2\ntgt - Target\t4\nMigration  -  tgt\n");
}

// Follows one item through its states. Without a target the button shows "-" and there are no
// rows. With a target, Alpha exists there and offers "Update", while Beta does not and offers
// "Insert". After either one the button returns to "-" and the rows are compared anew, with every
// line paired.
TEST_P(MigrationTest, CodeIsComparedInsertedAndUpdated)
{
    Source(CommandRow("1", "Alpha", "", "a\r\nb\r\nc\r\n"));
    Source(CommandRow("2", "Beta", "", "x\r\n"));
    Target(CommandRow("1", "Alpha", "9", "a\r\nc\r\n"));
    const QString out = RunSteps("mshow\ncmselect Alpha\ntarget 2\nmshow\ncmselect Alpha\ncmrows\n"
                                 "cmexecute\ncmrows\ncmselect Beta\ncmexecute\ncmrows\n");
    // Each row prints source line, target line, text and colour. Line b exists only in the source,
    // so its target number is empty and it is green.
    EXPECT_EQ(out.toStdString(),
              "-\nMigration  -  tgt\nUpdate\n1\t1\ta\tnone\n2\t\tb\tgreen\n3\t2\tc\tnone\n-\n"
              "1\t1\ta\tnone\n2\t2\tb\tnone\n3\t3\tc\tnone\nInsert\n-\n1\t1\tx\tnone\n");
}

// Another writer changes the target's row between the lookup and the
// update: the update is refused with the message, and the row keeps what
// the other writer wrote.
TEST_P(MigrationTest, AnUpdateOfARowChangedSinceTheLookupIsRefused)
{
    Source(CommandRow("1", "Alpha", "", "new\r\n"));
    // The second case leaves the code as it was and changes only the date, so a check that
    // compared the code alone would miss it.
    struct TCase {
        const char *Set;  // what the other writer sets
        const char *Code; // the target's code afterwards
    } cases[] = {
        {"code = 'theirs', datechg = '2026-05-06 07:08:09'", "theirs"},
        {"datechg = '2026-05-06 07:08:09'", "old\r\n"}, // the date alone
    };
    for (const TCase &c : cases) {
        // Puts the row back to its old state, since the previous case has left the other writer's
        // values in it.
        Target({"delete from sys_commands"});
        Target(CommandRow("1", "Alpha", "9", "old\r\n"));
        // The exec step plays the other writer. It has to stand between cmselect, which looks the
        // target row up, and cmexecute, which updates it.
        const QString out = RunSteps(
            QString("target 2\nmshow\ncmselect Alpha\nexec migration \"update sys_commands set "
                    "%1 where name = 'Alpha'\"\ncmexecute\n")
                .arg(c.Set));
        // The second "Update" is the button after the refusal: the item still counts as different.
        EXPECT_EQ(out.toStdString(),
                  "Migration  -  tgt\nUpdate\nMSG\tKommando Alpha konnte nicht migriert werden, "
                  "da es zwischenteitlich geändert wurde.\nUpdate\n")
            << c.Set;
        EXPECT_EQ(TargetValue("select code from sys_commands where name = 'Alpha'"), c.Code);
        EXPECT_EQ(TargetValue("select datechg from sys_commands where name = 'Alpha'"),
                  "2026-05-06 07:08:09");
    }
}

// Alpha is matched by its id although the target calls it Old: the update brings the new name but
// leaves the parent 9 alone. Delta is ambiguous, because its id 4 belongs to X in the target and
// its name to id 5, so it is refused.
TEST_P(MigrationTest, UpdatesKeepTheTargetParentAndTheSelectionMovesOn)
{
    Source(CommandRow("1", "Alpha", "", "new\r\n"));
    Source(CommandRow("2", "Beta", "1", "b\r\n"));
    Source(CommandRow("3", "Gamma", "", "g\r\n"));
    Source(CommandRow("4", "Delta", "", "d\r\n"));
    Target(CommandRow("1", "Old", "9", "old\r\n"));
    Target(CommandRow("4", "X", "", "x\r\n"));
    Target(CommandRow("5", "Delta", "", "d\r\n"));
    // With cmnext on, executing Alpha selects Beta, and the "Insert" printed then already belongs
    // to Beta. After Gamma the selection stays where it is.
    const QString out = RunSteps("target 2\nmshow\ncmnext on\ncmselect Alpha\ncmexecute\n"
                                 "cmselected\ncmselect Gamma\ncmexecute\ncmselected\n"
                                 "cmselect Delta\ncmrows\n");
    EXPECT_TRUE(out.startsWith("Migration  -  tgt\nUpdate\nInsert\nBeta\nInsert\n-\nGamma\n"))
        << out.toStdString();
    EXPECT_TRUE(out.endsWith("\nERROR\tDifferent name and id found\n")) << out.toStdString();
    EXPECT_EQ(TargetValue("select name || '/' || parent from sys_commands where "
                          "sys_commands_id = '1'"),
              "Alpha/9");
    EXPECT_EQ(TargetValue("select parent from sys_commands where name = 'Gamma'"), "");
}

TEST_P(MigrationTest, DataIsTransferredAndInvestigatedEqual)
{
    // The three columns at the end are the change columns, which the transfer fills itself. The
    // investigation ignores them: after the transfer they differ from the source, yet every row
    // has an empty mode.
    const QString table = "create table kunde (kunde_id integer primary key, name varchar(40), "
                          "betrag float, seit datetime, datechg datetime, usrchg varchar(40), "
                          "progchg varchar(40))";
    Source({table,
            "insert into kunde values (1, 'ä€ł', 1234.56789012345, '2024-03-01 13:05:09', "
            "null, null, null)",
            "insert into kunde values (2, '', null, null, null, null, null)",
            "insert into kunde values (3, 'drei', 0, '2024-01-01 00:00:01', null, null, null)"});
    Target({table, "insert into kunde values (3, 'Drei', 0, '2024-01-01 00:00:01', "
                   "'2020-01-01', 'x', 'y')"});
    // The first dminvestigate comes before a target is chosen and must only give the message. Rows
    // 1 and 2 are missing in the target and become "I"; row 3 differs in drei against Drei and
    // becomes "U".
    const QString out = RunSteps("dminvestigate\ntarget 2\ndmtable kunde\ndminvestigate\n"
                                 "dmgrid\ndmtransfer\ndmgrid\ndmcompare 1\n");
    // The new datechg holds the time of the run, so the tail from that row on is cut off and
    // checked loosely, and all before it is compared exactly. The grid headers do not match the
    // separator, because there only one tab follows datechg. Putting the separator back in front
    // makes the length of the tail right for the left() below.
    const QString changeRows = "datechg\t\t" + out.section("datechg\t\t", -1);
    EXPECT_TRUE(changeRows.contains("\nusrchg\t\tU-ANNA\nprogchg\t\tQEL Migration\n"))
        << changeRows.toStdString();
    EXPECT_EQ(out.left(out.size() - changeRows.size()).toStdString(),
              "MSG\tNo migration database chosen\n"
              "Migration  -  tgt\n"
              "Row\tMode\tkunde_id\tname\tbetrag\tseit\tdatechg\tusrchg\tprogchg\n"
              "1\tI\t1\tä€ł\t1234,56789012345\t01.03.2024 13:05:09\t\t\t\n"
              "2\tI\t2\t\t\t\t\t\t\n"
              "3\tU\t3\tdrei\t0\t01.01.2024 00:00:01\t\t\t\n"
              "Row\tMode\tkunde_id\tname\tbetrag\tseit\tdatechg\tusrchg\tprogchg\n"
              "1\t\t1\tä€ł\t1234,56789012345\t01.03.2024 13:05:09\t\t\t\n"
              "2\t\t2\t\t\t\t\t\t\n"
              "3\t\t3\tdrei\t0\t01.01.2024 00:00:01\t\t\t\n"
              "row=1\n"
              "kunde_id\t1\t1\nname\tä€ł\tä€ł\nbetrag\t1234,56789012345\t1234,56789012345\n"
              "seit\t01.03.2024 13:05:09\t01.03.2024 13:05:09\n");
}

// The investigation compares what the grid shows: the same stored value
// under a column of another kind shows another text ("U"), equal values of
// every type show the same (empty mode), and -0 and 0 are compared by text.
TEST_P(MigrationTest, InvestigationComparesTheShownTexts)
{
    Source({"create table t (t_id integer primary key, d date, f float, n integer, s text)",
            "insert into t values (1, '2024-03-01 10:00:00', 1.5, 7, 'x')",
            "insert into t values (2, '2024-03-01', 1.5, 7, null)",
            "insert into t values (3, null, -0.0, 7, 'x')"});
    Target({"create table t (t_id integer primary key, d datetime, f float, n integer, s text)",
            "insert into t values (1, '2024-03-01 10:00:00', 1.5, 7, 'x')",
            "insert into t values (2, '2024-03-01', 1.5, 7, null)",
            "insert into t values (3, null, 0.0, 7, 'x')"});
    // Row 1 shows only the date in the source but also 10:00:00 in the target's datetime column,
    // hence "U". Row 2 has no time of day, so both sides show 01.03.2024. In row 3 the -0.0 is
    // shown as 0 and equals the target's 0.0.
    EXPECT_EQ(RunSteps("target 2\ndmtable t\ndminvestigate\ndmgrid\n").toStdString(),
              "Migration  -  tgt\n"
              "Row\tMode\tt_id\td\tf\tn\ts\n"
              "1\tU\t1\t01.03.2024\t1,5\t7\tx\n"
              "2\t\t2\t01.03.2024\t1,5\t7\t\n"
              "3\t\t3\t\t0\t7\tx\n");
}

// The check constraint rejects the second of three rows, at a point where the first has already
// been sent. The count of 0 shows that the rows of a table are written as a whole or not at all.
TEST_P(MigrationTest, AFailingRowLeavesNoRowOfItsTable)
{
    Source({"create table t (t_id integer primary key, v varchar(10))",
            "insert into t values (1, 'a')", "insert into t values (2, 'b')",
            "insert into t values (3, 'c')"});
    Target({"create table t (t_id integer primary key, v varchar(10) check (v <> 'b'))"});
    const QString out = RunSteps("target 2\nadmrun \"t\\n--u\\n\"\n");
    // The message names the row and its key; what follows is the database's own text and is left
    // out of the comparison.
    EXPECT_TRUE(out.contains("v  Migrate: t\nv      Table opened\nv      Differences investigated\n"
                             "x  Exception: Row 2 (key 2): "))
        << out.toStdString();
    EXPECT_TRUE(out.contains("x  Migration aborted.")) << out.toStdString();
    EXPECT_EQ(TargetCount("t"), 0);
}

// Covers a column that the target lacks, a key that is no column of the select, and a table name
// carrying a second statement. Each ends in a message of its own kind before any row is written.
TEST_P(MigrationTest, NamesTheTargetLacksAreRefusedBeforeWriting)
{
    Source({"create table t (t_id integer primary key, v varchar(10), w varchar(10))",
            "insert into t values (1, 'a', 'b')"});
    Target({"create table t (t_id integer primary key, v varchar(10))"});
    const QString out = RunSteps("target 2\ndmtable t\ndminvestigate\ndmtransfer\n"
                                 "dmkey nope\ndmtransfer\ndmkey t_id\n"
                                 "dmtablename \"t; drop table t\"\ndminvestigate\n");
    EXPECT_EQ(out.toStdString(), "Migration  -  tgt\n"
                                 "ERROR\tInvalid table or column name: w\n"
                                 "ERROR\tKey column not found: nope\n"
                                 "ERROR\tInvalid table or column name: t; drop table t\n");
    EXPECT_EQ(TargetCount("t"), 0);
}

// With "Detailed" on, the grid has no column w, because the target has none, and so the transfer
// is not refused as in the test before. Reducing to "Only Update" leaves row 2 with its original
// row number. Row 1 would be an insert but is no longer in the grid, so the target still has two
// rows.
TEST_P(MigrationTest, DetailedReadsOnlyTheTargetsColumnsAndReduceKeepsModes)
{
    Source({"create table t (t_id integer primary key, v varchar(10), w varchar(10))",
            "insert into t values (1, 'a', 'x')", "insert into t values (2, 'b', 'y')",
            "insert into t values (3, 'c', 'z')"});
    Target({"create table t (t_id integer primary key, v varchar(10))",
            "insert into t values (2, 'B')", "insert into t values (3, 'c')"});
    const QString out = RunSteps("target 2\ndmdetailed on\ndmtable t\ndminvestigate\n"
                                 "dmreduce Only Update\ndmgrid\ndmtransfer\ndmgrid\n");
    EXPECT_EQ(out.toStdString(), "Migration  -  tgt\n"
                                 "Row\tMode\tt_id\tv\n2\tU\t2\tb\n"
                                 "Row\tMode\tt_id\tv\n2\t\t2\tb\n");
    EXPECT_EQ(TargetCount("t"), 2);
}

TEST_P(MigrationTest, ACancelledTransferLeavesNoRowOfItsTable)
{
    Source({"create table t (t_id integer primary key, v varchar(10))",
            "insert into t values (1, 'a')", "insert into t values (2, 'b')",
            "insert into t values (3, 'c')"});
    Target({"create table t (t_id integer primary key, v varchar(10))"});
    QString driver;
    // This test drives TQelDataMigration directly, without window or step runner, so it chooses
    // the target through the settings key and SetMigrationDB.
    FDm->Ini()->WriteString("DB", "db_2", "tgt");
    ASSERT_EQ(FDm->SetMigrationDB(2, driver), "tgt");
    TQelDataMigration data;
    data.Open("select * from t");
    // The second function is asked during the work and cancels it by returning false, here as soon
    // as the value reaches 2.
    TQelDmProgress progress{[](int) {}, [](int AValue) { return AValue < 2; }};
    const TQelDmProgress always{[](int) {}, [](int) { return true; }};
    ASSERT_EQ(data.Investigate("t", "t_id", always), TQelDmOutcome::Done);
    EXPECT_EQ(data.Transfer("t", "t_id", progress), TQelDmOutcome::Cancelled);
    EXPECT_EQ(TargetCount("t"), 0);
    // The same object transfers again without a new investigation, so the cancelled attempt must
    // have left the rows marked as still to be written.
    EXPECT_EQ(data.Transfer("t", "t_id", always), TQelDmOutcome::Done);
    EXPECT_EQ(TargetCount("t"), 3);
}

// Besides saving pictures to look at, this checks the few sizes that can be measured: the button,
// the header and the edits.
TEST_P(MigrationTest, Screenshots)
{
    Source(CommandRow("1", "Alpha", "", "#log a\r\n#log new\r\n#log c\r\n#log d\r\n"));
    Source(CommandRow("2", "Beta", "1", "x\r\n"));
    Target(CommandRow("1", "Alpha", "", "#log a\r\n#log c\r\n#log old\r\n#log d\r\n"));
    Source({"create table t (t_id integer primary key, v varchar(10), f float)",
            "insert into t values (1, 'ä€ł', 1.5)", "insert into t values (2, 'b', null)"});
    Target({"create table t (t_id integer primary key, v varchar(10), f float)",
            "insert into t values (1, 'ä€ł', 2.5)"});
    TfrmQelMigration window;
    ShowOnTarget(window);
    window.tvCode->expandAll();
    const QList<QTreeWidgetItem *> items = window.tvCode->findItems("Alpha", Qt::MatchExactly);
    // A fatal check, because first() on an empty list is not allowed.
    ASSERT_EQ(items.size(), 1);
    window.tvCode->SetQelSelected(QelTreeViewItemCast(items.first()));
    // Both sides have four lines and share a, c and d. "new" exists only in the source and "old"
    // only in the target, which makes five rows.
    ASSERT_EQ(window.CodeRows().size(), size_t(5));
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grab().save(dir + "/migration.png"));
    // Room for "Update", and the "Code" header where the eye finds it.
    EXPECT_GE(window.btnCodeExecute->width(),
              window.btnCodeExecute->fontMetrics().horizontalAdvance("Update") + 16);
    QHeaderView *header = window.sgCode->horizontalHeader();
    EXPECT_TRUE(header->defaultAlignment() & Qt::AlignLeft);
    // Column 2 has to begin at least 40 pixels before the right edge of the visible area, so that
    // its title can be seen without scrolling.
    EXPECT_LT(header->sectionViewportPosition(2) + 40, header->viewport()->width());

    // Fills the fields and calls the handlers in the order a user would: the select is opened
    // first, because the investigation works on the opened rows.
    window.edtDmTableName->setText("t");
    window.edtDmKey->setText("t_id");
    window.memDataMigration->setPlainText("select * from t");
    window.btnDmOpenClick();
    window.btnDmInvestigateClick();
    window.pcMain->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(dir + "/migration_data.png"));
    // The edits keep room for a table's names, the grid shows its rows.
    for (QLineEdit *edit : {window.edtDmKey, window.edtDmTableName})
        EXPECT_GE(edit->width(), 180);
    EXPECT_FALSE(window.sgDataMigration->Painter()
                     .DisplayRect(window.sgDataMigration->Grid().Cells(rtHeader, 2, 0))
                     .isEmpty());
    // Reads the target's row for the first grid row. ds owns the dataset while Fill reads it
    // through the plain pointer, so it has to outlive that call.
    const TQelDatasetPtr ds = window.DataMigration().SelectTargetRow("t", "t_id", 0);
    TfrmQelDmCompare compare(&window);
    compare.Fill(window.sgDataMigration->Grid(), 0, ds.get());
    compare.show();
    QApplication::processEvents();
    EXPECT_TRUE(compare.grab().save(dir + "/migration_compare.png"));
}

namespace {

// Counts the paints of one widget.
class TPaintCounter : public QObject {
public:
    // Pass the viewport for a scrolling widget, since that is where its content is painted. The
    // counter only watches and does not own the widget.
    explicit TPaintCounter(QWidget *AWidget) { AWidget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Count;
        // Returning false lets the event go on to the widget; true would swallow the paint.
        return false;
    }
};

// Sends a press and a release to the middle of a data cell, with column and row counted from 0.
// The events go to the viewport, because CellWidgetRect is used in its coordinates.
void Click(TQelSimpleGridWidget &AGrid, int ACol, int ARow)
{
    const QPoint at = AGrid.CellWidgetRect(AGrid.Grid().Cells(rtData, ACol, ARow)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt expects the buttons held after the event here: the left one for the press, none for
        // the release.
        QMouseEvent event(type, at, AGrid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(AGrid.viewport(), &event);
    }
    QApplication::processEvents();
}

// The key goes to the given widget first and reaches the window only if that widget lets it pass,
// which is what the Escape test is about.
void PressEscape(QWidget *AFocus)
{
    AFocus->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(AFocus, &press);
    QApplication::processEvents();
}

} // namespace

// The data grid shows a table as soon as it is opened (a double click with
// "Detailed" too), a click selects the row under the mouse, and "Compare
// selected row" compares that row; new rows leave no row of the old ones
// selected.  Investigate with nothing opened leaves no busy bar.
TEST_P(MigrationTest, TheDataGridShowsItsRowsAtOnceAndComparesTheClickedRow)
{
    // Forty rows in t, of which the target has only row 2 with another text. That row is the one
    // clicked and compared below.
    QStringList rows{"create table t (t_id integer primary key, v varchar(10))"};
    for (int i = 1; i <= 40; ++i)
        rows << QString("insert into t values (%1, 'v%1')").arg(i);
    Source(rows);
    Source({"create table u (u_id integer primary key, v varchar(10))",
            "insert into u values (1, 'one')"});
    Target({"create table t (t_id integer primary key, v varchar(10))",
            "insert into t values (2, 'theirs')",
            "create table u (u_id integer primary key, v varchar(10))"});
    TfrmQelMigration window;
    ShowOnTarget(window);
    window.pcMain->setCurrentIndex(2);
    QApplication::processEvents();

    window.btnDmInvestigateClick(); // nothing opened yet
    // A Qt progress bar whose minimum equals its maximum at 0 shows the endless busy animation, so
    // a real range means that it has ended.
    EXPECT_GT(window.pbDmProgress->maximum(), window.pbDmProgress->minimum());

    TQelSimpleGridWidget &grid = *window.sgDataMigration;
    // Installed after the events of showing the window have been processed, so that only paints
    // from here on are counted.
    TPaintCounter paints(grid.viewport());
    window.cbDmDetailed->setChecked(true);
    window.lbDataMigration->setCurrentItem(
        window.lbDataMigration->findItems("t", Qt::MatchExactly).first());
    window.lbDataMigrationDblClick();
    QApplication::processEvents();
    EXPECT_GT(paints.Count, 0) << "the grid was not painted after the open";
    EXPECT_EQ(grid.RowCount(rtData), 40);
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(grid.grab().save(dir + "/migration_data_opened.png"));

    window.btnDmInvestigateClick();
    QApplication::processEvents();
    // Data row 1 is the second row, with the key 2.
    Click(grid, 2, 1);
    EXPECT_EQ(grid.SelectedRow(), 1);
    // The clicked row was already visible, so selecting it must not scroll the grid.
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
    // btnDmCompareClick shows this shared dialog, so the test can reach it before it opens.
    TfrmQelDmCompare &compare = TfrmQelDmCompare::Instance(&window);
    QString compared, theirs;
    // btnDmCompareClick does not return until the dialog is closed. The timer fires inside the
    // dialog's own event loop, reads the texts and accepts it; without it the test would wait for
    // ever. It has to be started before the click.
    QTimer::singleShot(0, &compare, [&] {
        compared = compare.lblRow->text();
        // Column 2 holds the target's value, and row 1 is the second field of the table, v.
        theirs = QelToolGridText(compare.sgCompare->Grid(), 2, 1);
        compare.grab().save(dir + "/migration_compare_clicked.png");
        compare.accept();
    });
    window.btnDmCompareClick();
    EXPECT_EQ(compared, "2");
    EXPECT_EQ(theirs, "theirs");

    // Another table: the old selection is gone.
    window.lbDataMigration->setCurrentItem(
        window.lbDataMigration->findItems("u", Qt::MatchExactly).first());
    window.lbDataMigrationDblClick();
    // -1 means that no row is selected. Row 1 was selected in t and must not carry over to u.
    EXPECT_EQ(grid.SelectedRow(), -1);
}

// The item selected before the target is chosen is compared once it is.
TEST_P(MigrationTest, TheItemSelectedBeforeTheTargetIsComparedWhenItIsChosen)
{
    // ShowOnTarget is not used here, because it chooses the target before an item could be
    // selected.
    Source(CommandRow("1", "Alpha", "", "#log a\r\n#log new\r\n"));
    Target(CommandRow("1", "Alpha", "", "#log a\r\n#log old\r\n"));
    FDm->Ini()->WriteString("DB", "count", "2");
    FDm->Ini()->WriteString("DB", "db_2", "tgt");
    TfrmQelMigration window;
    window.Init();
    window.show();
    const QList<QTreeWidgetItem *> items = window.tvCode->findItems("Alpha", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    window.tvCode->SetQelSelected(QelTreeViewItemCast(items.first()));
    // Without a target there is nothing to compare with, so the selection alone gives no rows.
    EXPECT_TRUE(window.CodeRows().empty());
    window.cmbDatabase->setCurrentIndex(1);
    window.cmbDatabaseChange();
    // The common first line makes one row, and the differing second lines make one row for each
    // side.
    EXPECT_EQ(window.CodeRows().size(), size_t(3));
    EXPECT_EQ(window.btnCodeExecute->text(), "Update");
}

// Escape closes the migration window and its compare dialog, also while
// their grid has the keyboard.
TEST_P(MigrationTest, EscapeClosesTheWindowAndTheCompareDialog)
{
    TfrmQelMigration window;
    window.Init();
    window.show();
    window.pcMain->setCurrentIndex(2);
    QApplication::processEvents();
    // The grid gets the focus first, since a grid that kept Escape to itself would leave the
    // window open.
    PressEscape(window.sgDataMigration);
    EXPECT_FALSE(window.isVisible());

    TfrmQelDmCompare compare(&window);
    // Shown without being modal, so the test goes on and can send the key itself.
    compare.setModal(false);
    compare.show();
    QApplication::processEvents();
    PressEscape(compare.sgCompare);
    EXPECT_FALSE(compare.isVisible());
}

TEST_P(MigrationTest, AllTablesRunLogsEachTable)
{
    // _histo exists only in the target and is still listed, so the list is taken from there.
    // a_hist is left out as a history table, while _histo, which merely contains "_hist", stays
    // in.
    Source({"create table a (a_id integer primary key, v varchar(10))",
            "insert into a values (1, 'x')",
            "create table a_hist (a_hist_id integer primary key)"});
    Target({"create table a (a_id integer primary key, v varchar(10))",
            "create table a_hist (a_hist_id integer primary key)",
            "create table _histo (_histo_id integer primary key)"});
    // The text given to admrun has one table per line: an empty line only leaves a gap in the log,
    // and a leading -- marks a table that is reported but not migrated.
    const QString out = RunSteps("target 2\nadmtables\nadmrun \"a\\n\\n--skip\\n\"\n");
    EXPECT_TRUE(out.startsWith("Migration  -  tgt\n_histo\na\n")) << out.toStdString();
    EXPECT_FALSE(out.contains("a_hist\n"));
    EXPECT_TRUE(out.endsWith("v  Migrate: a\nv      Table opened\nv      Differences investigated\n"
                             "v      Data transferred\n\n\no  Do not migrate: skip\n\n\n"
                             "v  Data migration finished\n"))
        << out.toStdString();
    EXPECT_EQ(TargetCount("a"), 1);
}

// The source on the backend of the parameter, the target on the next
// server: SQLite to PostgreSQL, PostgreSQL to MariaDB.
class ServerMigrationTest : public qeltest::CodeToolsTest {
protected:
    // Has the same order as in MigrationTest: the base set-up, then the target with its platform
    // tables, then the settings that point to it. Without a target server the test is skipped
    // rather than failed.
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FTargetBackend = FBackend == qeltest::Backend::Sqlite ? qeltest::Backend::Postgres
                                                              : qeltest::Backend::MariaDb;
        // Gives an empty pointer when no server can be used, so it is checked before the first
        // access below.
        FTarget = qeltest::ScratchServerDb::create(FTargetBackend);
        if (!FTarget)
            GTEST_SKIP() << "no target server";
        qeltest::createPlatformTables(*FTarget, qeltest::Generation::qg303);
        const qeltest::ServerDb &db = FTarget->db();
        // The settings hold the password in encrypted form, so it passes through QelEncrypt before
        // it is written.
        StartPlatform(qeltest::Generation::qg303,
                      "[tgt]\nName=Target\nuProviderName=" + qeltest::providerName(FTargetBackend) +
                          "\nDriverName=" + qeltest::settingsDriverName(FTargetBackend) +
                          "\nQG=303\nuServer=" + db.host + ":" + QString::number(db.port) +
                          "\nDatabase=" + db.database + "\nUser=" + db.user +
                          "\nPassword=" + QelEncrypt(123, db.password) + "\n");
        QString ini = QString::fromUtf8(readFile("QelClientFM.ini"));
        ini.replace("count=1\n", "count=2\n").replace("db_1=testdb\n", "db_1=testdb\ndb_2=tgt\n");
        WriteIni(ini);
    }
    // The data table in the dialect of a backend.
    static QString Table(qeltest::Backend ABackend)
    {
        // The column names are the same in every dialect and only the types differ. PostgreSQL and
        // MariaDB are told to keep milliseconds, which the value ending in .250 needs, and MariaDB
        // gets utf8mb4 so that ä€ł can be stored.
        switch (ABackend) {
        case qeltest::Backend::Postgres:
            return "create table k (k_id integer primary key, txt varchar(40), n integer, "
                   "f double precision, d timestamp(3), b bytea, datechg timestamp, "
                   "usrchg varchar(40), progchg varchar(40))";
        case qeltest::Backend::MariaDb:
            return "create table k (k_id integer primary key, txt varchar(40), n integer, "
                   "f double, d datetime(3), b blob, datechg datetime, usrchg varchar(40), "
                   "progchg varchar(40)) character set utf8mb4";
        default:
            return "create table k (k_id integer primary key, txt varchar(40), n integer, "
                   "f float, d datetime, b blob, datechg datetime, usrchg varchar(40), "
                   "progchg varchar(40))";
        }
    }
    // The bytes 00 ff 10 as a literal of the source's dialect. A zero byte and one that is not
    // valid UTF-8 would not survive being handled as text.
    QString Bytes() const
    {
        return FBackend == qeltest::Backend::Postgres ? "'\\x00ff10'::bytea" : "X'00ff10'";
    }
    qeltest::Backend FTargetBackend = qeltest::Backend::Postgres;
    // Owns the target database for the length of one test.
    std::unique_ptr<qeltest::ScratchServerDb> FTarget;
};

QEL_ON_BACKENDS(ServerMigrationTest, ::qeltest::Backend::Sqlite, ::qeltest::Backend::Postgres);

TEST_P(ServerMigrationTest, DataArrivesEqualAndAFailingRowLeavesNone)
{
    // Row 1 holds values at their limits, such as the largest signed 32-bit integer and a fraction
    // of 15 digits. Row 2 is null apart from its key and an empty text, and its null in n is what
    // breaks the constraint further down.
    Exec({Table(FBackend),
          "insert into k values (1, 'ä€ł', 2147483647, 0.123456789012345, "
          "'2024-03-01 13:05:09.250', " +
              Bytes() + ", null, null, null)",
          "insert into k values (2, '', null, null, null, null, null, null, null)",
          "insert into k values (3, 'x', -5, 12345678901234.5, '1999-12-31 23:59:59', null, null, "
          "null, null)"});
    FTarget->exec({Table(FTargetBackend)});
    const QString out =
        RunSteps("target 2\ndmtable k\ndminvestigate\ndmtransfer\ndmgrid\ndmcompare 1\n");
    EXPECT_FALSE(out.contains("ERROR")) << out.toStdString();
    const QStringList lines = out.split('\n');
    ASSERT_GE(lines.size(), 6) << out.toStdString();
    // The second field is the mode, and an empty one means that the row is equal on both sides
    // after the transfer.
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(lines[i].section('\t', 1, 1), "") << out.toStdString();
    const int rowLine = int(lines.indexOf("row=1"));
    ASSERT_GE(rowLine, 0) << out.toStdString();
    for (int i = rowLine + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
        const QStringList cells = lines[i].split('\t');
        // The transfer writes the change columns itself, so only the others have to match between
        // source and target.
        if (!TQelDataMigration::IsChangeColumn(cells[0])) {
            EXPECT_EQ(cells[1], cells[2]) << lines[i].toStdString();
        }
    }
    // Fractions of seconds and the bytes arrived as they were.
    const QString bytes =
        FTargetBackend == qeltest::Backend::Postgres ? "'\\x00ff10'::bytea" : "X'00ff10'";
    // The delete serves as an exact comparison made by the target server itself: it hits row 1
    // only if date, bytes and number are stored precisely so. The investigation that follows then
    // reports the row as missing, "I", which proves the hit.
    FTarget->exec({"delete from k where k_id = 1 and d = '2024-03-01 13:05:09.250' and b = " +
                   bytes + " and f = 0.123456789012345"});
    const QString exact = RunSteps("target 2\ndmtable k\ndminvestigate\ndmgrid\n");
    EXPECT_TRUE(exact.contains("\n1\tI\t1\t")) << exact.toStdString();
    // A constraint that the middle row breaks: none of the table's rows stay.
    FTarget->exec({"delete from k", "alter table k add constraint k_n check (n is not null)"});
    // The table was emptied before the constraint was added, since the row 2 already transferred
    // would have violated it.
    const QString failed = RunSteps("target 2\ndmtable k\ndminvestigate\ndmtransfer\n");
    EXPECT_TRUE(failed.contains("ERROR\tRow 2 (key 2): ")) << failed.toStdString();
    const QString after = RunSteps("target 2\ndmtable k\ndminvestigate\ndmgrid\n");
    // All three rows are reported as inserts again, so not even row 1, written before the failing
    // one, has stayed.
    EXPECT_EQ(after.count("\tI\t"), 3) << after.toStdString();
}

TEST_P(ServerMigrationTest, CodeIsInsertedAndUpdated)
{
    Exec(CommandRow("1", "Alpha", "", "a\r\nä€ł\r\n"));
    // The second line holds characters outside ASCII. It comes back as one paired row, so the text
    // passed both servers unchanged; a damaged line would show as two rows.
    const QString out = RunSteps("target 2\nmshow\ncmselect Alpha\ncmexecute\ncmrows\n");
    EXPECT_EQ(out.toStdString(), "Migration  -  tgt\nInsert\n-\n1\t1\ta\tnone\n2\t2\tä€ł\tnone\n");
}

} // namespace
