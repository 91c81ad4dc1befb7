// Tests of the debug log and debug node windows and of the placeholders of
// the tool windows that are not built yet, in a client logged in as an
// administrator on a real SQLite database; with screenshots of both debug
// windows holding text.
#include "dmMain.h"
#include "foDebugLog.h"
#include "foDebugNodeIni.h"
#include "foMain.h"
#include "foQelDbDebug.h"
#include "uOsStuff.h"
#include "uPlatformTables.h"
#include "uQelClientTab.h"
#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelDebugColumn.h"
#include "uQelLoginSettings.h"
#include "uQelScaleBar.h"
#include "uQelStartup.h"
#include "uQelToolWindow.h"
#include "uQelUserSwitch.h"
#include "uShellClientTest.h"
#include "uShellTestDriver.h"
#include "uStringIniFile.h"
#include "uTestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>

using namespace qeltest;

namespace {

// The logged-in user is an administrator: the debug column shows.
class TAdminSource : public IQelUserSwitchSource {
public:
    // The user list is the same whatever argument is passed: one entry with the id U-ANNA.
    QVector<TQelUserEntry> LoadUsers(const QString &) override { return {{"U-ANNA", "Anna"}}; }
    void RefreshUserGroups(const QString &) override {}
    void RefreshAll() override {}
    bool RightIsAdmin() const override { return true; }
    // This flag starts false and returns whatever SetIsAdmin stored last, while RightIsAdmin is
    // true from the start.
    bool IsAdmin() const override { return FIsAdmin; }
    void SetIsAdmin(bool AValue) override { FIsAdmin = AValue; }

private:
    bool FIsAdmin = false;
};

// Fixture for a client with anna logged in. A test that needs stored settings writes them before
// it calls Start, and the window accessors may be used only after Start, since they go through
// FMain.
class DebugWindows : public TClientFolderTest {
protected:
    void SetUp() override { TClientFolderTest::SetUp(); }
    QStringList AnnaGroups() const override { return {"user.admin"}; }
    void Start()
    {
        // The stage is a global that may still hold 5000 from an earlier test; without the reset
        // the wait below could end before this client has started.
        StartupStage = 0;
        // The answer is queued before the main window exists, so it is ready when the login asks
        // for it.
        FDriver.QueueLogin("anna", "geheim");
        FMain = std::make_unique<TfrmMain>();
        FMain->show();
        // A failed assertion here leaves only Start, not the test that called it.
        ASSERT_TRUE(WaitFor([] { return StartupStage == 5000; }))
            << FDriver.Messages().join(" | ").toStdString();
    }
    void WriteUserSettings(const QByteArray &AText)
    {
        QDir().mkpath(FDir->path() + "/user");
        writeFile("user/QelClientFM.ini", AText);
    }
    // The main window hands out its own windows here, so these pointers must not be used after
    // FMain is reset.
    TfrmDebugLog *Log() const { return FMain->DebugLogWindow(); }
    TfrmDebugNodeIni *Node() const { return FMain->DebugNodeWindow(); }
    TQelDebugColumn *Column() const { return FMain->DebugColumn; }
    QStringList LogPageTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Log()->TabControl1->count(); ++i)
            texts << Log()->TabControl1->tabText(i);
        return texts;
    }
    void Screenshot(QWidget *AWindow, const QString &AName)
    {
        // The condition is never true, so this simply lets 100 ms pass for pending shows and
        // repaints before the picture is taken.
        WaitFor([] { return false; }, 100);
        QString folder = QCoreApplication::applicationDirPath() + "/artifacts";
        QDir().mkpath(folder);
        EXPECT_TRUE(AWindow->grab().save(folder + "/" + AName, "PNG")) << AName.toStdString();
    }

    TAdminSource FUsers;
    // Declared after FUsers because it refers to it: members are built in this order and destroyed
    // in reverse, so the source outlives its registration.
    TQelServiceRegistration<IQelUserSwitchSource> FUsersRegistration{QelUserSwitchSourceSlot,
                                                                     FUsers};
};

} // namespace

