// Tests of the table and history SQL generator on real databases: the
// script runner builds a table with its history on SQLite, PostgreSQL and
// MariaDB and the triggers fill it; the alters add exactly the columns the
// database lacks; the runner's log byte for byte; the command history
// statement per generation.
#include "uScratchDbTest.h"
#include "uQStringPrint.h"
#include "uQelError.h"
#include "udataHistSql.h"
#include "uTestShell.h"

using namespace qeltest;
using enum TDataHistCmdIx;

namespace {

class HistSqlDb : public ScratchDbTest {
protected:
    QString One(const QString &ASql)
    {
        FDm->QueryPrepare(FDm->DefaultCon(), "probe", ASql);
        TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "probe");
        return ds->IsEmpty() ? QString("<none>") : ds->AsString(0);
    }
    QStringList Columns(const QString &ATable)
    {
        QStringList columns;
        FDm->ColumnNames("default", ATable, columns);
        return columns;
    }
    QString Driver() const { return FDm->DefaultCon()->DriverName; }
    // Takes the driver name from the live connection, so one test body asks for the texts of
    // whichever database it runs on. Here the connection exists, which lets the suffix come from
    // it and the alters read it.
    QString Text(const QString &ADef, TDataHistCmdIx ACmd)
    {
        return TDataHistSql::GetText("default", Driver(), ADef, ACmd, false, false);
    }
};
QEL_ON_EVERY_BACKEND(HistSqlDb);

// The update has to set datechg: SQLite's update trigger fires on that column alone, and without
// it the second history row would be missing there.
const QString CDemoScript = "create table demo (\r\n"
                            "  demo_id varchar(36) not null primary key,\r\n"
                            "  name varchar(50),\r\n"
                            "  datechg date\r\n"
                            ");\r\n"
                            "insert into demo (demo_id, name, datechg) "
                            "values ('A', 'x', '2024-01-01');\r\n"
                            "update demo set datechg = '2024-02-02' where demo_id = 'A';\r\n";

// The whole chain: table, history table, index and triggers from one
// "create table" statement; an insert and an update of datechg leave two
// history rows.
TEST_P(HistSqlDb, ScriptBuildsTheHistoryThatTheTriggersFill)
{
    StartPlatform(Generation::qg303);
    // The runner writes a failing statement into its log instead of raising, so the log is
    // searched first. Otherwise a wrong count below would show no reason.
    const QString log = Text(CDemoScript, ciGeneralScript);
    EXPECT_FALSE(log.contains(">>> Error")) << log.toStdString();
    EXPECT_EQ(One("select count(*) from demo"), "1");
    EXPECT_EQ(One("select count(*) from demo_hist"), "2");
    // The update changed only the date, so both history rows carry the same key and name: the
    // triggers store the full new row each time.
    EXPECT_EQ(One("select count(*) from demo_hist where demo_id = 'A' and name = 'x'"), "2");
    EXPECT_EQ(Columns("demo_hist"), QStringList({"demo_id", "name", "datechg"}));
    // The history table has no key: the same record twice is fine.
    EXPECT_NE(log.count(">>> Rows affected: "), 0);
}

TEST_P(HistSqlDb, HistorySuffixComesFromTheConnection)
{
    // HistExt takes the place of the default _hist in the names built from it: demo_h for the
    // table and demo_h_ix for its index.
    StartPlatform(Generation::qg303, "HistExt=_h");
    EXPECT_EQ(Text(CDemoScript, ciGeneralHistIndex), "create index demo_h_ix on demo_h (demo_id)");
    const QString log = Text(CDemoScript, ciGeneralScript);
    EXPECT_FALSE(log.contains(">>> Error")) << log.toStdString();
    EXPECT_EQ(One("select count(*) from demo_h"), "2");
}

