// Tests of the client's start-up and shut-down on real databases: the login
// gate, the start-up step, its failure message, the user switch's guard and
// the state saved when the main window closes; and a screenshot of the main
// window after start-up for a reviewer to look at.
#include "dmMain.h"
#include "foLogin.h"
#include "foMain.h"
#include "uOsStuff.h"
#include "uPlatformTables.h"
#include "uQelCacheUserSwitch.h"
#include "uQelClientTab.h"
#include "foQelDbDebug.h"
#include "uQelCrypt.h"
#include "uQelIconFont.h"
#include "uQelInterpreterServices.h"
#include "uQelToolWindow.h"
#include "uQelDataCache.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uQelLoginResults.h"
#include "uQelLogPage.h"
#include "uQelLoginSettings.h"
#include "uQelScaleBar.h"
#include "uQelStartup.h"
#include "uQelUserSwitch.h"
#include "uShellClientTest.h"
#include "uShellTestDriver.h"
#include "uTestSupport.h"

#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>

using namespace qeltest;

namespace {

// The data cache's side of the user switch with two users.
class TTwoUsers : public IQelUserSwitchSource {
public:
    // AAdmin fixes the answer of RightIsAdmin for the object's life; IsAdmin is separate and
    // starts false until the client sets it.
    explicit TTwoUsers(bool AAdmin) : FAdmin(AAdmin) {}
    QVector<TQelUserEntry> LoadUsers(const QString &AFilter) override
    {
        // The filter is only recorded, never applied: both users come back whatever the text, so
        // tests read Filters to see which lists were asked for.
        Filters << AFilter;
        return {{"U-ANNA", "Anna Adler"}, {"U-CARL", "Carl Cramer"}};
    }
    void RefreshUserGroups(const QString &AUserUserId) override { Groups << AUserUserId; }
    void RefreshAll() override { ++Refreshes; }
    bool RightIsAdmin() const override { return FAdmin; }
    bool IsAdmin() const override { return FIsAdmin; }
    void SetIsAdmin(bool AValue) override { FIsAdmin = AValue; }
    // What the client asked for, in call order; the tests compare these to prove that a blocked
    // action never reached the source.
    QStringList Filters;
    QStringList Groups;
    int Refreshes = 0;

private:
    bool FAdmin;
    bool FIsAdmin = false;
};

// Runs the whole client against a settings folder and a database. A test queues the login answers,
// calls Start, and then waits for the end of the start-up, for a message or for the termination.
class ClientStartUp : public TClientFolderTest {
protected:
    // Shows the main window; the driver answers the login dialogs.
    void Start()
    {
        // Logins have to be queued before this, because a dialog without a queued answer is
        // aborted.
        FMain = std::make_unique<TfrmMain>();
        FMain->show();
    }
    bool WaitStarted()
    {
        // The stage is a global and 5000 marks the finished start-up. A test that starts several
        // windows sets it to 0 before each, so that the previous session's value cannot end the
        // wait early.
        return WaitFor([] { return StartupStage == 5000; });
    }
    QStringList PageTexts() const
    {
        QStringList texts;
        // In tab order, so a comparison also proves that "+" stays last.
        for (int i = 0; i < FMain->TabControl1->count(); ++i)
            texts << FMain->TabControl1->tabText(i);
        return texts;
    }
    QString UserFile() const { return FDir->path() + "/user/QelClientFM.ini"; }
};

} // namespace

TEST_F(ClientStartUp, ACorrectLoginEndsWithTheCaptionAndOneNewTabBetweenLogAndPlus)
{
    StartupStage = 0;
    QelLoadIconFonts(); // as the program does before its main window
    FDriver.QueueLogin("anna", "geheim");
    Start();
    // The driver's messages are printed on failure, since a start-up that stops has usually shown
    // why.
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("QEL Client1.04 - testdb"));
    EXPECT_EQ(PageTexts(), (QStringList{"Log", "Neuer Tab", "+"}));
    ASSERT_EQ(FMain->QelTabList().size(), 1u);
    EXPECT_EQ(FMain->ActivePage(), FMain->QelTabList()[0]->Page());
    EXPECT_TRUE(FMain->pnlTop->isVisible());
    // The user's id from the table, not the login name that was typed.
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
    EXPECT_TRUE(FDriver.Messages().isEmpty()) << FDriver.Messages().join(" | ").toStdString();
    // Nobody is an administrator without the data cache's word.
    EXPECT_FALSE(FMain->vsbDebug->isVisible());
    EXPECT_FALSE(FMain->cmbUser->isEnabled());

    // A reviewer's look at the window after start-up, laid out and painted
    // as the program shows it.
    WaitFor([] { return false; }, 300);
    // Saving a picture does not create folders, so the target has to exist first.
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
    QString png = QCoreApplication::applicationDirPath() + "/artifacts/main_window.png";
    EXPECT_TRUE(FMain->grab().save(png, "PNG")) << png.toStdString();
}

