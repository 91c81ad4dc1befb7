// Tests of the data module driven by real settings files: start-up and
// connections, the login check per generation, named queries with their
// confirmations, column types and transactions by connection name.
#include "dmMain.h"
#include "uScratchDbTest.h"
#include "uQelAtomicFile.h"
#include "uQelDataLayer.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelNamedQueries.h"
#include "uQelStartup.h"
#include "uTestShell.h"

#include <QDir>
#include <sys/resource.h>

using namespace qeldatatest;
using namespace qeltest;

namespace {

// Common ground of the start-up and login tests. CreateUsers fills the scratch database, DbIni
// writes the settings that lead to it and Start makes the data module on them. The user table has
// to exist before Init, which checks the login against it.
class DataMainTest : public ScratchDbTest {
protected:
    // The user table of a generation with "anna" (password "geheim",
    // active) and "bert" (inactive).
    void CreateUsers(TQelGeneration AGen)
    {
        // Generations 301 and 302 keep the status as a text of one character, the later ones as a
        // number.
        const QString status = AGen == qg301 || AGen == qg302 ? "varchar(1)" : "int";
        const QString on = AGen == qg301 || AGen == qg302 ? "'1'" : "1";
        const QString off = AGen == qg301 || AGen == qg302 ? "'0'" : "0";
        const QString pw = "'" + passwordDigest("geheim") + "'";
        // This generation has its user table in a schema of its own, with other column names and
        // no short name. Only "anna" is created.
        if (AGen == qg303QM) {
            Exec({"create schema tessmar",
                  "create table tessmar.user_user (user_user_id varchar(36), login varchar(40), "
                  "cpassword varchar(128), status int, vorname varchar(40), nachname "
                  "varchar(40), telefon varchar(40), userid varchar(20), email varchar(80))",
                  "insert into tessmar.user_user values ('U-ANNA', 'anna', " + pw +
                      ", 1, 'Anna', 'Adler', '089', 'aadler', 'anna@example.org')"});
            return;
        }
        Exec({"create table user_user (user_user_id varchar(36), login varchar(40), cpassword "
              "varchar(128), status " +
                  status +
                  ", shortname varchar(10), firstname "
                  "varchar(40), lastname varchar(40), userid varchar(20), tel varchar(40), email "
                  "varchar(80))",
              "insert into user_user values ('U-ANNA', 'anna', " + pw + ", " + on +
                  ", 'AA', 'Anna', 'Adler', 'aadler', '089', 'anna@example.org')",
              "insert into user_user values ('U-BERT', 'bert', " + pw + ", " + off +
                  ", 'BB', 'Bert', 'Bauer', 'bbauer', '', '')"});
    }

    // AExtra lands inside the section of testdb, which comes last. Text appended to the result has
    // to open a section of its own or it would belong to testdb as well.
    QString DbIni(const QString &AExtra = "QG=303") const
    {
        return "[SYS]\nDCScale=120\nDefaultMaxRows=250\n[DB]\ncount=1\ndefault=1\ndb_1=testdb\n" +
               SectionText("testdb", AExtra);
    }

    // Init is left to the test, which needs its answer or its exception.
    std::unique_ptr<TdataMain> Start(const QString &AIni) { return NewDataMain(WriteIni(AIni)); }

