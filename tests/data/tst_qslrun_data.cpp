// Tests of qslrun's data options, run as a process: --ini starts the data
// module from a settings file, --user and --password log in first.
#include "uScratchDbTest.h"

#include <QProcess>

using namespace qeltest;

namespace {

// Each test gets a scratch database with the user anna, a settings file that selects it and a
// one-line program. qslrun runs as a child process, so its standard output and exit code are what
// the tests can judge.
class QslRunData : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this check the steps below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateUserAnna();
        // The data cache reads the user's groups at the login, as in the client.
        Exec({"create table user_group (user_group_id varchar(36), path varchar(200), status int)",
              "create table user_user2group (user_user_id varchar(36), user_group_id varchar(36), "
              "status int)",
              "insert into user_group values ('G-SALES', 'user.sales', 1)",
              "insert into user_user2group values ('U-ANNA', 'G-SALES', 1)"});
        // default=2 has to select db_2. db_1 names a section that is not written here, so taking
        // the first entry would not lead to the scratch database.
        FIni = WriteIni("[DB]\ncount=2\ndefault=2\ndb_1=nothing\ndb_2=testdb\n" +
                        SectionText("testdb", "QG=303"));
        writeFile("code.qsl", "#hello\n");
    }
    // Runs qslrun; answers its standard output.
    QString Run(const QStringList &AArgs, int &AExitCode)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the child's configuration directory into the test's own, so settings of the
        // account that runs the tests cannot change the result.
        env.insert("XDG_CONFIG_HOME", path("config"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QEL_QSLRUN_PATH), AArgs);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A process that
        // does not start or takes over 60 seconds fails here.
        EXPECT_TRUE(p.waitForFinished(60000));
        AExitCode = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString FIni;
};
QEL_ON_EVERY_BACKEND(QslRunData);

TEST_P(QslRunData, LogsInAndRunsTheCode)
{
    int code = -1;
    const QString out =
        Run({"--ini", FIni, "--user", "anna", "--password", "geheim", path("code.qsl")}, code);
    // The warning proves that the code ran after the login. An unknown procedure is no error for
    // the exit code, which stays 0.
    EXPECT_EQ(out, "W\tunknown procedure: #hello\n");
    EXPECT_EQ(code, 0);
}

TEST_P(QslRunData, TheLoggedInUsersRightsApply)
{
    // Value 1 is readable through the right on the path user.sales, which anna has through her row
    // in user_user2group. SetUp creates these rows before the process starts.
    writeFile("rights.qsl", "#rights n=def r_user.sales=w\n"
                            "#setval n=1 z=written r=def\n"
                            "#logi [$VAL(1)]\n");
    int code = -1;
    EXPECT_EQ(
        Run({"--ini", FIni, "--user", "anna", "--password", "geheim", path("rights.qsl")}, code),
        "I\t[written]\n");
    EXPECT_EQ(Run({"--ini", FIni, path("rights.qsl")}, code), "I\t[]\n") << "without a user";
}

TEST_P(QslRunData, FailedLoginExitsWithTwo)
{
    int code = -1;
    const QString out =
        Run({"--ini", FIni, "--user", "anna", "--password", "falsch", path("code.qsl")}, code);
    // The code's own warning is absent from the output, so a failed login ends the run before the
    // first line of code.
    EXPECT_EQ(out, "ERROR\tLogin incorrect\n");
    EXPECT_EQ(code, 2);
}

TEST_P(QslRunData, SettingsWithoutUserConnectOnly)
{
    int code = -1;
    // The file name stands before the option here, so the order of the arguments must not matter.
    const QString out = Run({path("code.qsl"), "--ini", FIni}, code);
    EXPECT_EQ(out, "W\tunknown procedure: #hello\n");
    EXPECT_EQ(code, 0);
}

TEST_P(QslRunData, FailingStartUpStepShowsItsStage)
{
    writeFile("bad.ini", "[DB]\ndb_1=gone\n[gone]\nuProviderName=SQLite\nDriverName=SQLite\n"
                         "Database=/no/such/file.sqlite\n");
    int code = -1;
    const QString out = Run({"--ini", path("bad.ini"), path("code.qsl")}, code);
    EXPECT_EQ(out, "ERROR\t1126   gone - sqlite: Database file not found: /no/such/file.sqlite\n");
    // A failing start of the data module exits with 1, whereas a refused login or an incomplete
    // set of options exits with 2.
    EXPECT_EQ(code, 1);
}

TEST_P(QslRunData, UserNeedsSettingsAndPassword)
{
    int code = -1;
    Run({"--user", "anna", "--password", "x", path("code.qsl")}, code);
    EXPECT_EQ(code, 2);
    Run({"--ini", FIni, "--user", "anna", path("code.qsl")}, code);
    EXPECT_EQ(code, 2);
}

} // namespace