// Firebird and PostgreSQL add every missing column in one statement,
// SQLite and Oracle the first one per call, MySQL offers no alter.
TEST_P(HistSqlDb, AlterAddsTheColumnsTheDatabaseLacks)
{
    StartPlatform(Generation::qg303);
    // demo lacks note and amount, while demo_hist has the four columns already. The table alter
    // therefore has work to do and the history alter has none.
    Exec({"create table demo (demo_id varchar(36), name varchar(50))",
          "create table demo_hist (demo_id varchar(36), name varchar(50), note varchar(20), "
          "amount int)"});
    // The capitals show that columns are compared without regard to case: Name is not added again,
    // and Note is added as note.
    const QString def = "create table demo (\r\n  demo_id varchar(36),\r\n  Name varchar(50),\r\n"
                        "  Note varchar(20),\r\n  amount int\r\n)";
    auto run = [&](const QString &ASql) {
        FDm->QueryPrepare(FDm->DefaultCon(), "alter", ASql);
        FDm->QueryExecute(FDm->DefaultCon(), "alter");
    };
    const QStringList all{"demo_id", "name", "note", "amount"};
    switch (FBackend) {
    case Backend::Postgres:
        // An added column is its rebuilt table line, indentation included, hence the run of blanks
        // after add. Types are mapped as in the table text, int to int4.
        EXPECT_EQ(Text(def, ciGeneralAlterTable).toStdString(),
                  "alter table demo \r\n  add     note varchar(20) , \r\n  add     amount int4");
        run(Text(def, ciGeneralAlterTable));
        EXPECT_EQ(Columns("demo"), all);
        // With nothing left to add PostgreSQL gets the bare head of the statement, where SQLite
        // gets an empty text. An empty text alone is therefore no general sign that the columns
        // are complete.
        EXPECT_EQ(Text(def, ciGeneralAlterTable), "alter table demo");
        EXPECT_EQ(Text(def, ciGeneralAlterHistory), "alter table demo_hist");
        break;
    case Backend::Sqlite:
        // The order of calls matters: the first text names note, and amount comes up only after
        // that alter has run and the columns are read again. The third call finds nothing missing.
        EXPECT_EQ(Text(def, ciGeneralAlterTable), "alter table demo \r\nadd     note varchar(20)");
        run(Text(def, ciGeneralAlterTable));
        EXPECT_EQ(Text(def, ciGeneralAlterTable), "alter table demo \r\nadd     amount int");
        run(Text(def, ciGeneralAlterTable));
        EXPECT_EQ(Columns("demo"), all);
        EXPECT_EQ(Text(def, ciGeneralAlterTable), "");
        EXPECT_EQ(Text(def, ciGeneralAlterHistory), "");
        break;
    case Backend::MariaDb:
        EXPECT_EQ(Text(def, ciGeneralAlterTable), "");
        break;
    }
    // A table the database does not have: its error reaches the caller.
    if (FBackend != Backend::MariaDb) {
        // An alter reads the table's present columns, so a missing table already fails while the
        // text is built. MariaDB is left out because its empty text needs no such read.
        EXPECT_THROW(Text("create table nothere (\r\n  a int\r\n)", ciGeneralAlterTable),
                     std::exception);
    }
}