    // Stands in for the user interface: it answers the login and records the messages. As a member
    // it outlives the data module, which the tests hold in a local variable.
    TTestShell FShell;
};

class StartUp : public DataMainTest {};
QEL_ON_EVERY_BACKEND(StartUp);

TEST_P(StartUp, SettingsFileDrivesTheDefaultConnectionAndLogin)
{
    // Without this table the login inside Init would have nothing to check against.
    CreateUsers(qg303);
    auto dm = Start(DbIni());
    ASSERT_TRUE(dm->Init());
    // 1400 is the stage a complete start-up ends with; a lower one tells where it stopped.
    EXPECT_EQ(StartupStage, 1400);
    const QString driver = FBackend == Backend::Sqlite     ? "sqlite"
                           : FBackend == Backend::Postgres ? "postgres"
                                                           : "mysql";
    EXPECT_EQ(StartupConnectionText, "testdb - " + driver);
    EXPECT_EQ(dm->DBName(), "testdb");
    EXPECT_EQ(dm->Driver(), driver);
    EXPECT_EQ(dm->ProgName(), "QEL Client");
    EXPECT_EQ(dm->DefaultMaxRows, 250);
    EXPECT_EQ(FShell.DoubleClickScale, 120);
    TQelDbCon *con = dm->DefaultCon();
    ASSERT_NE(con, nullptr);
    EXPECT_TRUE(con->Connected());
    EXPECT_EQ(con->QelGen, qg303);
    EXPECT_EQ(con->ProgChg, "QC - ");
    EXPECT_EQ(con->CommandTable, "sys_commands");
    EXPECT_EQ(con->CommandTableId, "sys_commands_id");
    EXPECT_EQ(con->HistExt, "_hist");
    EXPECT_TRUE(con->HasLogTransaction());
    // The empty name and any spelling of "default" give the same connection. An unknown name gives
    // a null pointer and no error, so callers have to check for it.
    EXPECT_EQ(dm->GetQelDbCon(""), con);
    EXPECT_EQ(dm->GetQelDbCon("DEFAULT"), con);
    EXPECT_EQ(dm->GetQelDbCon("nothere"), nullptr);
    EXPECT_EQ(dm->UserGuid(), "U-ANNA");
    EXPECT_EQ(dm->UserId(), "aadler");
    EXPECT_EQ(dm->UserData().shortname, "AA");
    EXPECT_EQ(dm->Language(), "deutsch");
    // The password hash is wiped once the login is through, and the named query "pw" checked at
    // the end is gone as well.
    EXPECT_TRUE(FShell.LoginPasswordHash().isEmpty());
    EXPECT_NE(dm->UserIni(), nullptr);
    // The key folder is made by what writes into it, not by every start.
    EXPECT_FALSE(QFileInfo::exists(FDir->path() + "/key"));
    EXPECT_EQ(NamedQueryList().Find("pw"), nullptr);
}

TEST_P(StartUp, AdditionalConnectionsByTheirSwitches)
{
    CreateUsers(qg303);
    // Four entries, each with a section, a name (n) and a switch (a). The first is switched off,
    // the second is opened, the third asks for the name "default", which is taken, and is passed
    // over in silence, and the fourth points to a file that can't be opened.
    auto dm = Start(DbIni("QG=303\nadb_count=4\nadb_1=second\nadb_1n=One\nadb_1a=N\n"
                          "adb_2=second\nadb_2n=Extra\nadb_2a=J\n"
                          "adb_3=second\nadb_3n=Default\nadb_3a=J\n"
                          "adb_4=broken\nadb_4n=gone\nadb_4a=Y\n") +
                    SectionText("second", "QG=301\nProgChg=XX") +
                    "[broken]\nuProviderName=SQLite\nDatabase=/no/such/folder/x.sqlite\n");
    ASSERT_TRUE(dm->Init());
    EXPECT_EQ(dm->GetDbConnectionList(), QStringList({"default", "extra", "gone"}));
    TQelDbCon *extra = dm->GetQelDbCon("EXTRA");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->Connected());
    EXPECT_EQ(extra->DbName, "second");
    EXPECT_EQ(extra->QelGen, qg301);
    // The section sets ProgChg, but an additional connection comes without it, as it comes without
    // command table and transaction log.
    EXPECT_EQ(extra->ProgChg, "");
    EXPECT_EQ(extra->CommandTable, "");
    EXPECT_FALSE(extra->HasLogTransaction());
    // A connection that failed stays in the list, so finding it by name doesn't mean that it is
    // open. The failure costs one message and the start-up goes on.
    EXPECT_FALSE(dm->GetQelDbCon("gone")->Connected());
    ASSERT_EQ(FShell.Messages.size(), 1);
    EXPECT_TRUE(FShell.Messages.at(0).startsWith("Error connecting gone\r\n"));
    auto q = dm->QueryPrepare("extra", "q", "select count(*) as n from user_user");
    ASSERT_NE(q, nullptr);
    // The section "second" leads to the same scratch database, so the count is that of "anna" and
    // "bert".
    EXPECT_EQ(dm->QueryOpen("extra", "q")->AsString(0), "2");
}

