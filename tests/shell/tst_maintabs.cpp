// Tests of the main window's tab control: the "+" page, the deferred close,
// the side panels and the F9/F5 keys, on a window that did not log in.
#include "foMain.h"
#include "uShellTestDriver.h"
#include "uQelClientTab.h"
#include "uQelScaleBar.h"
#include "uQelSideSplitter.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

QStringList PageTexts(const TfrmMain &AMain)
{
    QStringList texts;
    for (int i = 0; i < AMain.TabControl1->count(); ++i)
        texts << AMain.TabControl1->tabText(i);
    return texts;
}

void Wait(int AMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < AMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void ClickPlus(TfrmMain &AMain)
{
    AMain.TabControl1->setCurrentWidget(AMain.tabPlus);
}

} // namespace

TEST(MainTabs, PlusTwiceOpensTwoNewTabsEachDirectlyBeforePlus)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    ClickPlus(main);
    ClickPlus(main);
    EXPECT_EQ(PageTexts(main), (QStringList{"Log", "Neuer Tab", "Neuer Tab", "+"}));
    ASSERT_EQ(main.QelTabList().size(), 2u);
    EXPECT_EQ(main.ActivePage(), main.QelTabList()[1]->Page());
    EXPECT_EQ(main.TabControl1->indexOf(main.QelTabList()[1]->Page()), 2);
    // A tab opened through "+" returns to "+".
    EXPECT_EQ(main.QelTabList()[0]->Prior(), main.tabPlus);
}

TEST(MainTabs, TwoCloseRequestsWithin100msCloseOnlyTheSecond)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    ClickPlus(main);
    ClickPlus(main);
    TQelClientTab *first = main.QelTabList()[0].get();
    TQelClientTab *second = main.QelTabList()[1].get();
    second->SetCaption("second");
    main.CloseTab(first, first->Prior());
    main.CloseTab(second, main.tabLog);
    Wait(250);
    ASSERT_EQ(main.QelTabList().size(), 1u);
    EXPECT_EQ(main.QelTabList()[0].get(), first);
    EXPECT_EQ(PageTexts(main), (QStringList{"Log", "Neuer Tab", "+"}));
    // Back on "Log" the first page after it is shown instead.
    EXPECT_EQ(main.ActivePage(), first->Page());
}

TEST(MainTabs, ClosingATabOpenedThroughPlusReturnsToPlusWhichOpensANewTab)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    ClickPlus(main);
    TQelClientTab *tab = main.QelTabList()[0].get();
    tab->SetCaption("old");
    main.CloseTab(tab, tab->Prior());
    Wait(250);
    EXPECT_EQ(PageTexts(main), (QStringList{"Log", "Neuer Tab", "+"}));
    ASSERT_EQ(main.QelTabList().size(), 1u);
    EXPECT_EQ(main.ActivePage(), main.QelTabList()[0]->Page());
}

TEST(MainTabs, ATabClosingWhileAnotherPageIsShownRemovesOnlyItsOwnPage)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    main.TabControl1->setCurrentWidget(main.tabLog);
    TQelClientTab *a = TQelClientTab::NewTab("A", QString(), false);
    main.TabControl1->setCurrentWidget(main.tabLog);
    TQelClientTab *b = TQelClientTab::NewTab("B", QString(), false);
    ASSERT_EQ(a->Prior(), main.tabLog);
    EXPECT_EQ(main.ActivePage(), b->Page());
    main.CloseTab(a, a->Prior());
    Wait(250);
    EXPECT_EQ(PageTexts(main), (QStringList{"Log", "B", "+"}));
    EXPECT_EQ(main.ActivePage(), b->Page());
}

TEST(MainTabs, CommandsGiveTheCaptionByTheRule)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    TQelClientTab *tab = TQelClientTab::NewTab("Start", QString(), false);
    struct {
        const char *command;
        const char *caption;
    } cases[] = {
        {"orders(kunde=1)", "orders"},
        {"#frm c=x", "orders"},
        {"x", "orders"},
        {"report", "report"},
        {"(a)", ""},
    };
    for (const auto &c : cases) {
        tab->DoCommand(c.command);
        EXPECT_EQ(tab->Caption(), QString(c.caption)) << c.command;
        EXPECT_EQ(main.TabControl1->tabText(1), QString(c.caption)) << c.command;
    }
}

TEST(MainTabs, F9AndF5RunTheLiveConsoleKeyOnlyInAnXliveTab)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    TQelClientTab *tab = TQelClientTab::NewTab("other", QString(), false);
    main.actF9->trigger();
    EXPECT_EQ(tab->Command(), QString());
    tab->SetCaption("XLive");
    main.actF5->trigger();
    EXPECT_EQ(tab->Command(), QStringLiteral("#xlive_F9"));
}

TEST(MainTabs, ANonAdministratorNeverSeesTheDebugColumn)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    main.resize(1000, 700);
    main.SetSidePanelWidths(120, 120);
    EXPECT_FALSE(main.vsbDebug->isVisibleTo(&main));
    emit main.splitDebug->DoubleClicked();
    emit main.splitDebug->Resized(200);
    EXPECT_FALSE(main.vsbDebug->isVisibleTo(&main));
    EXPECT_DOUBLE_EQ(main.DebugWidth(), 120);
    // The menu splitter toggles the menu panel for everybody.
    emit main.splitMenu->DoubleClicked();
    EXPECT_EQ(main.pnlMenu->maximumWidth(), 0);
    emit main.splitMenu->DoubleClicked();
    EXPECT_EQ(main.pnlMenu->maximumWidth(), 20);
}

TEST(MainTabs, TheScaleBarScalesThePanelAreaAndTheSidePanels)
{
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    main.SetSidePanelWidths(120, 120);
    main.tbScale->setValue(150);
    EXPECT_DOUBLE_EQ(main.Scale(), 1.5);
    EXPECT_EQ(main.pnlMenu->maximumWidth(), 180);
    main.SetDoubleClickSclale(125);
    emit main.tbScale->DoubleClicked();
    EXPECT_EQ(main.tbScale->value(), 125);
    EXPECT_EQ(main.pnlMenu->maximumWidth(), 150);
    EXPECT_DOUBLE_EQ(main.MenuWidth(), 120);
}