// A hostile name in a script's "create table" ends the script before any
// statement of it runs, and an alter refuses a column name that fails the
// identifier check, on every database.
TEST_P(HistSqlDb, ScriptsAndAltersRefuseNamesThatFailTheIdentifierCheck)
{
    StartPlatform(Generation::qg303);
    Exec({"create table victim (id int)", "create table demo (demo_id varchar(36))"});
    const QString script = "create table Demo\"; drop table victim; -- (\r\n"
                           "  demo_id varchar(36)\r\n"
                           ");\r\n"
                           "insert into victim (id) values (1);\r\n";
    const QString log = Text(script, ciGeneralScript);
    // In the runner the refusal ends up in the log, followed by the abort line, and not as an
    // exception. The quoted name is in lower case, as cut from before the parenthesis.
    EXPECT_TRUE(log.endsWith(">>> Error: Invalid table or column name: demo\"; drop table "
                             "victim; --\r\n>>> Execution aborted"))
        << log.toStdString();
    // The count shows two things at once: victim was not dropped, and the insert after the refused
    // statement did not run.
    EXPECT_EQ(One("select count(*) from victim"), "0");
    EXPECT_EQ(Columns("demo"), QStringList({"demo_id"}));
    if (FBackend != Backend::MariaDb) {
        try {
            // demo_id exists already, so x;drop is the one missing column. It stands after the
            // closing parenthesis, yet the alter still takes that line for a column, so its name
            // must pass the check too.
            Text("create table demo (\r\n  demo_id varchar(36)\r\n)\r\n  x;drop int",
                 ciGeneralAlterTable);
            ADD_FAILURE() << "not refused";
        } catch (const EQelError &e) {
            EXPECT_EQ(e.Message(), "Invalid table or column name: x;drop");
        }
    }
}

// A suite of its own, because the expected logs contain SQLite's error texts and its pair of
// insert and update triggers.
class HistSqlLog : public HistSqlDb {};
QEL_ON_BACKENDS(HistSqlLog, Backend::Sqlite);

struct TLogCase {
    const char *Title;
    // Handed to the runner as it is and need not fit the connection: db2 runs here against the
    // SQLite database.
    const char *Driver;
    bool Migration;
    QString Script;
    QString Log;
    const char *CountOfA; // rows of table a afterwards
};

// Closes the log entry of a statement that did not fail, including one that reports -1 rows. An
// error entry ends with the abort line instead.
const QString CSep = "\r\n\r\n------------------------\r\n";