// Two dialogs with one message between them, and a single tab at the end: the rejected attempt
// leaves nothing behind in the window.
TEST_F(ClientStartUp, AWrongPasswordFirstShowsLoginIncorrectAndTheDialogAgain)
{
    FDriver.QueueLogin("anna", "falsch");
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    EXPECT_EQ(FDriver.LoginCount(), 2);
    EXPECT_EQ(FDriver.Messages(), QStringList{"Login incorrect"});
    EXPECT_EQ(FMain->QelTabList().size(), 1u);
    EXPECT_FALSE(FMain->Terminating());
}

TEST_F(ClientStartUp, TheUserSettingsFileRemembersTheNameOfTheLoginThatPassed)
{
    // A different name fails first, so a client that stored every attempted name, or the first
    // one, could be told apart.
    FDriver.QueueLogin("bruno", "falsch");
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    FMain->close();
    // The window goes before the data layer, so that what it saves on closing is included in the
    // layer's last write.
    FMain.reset();
    FLayer.reset(); // the data layer's end writes the file a last time
    EXPECT_EQ(TStringIniFile(UserFile()).ReadString("LOGIN", "username", QString()), "anna");
}

TEST_F(ClientStartUp, AbortAtTheFirstLoginEndsTheProgramBeforeAnythingIsCreated)
{
    StartupStage = 0;
    // The 0 picks the first database in the dialog and false answers with "Abort" instead of OK.
    FDriver.QueueLogin("anna", "geheim", 0, false);
    Start();
    ASSERT_TRUE(WaitFor([this] { return FMain->Terminating(); }));
    WaitFor([] { return false; }, 200); // the 100 ms step would have run by now
    // An abort at the first dialog comes before the data module exists; after a wrong password, as
    // in the next test, it already does.
    EXPECT_EQ(FMain->DataMain(), nullptr);
    EXPECT_FALSE(FMain->pnlTop->isVisible());
    EXPECT_EQ(StartupStage, 0);
    EXPECT_EQ(LoginPasswordHash, QString()); // the digest is not kept
    FMain->close();
    FMain.reset();
    FLayer.reset();
    // The window never got past the login, so no position of it may be stored.
    EXPECT_FALSE(readFile("user/QelClientFM.ini").contains("[FRM]"));
}

