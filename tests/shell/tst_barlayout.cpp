// Tests of the control bars' layout: design places while they fit, the
// flexible gap gives way first, then the controls that may shrink, in
// proportion; and the main window's bars at and below their design size.
#include "foMain.h"
#include "uQelBarLayout.h"
#include "uQelLogPage.h"
#include "uQelScaleBar.h"
#include "uShellTestDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

// [a 100, may go to 40] 10 [b 50, fixed] <flex 30, keeps 5> [c 200, may go to 80], 8 right.
const QVector<TQelBarItem> KItems = {{100, 40, 8, false}, {50, 50, 10, false}, {200, 80, 30, true}};

} // namespace

TEST(BarLayout, DesignPlacesWhileTheyFitThenTheFlexibleGapThenTheControlsInProportion)
{
    struct {
        int width;
        QVector<TQelBarPlace> places;
    } cases[] = {
        // 8 + 100 + 10 + 50 + 30 + 200 + 8 = 406: the design.
        {406, {{8, 100}, {118, 50}, {198, 200}}},
        // Wider: only the flexible gap grows; the last control stays at the right.
        {506, {{8, 100}, {118, 50}, {298, 200}}},
        // 25 short: the flexible gap gives its 25 above its minimum of 5.
        {381, {{8, 100}, {118, 50}, {173, 200}}},
        // 85 short: the gap gives 25, then a (60 to give) and c (120) give 60
        // in proportion 1 : 2.
        {321, {{8, 80}, {98, 50}, {153, 160}}},
        // Below every minimum: minimums, cut at the right.
        {100, {{8, 40}, {58, 50}, {113, 80}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelBarLayout(KItems, c.width, 8, 5), c.places) << c.width;
}

TEST(BarLayout, TheLogPageAndTheBottomBarFitTheDesignSizeAndShrinkBelowIt)
{
    TfrmMain main;
    main.SetSidePanelWidths(120, 120);
    main.resize(1000, 700);
    main.pnlTop->show();
    main.TabControl1->setCurrentWidget(main.tabLog);
    TModalDriver driver; // on the screen without a login
    driver.QueueLogin("", "", 0, false);
    main.show();
    ASSERT_TRUE(WaitFor([&main] { return main.Terminating(); }));
    main.vsbDebug->setFixedWidth(120); // as an administrator sees it
    main.vsbDebug->show();
    WaitFor([] { return false; }, 50);
    // The administrator's layout at 1000 x 700: "clear" is whole on its page.
    QPushButton *clear = main.LogPage->btnPerformanceLogClear;
    QRect onPage(clear->mapTo(main.LogPage, QPoint(0, 0)), clear->size());
    EXPECT_TRUE(main.LogPage->rect().contains(onPage))
        << onPage.right() << " of " << main.LogPage->width();

    main.resize(700, 500);
    WaitFor([] { return false; }, 50);
    EXPECT_GE(main.btnUser->x(), main.cmbUser->geometry().right() + 1); // the arrow stays free
    EXPECT_GE(main.edtUser->x(), main.btnUser->geometry().right() + 1);
    EXPECT_GE(main.tbScale->x(), main.edtUser->geometry().right() + 1);
    EXPECT_LE(main.tbScale->geometry().right(), main.pnlBottom->width() - 1);
    EXPECT_GE(main.cmbUser->width(), 120);
    EXPECT_GE(main.tbScale->width(), 100);
}