TEST_F(DebugWindows, TheDebugLogHasStartAndOnePagePerClientTabAndClosingReturnsToStart)
{
    Start();
    EXPECT_EQ(Log()->windowTitle(), QStringLiteral("Debug Log"));
    EXPECT_EQ(LogPageTexts(), (QStringList{"Start", "Neuer Tab"}));
    TQelClientTab *first = FMain->QelTabList()[0].get();
    TQelClientTab *second = TQelClientTab::NewTab("Orders", "#log c=x", true);
    EXPECT_EQ(LogPageTexts(), (QStringList{"Start", "Neuer Tab", "Orders"}));
    // A new client tab also brings its own debug page to the front.
    EXPECT_EQ(Log()->TabControl1->currentWidget(), second->DebugPage());
    EXPECT_TRUE(second->DebugMemo()->toPlainText().contains("#log c=x"));
    first->SetCaption("Renamed");
    EXPECT_EQ(LogPageTexts(), (QStringList{"Start", "Renamed", "Orders"}));

    // The active debug page goes with its tab; "Start" follows 30 ms later.
    QPointer<QWidget> page = second->DebugPage();
    // The command destroys the tab, so "second" must not be used from here on. The QPointer taken
    // before it turns null when the page is deleted, which lets the test check that without
    // touching the page.
    second->DoCommand("#tab_close");
    EXPECT_EQ(LogPageTexts(), (QStringList{"Start", "Renamed"}));
    // The limit of 500 ms leaves ample room for the 30 ms delay.
    ASSERT_TRUE(
        WaitFor([this] { return Log()->TabControl1->currentWidget() == Log()->tabStart; }, 500));
    EXPECT_TRUE(WaitFor([&page] { return page.isNull(); }, 500));
}

TEST_F(DebugWindows, TheDebugLogOpensAtItsDefaultPlaceAndItsCloseButtonUnticksTheBox)
{
    Start();
    Column()->cbDebugLog->click();
    ASSERT_TRUE(Log()->isVisible());
    // Without a stored place: beside the debug column, at its design size.
    const QRect column(FMain->vsbDebug->mapToGlobal(QPoint(0, 0)), FMain->vsbDebug->size());
    EXPECT_GT(Log()->pos().x(), column.right());
    EXPECT_EQ(Log()->size(), QSize(640, 480));
    Log()->move(60, 70);
    // The position is read back instead of being assumed to be 60, 70, so the comparison after
    // reopening holds even if the platform shifts the window.
    QPoint place = Log()->pos();

    Log()->close(); // its own close button
    EXPECT_FALSE(Log()->isVisible());
    EXPECT_FALSE(Column()->cbDebugLog->isChecked());
    Column()->cbDebugLog->click();
    EXPECT_TRUE(Log()->isVisible());
    EXPECT_EQ(Log()->pos(), place);

    // Escape closes it the same way; unticking the box closes it too.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key directly and returns when it is handled, so the window needs no
    // keyboard focus and the result can be checked at once.
    QCoreApplication::sendEvent(Log(), &escape);
    EXPECT_FALSE(Log()->isVisible());
    EXPECT_FALSE(Column()->cbDebugLog->isChecked());
    // The first click opens the window again, the second unticks the box and must close it.
    Column()->cbDebugLog->click();
    Column()->cbDebugLog->click();
    EXPECT_FALSE(Log()->isVisible());
    EXPECT_FALSE(Column()->cbDebugLog->isChecked());
}

namespace {

// The child widgets of AWindow whose rectangles overlap another's or reach
// out of the window (a tab bar's tabs are its own rectangles).
QStringList Overlaps(QWidget *AWindow, const QList<QWidget *> &AWidgets)
{
    QStringList found;
    const QRect window = AWindow->rect();
    for (int i = 0; i < AWidgets.size(); ++i) {
        // Widgets may have different parents, so each rectangle is mapped to the window's
        // coordinates before it is compared.
        const QRect a(AWidgets[i]->mapTo(AWindow, QPoint(0, 0)), AWidgets[i]->size());
        if (!window.contains(a))
            found << AWidgets[i]->objectName() + " outside";
        // Starting at i + 1 compares each pair once and no widget with itself. Rectangles that
        // merely touch do not count: one covering x 0 to 9 and one starting at 10 do not
        // intersect.
        for (int j = i + 1; j < AWidgets.size(); ++j) {
            const QRect b(AWidgets[j]->mapTo(AWindow, QPoint(0, 0)), AWidgets[j]->size());
            if (a.intersects(b))
                found << AWidgets[i]->objectName() + " over " + AWidgets[j]->objectName();
        }
    }
    return found;
}

} // namespace