TEST_P(HistSqlLog, RunnerLogsByteForByte)
{
    const QString failing = "create table demo (\r\n  demo_id varchar(36),\r\n  datechg date\r\n);"
                            "\r\ninsert into a values (9);";
    // A semicolon at the end of a line ends a statement, one after -- does not. A script without a
    // final line break gets a semicolon added, so "insert into a values (2);" is logged with two,
    // while the script ending in "from a;" and a line break shows one. Two inserts on one line go
    // to the database together: both rows arrive, though the log counts 1.
    const TLogCase cases[] = {
        {"a lone semicolon line is skipped", "sqlite", false,
         "insert into a values (1);\r\n;\r\ninsert into a values (2);",
         "insert into a values (1);\r\n\r\n>>> Rows affected: 1" + CSep +
             "insert into a values (2);;\r\n\r\n>>> Rows affected: 1" + CSep,
         "2"},
        {"a last line that is a comment keeps its statement from running", "sqlite", false,
         "insert into a values (1);\r\ninsert into a values (2)\r\n-- the end",
         "insert into a values (1);\r\n\r\n>>> Rows affected: 1" + CSep, "1"},
        {"one line, two statements; a semicolon after -- ends nothing", "sqlite", false,
         "insert into a values (1); insert into a values (2);\r\n"
         "select count(*) -- first; second\r\nfrom a;\r\n",
         "insert into a values (1); insert into a values (2);\r\n\r\n>>> Rows affected: 1" + CSep +
             "select count(*) -- first; second\r\nfrom a;\r\n\r\n>>> Rows affected: 0" + CSep,
         "2"},
        {"a statement that is no insert, update or delete changed no row", "sqlite", false,
         "insert into a values (1);\r\ncreate index a_ix on a (x);\r\ndrop index a_ix;",
         "insert into a values (1);\r\n\r\n>>> Rows affected: 1" + CSep +
             "create index a_ix on a (x);\r\n\r\n>>> Rows affected: 0" + CSep +
             "drop index a_ix;;\r\n\r\n>>> Rows affected: 0" + CSep,
         "1"},
        {"a failing statement aborts the script", "sqlite", false,
         "insert into nothere values (1);\r\ninsert into a values (1);",
         "insert into nothere values (1);\r\n\r\n>>> Error: no such table: nothere\r\n"
         ">>> Execution aborted\r\n",
         "0"},
        {"a failing create table still tries the rest, then stops", "sqlite", false, failing,
         // SQLite's table text is converted twice: its lines gain two blanks.
         "create table demo (\r\n      demo_id varchar(36) , \r\n      datechg date  \r\n);\r\n\r\n"
         ">>> Error: table demo already exists\r\n>>> Execution aborted\r\n"
         "create table demo_hist (\r\n    demo_id varchar(36) ,\r\n    datechg date \r\n);\r\n\r\n"
         ">>> Error: table demo_hist already exists\r\n>>> Execution aborted\r\n"
         "create index demo_hist_ix on demo_hist (demo_id)\r\n\r\n"
         ">>> Error: index demo_hist_ix already exists\r\n>>> Execution aborted\r\n"
         "create trigger demo_trig_insert\r\n  before insert\r\n  on demo\r\nbegin\r\n"
         "insert into demo_hist\r\n  (demo_id , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.datechg );\r\nend;\r\n\r\n"
         ">>> Error: trigger demo_trig_insert already exists\r\n>>> Execution aborted\r\n"
         "create trigger demo_trig_update\r\n  before update of datechg\r\n  on demo\r\nbegin\r\n"
         "insert into demo_hist\r\n  (demo_id , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.datechg );\r\nend;\r\n\r\n"
         ">>> Error: trigger demo_trig_update already exists\r\n>>> Execution aborted\r\n",
         "0"},
        {"a driver outside the six drops create table without a word", "db2", false,
         "create table b (\r\n  x int\r\n);\r\ninsert into a values (3);",
         "insert into a values (3);;\r\n\r\n>>> Rows affected: 1" + CSep, "1"},
        {"no migration connection: -1 rows, nothing written", "sqlite", true,
         "insert into a values (1);",
         "insert into a values (1);;\r\n\r\n>>> Rows affected: -1" + CSep, "0"},
    };
    StartPlatform(Generation::qg303);
    // These objects carry the names the runner generates, so each of its five statements for demo
    // fails with "already exists". The trigger bodies only need to be valid SQL.
    Exec({"create table demo (demo_id varchar(36), datechg date)",
          "create table demo_hist (demo_id varchar(36), datechg date)",
          "create index demo_hist_ix on demo_hist (demo_id)",
          "create trigger demo_trig_insert before insert on demo begin select 1; end",
          "create trigger demo_trig_update before update of datechg on demo begin select 1; end"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        // A fresh table per case keeps the row counts independent of the cases before.
        Exec({"drop table if exists a", "create table a (x int)"});
        // Called directly, because GetText returns an empty text for db2 without running anything.
        const QString log =
            TDataHistSql::ExecuteScript("default", c.Driver, c.Script, c.Migration, false);
        EXPECT_EQ(log.toStdString(), c.Log.toStdString());
        EXPECT_EQ(One("select count(*) from a"), c.CountOfA);
    }
    // Through GetText a driver outside the six runs nothing at all.
    EXPECT_EQ(TDataHistSql::GetText("default", "db2", "insert into a values (1);", ciGeneralScript,
                                    false, false),
              "");
    EXPECT_EQ(One("select count(*) from a"), "0");
    try {
        // A missing connection is raised to the caller, unlike a failing statement, which is only
        // logged.
        TDataHistSql::ExecuteScript("nowhere", "sqlite", "insert into a values (1);", false, false);
        ADD_FAILURE() << "no error";
    } catch (const EQelError &e) {
        EXPECT_EQ(e.Message(), "Connection not found: nowhere");
    }
}

// Statements run as written and still wait for the "Exec" confirmation; a
// skipped one counts -1 rows and writes nothing.
TEST_P(HistSqlLog, ExecuteConfirmationStillApplies)
{
    qeldatatest::TTestShell shell;
    StartPlatform(Generation::qg303);
    Exec({"create table a (x int)"});
    // These settings make the runner ask before it executes, and the answer false then declines
    // each question.
    shell.MainWindow = true;
    shell.Checked[int(TQelDebugKind::dkExec)] = true;
    shell.ExecuteAnswer = false;
    EXPECT_EQ(TDataHistSql::ExecuteScript("default", "sqlite",
                                          "insert into a values (1);\r\n"
                                          "insert into a values (2);",
                                          false, false)
                  .toStdString(),
              ("insert into a values (1);\r\n\r\n>>> Rows affected: -1" + CSep +
               "insert into a values (2);;\r\n\r\n>>> Rows affected: -1" + CSep)
                  .toStdString());
    // Two questions for two statements: declining the first does not abort the script. ASSERT
    // guards the access to the first entry below.
    ASSERT_EQ(shell.Confirmations.size(), 2);
    EXPECT_TRUE(shell.Confirmations.at(0).startsWith("Debug Exec\ninsert into a values (1)"))
        << shell.Confirmations.at(0).toStdString();
    EXPECT_EQ(One("select count(*) from a"), "0");
    shell.ExecuteAnswer = true;
    TDataHistSql::ExecuteScript("default", "sqlite", "insert into a values (3);", false, false);
    EXPECT_EQ(One("select count(*) from a"), "1");
    shell.MainWindow = false;
    // The shell is local while FDm belongs to the fixture, so FDm is released here, before the
    // shell is destroyed at the end of the test.
    FDm.reset();
}

// The statement of the code editor's history page, run with its k_id.
TEST_P(HistSqlLog, CommandHistoryStatementPerGeneration)
{
    // The two generations differ in the join column, usrchg or userchg. The double blank before
    // :k_id is part of the text.
    const std::pair<Generation, QString> cases[] = {
        {Generation::qg303,
         "select u.shortname as qel_shortname, h.datechg as qel_datechg, h.* from "
         "sys_commands_hist h left outer join user_user u on u.user_user_id = h.usrchg where "
         "h.sys_commands_id =  :k_id order by h.datechg desc"},
        {Generation::qg301,
         "select u.shortname as qel_shortname, h.datechg as qel_datechg, h.* from "
         "sys_commands_hist h left outer join user_user u on u.user_user_id = h.userchg where "
         "h.sys_commands_id =  :k_id order by h.datechg desc"},
    };
    for (const auto &[gen, expected] : cases) {
        SCOPED_TRACE(generationKey(gen).toStdString());
        // A further generation needs a fresh fixture, so TearDown and SetUp are called by hand,
        // after FDm is released. While FDm is not set, the SetUp that gtest ran is enough.
        if (FDm) {
            FDm.reset();
            TearDown();
            SetUp();
        }
        StartPlatform(gen);
        const QString sql =
            TDataHistSql::GetSqlCommandHistStatement("default", "ignored", qelGeneration(gen));
        EXPECT_EQ(sql, expected);
        // Running the statement checks its column names against the tables of that generation,
        // which comparing text cannot do. No history row is needed; an open dataset and its first
        // field are enough.
        TQelParamsPtr q = FDm->QueryPrepare(FDm->DefaultCon(), "hist", sql);
        q->ParamAsString("k_id", "C1");
        TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "hist");
        ASSERT_TRUE(ds->Active());
        EXPECT_EQ(ds->Field(0).Name.toLower(), "qel_shortname");
    }
    // Checked as text only, without starting that generation. Its join names a schema and accepts
    // a match on either user_user_id or userid.
    const QString qm = TDataHistSql::GetSqlCommandHistStatement("default", "", qg303QM);
    EXPECT_TRUE(qm.contains("tessmar.user_user u on u.user_user_id = h.usrchg   or u.userid = "
                            "h.usrchg where h.sys_commands_id =  :k_id"))
        << qm.toStdString();
    EXPECT_THROW(TDataHistSql::GetSqlCommandHistStatement("nowhere", "", qg303), EQelError);
}

} // namespace