TEST_F(ClientStartUp, AbortInTheRetryDialogRunsNoLaterStep)
{
    FDriver.QueueLogin("anna", "falsch");
    FDriver.QueueLogin("anna", "geheim", 0, false);
    Start();
    ASSERT_TRUE(WaitFor([this] { return FMain->Terminating(); }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(FDriver.Messages(), QStringList{"Login incorrect"});
    // The checks before the later steps must stop the run: no database in the caption, no client
    // tab and no right user.
    EXPECT_LT(StartupStage, 2000);
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("QEL Client"));
    EXPECT_TRUE(FMain->QelTabList().empty());
    // The data module was created for the first attempt, so it can be asked, but no user was
    // accepted.
    EXPECT_EQ(FMain->DataMain()->RightUserId, QString());
}

TEST_F(ClientStartUp, AnUnreachablePostgresShowsTheStageAndTheErrorThenTheLoginAgain)
{
    // Port 1 on the local machine is used as an address where no server is expected to answer.
    WriteSettings("[testdb]\nName=Test DB\nuProviderName=PostgreSQL\nDriverName=postgres\n"
                  "uServer=127.0.0.1:1\nDatabase=nowhere\nUser=nobody\nQG=303\n");
    FDriver.QueueLogin("anna", "geheim");
    Start();
    // The wait is long because a connection attempt may take its time to fail; two messages are
    // needed, the stage and then the cause.
    ASSERT_TRUE(WaitFor([this] { return FDriver.Messages().size() >= 2; }, 20000))
        << FDriver.Messages().join(" | ").toStdString();
    EXPECT_TRUE(FDriver.Messages()[0].startsWith("1126   ")) << FDriver.Messages()[0].toStdString();
    EXPECT_EQ(FDriver.Messages()[0], QStringLiteral("1126   ") + StartupConnectionText);
    EXPECT_FALSE(FDriver.Messages()[1].isEmpty());
    EXPECT_EQ(StartupStage, 1126);
    EXPECT_TRUE(FMain->QelTabList().empty());
    // Then the login dialog again; its "Abort" (no answer queued) gives up.
    ASSERT_TRUE(WaitFor([this] { return FMain->Terminating(); }, 5000));
    // Only one login was queued, so the second dialog is the one that was aborted. The message
    // count stays at two because aborting shows nothing.
    EXPECT_EQ(FDriver.LoginCount(), 2);
    EXPECT_EQ(FDriver.Messages().size(), 2);
}

TEST_F(ClientStartUp, AfterAFailedConnectTheUserChoosesAnotherDatabaseAndTheStartUpGoesOn)
{
    // Two databases are listed: index 0 is "gone", whose file does not exist, and index 1 is the
    // working one. SQLite by default creates a missing file on opening, yet here it has to count
    // as a failed connection.
    writeFile("QelClientFM.ini",
              ("[DB]\ncount=2\ndefault=0\ndb_1=gone\ndb_2=testdb\n"
               "[gone]\nName=Gone\nuProviderName=SQLite\nDriverName=SQLite\n"
               "Database=" +
               FDir->path() +
               "/gone.sqlite\nQG=303\n"
               "[testdb]\nName=Test DB\nuProviderName=SQLite\nDriverName=SQLite\n"
               "Database=" +
               FDbFile + "\nQG=303\n")
                  .toUtf8());
    // The same user both times; only the database index changes, from 0 to 1.
    FDriver.QueueLogin("anna", "geheim", 0);
    FDriver.QueueLogin("anna", "geheim", 1);
    Start();
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    EXPECT_EQ(FDriver.LoginCount(), 2);
    ASSERT_EQ(FDriver.Messages().size(), 2);
    // The stage message names the database that was tried, and the second message names its file.
    EXPECT_TRUE(FDriver.Messages()[0].startsWith("1126   gone"));
    EXPECT_TRUE(FDriver.Messages()[1].contains("gone.sqlite"));
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("QEL Client1.04 - testdb"));
    EXPECT_EQ(PageTexts(), (QStringList{"Log", "Neuer Tab", "+"}));
    EXPECT_FALSE(FMain->Terminating());
}

TEST_F(ClientStartUp, ClosingSavesPositionScaleAndPanelWidthsToTheUserSettingsFile)
{
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    // The slider counts in percent, so the file gets 125 and not 1.25.
    FMain->tbScale->setValue(125);
    // The first width is the debug column's, the second the menu's.
    FMain->SetSidePanelWidths(0, 150);
    // The window as it opened: 1000 wide, or the screen's width when that
    // is smaller.
    const int shownWidth = FMain->width();
    // The available width less the window frame limits the 1000. The scale of 125 set above does
    // not resize the window.
    EXPECT_EQ(shownWidth, std::min(1000, FMain->screen()->availableGeometry().width() -
                                             (FMain->frameGeometry().width() - shownWidth)));
    FMain->close();
    FMain.reset();
    FLayer.reset(); // the data layer's end writes the file a last time
    TStringIniFile user(UserFile());
    for (const char *key : {"Left", "Top", "Width", "Height"})
        EXPECT_TRUE(user.ValueExists("FRM", key)) << key;
    // The width is stored as it is on the screen, not divided by the scale.
    EXPECT_EQ(user.ReadInteger("FRM", "Width", 0), shownWidth);
    EXPECT_DOUBLE_EQ(user.ReadFloat("FRM", "Scale", 0), 125);
    // Anna has no debug column: no width of it is kept, for her or anyone.
    QStringList keys;
    user.ReadSection("FRM", keys);
    // Testing the prefix covers both the plain key and the keys with a user id appended.
    for (const QString &key : keys)
        EXPECT_FALSE(key.startsWith("DebugWidth")) << key.toStdString();
    EXPECT_DOUBLE_EQ(user.ReadFloat("FRM", "MenuWidth", 0), 150);
}