// At their first opening the three debug windows stand beside the debug
// column, none over another's top, and nothing on them is cut.
TEST_F(DebugWindows, TheDebugWindowsOpenBesideTheDebugColumnWithNothingClipped)
{
    Start();
    // With "Start" and the first client tab this makes four debug pages, so the tab bar is tested
    // with more than its smallest content.
    TQelClientTab::NewTab("Orders", "#log c=x", true);
    TQelClientTab::NewTab("Customers", "#log c=y", true);
    Column()->cbDebugLog->click();
    Column()->cbNodeIni->click();
    TfrmQelToolWindow *confirm = FMain->DbDebugWindow();
    ASSERT_TRUE(confirm);
    confirm->RestorePosition(); // as its first confirmation does
    confirm->show();
    // The column is a child widget, while pos() of a top-level window is in screen coordinates;
    // mapToGlobal makes the two comparable.
    const QRect column(FMain->vsbDebug->mapToGlobal(QPoint(0, 0)), FMain->vsbDebug->size());
    // The casts give the list one element type, without which the compiler could not deduce it.
    for (TfrmQelToolWindow *window : {static_cast<TfrmQelToolWindow *>(Log()),
                                      static_cast<TfrmQelToolWindow *>(Node()), confirm}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // Beside the column, unless the screen is too narrow for that (the
        // test's screen is 800 wide): then flush with its right edge.
        const QRect screen = FMain->screen()->availableGeometry();
        EXPECT_TRUE(window->pos().x() > column.right() ||
                    std::abs(window->frameGeometry().right() - screen.right()) <= 8)
            << window->pos().x();
        EXPECT_GE(window->width(), 640);
    }
    // Strictly growing top edges keep each window's title reachable when all three share the same
    // horizontal place.
    EXPECT_LT(Log()->pos().y(), Node()->pos().y());
    EXPECT_LT(Node()->pos().y(), confirm->pos().y());
    WaitFor([] { return false; }, 100);
    QTabBar *bar = Log()->TabControl1->tabBar();
    bar->setObjectName("tabBar");
    EXPECT_EQ(Overlaps(Log(), {bar, Log()->cbStayOnTop}), QStringList());
    // A tab reaching past the bar's edge would be cut off or scrolled away, so every tab's
    // rectangle must lie inside the bar.
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    EXPECT_EQ(Overlaps(Node(), {Node()->btnCodeSelect, Node()->btnCodeOpen, Node()->cbStayOnTop,
                                Node()->memDebug}),
              QStringList());
    Screenshot(Log(), "debug_log_first_opening.png");
    Screenshot(Node(), "debug_node_first_opening.png");
    Screenshot(confirm, "debug_db_first_opening.png");
    confirm->hide();
}

TEST_F(DebugWindows, TheDebugLogReadsItsPositionAtItsFirstShowingOnlyAndSavesItAtTheEnd)
{
    // Written before Start, so that the client finds the stored place when it reads its settings.
    WriteUserSettings("[Debug]\r\nLeft=30\r\nTop=40\r\nWidth=500\r\nHeight=350\r\n");
    Start();
    auto place = [this] { return QRect(Log()->pos(), Log()->size()); };
    EXPECT_NE(place(), QRect(30, 40, 500, 350)); // not read before it shows
    Column()->cbDebugLog->click();
    EXPECT_EQ(place(), QRect(30, 40, 500, 350));
    // This changes the stored value behind the window's back. Closing and opening again must still
    // give Left 30, not 99, which shows that the place is read once.
    FMain->DataMain()->UserIni()->WriteInteger("Debug", "Left", 99);
    Column()->cbDebugLog->click();
    Column()->cbDebugLog->click();
    EXPECT_EQ(place(), QRect(30, 40, 500, 350));
    Log()->move(35, 45);
    FMain->close();
    // The main window is destroyed before the file is opened, so the settings are read only after
    // its shutdown is complete.
    FMain.reset();
    TStringIniFile user(FDir->path() + "/user/QelClientFM.ini");
    // The saved 35 comes from the move and replaces the 99 set above; the width was not touched
    // and stays 500.
    EXPECT_EQ(user.ReadInteger("Debug", "Left", 0), 35);
    EXPECT_EQ(user.ReadInteger("Debug", "Width", 0), 500);
}

