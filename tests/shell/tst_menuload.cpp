// Tests of the menu loaded from the platform tables (SQLite and PostgreSQL):
// the group paths, the grouping of categories, the developer text, the
// generation without a menu statement, the expanded states in the user
// settings file and what a click runs.
#include "foMain.h"
#include "uShellTestDriver.h"
#include "uQelClientTab.h"
#include "uQelDataCache.h"
#include "uQelLogPage.h"
#include "uQelMenu.h"
#include "uQelMenuLoader.h"
#include "uShellDbTest.h"

using namespace qeltest;

namespace {

// Writes platform rows for one user into a scratch database, loads them into a TQelMenu and checks
// the resulting captions, commands, expanded states and clicks. Start comes first in a test,
// because it sets up the platform for the chosen generation and names the user whose groups decide
// what is shown. The helpers then insert categories and items for that same generation, and Load
// fills the menu. Texts flattens the menu into lines, so that one comparison covers order,
// grouping and repeated items. The caches live longer than the menu in every test.
class MenuLoad : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is tested for here;
        // otherwise the caches and the menu would be built for a test that does not run.
        if (IsSkipped())
            return;
        QelCreateCaches();
        FMenu = std::make_unique<TQelMenu>();
        FMenu->resize(200, 600);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the menu goes first, then the caches, then the database. After a
        // skip FMenu is still null and the reset does nothing.
        FMenu.reset();
        QelFreeCaches();
        ScratchDbTest::TearDown();
    }
    // anna is in sales.north and dev; here also in sales.south.
    void Start(Generation AGen = Generation::qg303)
    {
        StartPlatform(AGen);
        // For qg303QM the set-up ends here: the extra groups are not written and RightUserId is
        // not set.
        if (AGen == Generation::qg303QM)
            return;
        // The parent group of sales.north and sales.south, so that an item can be linked to a path
        // above both of anna's groups.
        Exec(platformGroupSql(AGen, "sales"));
        Exec(platformUserSqlGroupsOnly(AGen));
        FDm->RightUserId = "U-ANNA";
    }
    QStringList platformUserSqlGroupsOnly(Generation AGen)
    {
        // The group comes before the membership that refers to it, because the list is executed in
        // order.
        QStringList sql = platformGroupSql(AGen, "sales.south");
        sql << membershipSql(AGen, "U-ANNA", "sales.south");
        return sql;
    }
    void Load() { QelLoadMenu(*FMenu, *FDm); }
    // "Category" and "  item=command" lines.
    QStringList Texts() const
    {
        QStringList texts;
        for (int c = 0; c < FMenu->Categories().Count(); ++c) {
            TQelMenuCategory *cat = FMenu->Categories().Items(c);
            texts << cat->Text;
            // The indent tells items from categories, and a category without items still leaves
            // its caption line.
            for (int i = 0; i < cat->Items().Count(); ++i)
                texts << "  " + cat->Items().Items(i)->Text + "=" + cat->Items().Items(i)->Command;
        }
        return texts;
    }

    std::unique_ptr<TQelMenu> FMenu;
};

QEL_ON_BACKENDS(MenuLoad, Backend::Sqlite, Backend::Postgres);

// qg303QM keeps its platform tables in the tessmar schema of PostgreSQL.
class MenuLoadPostgres : public MenuLoad {};
// The tests of a parameterized fixture run on that fixture's backends, so the PostgreSQL-only test
// needs a type of its own.
QEL_ON_BACKENDS(MenuLoadPostgres, Backend::Postgres);

} // namespace

// M1 is linked to "sales" and matches through sales.north and again through sales.south, hence two
// Orders lines. M2 matches sales.north alone and appears once.
TEST_P(MenuLoad, GroupPathsDecideAndTwoGroupsBelowALinkedGroupShowTheItemTwice)
{
    Start();
    Exec(menuCategorySql(FGen, "K1", "Sales", 1));
    Exec(menuItemSql(FGen, "M1", "K1", "Orders", "orders(x=1)", 1, {"sales"}));
    Exec(menuItemSql(FGen, "M2", "K1", "North only", "north", 2, {"sales.north"}));
    Exec(menuItemSql(FGen, "M3", "K1", "Elsewhere", "elsewhere", 3, {"hr"}));
    // With the group hr present, M3 is left out because anna is not a member, not because its
    // group is unknown.
    Exec(platformGroupSql(FGen, "hr"));
    Load();
    EXPECT_EQ(Texts(), (QStringList{"Sales", "  Orders=orders(x=1)", "  Orders=orders(x=1)",
                                    "  North only=north"}));
}

// K1 and K2 are neighbours in the sort order and become one "Same" with a and b. K4 has the same
// caption but comes after "Other", so four rows give three categories.
TEST_P(MenuLoad, EqualCaptionsMergeOnlyWhenTheyFollowEachOther)
{
    Start();
    Exec(menuCategorySql(FGen, "K1", "Same", 1));
    Exec(menuCategorySql(FGen, "K2", "Same", 2));
    Exec(menuCategorySql(FGen, "K3", "Other", 3));
    Exec(menuCategorySql(FGen, "K4", "Same", 4));
    Exec(menuItemSql(FGen, "M1", "K1", "a", "a", 1, {"dev"}));
    Exec(menuItemSql(FGen, "M2", "K2", "b", "b", 1, {"dev"}));
    Exec(menuItemSql(FGen, "M3", "K3", "c", "c", 1, {"dev"}));
    Exec(menuItemSql(FGen, "M4", "K4", "d", "d", 1, {"dev"}));
    Load();
    EXPECT_EQ(Texts(), (QStringList{"Same", "  a=a", "  b=b", "Other", "  c=c", "Same", "  d=d"}));
}