TEST_F(ClientStartUp, TheSavedScaleAndWidthsComeBackAtTheNextStart)
{
    QDir().mkpath(FDir->path() + "/user");
    // Holds a debug width of 100 on purpose, to show that it is not applied for a user without
    // that column.
    writeFile("user/QelClientFM.ini",
              "[FRM]\r\nLeft=20\r\nTop=30\r\nWidth=700\r\nHeight=500\r\nScale=150\r\n"
              "DebugWidth=100\r\nMenuWidth=80\r\n");
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    EXPECT_EQ(FMain->tbScale->value(), 150);
    EXPECT_DOUBLE_EQ(FMain->Scale(), 1.5);
    EXPECT_DOUBLE_EQ(FMain->MenuWidth(), 80);
    // The stored menu width is in design units: 80 * 1.5 = 120 pixels.
    EXPECT_EQ(FMain->pnlMenu->width(), 120);
    EXPECT_EQ(FMain->size(), QSize(700, 500)); // fits the offscreen desktop
    // Not an administrator: the debug column is hidden and saved as 0.
    EXPECT_DOUBLE_EQ(FMain->DebugWidth(), 0);
}

// The list is filled even for this user, so each control could switch if only its disabled state
// protected it. The test therefore works the controls from code, where Qt does not check whether a
// widget is enabled.
TEST_F(ClientStartUp, ANonAdministratorCannotSwitchTheUserByAnyControl)
{
    TTwoUsers cache(false);
    TQelServiceRegistration<IQelUserSwitchSource> registration(QelUserSwitchSourceSlot, cache);
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    EXPECT_FALSE(FMain->cmbUser->isEnabled());
    EXPECT_FALSE(FMain->edtUser->isEnabled());
    EXPECT_FALSE(FMain->btnUser->isEnabled());
    EXPECT_EQ(FMain->cmbUser->currentText(), QStringLiteral("Anna Adler"));

    FMain->cmbUser->setCurrentIndex(1); // the combo box, even when reached
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
    FMain->edtUser->setText("Carl");
    emit FMain->edtUser->returnPressed(); // the filter
    FMain->btnUserClick();                // "U"
    EXPECT_EQ(cache.Refreshes, 0);
    // The one empty filter comes from the start-up; the return key and the button asked for no
    // further list.
    EXPECT_EQ(cache.Filters, QStringList{""});
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
    EXPECT_EQ(FMain->QelTabList()[0]->RightUserId(), QStringLiteral("U-ANNA"));
}

TEST_F(ClientStartUp, AnAdministratorSwitchesTheRightUser)
{
    TTwoUsers cache(true);
    TQelServiceRegistration<IQelUserSwitchSource> registration(QelUserSwitchSourceSlot, cache);
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    EXPECT_TRUE(FMain->cmbUser->isEnabled());
    FMain->cmbUser->setCurrentIndex(1);
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-CARL"));
    // The new user's groups have to be fetched along with the id, because rights depend on them.
    EXPECT_EQ(cache.Groups.last(), QStringLiteral("U-CARL"));
    // The active tab follows the right user.
    EXPECT_EQ(FMain->QelTabList()[0]->RightUserId(), QStringLiteral("U-CARL"));
    FMain->edtUser->setText("Carl");
    FMain->btnUserClick();
    // The button does three things: it refreshes everything once, clears the filter text and loads
    // the unfiltered list again.
    EXPECT_EQ(cache.Refreshes, 1);
    EXPECT_EQ(FMain->edtUser->text(), QString());
    EXPECT_EQ(cache.Filters.last(), QString());
}

TEST_F(ClientStartUp, AnAdministratorSeesTheDebugColumnUnlessItsSavedWidthIsZero)
{
    struct {
        const char *saved;
        bool visible;
        int width;
    } cases[] = {
        {"DebugWidth=100\r\n", true, 100}, {"", true, 120}, {"DebugWidth=0\r\n", false, 0}};
    for (const auto &c : cases) {
        QDir().mkpath(FDir->path() + "/user");
        // Written at the start of each round, so that what the previous session saved is replaced.
        writeFile("user/QelClientFM.ini", QByteArray("[FRM]\r\n") + c.saved);
        TTwoUsers cache(true);
        TQelServiceRegistration<IQelUserSwitchSource> registration(QelUserSwitchSourceSlot, cache);
        StartupStage = 0;
        FDriver.QueueLogin("anna", "geheim");
        Start();
        ASSERT_TRUE(WaitStarted()) << c.saved;
        EXPECT_EQ(FMain->vsbDebug->isVisible(), c.visible) << c.saved;
        EXPECT_EQ(FMain->vsbDebug->width(), c.width) << c.saved;
        FMain.reset();
        // Each case gets a new data layer, so that settings read in the previous round do not
        // carry over.
        FLayer = std::make_unique<TQelDataLayer>();
    }
}

