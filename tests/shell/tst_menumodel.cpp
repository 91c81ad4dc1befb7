// Tests of the menu's model and surface: layout, hover with the dead strip,
// toggling categories and clicks with and without Ctrl.
#include "uQelMenu.h"
#include "uQelScale.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>
#include <memory>

namespace {

struct MenuTest : ::testing::Test {
    std::unique_ptr<TQelMenu> menu = std::make_unique<TQelMenu>();
    QString clicked;
    bool clickedNewTab = false;
    int clicks = 0;

    void SetUp() override
    {
        menu->resize(200, 400);
        menu->PanelDesk()->resize(200, 400);
        auto *a = menu->Categories().Add();
        a->Text = "A";
        for (const char *n : {"a1", "a2"}) {
            auto *it = a->Items().Add();
            it->Text = n;
            it->Command = QString(n) + "(x=1)";
        }
        auto *b = menu->Categories().Add();
        b->Text = "B";
        auto *it = b->Items().Add();
        it->Text = "b1";
        it->Command = "b1";
        menu->OnMenuClick = [this](TQelMenuItem *, const QString &ACmd, bool ANew) {
            clicked = ACmd;
            clickedNewTab = ANew;
            ++clicks;
        };
        menu->Repaint();
    }
    TQelMenuCategory *cat(int i) { return menu->Categories().Items(i); }
};

} // namespace

TEST_F(MenuTest, LayoutGivesEveryLine25UnitsAndCollapsedCategoriesHideItems)
{
    EXPECT_DOUBLE_EQ(menu->PaintTop(), 5 * 25);
    EXPECT_EQ(cat(0)->FRect, QRectF(QPointF(2, 0), QPointF(198, 25)));
    EXPECT_EQ(cat(0)->FRectAll, QRectF(QPointF(2, 0), QPointF(198, 75)));
    EXPECT_EQ(cat(0)->Items().Items(1)->FRect, QRectF(QPointF(12, 50), QPointF(198, 75)));
    EXPECT_EQ(cat(1)->FRect.top(), 75);
    cat(0)->SetExpanded(false);
    EXPECT_DOUBLE_EQ(menu->PaintTop(), 3 * 25);
    EXPECT_EQ(cat(1)->FRect.top(), 25);
    // The surface is at least 100 units high.
    EXPECT_GE(menu->PanelDesk()->minimumHeight(), 100);
}

TEST_F(MenuTest, HoverFindsCategoriesAndItemsButNeverTheRightmost30Units)
{
    struct Case {
        double x, y;
        const char *expect; // text of the hover object, "" for none
    } cases[] = {{20, 10, "A"}, {20, 30, "a1"},  {20, 60, "a2"}, {20, 80, "B"}, {20, 110, "b1"},
                 {20, 130, ""}, {169, 30, "a1"}, {170, 30, ""},  {199, 10, ""}, {5, 30, ""}};
    for (const Case &c : cases) {
        menu->MenuMouseMove(c.x, c.y);
        QString got = menu->HoverObject() ? menu->HoverObject()->Text : QString();
        EXPECT_EQ(got, c.expect) << c.x << "," << c.y;
    }
}

TEST_F(MenuTest, ClickRunsTheItemCtrlClickInANewTabCategoryClickToggles)
{
    menu->MenuMouseMove(20, 60);
    menu->MenuMouseUp(false);
    EXPECT_EQ(clicked, "a2(x=1)");
    EXPECT_FALSE(clickedNewTab);
    menu->MenuMouseMove(20, 110);
    menu->MenuMouseUp(true);
    EXPECT_EQ(clicked, "b1");
    EXPECT_TRUE(clickedNewTab);

    menu->MenuMouseMove(20, 10);
    menu->MenuMouseUp(false);
    EXPECT_FALSE(cat(0)->Expanded());
    // A collapsed category is hovered anywhere in its line.
    menu->MenuMouseMove(20, 30);
    EXPECT_EQ(menu->HoverObject(), cat(1));

    // A release in the dead strip does nothing.
    clicks = 0;
    menu->MenuMouseMove(190, 30);
    menu->MenuMouseUp(false);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(cat(1)->Expanded());
}

TEST_F(MenuTest, ClearingTheCategoriesForgetsTheHoverObject)
{
    menu->MenuMouseMove(20, 30);
    ASSERT_NE(menu->HoverObject(), nullptr);
    menu->Categories().Clear();
    EXPECT_EQ(menu->HoverObject(), nullptr);
    menu->MenuMouseUp(false);
    EXPECT_EQ(clicks, 0);
}

// Under the main window's scale the surface paints in design units and the
// mouse positions are taken back to them.
TEST_F(MenuTest, TheScaleAppliesToTheMouseAndTheSurfaceHeight)
{
    QWidget holder;
    holder.resize(400, 800);
    menu->setParent(&holder);
    struct TUnparent { // the fixture owns the menu, not the holder
        TQelMenu *Menu;
        ~TUnparent() { Menu->setParent(nullptr); }
    } unparent{menu.get()};
    QelApplyScale(&holder, 2.0);
    menu->resize(400, 800);
    menu->PanelDesk()->resize(400, 800);
    menu->Repaint();
    EXPECT_DOUBLE_EQ(menu->DeskWidth(), 200);
    EXPECT_GE(menu->PanelDesk()->minimumHeight(), 2 * 125);
    // Pixel (40, 60) is design (20, 30): the first item.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 60), QPointF(40, 60), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu->PanelDesk(), &move);
    ASSERT_NE(menu->HoverObject(), nullptr);
    EXPECT_EQ(menu->HoverObject()->Text, "a1");
    // Pixel 340 is design 170: inside the dead strip of a 200 wide surface.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(340, 60), QPointF(340, 60),
                        Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(menu->PanelDesk(), &release);
    EXPECT_EQ(clicks, 0);
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(40, 60), QPointF(40, 60), Qt::LeftButton,
                      Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(menu->PanelDesk(), &click);
    EXPECT_EQ(clicked, "a1(x=1)");
    EXPECT_TRUE(clickedNewTab);
}

// A command that reloads the menu frees the clicked item while it runs; the
// handler still gets the whole command.
TEST_F(MenuTest, AClickWhoseCommandReloadsTheMenuKeepsItsCommand)
{
    QString seen;
    menu->OnMenuClick = [this, &seen](TQelMenuItem *, const QString &ACmd, bool) {
        menu->Categories().Clear();
        auto *c = menu->Categories().Add();
        c->Text = QString(64, 'x'); // reuses the freed memory, if anything does
        seen = ACmd;
    };
    menu->MenuMouseMove(20, 30);
    menu->MenuMouseUp(false);
    EXPECT_EQ(seen, "a1(x=1)");
    EXPECT_EQ(menu->HoverObject(), nullptr);
}