TEST_P(MenuLoad, ACollapsedCategoryStaysCollapsedAfterReloadAndRestart)
{
    Start();
    Exec(menuCategorySql(FGen, "K1", "One", 1));
    Exec(menuCategorySql(FGen, "K2", "Two", 2));
    Exec(menuItemSql(FGen, "M1", "K1", "a", "a", 1, {"dev"}));
    Exec(menuItemSql(FGen, "M2", "K2", "b", "b", 1, {"dev"}));
    Load();
    ASSERT_EQ(FMenu->Categories().Count(), 2);
    FMenu->Categories().Items(0)->ToggleExpanded();
    Load();
    // Still two: a second load replaces the categories instead of adding to them.
    ASSERT_EQ(FMenu->Categories().Count(), 2);
    EXPECT_FALSE(FMenu->Categories().Items(0)->Expanded());
    EXPECT_TRUE(FMenu->Categories().Items(1)->Expanded());
    // Written to the file: "0" collapsed, "1" expanded.
    TStringIniFile user(FDm->UserIni()->FileName());
    // The key is the category's caption. The default "" differs from both states, so a missing key
    // fails the test too.
    EXPECT_EQ(user.ReadString("Menu", "One", ""), "0");
    EXPECT_EQ(user.ReadString("Menu", "Two", ""), "1");
    // A new menu object has no memory of the toggle, so the collapsed state can only come from the
    // user settings.
    FMenu = std::make_unique<TQelMenu>();
    Load();
    EXPECT_FALSE(FMenu->Categories().Items(0)->Expanded());
}

TEST_P(MenuLoad, TheDeveloperTextTakesThePlaceOfTheBuiltInStatement)
{
    Start();
    // No menu rows are inserted, so the expected line can only come from this text. It yields one
    // row only if :kid is bound to the id of an existing user.
    Exec(platformDevtextSql(FGen, "D1", "_system_loadmenu_202",
                            "select 'Dev' as catname, 'From text' as name, 'fromtext' as "
                            "command from user_user where user_user_id = :kid"));
    Load();
    EXPECT_EQ(Texts(), (QStringList{"Dev", "  From text=fromtext"}));
}

TEST_P(MenuLoad, TheOldestGenerationReadsTextStatusAndSortColumns)
{
    Start(Generation::qg301);
    Exec(menuCategorySql(FGen, "K1", "Old", 1));
    // Inserted in the reverse of the sort order, so that insertion order alone would give the
    // wrong result.
    Exec(menuItemSql(FGen, "M2", "K1", "second", "s", 2, {"dev"}));
    Exec(menuItemSql(FGen, "M1", "K1", "first", "f", 1, {"dev"}));
    Load();
    EXPECT_EQ(Texts(), (QStringList{"Old", "  first=f", "  second=s"}));
}

TEST_P(MenuLoadPostgres, Qg303QMWithoutADeveloperTextGivesAnEmptyMenuAndNoError)
{
    Start(Generation::qg303QM);
    // Put in by hand to show that a load without a statement still empties the menu.
    auto *cat = FMenu->Categories().Add();
    cat->Text = "Before";
    EXPECT_NO_THROW(Load());
    EXPECT_EQ(FMenu->Categories().Count(), 0);
}

// The main window's menu: a click runs the item in the active tab, Ctrl+click
// in a new one.
TEST_P(MenuLoad, AClickRunsTheCommandInTheActiveTabCtrlClickInANewOne)
{
    Start();
    Exec(platformCommandSql(FGen, "C1", "orders", "#log c=\"orders ran\""));
    Exec(menuCategorySql(FGen, "K1", "Sales", 1));
    Exec(menuItemSql(FGen, "M1", "K1", "Orders", "orders(x=1)", 1, {"dev"}));
    TModalDriver driver; // confirms the boxes of commands without code items
    TfrmMain main;
    TQelClientTab *tab = TQelClientTab::NewTab("Neuer Tab", QString(), false);
    // The handler keeps a reference to the local main window, while FMenu outlives it; no click
    // may follow the end of this test body.
    FMenu->OnMenuClick = [&main](TQelMenuItem *AItem, const QString &ACmd, bool ANew) {
        main.MenuClick(AItem, ACmd, ANew);
    };
    Load();
    TQelMenuItem *item = FMenu->Categories().Items(0)->Items().Items(0);
    // A release acts on the object found by the last move, so each click needs the pointer placed
    // first. The item pointer stays usable because no further Load follows.
    FMenu->MenuMouseMove(20, item->FRect.center().y());
    FMenu->MenuMouseUp(false);
    ASSERT_EQ(main.QelTabList().size(), 1u);
    // A run in the existing tab titles it with the whole command; the new tab below is titled
    // "orders", without the parameters.
    EXPECT_EQ(tab->Caption(), "orders(x=1)");
    EXPECT_TRUE(ShellLogLines(main).last().endsWith(" - I - orders ran   "));

    // No move is needed: the item is still the hover object, and true stands for Ctrl.
    FMenu->MenuMouseUp(true);
    ASSERT_EQ(main.QelTabList().size(), 2u);
    EXPECT_EQ(main.QelTabList()[1]->Caption(), "orders");
    EXPECT_EQ(main.ActivePage(), main.QelTabList()[1]->Page());

    // The rightmost 30 units do nothing.
    FMenu->MenuMouseMove(FMenu->DeskWidth() - 10, item->FRect.center().y());
    // The move into the strip has cleared the hover object, so the release finds nothing to run
    // and the count stays at two.
    FMenu->MenuMouseUp(false);
    EXPECT_EQ(main.QelTabList().size(), 2u);
}