TEST_F(ClientStartUp, TheToolWindowsAreCreatedHiddenInOrderAndKeepTheirPositions)
{
    QDir().mkpath(FDir->path() + "/user");
    // The "Debug" values are tiny and unlikely, so they can be recognized later if they were left
    // untouched.
    writeFile("user/QelClientFM.ini", "[Code]\r\nLeft=15\r\nTop=25\r\nWidth=600\r\nHeight=400\r\n"
                                      "[Debug]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\n");
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    // The position in this list is the kind number passed to ToolWindow, so its order has to match
    // the enumeration.
    const char *titles[] = {"Debug DB",  "Code",      "Debug Node",
                            "Debug Log", "Migration", "Migration Compare"};
    for (int kind = 0; kind < 6; ++kind) {
        TfrmQelToolWindow *w = FMain->ToolWindow(kind);
        ASSERT_NE(w, nullptr) << kind;
        EXPECT_FALSE(w->isVisible()) << kind;
        EXPECT_EQ(w->windowTitle(), QString(titles[kind]));
    }
    EXPECT_NE(FMain->DbDebugWindow(), nullptr);
    EXPECT_EQ(FMain->ToolWindow(int(TQelToolWindowKind::twCode))->geometry(),
              QRect(15, 25, 600, 400));
    FMain->close();
    FMain.reset();
    FLayer.reset();
    TStringIniFile user(UserFile());
    // Restored at start-up and saved as they go; the debug log window,
    // restored only when first shown, keeps what was stored.
    EXPECT_EQ(user.ReadInteger("Code", "Width", 0), 600);
    // Nothing was stored for this window, so the width saved is the one it was created with.
    EXPECT_EQ(user.ReadInteger("Migration", "Width", 0), 1000);
    // Without a stored place the debug node window gets one at its first
    // showing (beside the debug column); never shown, it keeps none.
    EXPECT_FALSE(user.SectionExists("Debug Node"));
    EXPECT_EQ(user.ReadInteger("Debug", "Width", 0), 3);
    // The database debug window has the title "Debug DB" but leaves no section in the file.
    EXPECT_FALSE(user.SectionExists("Debug DB"));
}

TEST_F(ClientStartUp, TabNewOfTheInterpreterOpensAClientTabBeforePlus)
{
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    // The slot is filled by the running main window; this is how interpreter code reaches the
    // tabs.
    ASSERT_NE(QelTabServiceSlot.Get(), nullptr);
    QelTabServiceSlot.Get()->NewTab("Orders", QString(), false);
    EXPECT_EQ(PageTexts(), (QStringList{"Log", "Neuer Tab", "Orders", "+"}));
    QelShowErrorMessage("Error: boom");
    // The driver handles the box while events are processed, so its text is waited for.
    EXPECT_TRUE(WaitFor([this] { return FDriver.Messages().contains("Error: boom"); }));
}

