// Tests of histsqlrun, the developer tool that prints the generator's text
// of a definition file: its output byte for byte, with and without a
// settings file, and its errors.
#include "uScratchDbTest.h"
#include "uQStringPrint.h"

#include <QProcess>

using namespace qeltest;

namespace {

// The name is written Demo and the lines end in CRLF, while the expected texts below say demo: the
// tool prints the table name in lower case.
const QByteArray CDemo = "create table Demo (\r\n"
                         "  demo_id varchar(36) not null primary key,\r\n"
                         "  name text,\r\n"
                         "  datechg date\r\n"
                         ")\r\n";

class HistSqlRun : public ScratchDbTest {
protected:
    // Runs the tool as a process of its own and returns its standard output; the exit code comes
    // back through AExitCode. Standard error is not read, so the error texts compared below must
    // come on standard output.
    QString Run(const QStringList &AArgs, int &AExitCode)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the lookup of user settings into the scratch directory, so that a settings file
        // of the account running the tests cannot change a result.
        env.insert("XDG_CONFIG_HOME", path("config"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QEL_HISTSQLRUN_PATH), AArgs);
        // EXPECT rather than ASSERT: an ASSERT macro returns without a value, which does not
        // compile in a function that returns a QString.
        EXPECT_TRUE(p.waitForFinished(60000));
        AExitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};
// The script test passes the driver name sqlite as fixed text, so its scratch database has to be
// SQLite.
QEL_ON_BACKENDS(HistSqlRun, Backend::Sqlite);

struct TRunCase {
    const char *Title;
    QStringList Args; // "DEF" stands for the definition file
    QString Out;
    int ExitCode;
};

TEST_P(HistSqlRun, PrintsTheTextOfACommand)
{
    const QString def = writeFile("demo.sql", CDemo);
    // With --replace the column key becomes ckey and text becomes ctext; without it both names
    // stay. The type date becomes timestamp for postgres either way.
    const QString reserved =
        writeFile("reserved.sql", "create table t (\n  key int,\n  text date\n)");
    const TRunCase cases[] = {
        {"firebird trigger",
         {"firebird", "ciTriggerFb", def},
         "create trigger demo_trig for demo\r\n  before insert or update\r\nas begin\r\n"
         "insert into demo_hist\r\n  (demo_id , name , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.name , new.datechg );\r\nend\n",
         0},
        {"renaming",
         {"--replace", "postgres", "ciGeneralTable", reserved},
         "create table t (\r\n    ckey int4 ,\r\n    ctext timestamp \r\n)\n",
         0},
        {"no renaming",
         {"postgres", "ciGeneralTable", reserved},
         "create table t (\r\n    key int4 ,\r\n    text timestamp \r\n)\n",
         0},
        {"an unknown driver prints an empty line", {"db2", "ciGeneralTable", def}, "\n", 0},
        {"an unknown command",
         {"sqlite", "ciNothing", def},
         "ERROR\tunknown command: ciNothing\n",
         1},
        {"an alter needs the settings file",
         {"postgres", "ciGeneralAlterTable", def},
         "ERROR\tConnection not found: default\n",
         1},
        {"a missing file",
         {"sqlite", "ciGeneralTable", path("none.sql")},
         "ERROR\tcannot read " + path("none.sql") + "\n",
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        int code = -1;
        EXPECT_EQ(Run(c.Args, code), c.Out);
        EXPECT_EQ(code, c.ExitCode);
    }
}

// With a settings file the script runs on the database of [DB] "default".
TEST_P(HistSqlRun, RunsAScriptOnTheSettingsDatabase)
{
    // The suffix given here shows again in the name demo_log at the end of the test.
    StartPlatform(Generation::qg303, "HistExt=_log");
    FDm.reset();
    const QString script =
        writeFile("script.sql", CDemo + ";\r\ninsert into demo (demo_id) values ('x');\r\n");
    int code = -1;
    const QString out =
        Run({"--ini", path("QelClientFM.ini"), "sqlite", "ciGeneralScript", script}, code);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(out.contains(">>> Error")) << out.toStdString();
    EXPECT_TRUE(
        out.startsWith("create table demo (\r\n      demo_id varchar(36) not null unique,  "))
        << out.toStdString();
    EXPECT_TRUE(out.endsWith("insert into demo (demo_id) values ('x');\r\n\r\n>>> Rows affected: 1"
                             "\r\n\r\n------------------------\n"))
        << out.toStdString();
    // The history table got the settings' suffix and has every column.
    const QString def = writeFile("demo.sql", CDemo);
    // Nothing but the line end: the script run above already created the history table with its
    // columns, so no alter text is left to print. The runs of this test build on each other and
    // must keep their order.
    EXPECT_EQ(Run({"--ini", path("QelClientFM.ini"), "sqlite", "ciGeneralAlterHistory", def}, code),
              "\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Run({"--ini", path("QelClientFM.ini"), "sqlite", "ciGeneralHistIndex", def}, code),
              "create index demo_log_ix on demo_log (demo_id)\n");
}

} // namespace
