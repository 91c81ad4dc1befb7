// Tests of the connect settings: the bare-file rule, the server choice, the
// option keys and the provider table.
#include "dmMain.h"
#include "uQelConnectSettings.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uTestSupport.h"

namespace {

// One row of the table below. InRoot tells whether the program folder must be put before the
// database name; Label becomes the name of the test and so must be unique and made of letters and
// digits.
struct TPathCase {
    const char *Label;
    const char *Provider;
    const char *Server;
    const char *Database;
    bool InRoot;
};

// GoogleTest finds this function by the type of its argument and shows the label for a failing
// case instead of the bytes of the struct.
void PrintTo(const TPathCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Label;
}

class BareFileRule : public ::testing::TestWithParam<TPathCase> {};

TEST_P(BareFileRule, PlacesOnlyFilesOfFileProvidersInTheProgramFolder)
{
    const TPathCase &c = GetParam();
    TQelConnectSettings s;
    s.ProviderName = c.Provider;
    s.Database = c.Database;
    s.Root = "/opt/qel/";
    // The server is passed on its own, not read from the settings, whose Server stays empty here.
    const QString path = QelDatabasePath(s, QelProviderOf(c.Provider), c.Server);
    EXPECT_EQ(path, c.InRoot ? "/opt/qel/" + QString(c.Database) : QString(c.Database));
}

// The folder is put in front only if three things hold: the provider works on files, the server is
// exactly "localhost" in small letters, and the name has neither slash nor backslash. The cases
// that expect false each break one of them.
const TPathCase CPathCases[] = {
    {"sqliteLocalhost", "SQLite", "localhost", "data.sqlite", true},
    {"firebirdLocalhost", "InterBase", "localhost", "data.fdb", true},
    {"serverInOtherCase", "SQLite", "LocalHost", "data.sqlite", false},
    {"emptyServer", "SQLite", "", "data.sqlite", false},
    {"withFolder", "SQLite", "localhost", "sub/data.sqlite", false},
    {"withBackslashFolder", "SQLite", "localhost", "sub\\data.sqlite", false},
    {"postgresName", "PostgreSQL", "localhost", "qel", false},
    {"mysqlName", "MySQL", "localhost", "qel", false},
    {"odbcName", "ODBC", "localhost", "qeldsn", false},
    {"sqlServerName", "SQL Server", "localhost", "qel", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BareFileRule, ::testing::ValuesIn(CPathCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.Label); });

TEST(ServerChoice, SecondServerTakesHalfTheConnects)
{
    TQelConnectSettings s;
    s.Server = "one";
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(QelChooseServer(s), "one");
    s.Server2 = "two";
    int two = 0;
    // The choice is random, so only wide bounds are checked. 400 draws at one half give 200 on
    // average with a standard deviation of 10, so both bounds lie ten deviations away.
    for (int i = 0; i < 400; ++i)
        two += QelChooseServer(s) == "two";
    EXPECT_GT(two, 100);
    EXPECT_LT(two, 300);
}

TEST(Providers, KnownProvidersMapToQtDrivers)
{
    // "postgresql" in small letters shows that case doesn't matter. ODBC and SQL Server share one
    // Qt driver.
    const QList<QPair<QString, QString>> cases = {{"SQLite", "QELSQLITE"}, {"postgresql", "QPSQL"},
                                                  {"MySQL", "QMYSQL"},     {"InterBase", "QIBASE"},
                                                  {"ODBC", "QODBC"},       {"SQL Server", "QODBC"}};
    for (const auto &[name, driver] : cases)
        EXPECT_EQ(QelProviderOf(name).QtDriver, driver) << name.toStdString();
}

TEST(Providers, OthersAreAClearError)
{
    for (const char *name : {"Oracle", "DB2", "ASE", "Advantage", "Access", "DBF", "MongoDB",
                             "Redshift", "Salesforce", ""}) {
        try {
            QelProviderOf(name);
            // FAIL leaves the test, so the names after the first accepted one aren't tried.
            FAIL() << name;
        } catch (const EQelError &e) {
            EXPECT_EQ(e.Message(), QelDataMsg::ProviderNotSupported.arg(name));
        }
    }
}

class Settings : public qeltest::TempDirTest {};

TEST_F(Settings, OptionKeysOneToTwelve)
{
    // so3 is empty and gets left out without leaving a gap in the list; so13 lies beyond the last
    // key that is read.
    const QString ini = writeFile(
        "QelClientFM.ini", "[s]\nuProviderName=SQLite\nso1=SQLite.A=1\nso3=\nso4=SQLite.B=2\n"
                           "so12=SQLite.C=3\nso13=SQLite.D=4\nPassword=\n");
    TdataMain dm({FDir->path(), ini, FDir->path()});
    // Settings are read once the start-up has read the file; the connect
    // fails on the missing database, which is all this test needs.
    EXPECT_THROW(dm.Init(), EQelError);
    const TQelConnectSettingsPtr s = dm.ReadConnectSettings("s");
    EXPECT_EQ(s->Options, QStringList({"SQLite.A=1", "SQLite.B=2", "SQLite.C=3"}));
    EXPECT_EQ(s->Root, FDir->path() + "/");
}

TEST_F(Settings, MissingSqliteFileIsNotCreated)
{
    TQelConnectSettings s;
    s.ProviderName = "SQLite";
    s.Database = path("missing.sqlite");
    TQelDbCon con("x");
    try {
        con.Connect(std::make_shared<TQelConnectSettings>(s), {});
        FAIL() << "connected";
    } catch (const EQelError &e) {
        EXPECT_EQ(e.Message(), QelDataMsg::DatabaseFileMissing.arg(s.Database));
    }
    // SQLite creates a missing file when it opens one, so the check for the file has to come
    // before the open.
    EXPECT_FALSE(QFileInfo::exists(s.Database));
    // The first connect got a copy of the settings, so this option reaches only the second one,
    // made with the same connection object.
    s.Options << "SQLite.ForceCreateDatabase=True";
    con.Connect(std::make_shared<TQelConnectSettings>(s), {});
    EXPECT_TRUE(con.Connected());
}

} // namespace