TEST_P(StartUp, SecondAdditionalConnectionOfTheSameNameEndsTheStartUp)
{
    CreateUsers(qg303);
    auto dm = Start(DbIni("QG=303\nadb_count=2\nadb_1=testdb\nadb_1n=twin\nadb_1a=J\n"
                          "adb_2=testdb\nadb_2n=TWIN\nadb_2a=J\n"));
    // Names are compared without case, so "twin" and "TWIN" collide. Unlike a failed connect, this
    // ends the start-up with an error.
    EXPECT_THROW(dm->Init(), EQelError);
    EXPECT_EQ(StartupStage, 1130);
}

// A data module started on a settings file that cannot work.
class StartUpFailure : public qeltest::TempDirTest {
protected:
    // Writes the settings file, starts the data module on it and answers the
    // message of the error its start-up raises.
    QString InitError(const QByteArray &AIni)
    {
        const QString ini = writeFile("QelClientFM.ini", AIni);
        // Each call replaces the module of the call before, which lets a test try several settings
        // in a loop.
        FDm = std::make_unique<TdataMain>(
            TdataMain::TPlaces{FDir->path(), ini, FDir->path() + "/user"});
        try {
            FDm->Init();
        } catch (const EQelError &e) {
            return e.Message();
        }
        // ADD_FAILURE instead of FAIL, because FAIL returns without a value and can't be used in a
        // function that answers a string.
        ADD_FAILURE() << "connected";
        return QString();
    }
    // Declared before FDm, so that it is destroyed after the data module.
    TTestShell FShell;
    std::unique_ptr<TdataMain> FDm;
};

