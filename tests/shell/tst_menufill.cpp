// Tests of the grouping of menu rows into categories and of the expanded
// states in the user settings file, without a database.
#include "uQelMenuLoader.h"
#include "uQelMenuModel.h"
#include "uStringIniFile.h"

#include <gtest/gtest.h>

namespace {

// Checks how flat menu rows become categories with items, and how the expanded states pass through
// an ini object to another menu. QelFillMenu takes the translation as a function, so the tests
// need no language data. Texts flattens the filled menu into one list, with captions bare and
// items as "  text=command", so that a whole menu is compared at once. The last test covers the
// statement names and texts chosen by generation.
QStringList Texts(const TQelMenuCategories &ACats)
{
    QStringList texts;
    for (int c = 0; c < ACats.Count(); ++c) {
        texts << ACats.Items(c)->Text;
        for (int i = 0; i < ACats.Items(c)->Items().Count(); ++i)
            texts << "  " + ACats.Items(c)->Items().Items(i)->Text + "=" +
                         ACats.Items(c)->Items().Items(i)->Command;
    }
    return texts;
}

// Translates "$T(x)" to "<x>", as a stand-in language.
QString Angle(const QString &AKey)
{
    // "$T(" is 3 characters and ")" is 1: for "$T(Sales)" with 9 characters, mid(3, 5) leaves
    // "Sales".
    if (AKey.startsWith("$T(") && AKey.endsWith(")"))
        return "<" + AKey.mid(3, AKey.size() - 4) + ">";
    return AKey;
}

} // namespace

TEST(MenuFill, RowsGroupByTheTranslatedCaptionInQueryOrder)
{
    // A row holds the category caption, the item text and the command. Captions are compared after
    // translation, so "$T(Sales)" and a literal "<Sales>" share a category. Rows with an empty
    // caption are dropped only while no category exists yet.
    struct Case {
        const char *name;
        std::vector<TQelMenuRow> rows;
        QStringList expect;
    } cases[] = {
        {"empty", {}, {}},
        {"leading empty captions add nothing",
         {{"", "lost", "l"}, {"", "lost2", "l2"}, {"A", "a", "a"}},
         {"A", "  a=a"}},
        {"an empty caption after a category starts one of its own",
         {{"A", "a", "a"}, {"", "b", "b"}},
         {"A", "  a=a", "", "  b=b"}},
        {"translated captions and names, commands unchanged",
         {{"$T(Sales)", "$T(Orders)", "$T(keep)"}, {"<Sales>", "x", "x"}},
         {"<Sales>", "  <Orders>=$T(keep)", "  x=x"}},
        {"case matters", {{"A", "a", "a"}, {"a", "b", "b"}}, {"A", "  a=a", "a", "  b=b"}},
    };
    for (const Case &c : cases) {
        TQelMenuCategories cats(nullptr);
        QelFillMenu(cats, c.rows, Angle);
        EXPECT_EQ(Texts(cats), c.expect) << c.name;
        for (int i = 0; i < cats.Count(); ++i)
            EXPECT_TRUE(cats.Items(i)->Expanded()) << c.name;
    }
}

TEST(MenuFill, ExpandedStatesAreGeneralBooleansKeyedByCaption)
{
    TQelMenuCategories cats(nullptr);
    QelFillMenu(cats, {{"One", "a", "a"}, {"Two", "b", "b"}}, [](const QString &s) { return s; });
    cats.Items(0)->SetExpanded(false);
    TStringIniFile ini;
    QelSaveMenuExpansion(cats, ini);
    EXPECT_EQ(ini.ReadString("Menu", "One", ""), "0");
    EXPECT_EQ(ini.ReadString("Menu", "Two", ""), "1");

    // The second menu shares only "One" with the saved one. Its state is found by caption, and the
    // saved "Two" has no category here and adds none.
    TQelMenuCategories again(nullptr);
    QelFillMenu(again, {{"One", "a", "a"}, {"Three", "c", "c"}},
                [](const QString &s) { return s; });
    QelRestoreMenuExpansion(again, ini);
    EXPECT_FALSE(again.Items(0)->Expanded());
    EXPECT_TRUE(again.Items(1)->Expanded()); // unknown caption: expanded
}

TEST(MenuFill, TheBuiltInStatementByGeneration)
{
    EXPECT_EQ(QelMenuDevtextName(qg301), "_system_loadmenu");
    EXPECT_EQ(QelMenuDevtextName(qg302), "_system_loadmenu_202");
    EXPECT_EQ(QelMenuDevtextName(qg303QM), "_system_loadmenu_202");
    // This generation has a statement name but no built-in text, so an empty string must be
    // expected here.
    EXPECT_TRUE(QelMenuBuiltinSql(qg303QM).isEmpty());
    EXPECT_TRUE(QelMenuBuiltinSql(qg301).contains("i.status = '1'"));
    // The closing blank is part of the comparison. The sort columns differ by generation: sort for
    // qg301, csort for qg302 and qg303.
    EXPECT_TRUE(QelMenuBuiltinSql(qg301).endsWith("order by c.sort, i.sort "));
    EXPECT_EQ(QelMenuBuiltinSql(qg302), QelMenuBuiltinSql(qg303));
    EXPECT_TRUE(QelMenuBuiltinSql(qg303).endsWith("order by c.csort, i.csort "));
}
