// The SQL runner, the select builder and the statement page, driven through
// toolsrun on a scratch database: runs, limits, history, errors with their
// place, table lists and page refreshes, the builder's statement text and
// the statement page's counts, guards and questions.
#include "foQelSqlExec.h"
#include "foQelSqlOpen.h"
#include "uQelDataServices.h"
#include "uQelSimpleGrid.h"
#include "uQelSqlErrorPlace.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTextGrid.h"
#include "uScratchDbTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace qeltest;

namespace {

// The fixture of the tests that need a database. A test passes Run() a script with one step per
// line and compares the lines that come back by position, so a step that prints more or fewer
// lines shifts the index of everything after it.
class SqlTools : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip in the base class only returns from the base SetUp(), so it has to be asked for
        // here. Otherwise the statements below would run without a database.
        if (IsSkipped())
            return;
        // The nulls matter: Bert has no geb and Cleo neither plz nor geb, which is how the tests
        // see that a null prints as an empty cell. The row count of three is built into many
        // expected results below.
        Exec({"create table kunde (id int, name varchar(100), plz varchar(10), geb date)",
              "insert into kunde values (1, 'Anna', '12345', '2020-01-02')",
              "insert into kunde values (2, 'Bert', '54321', null)",
              "insert into kunde values (3, 'Cleo', null, null)"});
        // A second connection "second" to the same database, and the same
        // database again as [DB] db_2 for the migration window.
        FIni =
            WriteIni("[DB]\ncount=2\ndefault=1\ndb_1=testdb\ndb_2=testdb\n" +
                     SectionText("testdb", "adb_count=1\nadb_1=testdb\nadb_1a=Y\nadb_1n=second"));
    }

    // Creates ATable (ADefinition) with the numbers 1 to ACount in its first
    // column.
    void CreateNumbers(const QString &ATable, const QString &ADefinition, int ACount) const
    {
        // Builds one multi-row insert, such as "insert into n (i) values (1),(2),(3)". ACount must
        // be at least 1, because an empty list would leave "values" without a row.
        QStringList values;
        for (int i = 1; i <= ACount; ++i)
            values << QString("(%1)").arg(i);
        // The text up to the first space is the column name: "n int, t varchar(5)" gives "n". The
        // definition must therefore start with the name, without a leading space. Columns after
        // the first are not in the insert and stay null.
        const QString first = ADefinition.section(' ', 0, 0);
        Exec({"create table " + ATable + " (" + ADefinition + ")",
              "insert into " + ATable + " (" + first + ") values " + values.join(',')});
    }

    // The lines toolsrun prints for the steps.
    QStringList Run(const QString &ASteps, int *AExitCode = nullptr)
    {
        // Each call starts a new process, so limits, histories and memo texts do not carry over
        // from one Run() to the next. Changes to the database do, within the same test.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the child's configuration directory into the test's own path, so that settings of
        // the user running the tests neither influence the result nor get changed by it.
        env.insert("XDG_CONFIG_HOME", path("config"));
        // Lets the child create its widgets on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QEL_TOOLSRUN_PATH), {"--ini", FIni, "-"});
        p.write(ASteps.toUtf8());
        // Ends the child's standard input once the steps are written. A child that reads to the
        // end of its input would otherwise wait until the timeout below.
        p.closeWriteChannel();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a timeout of 60 seconds the test goes on with whatever output
        // there is.
        EXPECT_TRUE(p.waitForFinished(60000));
        if (AExitCode)
            *AExitCode = p.exitCode();
        // Only standard output is read. What the child writes to standard error stays in its own
        // channel and cannot shift the line numbers.
        QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Removes just the newline that ends the last line, so that split() adds no empty entry
        // for it. An empty line printed last is kept, and a child that prints nothing yields a
        // list with one empty string, not an empty list.
        if (out.endsWith(u'\n'))
            out.chop(1);
        return out.split(u'\n');
    }

    // The ini file for the child process. The test that creates its window in this process opens
    // its data layer with the same file.
    QString FIni;
};
QEL_ON_EVERY_BACKEND(SqlTools);

// A suite of its own, because the backends are chosen per suite. Tests belong here when they
// expect SQLite's message texts, its "limit" syntax or its type handling.
class SqlToolsSqlite : public SqlTools {};
QEL_ON_BACKENDS(SqlToolsSqlite, Backend::Sqlite);

// Gives the expected output the type that Run() returns, so a whole block can be compared with one
// EXPECT_EQ and a failure prints both lists.
QStringList Lines(std::initializer_list<const char *> ALines)
{
    QStringList lines;
    for (const char *line : ALines)
        lines << QString::fromUtf8(line);
    return lines;
}

} // namespace