TEST_F(StartUpFailure, UnreachablePostgresRaisesAtTheConnectStage)
{
    // Port 1 on the own machine is one where normally nobody listens, so the connect is refused at
    // once and needs no network. The wording comes from the driver, which is why the message is
    // only checked for not being empty.
    const QString message =
        InitError("[DB]\ndb_1=pg\n[pg]\nuProviderName=PostgreSQL\nDriverName=Postgres\n"
                  "uServer=127.0.0.1:1\nDatabase=nothing\nUser=nobody\n");
    EXPECT_EQ(StartupStage, 1126);
    // The connection text is set before the connect is tried, so it names the target of a failed
    // start-up too.
    EXPECT_EQ(StartupConnectionText, "pg - postgres");
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(StartUpFailure, UnknownProviderIsNamedInTheError)
{
    const QString message =
        InitError("[DB]\ndb_1=ora\n[ora]\nuProviderName=Oracle\nDriverName=Oracle\n");
    EXPECT_EQ(StartupStage, 1126);
    EXPECT_EQ(message, QelDataMsg::ProviderNotSupported.arg("Oracle"));
}

// A password written in plain text is named by its section, and no
// character of it shows in the message.
TEST_F(StartUpFailure, PlainTextPasswordIsNamedWithoutShowingIt)
{
    // Three digits of a key number first would read as a stored text.
    for (const QString &plain : {QString("qelsecret"), QString("12geheim"), QString("0991234")}) {
        const QString message =
            InitError("[DB]\ndb_1=pg\n[pg]\nuProviderName=PostgreSQL\nDriverName=Postgres\n"
                      "uServer=127.0.0.1:1\nDatabase=nothing\nUser=nobody\nPassword=" +
                      plain.toUtf8() + "\n");
        EXPECT_EQ(message, QelDataMsg::PasswordNotEnciphered.arg("pg")) << qPrintable(plain);
        // The whole sentence is spelled out, so nothing of the password can have slipped into it.
        EXPECT_EQ(message, "the password of section pg is not enciphered");
    }
}

// The last write of the user settings file at the end of the program fails
// (here at the file size limit): the message names the file and is shown,
// the old file stays as it was and no temporary file is left.
class DataLayerEnd : public qeltest::TempDirTest {};

TEST_F(DataLayerEnd, AFailedLastWriteIsShownAndKeepsTheOldFile)
{
    const QString file = writeFile("QelClientFM.ini", "[FRM]\r\nLeft=1\r\n");
    TTestShell shell;
    auto layer = std::make_unique<TQelDataLayer>();
    auto ini = std::make_unique<TStringIniFile>(file);
    // The 100000 characters make the new file far larger than the limit of 4096 bytes set below.
    ini->WriteString("FRM", "Note", QString(100000, u'n'));
    // Ownership goes to the data layer's global settings, so the test can't reach the object any
    // more.
    QelSetUserIni(std::move(ini));
    // Writing past the limit raises a signal that ends the process by default. Once it is ignored,
    // the write fails with an error instead, which is the case under test.
    QelIgnoreFileSizeSignal();
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, since a normal process
    // couldn't raise it again.
    const rlimit small{4096, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Destroying the layer triggers the last write, so the limit is in force for this one step and
    // is lifted before the checks.
    layer.reset(); // the end of the program
    ::setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(shell.Messages.size(), 1);
    EXPECT_TRUE(shell.Messages[0].startsWith(
        "The user settings could not be saved: Cannot create file \"" + file + "\". "))
        << qPrintable(shell.Messages[0]);
    EXPECT_EQ(readFile("QelClientFM.ini"), QByteArray("[FRM]\r\nLeft=1\r\n"));
    EXPECT_EQ(QDir(FDir->path()).entryList(QDir::Files), QStringList{"QelClientFM.ini"});
}

class Login : public DataMainTest {};
QEL_ON_EVERY_BACKEND(Login);

TEST_P(Login, RightPasswordPerGeneration)
{
    QList<QPair<QString, TQelGeneration>> gens = {{"301", qg301}, {"302", qg302}, {"303", qg303}};
    // The user table of 303QM lies in a schema, which this test sets up on PostgreSQL only.
    if (FBackend == Backend::Postgres)
        gens.append({"303QM", qg303QM});
    for (const auto &[text, gen] : gens) {
        SCOPED_TRACE(text.toStdString());
        // The table of the generation before has other column types, so it is dropped and made
        // again on each pass.
        Exec({"drop table if exists user_user"});
        CreateUsers(gen);
        // Set on every pass, because each start-up wipes the hash it used.
        FShell.SetLoginValues(1, "anna", passwordDigest("geheim"));
        auto dm = Start(DbIni("QG=" + text));
        ASSERT_TRUE(dm->Init());
        EXPECT_EQ(dm->DefaultCon()->QelGen, gen);
        EXPECT_EQ(dm->UserGuid(), "U-ANNA");
        EXPECT_EQ(dm->UserData().firstname, "Anna");
        EXPECT_EQ(dm->UserData().lastname, "Adler");
        EXPECT_EQ(dm->UserData().tel, "089");
        EXPECT_EQ(dm->UserData().shortname, gen == qg303QM ? "" : "AA");
        // With 303QM a user is identified by the userid, in the other generations by the GUID.
        EXPECT_EQ(dm->GetDefaultUserIdent(), gen == qg303QM ? "aadler" : "U-ANNA");
        // Both arguments are compared with case. "email" gives the address, an unknown second
        // argument such as "Email" falls back to the GUID, and an unknown first one gives an empty
        // text.
        EXPECT_EQ(dm->GetUserInfo("usrid", "email"), "anna@example.org");
        EXPECT_EQ(dm->GetUserInfo("usrid", "Email"), "U-ANNA");
        EXPECT_EQ(dm->GetUserInfo("usrid", ""), "U-ANNA");
        EXPECT_EQ(dm->GetUserInfo("USRID", "email"), "");
        EXPECT_TRUE(FShell.Messages.isEmpty());
    }
}

TEST_P(Login, WrongPasswordAndAbortEndsTheStartUp)
{
    CreateUsers(qg303);
    // No further logins are queued in the shell, so the one dialog that follows the wrong password
    // is answered as an abort.
    FShell.SetLoginValues(1, "anna", passwordDigest("falsch"));
    auto dm = Start(DbIni());
    // An aborted login makes Init answer false; it raises no error.
    EXPECT_FALSE(dm->Init());
    EXPECT_EQ(FShell.Messages, QStringList({"Login incorrect"}));
    EXPECT_EQ(FShell.LoginCalls, 1);
    EXPECT_TRUE(FShell.Terminated);
    EXPECT_EQ(StartupStage, 1200);
    EXPECT_EQ(dm->UserGuid(), "");
    // The hash is wiped after a failed login as well.
    EXPECT_TRUE(FShell.LoginPasswordHash().isEmpty());
}

TEST_P(Login, InactiveUserIsRefused)
{
    CreateUsers(qg301);
    // The password is the right one, so the refusal can only come from the status.
    FShell.SetLoginValues(1, "bert", passwordDigest("geheim"));
    auto dm = Start(DbIni("QG=301"));
    EXPECT_FALSE(dm->Init());
    EXPECT_EQ(FShell.Messages, QStringList({"Login incorrect"}));
}

TEST_P(Login, TwoWrongTriesThenTheRightOne)
{
    CreateUsers(qg303);
    FShell.SetLoginValues(1, "anna", passwordDigest("eins"));
    // The preset values count as the first try and the queue answers the dialogs after it. That
    // makes two messages and two dialogs: "eins" fails, "zwei" fails, "geheim" passes. The preset
    // takes a digest, the queue the plain text.
    FShell.Logins = {{true, 1, "anna", "zwei"}, {true, 1, "anna", "geheim"}};
    auto dm = Start(DbIni());
    ASSERT_TRUE(dm->Init());
    EXPECT_EQ(FShell.Messages, QStringList({"Login incorrect", "Login incorrect"}));
    EXPECT_EQ(FShell.LoginCalls, 2);
    EXPECT_FALSE(FShell.Terminated);
    EXPECT_EQ(dm->UserGuid(), "U-ANNA");
    EXPECT_EQ(dm->UserData().email, "anna@example.org");
    EXPECT_EQ(StartupStage, 1400);
}

TEST_P(Login, RetryWithAnotherDatabaseChecksThatDatabase)
{
    // Database 1 has no user "anna"; the retry chooses database 2, which has.
    const QString other = qeltest::createSqliteFile(FDir->path(), "other.sqlite");
    // The second database is an SQLite file on every backend, so on the two servers the retry also
    // changes the driver.
    qeltest::execSqlite(other,
                        {"create table user_user (user_user_id varchar(36), login "
                         "varchar(40), cpassword varchar(128), status int, shortname "
                         "text, firstname text, lastname text, userid text, tel text, "
                         "email text)",
                         "insert into user_user values ('U-OTHER', 'anna', '" +
                             passwordDigest("geheim") + "', 1, 'O', 'Otto', 'O', 'o', '', '')"});
    CreateUsers(qg303);
    // Removing "anna" here makes the first try fail, and a success can then only come from the
    // other database.
    Exec({"delete from user_user where login = 'anna'"});
    // The 2 picks the entry db_2 of the settings below.
    FShell.Logins = {{true, 2, "anna", "geheim"}};
    auto dm =
        Start("[DB]\ndb_1=testdb\ndb_2=other\n" + SectionText("testdb", "QG=303") +
              "[other]\nuProviderName=SQLite\nDriverName=SQLite\nQG=303\nDatabase=" + other + "\n");
    ASSERT_TRUE(dm->Init());
    // The user, the database name, the connection text and the default connection all have to
    // follow the change; a stale one would still point to testdb.
    EXPECT_EQ(dm->UserGuid(), "U-OTHER");
    EXPECT_EQ(dm->DBName(), "other");
    EXPECT_EQ(StartupConnectionText, "other - sqlite");
    EXPECT_EQ(dm->DefaultCon()->DbName, "other");
}

} // namespace

#include "uQelCustomerServices.h"
#include "uQelDataServices.h"

namespace {

// Plays both services and notes each call with the stage at which it came, so one list shows the
// order as well as the moment.
struct TRecordingServices : IQelPageServices, IQelCustomerServices {
    void RefreshUserGroups(const QString &AUserUserId) override
    {
        Calls << "groups " + AUserUserId + " at " + QString::number(StartupStage);
    }
    void InitWD() override { Calls << "wd at " + QString::number(StartupStage); }
    QStringList Calls;
    // The registrations are declared after Calls, so they end before the list is destroyed and no
    // call can reach a list that is gone.
    TQelServiceRegistration<IQelPageServices> PageRegistration{QelPageServicesSlot, *this};
    TQelServiceRegistration<IQelCustomerServices> CustomerRegistration{QelCustomerServicesSlot,
                                                                       *this};
};

TEST_P(StartUp, CustomerModuleAndGroupsAreAskedAtTheirStages)
{
    CreateUsers(qg303);
    // Has to be registered before Init, which is where both calls are made.
    TRecordingServices services;
    auto dm = Start(DbIni());
    ASSERT_TRUE(dm->Init());
    // The customer module is called before the connect stage of 1126, the groups only after the
    // login stage of 1200, when the user's GUID is known.
    EXPECT_EQ(services.Calls, QStringList({"wd at 1110", "groups U-ANNA at 1250"}));
}

} // namespace