TEST_F(DebugWindows, TheDebugNodeShowsTheLastNodeAndItsButtonsOpenTheCodeEditor)
{
    Start();
    EXPECT_EQ(Node()->windowTitle(), QStringLiteral("Debug Node"));
    TStringIniFile node;
    node.WriteString("Additional", "open", "kunden_edit(id=5)");
    node.WriteString("Additional", "sel", "#page_fill d=kunden_list(a=1)");
    FMain->DebugIni(&node); // before the window shows: remembered
    Column()->cbNodeIni->click();
    ASSERT_TRUE(Node()->isVisible());
    EXPECT_TRUE(Node()->memDebug->toPlainText().contains("open=kunden_edit(id=5)"));
    node.WriteString("Additional", "open", "auftrag");
    FMain->DebugIni(&node);
    EXPECT_TRUE(Node()->memDebug->toPlainText().contains("open=auftrag"));
    FMain->DebugIni(nullptr); // leaves the text
    EXPECT_TRUE(Node()->memDebug->toPlainText().contains("open=auftrag"));
    FMain->DebugIni(&node);

    // Both buttons open this same window, so it is closed in between: otherwise the second check
    // would pass without the second click doing anything.
    TfrmQelToolWindow *code = FMain->ToolWindow(int(TQelToolWindowKind::twCode));
    Node()->btnCodeOpen->click();
    EXPECT_TRUE(code->isVisible());
    code->close();
    Node()->btnCodeSelect->click();
    EXPECT_TRUE(code->isVisible());
    code->close();

    Node()->close();
    EXPECT_FALSE(Column()->cbNodeIni->isChecked());

    // Both windows follow the main window's scale.
    double font = Node()->btnCodeSelect->font().pointSizeF();
    FMain->tbScale->setValue(150);
    // Half pixels round up: 121 * 1.5 = 181.5 gives 182, and 33 * 1.5 = 49.5 gives 50.
    EXPECT_EQ(Node()->btnCodeSelect->minimumSize(), QSize(182, 50)); // 121 x 33 designed
    EXPECT_DOUBLE_EQ(Node()->btnCodeSelect->font().pointSizeF(), font * 1.5);
    EXPECT_DOUBLE_EQ(Log()->cbStayOnTop->font().pointSizeF(), font * 1.5);
}

TEST_F(DebugWindows, ScreenshotsOfBothDebugWindowsHoldingText)
{
    Start();
    TQelClientTab *tab = FMain->QelTabList()[0].get();
    tab->DebugActive()->setChecked(true);
    tab->DoCommand("#log c=\"Hello from the debug log\"");
    Column()->cbDebugLog->click();
    // Stops the test before a picture of an empty log is saved.
    ASSERT_FALSE(tab->DebugMemo()->toPlainText().isEmpty());
    Screenshot(Log(), "debug_log_window.png");

    TStringIniFile node;
    node.WriteString("Additional", "open", "kunden_edit(id=5)");
    node.WriteString("Additional", "sel", "#page_fill d=kunden_list(a=1)");
    node.WriteString("Data", "name", "Adler");
    FMain->DebugIni(&node);
    Column()->cbNodeIni->click();
    Node()->resize(520, 300);
    Screenshot(Node(), "debug_node_window.png");
}

TEST_F(DebugWindows, TheToolPlaceholdersSayWhatWillBeThereAndCloseWithEscapeAndTheirButton)
{
    Start();
    struct {
        QPushButton *button;
        TQelToolWindowKind kind;
        const char *words;
    } cases[] = {{Column()->btnCode, TQelToolWindowKind::twCode, "code editor"},
                 {Column()->btnMigration, TQelToolWindowKind::twMigration, "migration"}};
    for (const auto &c : cases) {
        // Fetched before the click, so the check below proves that the button shows this very
        // window and not another one.
        TfrmQelToolWindow *w = FMain->ToolWindow(int(c.kind));
        c.button->click();
        ASSERT_TRUE(w->isVisible()) << c.words;
        // The label and the close button are found by object name, so renaming lblWhat or btnClose
        // in the window makes this test fail.
        auto *what = w->findChild<QLabel *>("lblWhat");
        ASSERT_NE(what, nullptr) << c.words;
        EXPECT_TRUE(what->text().contains(c.words)) << what->text().toStdString();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &escape);
        EXPECT_FALSE(w->isVisible()) << c.words;
        // Escape has hidden the window, so it is opened a second time to test its close button
        // separately.
        c.button->click();
        auto *close = w->findChild<QPushButton *>("btnClose");
        ASSERT_NE(close, nullptr) << c.words;
        close->click();
        EXPECT_FALSE(w->isVisible()) << c.words;
    }
}