// The third argument of "run" is the limit. Of three rows, 2 shows two, 0 and -5 both show one,
// and the text "abc", which is no number, still shows all three.
TEST_P(SqlTools, RunsShowTheRowsUpToTheLimit)
{
    const QStringList out =
        Run("run 1 default 2 \"select id, name from kunde order by id\"\n"
            "run 1 default 0 \"select id from kunde order by id\"\n"
            "run 1 default -5 \"select id from kunde order by id\"\n"
            "run 1 default abc \"select id, plz, geb from kunde order by id\"\n");
    // A grid prints as a header line starting with "Row", then one line per row starting with its
    // number, with tabs between the cells. The date stored as 2020-01-02 is shown as 02.01.2020,
    // and Cleo's two nulls leave two empty cells.
    EXPECT_EQ(out, Lines({"Row\tid\tname", "1\t1\tAnna", "2\t2\tBert", "Row\tid", "1\t1", "Row\tid",
                          "1\t1", "Row\tid\tplz\tgeb", "1\t1\t12345\t02.01.2020", "2\t2\t54321\t",
                          "3\t3\t\t"}));
}

// One entry per statement as run (trimmed), moved to the top when run
// again; the first connection stays with it; each runner has its own.
TEST_P(SqlTools, HistoryKeepsOneEntryPerStatementAndItsFirstConnection)
{
    // The third run equals the first after trimming, so it moves that entry to the top and adds
    // none. The fourth differs only in the case of "SELECT" and still gets its own entry. Four
    // runs thus leave three entries.
    const QStringList out = Run("run 1 default 42 \"select id from kunde where id = 1\"\n"
                                "run 1 default 42 \"select name from kunde where id = 1\"\n"
                                "run 1 second 42 \"  select id from kunde where id = 1  \"\n"
                                "run 1 default 42 \"SELECT id from kunde where id = 1\"\n"
                                "hist 1\n"
                                "hist 2\n"
                                "fromhist 1 2\n");
    // Entry 2, counted from 1 at the top, is the statement run first on "default" and later on
    // "second". It still names "default", and that is the connection "fromhist" selects.
    EXPECT_EQ(out.mid(out.size() - 5),
              Lines({"default\tSELECT id from kunde where id = 1",
                     "default\tselect id from kunde where id = 1",
                     "default\tselect name from kunde where id = 1", "con=default",
                     "sql=select id from kunde where id = 1"}));
    // Four grids of two lines, three history lines of runner 1, none of
    // runner 2, and the two lines of "SQL from History".
    EXPECT_EQ(out.size(), 8 + 3 + 0 + 2);
}

// The counterpart to the test before, with the connections swapped: "second" comes first here, so
// the later run on "default" must not replace it.
TEST_P(SqlTools, SqlFromHistorySelectsTheConnectionOfTheFirstRun)
{
    const QStringList out = Run("run 2 second 42 \"select id from kunde where id = 2\"\n"
                                "run 2 default 42 \"select id from kunde where id = 2\"\n"
                                "hist 2\n"
                                "fromhist 2 1\n");
    EXPECT_EQ(out.mid(out.size() - 3),
              Lines({"second\tselect id from kunde where id = 2", "con=second",
                     "sql=select id from kunde where id = 2"}));
}

// A failing run shows the driver's message, selects the place it names and
// leaves grid and history as they were.
TEST_P(SqlTools, AFailingRunSelectsTheErrorPlaceAndKeepsTheHistory)
{
    int code = 0;
    const QStringList out = Run("run 1 default 42 \"select id from kunde where id = 3\"\n"
                                "run 1 default 42 \"select id\\nfrm kunde\"\n"
                                "sel 1\n"
                                "hist 1\n"
                                "run 1 default 42 \"select * frm kunde\"\n"
                                "sel 1\n"
                                "run 1 default 42 \"select * frm kunde where 1 = 1$VAR(x)\"\n"
                                "sel 1\n",
                                &code);
    // The exit code is 1 although the steps after the first error still ran and printed their
    // lines, so an error does not end the script.
    EXPECT_EQ(code, 1);
    // Nine lines: two for the first grid, then error, selection, history, error, selection, error,
    // selection. It is an ASSERT because the lines below index into the list.
    ASSERT_EQ(out.size(), 9) << out.join('\n').toStdString();
    // The expected place counts from 0 over the whole memo, line breaks included. "select id"
    // takes 0 to 8, the break is 9 and "frm " is 10 to 13, so "kunde" starts at 14 with length 5.
    EXPECT_TRUE(out[2].startsWith("ERROR\t")) << out[2].toStdString();
    // "frm" is the alias of id here, so every database stops at "kunde".
    EXPECT_EQ(out[3], "14\t5\tkunde");
    // Only the successful run is listed; the failed one before it added nothing.
    EXPECT_EQ(out[4], "default\tselect id from kunde where id = 3");
    EXPECT_TRUE(out[5].startsWith("ERROR\t")) << out[5].toStdString();
    EXPECT_EQ(out[6], "9\t3\tfrm");
    // The replacement changed the text: its positions are not the memo's.
    EXPECT_TRUE(out[7].startsWith("ERROR\t")) << out[7].toStdString();
    // Start 0, length 0 and no text: nothing is selected, not even the "frm" that the run before
    // selected at 9.
    EXPECT_EQ(out[8], "0\t0\t");
}