TEST_F(ClientStartUp, TheExecSwitchAsksBeforeAStatementAndSkippingRunsNothing)
{
    // An administrator, since the Exec box belongs to the debugging controls.
    TTwoUsers cache(true);
    TQelServiceRegistration<IQelUserSwitchSource> registration(QelUserSwitchSourceSlot, cache);
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    FMain->cbExec->setChecked(true);
    QString shown;
    // Queued before the statement runs, because QueryExecute does not return until the debug
    // window has been answered. The handler runs inside that call, while the locals it captures
    // still exist.
    FDriver.QueueOther([&shown](QWidget &AWindow) {
        auto *debug = qobject_cast<TfrmQelDbDebug *>(&AWindow);
        ASSERT_NE(debug, nullptr);
        shown = debug->memLog->toPlainText();
        EXPECT_EQ(debug->windowTitle(), QStringLiteral("Debug DB"));
        // Unticked so that the copy back to the main window's Exec box can be seen below.
        debug->cbLog->setChecked(false);
        debug->btnSkip->click();
    });
    TdataMain *dm = FMain->DataMain();
    // The statement is stored under the name "t~default", gets its parameter, and is then executed
    // by that name.
    auto params = dm->QueryPrepare(dm->DefaultCon(), "t~default",
                                   "delete from user_user where login = :login");
    params->ParamAsString("login", "anna");
    // -1 tells a skipped statement from one that ran and touched no rows, which would give 0.
    EXPECT_EQ(dm->QueryExecute("default", "t~default"), -1);
    EXPECT_TRUE(shown.contains("delete from user_user")) << shown.toStdString();
    EXPECT_FALSE(FMain->cbExec->isChecked()); // the window's box is copied back
    // Nothing was deleted: the user still logs in.
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "startup-check");
    {
        // A connection of its own reads what is really in the file, independent of the client's
        // session.
        check.setDatabaseName(FDbFile);
        ASSERT_TRUE(check.open());
        QSqlQuery q(check);
        ASSERT_TRUE(q.exec("select count(*) from user_user where login = 'anna'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    // The query has ended with its block and this drops the last handle; Qt warns when a
    // connection is removed while still in use.
    check = QSqlDatabase();
    QSqlDatabase::removeDatabase("startup-check");
}

TEST_F(ClientStartUp, AFailingUserListIsShownWithItsStageAndTheStartUpGoesOn)
{
    // Overrides only LoadUsers and relies on the interface's own versions of the rest.
    struct TFailing : IQelUserSwitchSource {
        QVector<TQelUserEntry> LoadUsers(const QString &) override
        {
            throw EQelError("no such table: sys_devtext");
        }
    } cache;
    TQelServiceRegistration<IQelUserSwitchSource> registration(QelUserSwitchSourceSlot, cache);
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted());
    ASSERT_EQ(FDriver.Messages().size(), 1);
    // The text has three parts: the cause, the stage 4200 and the connection text. The login has
    // already passed by then, so the user stays set and the client tab still opens.
    EXPECT_EQ(FDriver.Messages()[0], "Error while loading users list: no such table: sys_devtext"
                                     "   4200   " +
                                         StartupConnectionText);
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
    EXPECT_EQ(FMain->QelTabList().size(), 1u);
}

TEST_F(ClientStartUp, ACorrectLoginOnPostgresStartsTheClientToo)
{
    // The login itself is as in the SQLite tests; what differs is that the tables and the user are
    // created on a server first.
    QEL_REQUIRE_SERVER(Backend::Postgres, server);
    createPlatformTables(*server, Generation::qg303);
    PlatformUser anna{"U-ANNA", "anna", QelPasswordHash("geheim"), "aadler", "AA", {"user.staff"}};
    server->exec(platformUserSql(Backend::Postgres, Generation::qg303, anna));
    const ServerDb &db = server->db();
    // The settings hold the password encrypted, so the server's password goes through QelEncrypt
    // before it is written.
    WriteSettings(
        "[pgdb]\nName=PG\nuProviderName=PostgreSQL\nDriverName=postgres\nuServer=" + db.host + ":" +
        QString::number(db.port) + "\nDatabase=" + db.database + "\nUser=" + db.user +
        "\nPassword=" + QelEncrypt(222, db.password) + "\nQG=303\n");
    // The database list still names testdb; pointing db_1 at the new section makes it the one the
    // dialog offers first.
    writeFile("QelClientFM.ini", readFile("QelClientFM.ini").replace("db_1=testdb", "db_1=pgdb"));
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("QEL Client1.04 - pgdb"));
    EXPECT_EQ(PageTexts(), (QStringList{"Log", "Neuer Tab", "+"}));
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
}

// With the program's data cache: the groups decide who is an administrator
// and the developer text "_user_lookup" lists the users for the switch.
class ClientStartUpWithCache : public ClientStartUp {
protected:
    void SetUp() override
    {
        // The base set-up provides the database file that the two statements below extend, and the
        // caches are created once those rows exist.
        ClientStartUp::SetUp();
        PlatformUser root{"U-ROOT", "root", QelPasswordHash("wurzel"),
                          "root",   "RO",   {"user.admin"}};
        execSqlite(FDbFile, platformUserSql(Backend::Sqlite, Generation::qg303, root));
        // The switch expects the columns ckey for the id and cvalue for the shown name, with :f as
        // the filter. Ordering by login puts anna at index 0 and root at index 1.
        execSqlite(FDbFile, platformDevtextSql(Generation::qg303, "D-1", "_user_lookup",
                                               "select user_user_id ckey, login cvalue from "
                                               "user_user where login like :f order by login"));
        QelCreateCaches();
    }
    void TearDown() override
    {
        ClientStartUp::TearDown(); // the main window goes before the caches
        QelFreeCaches();
    }
    // Declared before its registration, so that it is destroyed after it and the slot never refers
    // to a dead object.
    TQelCacheUserSwitch FUsers;
    TQelServiceRegistration<IQelUserSwitchSource> FUsersRegistration{QelUserSwitchSourceSlot,
                                                                     FUsers};
};