// Calls the function directly with fixed message texts, so the formats of all three databases are
// checked whatever backend the tests run on.
TEST(SqlErrorPlace, ThePlaceADriverNamesInTheStatement)
{
    const struct {
        const char *Title;
        const char *Statement;
        const char *Message;
        // A Start of -1 means that the message names no place that can be found. Length then has
        // no meaning and is not compared. A Length of 0 with a valid Start is a bare position, as
        // with the caret behind the last character.
        int Start, Length;
    } cases[] = {
        {"postgres, third line", "select a\nfrom t\nwhere bb = 1",
         "ERROR:  column \"bb\" does not exist\nLINE 3: where bb = 1\n              ^\n(42703)", 22,
         2},
        {"postgres, a cut line", "select a from t where bb = 1",
         "ERROR:  x\nLINE 1: ...where bb = 1\n                 ^\n", -1, 0},
        {"postgres, caret behind the end", "select a from",
         "ERROR:  syntax error at end of input\nLINE 1: select a from\n                     ^\n",
         13, 0},
        {"mariadb, second line", "select a\nfrm t",
         "You have an error in your SQL syntax; check the manual that corresponds to your MariaDB "
         "server version for the right syntax to use near 't' at line 2",
         13, 1},
        {"mariadb, at the end", "select a from",
         "You have an error in your SQL syntax; ... near '' at line 1", -1, 0},
        {"sqlite", "select a frm t", "near \"t\": syntax error", 13, 1},
        {"sqlite, a word not there", "select a", "near \"x\": syntax error", -1, 0},
        {"no place", "select a from t", "no such table: t", -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        // The word in a "near" message has to match as a whole word: for "select a frm t" the
        // expected start is 13, not the "t" inside "select" at 5. In the MariaDB case the line
        // number narrows the search to the second line.
        const TQelSqlErrorPlace place = QelSqlErrorPlace(c.Statement, c.Message);
        EXPECT_EQ(place.Start, c.Start);
        if (c.Start >= 0) {
            EXPECT_EQ(place.Length, c.Length);
        }
    }
}

TEST_P(SqlTools, StatementPageCountsTheRowsAffected)
{
    // The table starts with 1 to 1000. The first update makes that 2 to 1001, so the second one,
    // limited to 1000, changes 999 rows and leaves 1 to 999 and 1001.
    CreateNumbers("n", "i int", 1000);
    int code = 0;
    const QStringList out = Run("sqlexec editor \"update n set i = i + 1\"\n"
                                "sqlexec editor \"update n set i = i - 1 where i <= 1000\"\n"
                                "sqlexec2 editor \"delete from n where i < 0\"\n"
                                "sqlexec editor \"update nosuch set i = 1\"\n"
                                "sqlexec migration \"delete from n\"\n"
                                "migdb 2\n"
                                "sqlexec migration \"delete from n where i > 10\"\n",
                                &code);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(out.size(), 7) << out.join('\n').toStdString();
    // With 1000 rows the label uses the shorter wording, with 999 the full one.
    EXPECT_EQ(out[0], "Rows aff.: 1000");
    EXPECT_EQ(out[1], "Rows affected: 999");
    EXPECT_EQ(out[2], "Rows affected: 0");
    EXPECT_TRUE(out[3].startsWith("ERROR\t")) << out[3].toStdString();
    // Without a chosen target the data layer answers -1.
    EXPECT_EQ(out[4], "Rows affected: -1");
    EXPECT_EQ(out[5], "testdb\t" + driverName(GetParam()).toLower());
    // This count also shows that the earlier "delete from n" without a target removed nothing:
    // above 10 there are still 11 to 999, which is 989 rows, and 1001, which makes 990.
    EXPECT_EQ(out[6], "Rows affected: 990");
}

// F5, F9 and Ctrl+Enter run the memo; the key goes on to the memo, and
// every other key only edits it.
TEST_P(SqlToolsSqlite, KeysThatRunTheMemo)
{
    // The first run fills the grid with one row. Each "key" step then prints the grid's row count
    // and the memo's text, so a changed count shows that the key ran the memo.
    const QStringList out = Run("run 1 default 42 \"select id from kunde where id = 1\"\n"
                                "memo 1 \"select id from kunde\"\n"
                                "key 1 A\n"
                                "memo 1 \"select id from kunde\"\n"
                                "key 1 F5\n"
                                "memo 1 \"select id from kunde where id < 3\"\n"
                                "key 1 F9\n"
                                "memo 1 \"select id from kunde where id = 3\"\n"
                                "key 1 CtrlEnter\n"
                                "memo 1 \"select id from kunde\"\n"
                                "key 1 Enter\n"
                                "time 1\n");
    // Index 2 skips the first grid. Typing A appends an "a" and leaves one row, while F5, F9 and
    // Ctrl+Enter show 3, 2 and 1 rows with the text unchanged. Plain Enter keeps rows=1, although
    // its statement would return three.
    EXPECT_EQ(out.mid(2, 10),
              Lines({"rows=1", "select id from kundea", "rows=3", "select id from kunde", "rows=2",
                     "select id from kunde where id < 3", "rows=1",
                     "select id from kunde where id = 3", "rows=1", "select id from kunde"}));
    // Enter alone breaks the line and runs nothing.
    EXPECT_EQ(out.at(12), "");
    // The time is shown as seconds-style digits, a comma and exactly three more digits, for
    // example "0,012". Only the form is checked, since the value differs from run to run.
    EXPECT_TRUE(QRegularExpression("^\\d+,\\d\\d\\d$").match(out.last()).hasMatch())
        << out.last().toStdString();
}

// A failing run keeps the grid and the time of the run before.
TEST_P(SqlToolsSqlite, AFailingRunKeepsTheGrid)
{
    const QStringList out = Run("run 1 default 42 \"select id from kunde where id = 1\"\n"
                                "time 1\n"
                                "run 1 default 42 \"select nosuch from kunde\"\n"
                                "grid 1\n"
                                "time 1\n");
    // Two grid lines, the time, the error, the same two grid lines again and the time, which makes
    // seven.
    ASSERT_EQ(out.size(), 7) << out.join('\n').toStdString();
    EXPECT_EQ(out.mid(3, 3), Lines({"ERROR\tno such column: nosuch", "Row\tid", "1\t1"}));
    EXPECT_EQ(out[6], out[2]);
}

TEST_P(SqlToolsSqlite, TheTableFilterIsACaseInsensitivePrefix)
{
    Exec({"create table ABx_y (a int)", "create table xab (a int)"});
    // "ab" must not find "xab", which contains it but does not start with it, and "kundenxyz" must
    // not find the shorter "kunde". The steps print 1, 1, 0 and 3 lines; the empty filter lists
    // every table.
    const QStringList out = Run("tables 1 ab\n"
                                "tables 1 AB\n"
                                "tables 1 kundenxyz\n"
                                "tables 1 \"\"\n");
    EXPECT_EQ(out, Lines({"ABx_y", "ABx_y", "ABx_y", "kunde", "xab"}));
}

TEST_P(SqlToolsSqlite, PageRefreshesShowFortyTwoRowsWhateverTheLimit)
{
    CreateNumbers("big", "n int, t varchar(5)", 50);
    const QStringList out = Run("run 1 default 5 \"select name, plz from kunde\"\n"
                                "page 1 \"Table Data\" big\n"
                                "page 1 \"Table Fields\" kunde\n"
                                "page 1 \"Result Fields\"\n");
    // Four lines for the run with its three rows, 43 for the header and 42 of the 50 numbers, four
    // fields of kunde, and two for the fields of the statement last run.
    ASSERT_EQ(out.size(), 4 + 43 + 4 + 2) << out.join('\n').toStdString();
    EXPECT_EQ(out[4], "Row\tn\tt");
    EXPECT_EQ(out[5], "1\t1\t");
    EXPECT_EQ(out[46], "42\t42\t");
    EXPECT_EQ(out.mid(47), Lines({"id", "name", "plz", "geb", "name", "plz"}));
}

TEST_P(SqlToolsSqlite, ADoubleClickRunsTheLimitedSelectOfTheTable)
{
    Exec({"create table \"Odd Name\" (a int)", "insert into \"Odd Name\" values (7)"});
    // The limit of the first run, 2, is what the double clicks put into their statements. The
    // quoted table name needs two levels of escaping: one for C++ and one for the quotes inside a
    // step's argument.
    const QStringList out = Run("run 1 default 2 \"select 1 as x\"\n"
                                "dblclick 1 kunde\n"
                                "hist 1\n"
                                "dblclick 1 \"\\\"Odd Name\\\"\"\n");
    // Each double click prints the statement it wrote and then the grid. The history in between
    // shows that such a run is recorded like any other, above the older entry.
    EXPECT_EQ(out.mid(2), Lines({"select * from kunde limit 2", "Row\tid\tname\tplz\tgeb",
                                 "1\t1\tAnna\t12345\t02.01.2020", "2\t2\tBert\t54321\t",
                                 "default\tselect * from kunde limit 2", "default\tselect 1 as x",
                                 "select * from \"Odd Name\" limit 2", "Row\ta", "1\t7"}));
}

TEST_P(SqlToolsSqlite, ListMakersAndTheLogCleanUp)
{
    // The prefix may be given with or without its dot, and a blank one counts as none. Field names
    // are trimmed and empty lines dropped. In the log, "#sqlxselect 2" gives "select 2", so the
    // character after "#sql" goes whatever it is; "other", an empty "#sql " and a "#sql" behind a
    // leading space give no line.
    const QStringList out =
        Run("collist k \"id\\n\\n  name  \"\n"
            "collist k. \"id\\n\\n  name  \"\n"
            "collist \"  \" \"id\\n\\n  name  \"\n"
            "collist k \"id\\nname\" paste\n"
            "logsql \"#sql select 1\\nother\"\n"
            "logsql \"#sql select 1\\n12:00 ----- select 1 from dual\\n#sqlxselect 2"
            "\\n#sql \\n #sql select 3\"\n");
    // The runner prints each clipboard write as it happens.
    EXPECT_EQ(out, Lines({"k.id, k.name", "k.id, k.name", "id, name", "CLIP\tk.id, k.name",
                          "clip=k.id, k.name", "id", "name", "select 1", " select 1 from dual",
                          "select 2"}));
}

TEST_P(SqlToolsSqlite, ColumnWidthsFollowTheFieldTypes)
{
    // The table stays empty, so no value can influence the widths and only field types and headers
    // count.
    Exec({"create table w (s100 varchar(100), s10 varchar(10), a_rather_long_column_name "
          "varchar(2), m text, d date, i int)"});
    const QStringList out =
        Run("run 1 default 42 \"select *, 'abc' as a_text_of_unknown_size from w\"\nwidths 1\n");
    ASSERT_EQ(out.size(), 2);
    const QStringList w = out[1].split('\t');
    // The row number column, the six columns of the table and the computed one.
    ASSERT_EQ(w.size(), 8);
    EXPECT_EQ(w[0], "42");
    EXPECT_EQ(w[1], "280");         // 7 * min(100, 40)
    EXPECT_EQ(w[2], "70");          // 7 * 10
    EXPECT_GT(w[3].toDouble(), 14); // the header is wider than 7 * 2
    EXPECT_EQ(w[4], "150");
    EXPECT_EQ(w[5], "70");
    EXPECT_LT(w[6].toDouble(), 42); // "i" keeps its header width
    EXPECT_GT(w[7].toDouble(), 20); // a string of unknown size too
    // 150 is what the text column "m" got; a string without a known size must not be given that
    // width.
    EXPECT_NE(w[7], "150");
}

// With rows, the widths follow the values shown: a GUID and a date and time
// show whole, a short text in a wide column keeps a narrow column.
TEST_P(SqlToolsSqlite, ColumnWidthsFollowTheValuesShown)
{
    Exec({"create table v (id varchar(255), d datetime, s varchar(255))",
          "insert into v values ('8A1B2C3D-0000-4000-8000-000000000027', "
          "'2026-01-02 03:04:05', 'ab')"});
    const QStringList out = Run("run 1 default 42 \"select id, d, s from v\"\nwidths 1\n");
    ASSERT_EQ(out.size(), 3) << out.join("\n").toStdString();
    const QStringList w = out[2].split('\t');
    ASSERT_EQ(w.size(), 4);
    // The GUID has 36 characters, more than a narrow column shows. 280 would be the width taken
    // from the declared size, 7 * min(255, 40), so any other value shows that the content decided.
    EXPECT_GE(w[1].toDouble(), 200);
    EXPECT_NE(w[1], "280");
    EXPECT_GT(w[2].toDouble(), 70);
    EXPECT_LT(w[3].toDouble(), 60);
}

TEST_P(SqlToolsSqlite, TheBuilderListsFieldsWithTypeSizeAndFirstRowValue)
{
    Exec({"create table leer (id int, memo text)"});
    // "builder" prints each field with its value in the first row, and "bfields" the field grid,
    // whose lines start with an empty cell, then name, type, size and value. Only strings have a
    // size here. A table without rows still lists its fields, with empty values.
    const QStringList out = Run("builder default kunde\n"
                                "bfields\n"
                                "builder default leer\n"
                                "bfields\n");
    EXPECT_EQ(out, Lines({"id\t1", "name\tAnna", "plz\t12345", "geb\t02.01.2020",
                          "\tid\tInteger\t\t1", "\tname\tString\t100\tAnna",
                          "\tplz\tString\t10\t12345", "\tgeb\tDate\t\t02.01.2020", "id\t", "memo\t",
                          "\tid\tInteger\t\t", "\tmemo\tMemo\t\t"}));
}

// A table selection that fails releases its lock: the next one works.
TEST_P(SqlToolsSqlite, AFailingTableSelectionLeavesTheBuilderUsable)
{
    Exec({"create table gone (a int)"});
    const QStringList out = Run("builder default kunde\n"
                                "sqlexec editor \"drop table gone\"\n"
                                "builder default gone\n"
                                "builder default kunde\n");
    // Four field lines, the result of the drop, the error, and four field lines again. The last
    // four must equal the first four.
    ASSERT_EQ(out.size(), 10) << out.join('\n').toStdString();
    EXPECT_EQ(out[4], "Rows affected: 0");
    EXPECT_EQ(out[5], "ERROR\tno such table: gone");
    EXPECT_EQ(out.mid(6), out.mid(0, 4));
}

TEST_P(SqlToolsSqlite, TickedColumnsWithTheAlias)
{
    // "badd" takes a memo line counted from 1 and a column counted from 0. Column 7 lies between
    // the two spaces of "select  from kunde", so inserting "*" there gives "select * from kunde".
    const QStringList out = Run("builder default kunde\n"
                                "bmemo \"select  from kunde\"\n"
                                "badd 1 7\n"
                                "tick id\ntick name\nalias k\n"
                                "bmemo \"select  from kunde\"\n"
                                "badd 1 7\n"
                                "alias \"   \"\n"
                                "bmemo \"select  from kunde\"\n"
                                "badd 1 7\n"
                                "tick id\n"
                                "bmemo \"select \\n from kunde\"\n"
                                "badd 2 0\n"
                                "all\nnone\n"
                                "bmemo \"\"\n"
                                "badd 1 0\n"
                                "alias k\n"
                                "bselect\n"
                                "alias \"\"\n"
                                "bselect\n");
    // With nothing ticked the inserted text is "*", both at the start and after "all" and "none".
    // A second "tick id" takes the tick away, which leaves "name" alone. With an empty alias the
    // generated select keeps the space on both sides of it, hence two spaces before "limit".
    EXPECT_EQ(out.mid(4),
              Lines({"select * from kunde", "select k.id, k.name from kunde",
                     "select id, name from kunde", "select ", "name from kunde", "*",
                     "select * from kunde k limit 42", "select * from kunde  limit 42"}));
}

// Memo is pasted into a step's argument, so its line breaks are written as a backslash and an n,
// which the child turns into real ones. Lines is the whole memo after the join was added.
struct TJoinCase {
    const char *Title;
    const char *Memo;
    const char *Join;
    QStringList Lines;
};

TEST_P(SqlToolsSqlite, JoinsGoBeforeTheFirstClauseThatFollowsTheTables)
{
    // Two insertions are checked: the column line goes before the line that begins with "from",
    // regardless of case and indentation, and the join before the first where, group by or limit
    // line, or at the end if there is none. A statement on one line has no line beginning with
    // "from" and gets only the join.
    const TJoinCase cases[] = {
        {"before where",
         "select a\\nfrom t\\nwhere x = 1\\ngroup by a",
         "inner",
         {"select a", "    , *", "from t", "  inner join kunde k on", "where x = 1", "group by a"}},
        {"before group by without where",
         "select a\\nfrom t\\ngroup by a\\norder by a",
         "left",
         {"select a", "    , *", "from t", "  left outer join kunde k on", "group by a",
          "order by a"}},
        {"before limit",
         "select a\\n  FROM t\\n  LIMIT 5",
         "inner",
         {"select a", "    , *", "  FROM t", "  inner join kunde k on", "  LIMIT 5"}},
        {"a line beginning with from counts",
         "select a\\nfromdate, x",
         "inner",
         {"select a", "    , *", "fromdate, x", "  inner join kunde k on"}},
        {"one line: appended, no column line",
         "select * from t",
         "left",
         {"select * from t", "  left outer join kunde k on"}},
    };
    for (const TJoinCase &c : cases) {
        SCOPED_TRACE(c.Title);
        const QStringList out =
            Run(QString("builder default kunde\nalias k\nbmemo \"%1\"\nbjoin %2\n")
                    .arg(c.Memo, c.Join));
        // The first four lines are the fields of kunde that the "builder" step prints.
        EXPECT_EQ(out.mid(4), c.Lines);
    }
}

TEST_P(SqlToolsSqlite, TheBuilderOpensItsJoin)
{
    Exec({"create table auftrag (id int, kunde_id int, betrag numeric(10,2))",
          "insert into auftrag values (10, 1, 12.5)", "insert into auftrag values (11, 2, 7)"});
    // The generated join ends in "on" without a condition. The second "bmemo" therefore supplies
    // the full statement before "bopen" runs it.
    const QStringList out = Run("builder default kunde\n"
                                "tick name\n"
                                "alias k\n"
                                "bmemo \"select a.id\\nfrom auftrag a\\norder by a.id\"\n"
                                "bjoin inner\n"
                                "bmemo \"select a.id\\n    , k.name\\nfrom auftrag a\\n"
                                "  inner join kunde k on k.id = a.kunde_id\\norder by a.id\"\n"
                                "bopen\n");
    EXPECT_EQ(out.mid(4, 5), Lines({"select a.id", "    , k.name", "from auftrag a",
                                    "  inner join kunde k on", "order by a.id"}));
    EXPECT_EQ(out.mid(9), Lines({"Row\tid\tname", "1\t10\tAnna", "2\t11\tBert"}));
}

TEST(SqlExecDropGuard, OnlyADropTableAtTheStartIsCaught)
{
    // Case and leading white space, line breaks included, do not matter. Between the two words one
    // or two spaces are accepted, three are not.
    const struct {
        const char *Text;
        bool Caught;
    } cases[] = {
        {"drop table t", true},
        {"  DROP TABLE t", true},
        {"drop  table t", true},
        {"drop   table t", false},
        {"drop index t_ix", false},
        {"xdrop table t", false},
        {"                  drop table t", false}, // the drop starts after character 20
        {"\r\ndrop table t", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelStartsWithDropTable(c.Text), c.Caught) << c.Text;
}

TEST_P(SqlToolsSqlite, OnlySelectedRunsTheSelectionAndGivesItBack)
{
    // The two numbers are start and length: from position 4, the 26 characters are exactly the
    // update. The text around it is no SQL, so "Rows affected: 3" shows that the selection alone
    // was run. An empty selection gives a message instead.
    const QStringList out = Run("execsel editor 0 0 \"update kunde set plz = plz\"\n"
                                "execsel editor 4 26 \"xx; update kunde set plz = plz; yy\"\n"
                                "guid editor\n");
    EXPECT_EQ(out, Lines({"MSG\tno statement", "", "0\t0\t", "Rows affected: 3",
                          "4\t26\tupdate kunde set plz = plz", "38\tab\t37", "ab"}));
}

TEST_P(SqlToolsSqlite, GeneratorButtonsOfBothHosts)
{
    const QStringList out =
        Run("buttons editor sqlite\nbuttons migration mssql\nbuttons editor db2\n");
    // After the caption, the second number grows by 30 per button for the editor and by 34 for the
    // migration window, and by twice that where a new group begins. SQLite has separate insert and
    // update triggers, mssql a single one. "db2" prints no buttons at all.
    EXPECT_EQ(out, Lines({"Create Table\t8\t64\t105\t24", "History Table\t8\t94\t105\t24",
                          "History Index\t8\t124\t105\t24", "Trigger Insert\t8\t184\t105\t24",
                          "Trigger Update\t8\t214\t105\t24", "Drop Table\t8\t274\t105\t24",
                          "Drop History\t8\t304\t105\t24", "Alter Table\t8\t364\t105\t24",
                          "Alter History\t8\t394\t105\t24", "Execute Script\t8\t454\t105\t24",
                          "Create Table\t8\t72\t105\t26", "History Table\t8\t106\t105\t26",
                          "History Index\t8\t140\t105\t26", "Trigger\t8\t174\t105\t26",
                          "Drop Table\t8\t242\t105\t26", "Drop History\t8\t276\t105\t26",
                          "Execute Script\t8\t344\t105\t26"}));
}

TEST_P(SqlToolsSqlite, ExpediteRunsGeneratedTextButNeverADropOrAScriptLog)
{
    const QString def = "\"create table t (\\n  a int\\n)\"";
    // Generated text runs at once from the start, as the first History Table shows. The drop is
    // then tried with the setting on and off: only the first try brings the message, and both
    // leave the text in the memo.
    const QStringList out =
        Run("buttons editor sqlite\n"
            "gen editor \"History Table\" " +
            def +
            "\n"
            "gen editor \"Drop History\" " +
            def +
            "\n"
            "expedite editor no\n"
            "gen editor \"Drop History\" " +
            def +
            "\n"
            "expedite editor yes\n"
            "gen editor \"Execute Script\" \"create table s (\\n  a int,\\n  datechg date\\n);\"\n"
            "run 1 default 42 \"select count(*) as n from s_hist\"\n"
            "run 1 default 42 \"select count(*) as n from t_hist\"\n");
    ASSERT_GE(out.size(), 24) << out.join('\n').toStdString();
    // The label keeps the count of the last execution until the next one.
    EXPECT_EQ(out.mid(10, 10),
              Lines({"create table t_hist (", "    a int ", ")", "label=Rows affected: 0",
                     "MSG\tDrop Operation\\nPlease Execute manually", "drop table t_hist",
                     "label=Rows affected: 0", "drop table t_hist", "label=Rows affected: 0",
                     "create table s ("}));
    // The script ran once (its log is in the memo; run as SQL it would
    // fail), and neither drop ran.
    EXPECT_FALSE(out.join('\n').contains("ERROR")) << out.join('\n').toStdString();
    EXPECT_TRUE(out.contains(">>> Rows affected: 0"));
    // Both tables exist and are empty: s_hist because the script created it, t_hist because the
    // generated drops were never executed.
    EXPECT_EQ(out.mid(out.size() - 4), Lines({"Row\tn", "1\t0", "Row\tn", "1\t0"}));
}

TEST_P(SqlToolsSqlite, TheMigrationPageAsksBeforeTheScript)
{
    const QString script = "\"create table s (\\n  a int,\\n  datechg date\\n);\"";
    // The first script comes before "answer yes", so its question is declined: the lower memo
    // keeps "keep me" and the label stays at "Result". The same step is repeated afterwards and
    // runs.
    const QStringList out = Run("migdb 2\n"
                                "lower migration \"keep me\"\n"
                                "gen migration \"Execute Script\" " +
                                script +
                                "\n"
                                "answer yes\n"
                                "gen migration \"Execute Script\" " +
                                script +
                                "\n"
                                "run 1 migration 42 \"select count(*) as n from s_hist\"\n");
    ASSERT_GE(out.size(), 6) << out.join('\n').toStdString();
    EXPECT_EQ(out.mid(0, 5),
              Lines({"testdb\tsqlite", "ASK\tDo you really want to execute the script?", "keep me",
                     "label=Result", "ASK\tDo you really want to execute the script?"}));
    EXPECT_EQ(out[5], "create table s (");
    // The count can only succeed if the confirmed script created s_hist in the migration target.
    EXPECT_EQ(out.mid(out.size() - 2), Lines({"Row\tn", "1\t0"}));
}

// The screenshot: a join's result, a filtered table list, the history page.
TEST_P(SqlToolsSqlite, Screenshot)
{
    Exec({"create table auftrag (id int, kunde_id int, betrag numeric(10,2))",
          "insert into auftrag values (10, 1, 12.5)", "insert into auftrag values (11, 2, 7)",
          "create table kasse (id int)", "create table lager (id int)"});
    // The picture goes into a folder next to the test program, not into the scratch directory.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    const QString shot = dir + QStringLiteral("/sql_runner.png");
    const QStringList out = Run("run 1 default 42 \"select * from auftrag\"\n"
                                "run 1 default 42 \"select id, name from kunde\"\n"
                                "tables 1 k\n"
                                "builder default kunde\n"
                                "tick name\nalias k\n"
                                "bmemo \"select a.id, a.betrag\\n    , k.name\\nfrom auftrag a\\n"
                                "  inner join kunde k on k.id = a.kunde_id\\norder by a.id\"\n"
                                "bopen\n"
                                "sqlshot \"" +
                                shot + "\"\n");
    EXPECT_FALSE(out.join('\n').contains("ERROR")) << out.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(shot));
}

namespace {

// A main window whose "Select" box is ticked; the confirmation answers as
// FGo says.
class TConfirmingShell : public IQelShellServices {
public:
    bool HasMainWindow() const override { return true; }
    // Only selects ask for confirmation; for any other kind the box counts as not ticked.
    bool DebugChecked(TQelDebugKind AKind) const override
    {
        return AKind == TQelDebugKind::dkSelect;
    }
    // Stands in for the dialog: it leaves the box ticked, counts the question and answers with
    // FGo, without opening a window that would wait for a user.
    bool ConfirmStatement(const QString &, const QString &, bool &AChecked) override
    {
        AChecked = true;
        ++FAsked;
        return FGo;
    }
    // Declines unless a test sets it, so a forgotten answer cannot let a statement through.
    bool FGo = false;
    int FAsked = 0;
};

} // namespace

// A statement declined in the confirmation window shows no rows and enters
// no history.
TEST_P(SqlToolsSqlite, ADeclinedSelectShowsNoRowsAndEntersNoHistory)
{
    // Unlike the tests above, this one creates the window in the test process, since it has to put
    // its own shell in place of the real confirmation.
    QelShellServices().SetLoginValues(1, QString(), QString());
    FDm = NewDataMain(FIni);
    FDm->InitWithoutLogin();
    TConfirmingShell shell;
    // Declared after the shell and therefore destroyed before it, so the registration never
    // outlives the object it refers to. The host widget, declared later still, goes first and
    // takes the runner with it.
    TQelServiceRegistration<IQelShellServices> registration(QelShellServicesSlot, shell);
    QWidget host;
    auto *runner = new TfrmSqlOpen(&host);
    runner->Init();
    runner->memSql->setPlainText("select id from kunde");
    const TQelSimpleGrid &grid = runner->sgSelect->Grid();
    shell.FGo = true;
    runner->btnOpenClick();
    // The confirmed run is the baseline: without three rows here, the zero rows after the declined
    // run would prove nothing.
    EXPECT_EQ(QelToolGridRowCount(grid), 3);
    shell.FGo = false;
    runner->memSql->setPlainText("select name from kunde");
    runner->btnOpenClick();
    EXPECT_EQ(shell.FAsked, 2);
    EXPECT_EQ(QelToolGridRowCount(grid), 0);
    EXPECT_EQ(QelToolGridColumnCount(grid), 1);
    // Both opens asked, but only the confirmed statement was recorded. ASSERT protects the access
    // to entry 0 below.
    ASSERT_EQ(runner->HistoryCount(), 1);
    EXPECT_EQ(runner->HistoryItem(0).FSql, "select id from kunde");
}

// The field grid on every database: names lower-cased, the type names of
// one table, the declared size.
TEST_P(SqlTools, TheBuilderNamesTheFieldTypes)
{
    Exec({"create table typen (ID int, memo text, n numeric(10,2), f float, ts timestamp)"});
    const QStringList out = Run("builder default kunde\nbfields\nbuilder default typen\nbfields\n");
    ASSERT_EQ(out.size(), 4 + 4 + 5 + 5) << out.join('\n').toStdString();
    // Column 0 is the empty leading cell, so 1 is the name, 2 the type, 3 the size and 4 the first
    // value. value() returns an empty string for a missing cell instead of stopping the test
    // program.
    auto column = [&](int ALine, int ACol) { return out[ALine].split('\t').value(ACol); };
    const QStringList kunde = {column(4, 2), column(5, 2), column(6, 2), column(7, 2)};
    EXPECT_EQ(kunde, Lines({"Integer", "String", "String", "Date"}));
    EXPECT_EQ(column(6, 4), "12345");
    EXPECT_EQ(column(13, 1), "id");
    EXPECT_EQ(column(14, 2), "Memo");
    EXPECT_EQ(column(15, 2), "FMTBcd");
    EXPECT_EQ(column(16, 2), "Float");
    EXPECT_EQ(column(17, 2), "DateTime");
}