TEST_F(ClientStartUpWithCache, AnAdministratorByGroupGetsTheDebugColumnAndTheUserSwitch)
{
    FDriver.QueueLogin("root", "wurzel");
    Start();
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    EXPECT_TRUE(DataCache->IsAdmin);
    EXPECT_TRUE(FMain->vsbDebug->isVisible());
    EXPECT_TRUE(FMain->cmbUser->isEnabled());
    // Without a filter text both users match, and the logged-in one is selected although it is not
    // first.
    ASSERT_EQ(FMain->cmbUser->count(), 2);
    EXPECT_EQ(FMain->cmbUser->currentText(), QStringLiteral("root"));
    FMain->cmbUser->setCurrentIndex(0); // anna
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
    // Two separate questions: RightIsAdmin follows the user switched to, while IsAdmin stays with
    // the login. Without the second, root could not switch back from anna.
    EXPECT_FALSE(DataCache->RightIsAdmin()); // anna's groups now apply
    EXPECT_TRUE(DataCache->IsAdmin);         // the logged-in user stays one
    // The filter narrows the list by the query's parameter "%" + text + "%".
    FMain->edtUser->setText("oo");
    emit FMain->edtUser->returnPressed();
    // "%oo%" matches root but not anna.
    ASSERT_EQ(FMain->cmbUser->count(), 1);
    EXPECT_EQ(FMain->cmbUser->itemText(0), QStringLiteral("root"));
    // The old selection is no longer in the list, so the remaining entry is selected and becomes
    // the right user again.
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ROOT"));
}

// The demo user's session never takes the administrator's debug column:
// the width is kept per user, and only for a user who has the column.
TEST_F(ClientStartUpWithCache, TheDebugColumnWidthIsKeptPerUserAndOnlyForAdministrators)
{
    // One complete session: login, set the widths, close. The data layer is kept between sessions,
    // so they share one set of user settings. A negative width would leave the panels alone.
    const auto session = [this](const char *AUser, const char *APassword, double AWidth) {
        StartupStage = 0;
        FDriver.QueueLogin(AUser, APassword);
        Start();
        // A failed assertion leaves only this lambda, not the whole test.
        ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
        if (AWidth >= 0)
            FMain->SetSidePanelWidths(AWidth, 120);
        FMain->close();
        FMain.reset();
    };
    session("root", "wurzel", 90);
    session("anna", "geheim", 0); // as the hidden column's width would be saved
    StartupStage = 0;
    FDriver.QueueLogin("root", "wurzel");
    Start();
    ASSERT_TRUE(WaitStarted());
    EXPECT_TRUE(FMain->vsbDebug->isVisible());
    // Anna's session with 0 came in between; a width shared by all users would now be 0 and the
    // column hidden.
    EXPECT_DOUBLE_EQ(FMain->DebugWidth(), 90);
    FMain->close();
    FMain.reset();
    FLayer.reset();
    TStringIniFile user(UserFile());
    // The key carries the user's id. The default -1 tells a missing key from a stored 0.
    EXPECT_DOUBLE_EQ(user.ReadFloat("FRM", "DebugWidth_U-ROOT", -1), 90);
    EXPECT_FALSE(user.ValueExists("FRM", "DebugWidth_U-ANNA"));
    EXPECT_FALSE(user.ValueExists("FRM", "DebugWidth"));
}

TEST_F(ClientStartUpWithCache, AUserOutsideTheAdministratorGroupsCannotSwitch)
{
    FDriver.QueueLogin("anna", "geheim");
    Start();
    ASSERT_TRUE(WaitStarted()) << FDriver.Messages().join(" | ").toStdString();
    EXPECT_FALSE(DataCache->IsAdmin);
    EXPECT_FALSE(FMain->vsbDebug->isVisible());
    EXPECT_FALSE(FMain->cmbUser->isEnabled());
    // The list is loaded for every user; what the groups decide is whether choosing from it has an
    // effect.
    ASSERT_EQ(FMain->cmbUser->count(), 2);
    FMain->cmbUser->setCurrentIndex(1); // root, reached in spite of the disabled box
    EXPECT_EQ(FMain->DataMain()->RightUserId, QStringLiteral("U-ANNA"));
    EXPECT_FALSE(DataCache->RightIsAdmin());
}

TEST_F(ClientStartUp, AStartUpThatCannotConnectNamesTheSettingsFileAndWhatIsMissing)
{
    const QString settings = FDir->path() + "/QelClientFM.ini";
    struct {
        const char *name;
        QByteArray file; // empty: no settings file
        // How the second message has to begin; more text from the database driver or the system
        // may follow it.
        QString says;
    } cases[] = {
        {"no settings file", QByteArray(), "Settings file not found: " + settings},
        {"garbled", QByteArray("\x01\x02garbage\n==\n[", 15),
         "The settings file " + settings + " lists no database"},
        {"section missing", "[DB]\ncount=1\ndb_1=Demo\n",
         "The settings file " + settings + " has no section [Demo] (named by db_1 in [DB])"},
        {"no provider", "[DB]\ncount=1\ndb_1=Demo\n[Demo]\nName=Demo\n",
         "The settings file " + settings + ": section [Demo] has no key uProviderName"},
        {"database file missing",
         "[DB]\ncount=1\ndb_1=Demo\n[Demo]\nName=Demo\nuProviderName=SQLite\nDriverName=sqlite\n"
         "uServer=localhost\nDatabase=gone.sqlite\n",
         "Settings file " + settings +
             ", section [Demo]: Database file not found: " + FDir->path() + "/gone.sqlite"},
    };
    for (const auto &c : cases) {
        // Needed for the first case, which writes no file and must not find the one from the
        // set-up.
        QFile::remove(settings);
        if (!c.file.isEmpty())
            writeFile("QelClientFM.ini", c.file);
        StartupStage = 0;
        // The driver keeps its messages over all rounds, so each round looks only at those after
        // this count.
        const int seen = FDriver.Messages().size();
        FDriver.QueueLogin("anna", "geheim");
        Start();
        ASSERT_TRUE(WaitFor([&] { return FDriver.Messages().size() >= seen + 2; }, 5000))
            << c.name << ": " << FDriver.Messages().join(" | ").toStdString();
        // The stage and the connection text first, as ever; then the cause.
        const QStringList shown = FDriver.Messages().mid(seen);
        EXPECT_EQ(shown[0], QStringLiteral("1126   ") + StartupConnectionText) << c.name;
        EXPECT_TRUE(shown[1].startsWith(c.says)) << c.name << ": " << shown[1].toStdString();
        // The cause also goes to the log page, where it can be read after the box is closed.
        EXPECT_TRUE(FMain->LogPage->Lines().join("\n").contains(shown[1])) << c.name;
        FMain.reset();
        // The next case changes the settings file, so it starts with a new data layer.
        FLayer = std::make_unique<TQelDataLayer>();
    }
}

TEST_F(ClientStartUp, TheMainWindowAppearsAtItsSavedPlaceAndStaysThereAfterTheLogin)
{
    QDir().mkpath(FDir->path() + "/user");
    writeFile("user/QelClientFM.ini", "[FRM]\r\nLeft=20\r\nTop=30\r\nWidth=700\r\nHeight=500\r\n");
    StartupStage = 0;
    // Built without Start, because the place has to be checked between creating the window and
    // showing it.
    FMain = std::make_unique<TfrmMain>();
    EXPECT_EQ(QRect(FMain->pos(), FMain->size()), QRect(20, 30, 700, 500)); // before it shows
    QRect shown;
    // The action runs while the login dialog is open, the only moment at which the window behind
    // it can be measured. It then has to complete the login itself.
    FDriver.QueueLoginAction([this, &shown](TfrmLogin &ADialog) {
        shown = QRect(FMain->pos(), FMain->size()); // on the screen behind the login
        ADialog.edtUsername->setText("anna");
        ADialog.edtPassword->setText("geheim");
        ADialog.btnOk->click();
    });
    FMain->show();
    ASSERT_TRUE(WaitStarted());
    EXPECT_EQ(shown, QRect(20, 30, 700, 500));
    // Compared again after the login, since later start-up steps could still move or resize the
    // window.
    EXPECT_EQ(QRect(FMain->pos(), FMain->size()), QRect(20, 30, 700, 500));
}
