// Tests of the variables module's lists: line lists, name=value rules, the
// kat list, numbered list families, group paths and the addition by kind.
#include "uQelError.h"
#include "uQelStringList.h"
#include "uQelUserRights.h"
#include "uQelValueAdd.h"
#include "uQelVarFunctions.h"
#include "uQelVarLists.h"

#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

QString ErrorOf(const std::function<void()> &AFunc)
{
    try {
        AFunc();
    } catch (const EQelError &E) {
        return E.Message();
    }
    return QString();
}

} // namespace

TEST(VarLists, NameValueRules)
{
    TQelStringList L;
    L.SetValue("Name", "a=b");
    EXPECT_EQ(L.Value("NAME"), "a=b"); // the first "=" splits
    L.SetValue("name", "c");
    EXPECT_EQ(L.Count(), 1);
    EXPECT_EQ(L.Get(0), "name=c"); // replaced in place, name as written last
    L.Add("x=1");
    L.Add("X=2");
    EXPECT_EQ(L.Value("x"), "1"); // the first match counts
    L.SetValue("x", "");
    EXPECT_EQ(L.Value("x"), "2"); // the empty value deletes the first entry
    EXPECT_EQ(L.Value("absent"), "");
    L.Add("novalue");
    EXPECT_EQ(L.IndexOfName("novalue"), -1); // a line without "=" has no name
    L.SetValue("Ümlaut", "1");
    EXPECT_EQ(L.Value("ümlaut"), "1"); // case rules of the regional settings
}

TEST(VarLists, SortedListRules)
{
    TQelStringList L;
    L.Add("b");
    L.Add("A");
    L.Add("a");
    L.SetSorted(true); // sorts at once, stable
    EXPECT_EQ(L.Lines(), QStringList({"A", "a", "b"}));
    EXPECT_EQ(L.Add("B"), -1); // duplicate ignored by default
    L.SetDuplicates(dupError);
    EXPECT_EQ(ErrorOf([&] { L.Add("b"); }), "String list does not allow duplicates");
    L.SetDuplicates(dupAccept);
    L.Add("c");
    L.Add("0");
    EXPECT_EQ(L.Get(0), "0");
    EXPECT_EQ(L.Get(L.Count() - 1), "c");
    EXPECT_EQ(ErrorOf([&] { L.Put(0, "z"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(ErrorOf([&] { L.Insert(0, "z"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(ErrorOf([&] { L.Move(0, 1); }), "Operation not allowed on sorted list");
    L.SetText("z\r\ny\nx\r");
    EXPECT_EQ(L.Lines(), QStringList({"x", "y", "z"}));
}

// German words with umlauts, "ß", case and digits sort as the comparison
// rule orders them (umlauts with their base letters, "ß" as "ss", case
// ignored, equal lines in their old order).
TEST(VarLists, SortKeepsTheGermanOrder)
{
    const QStringList words = {
        "Zürich", "zahl", "Äpfel", "apfel", "Apfel", "Straße", "Strasse", "strasse", "Öl",
        "Ofen",   "über", "Uber",  "Ufer",  "10 Äpfel", "2 Birnen", "Muße", "Masse",  "Maße",
        "ähnlich", "Ahnen", "b1",  "B10",   "b2",    "ß",        "ss",       "Éclair", "eclair",
        "",       " leer", "Zoo",  "zoo",   "Ärger", "arg",      "Mädchen",  "Made",  "Möbel",
    };
    // The list's sort against a sort that asks the comparison each time.
    const auto sorted = [](const QStringList &ALines) {
        TQelStringList list;
        for (const QString &line : ALines)
            list.Add(line);
        list.Sort();
        QStringList expected = ALines;
        std::stable_sort(expected.begin(), expected.end(), [](const QString &A, const QString &B) {
            return QelCompareText(A, B) < 0;
        });
        EXPECT_EQ(list.Lines(), expected);
        return list.Lines();
    };
    // Lines of ASCII letters only take a shorter way to the same order.
    const QStringList letters = {"zahl", "Apfel", "apfel", "b", "B", "ab", "abc", "Ab", "ABC",
                                 "Zoo",  "zoo",   "a",     "Z", "y", "Ufer", "ufer", "u"};
    EXPECT_EQ(sorted(letters), (QStringList{"a", "ab", "Ab", "abc", "ABC", "Apfel", "apfel", "b", "B",
                                        "u", "Ufer", "ufer", "y", "Z", "zahl", "Zoo", "zoo"}));
    EXPECT_EQ(sorted(words),
              (QStringList{"",        " leer",   "10 Äpfel", "2 Birnen", "Ahnen",   "ähnlich",
                           "apfel",   "Apfel",   "Äpfel",    "arg",      "Ärger",   "b1",
                           "B10",     "b2",      "eclair",   "Éclair",   "Mädchen", "Made",
                           "Masse",   "Maße",    "Möbel",    "Muße",     "Ofen",    "Öl",
                           "ss",      "ß",       "Strasse",  "strasse",  "Straße",  "Uber",
                           "über",    "Ufer",    "zahl",     "Zoo",      "zoo",     "Zürich"}));
}

TEST(VarLists, IndexErrorsAndText)
{
    TQelStringList L;
    EXPECT_EQ(ErrorOf([&] { L.Get(0); }), "List index out of bounds (0)");
    EXPECT_EQ(ErrorOf([&] { L.Delete(-1); }), "List index out of bounds (-1)");
    L.Insert(0, "a");
    L.Insert(1, "c");
    L.Insert(1, "b");
    EXPECT_EQ(L.Text(), "a\r\nb\r\nc\r\n");
    L.Move(0, 2);
    EXPECT_EQ(L.Lines(), QStringList({"b", "c", "a"}));
    EXPECT_EQ(ErrorOf([&] { L.Move(0, 3); }), "List index out of bounds (3)");
    EXPECT_EQ(QelSplitLines(""), QStringList());
    EXPECT_EQ(QelSplitLines("\r\n"), QStringList({""}));
    EXPECT_EQ(QelSplitLines("a\r\rb"), QStringList({"a", "", "b"}));
}

TEST(VarLists, KatListIsSortedCaseInsensitiveWithoutDuplicates)
{
    TQelKatList K;
    K.Add("beta").Add("k=1");
    K.Add("Alpha");
    EXPECT_EQ(K.Name(0), "Alpha");
    EXPECT_EQ(K.IndexOf("ALPHA"), 0);
    EXPECT_EQ(K.Find("BETA")->Value("k"), "1");
    EXPECT_EQ(ErrorOf([&] { K.Add("alpha"); }), "String list does not allow duplicates");
    EXPECT_EQ(K.Count(), 2);
    EXPECT_EQ(K.Find("gamma"), nullptr);
}

TEST(VarLists, NumberedListsGrowAndRejectZero)
{
    TQelNumberedLists<TQelKatList> Lists;
    Lists.Get(3);
    EXPECT_EQ(Lists.Count(), 3);
    Lists.Get(1).Add("x");
    EXPECT_EQ(Lists.Get(1).Count(), 1);
    EXPECT_FALSE(ErrorOf([&] { Lists.Get(0); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { Lists.Get(-2); }).isEmpty());
    Lists.Clear();
    EXPECT_EQ(Lists.Count(), 0);
    EXPECT_EQ(Lists.Get(1).Count(), 0); // numbers start again, empty
}

TEST(VarLists, GroupPathsCompareWholeSegments)
{
    struct Case {
        const char *Path, *Group;
        bool Within;
    } Cases[] = {
        {"user.admin", "user.admin", true},     {"user.admin.dev", "user.admin", true},
        {"User.Admin", "user.admin", true},     {"user.admin2", "user.admin", false},
        {"user.adminx.dev", "user.admin", false}, {"user", "user.admin", false},
        {"user.admin", "", false},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(QelGroupPathWithin(C.Path, C.Group), C.Within) << C.Path << " / " << C.Group;

    TQelGroupUserRights U({"user", "user.admin2"});
    EXPECT_FALSE(U.RightIsAdmin());
    U.SetGroups({"user", "user.admin.dev"});
    EXPECT_TRUE(U.RightIsAdmin());
    U.SetAdminPaths({"site.chief"});
    EXPECT_FALSE(U.RightIsAdmin());
}

TEST(VarLists, RightsLettersAndGroupWalk)
{
    EXPECT_EQ(QelRightOfLetter("w"), qrWrite);
    EXPECT_EQ(QelRightOfLetter("read"), qrRead);
    EXPECT_EQ(QelRightOfLetter("R"), qrNone);
    EXPECT_EQ(QelRightOfLetter(""), qrNone);

    auto Walk = [](QStringList AValues) {
        QStringList Groups{"a", "b", "c"};
        return QelRightsFromGroups(Groups, [&](const QString &G) {
            return AValues.value(Groups.indexOf(G));
        });
    };
    EXPECT_EQ(Walk({"r", "", "w"}), "w");
    EXPECT_EQ(Walk({"x", "", "w"}), "x");
    EXPECT_EQ(Walk({"", "r", ""}), "r");
    EXPECT_EQ(Walk({"w", "r", "x"}), "w");
    EXPECT_EQ(Walk({"", "", ""}), "");
}

TEST(VarLists, AddByKind)
{
    struct Case {
        const char *Old, *Operand, *Kind;
        bool Month;
        const char *Result;
    } Cases[] = {
        {"7", "5", "int", false, "12"},
        {"", "5", "int", false, "5"},
        {"abc", "$10", "int", false, "16"},
        {"1,25", "0,5", "curr", false, "1,75"},
        {"1", "0,5", "curr", false, "1,5"},
        {"31.12.2024", "1", "date", false, "01.01.2025"},
        {"", "1", "date", false, "31.12.1899"},
        {"31.12.2024 23:00:00", "0,5", "datetime", false, "01.01.2025 11:00:00"},
        {"15.12.2024", "1", "month", true, "15.01.2025"},
        {"15.01.2025", "-13", "month", true, "15.12.2023"},
        {"15.01.2025 10:00", "0", "month", true, "15.01.2025"},
        {"15.01.2025", "1", "month", false, "15.01.20251"},
        {"a", "b", "", false, "ab"},
        {"a", "b", "text", true, "ab"},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(QelAddByKind(C.Old, C.Operand, C.Kind, C.Month), C.Result)
            << C.Old << " + " << C.Operand << " (" << C.Kind << ")";

    EXPECT_EQ(ErrorOf([] { QelAddByKind("2147483647", "1", "int", false); }),
              "Integer overflow");
    EXPECT_EQ(ErrorOf([] { QelAddByKind("31.01.2025", "1", "month", true); }),
              "Invalid argument to date encode");
}

TEST(VarFunctions, TableHoldsTheNamesInOrderAndAnswersNothingUnbuilt)
{
    ASSERT_EQ(QelVarFunctionCount(), 94);
    const auto &rows = QelVarFunctionTable();
    EXPECT_EQ(QString::fromLatin1(rows[0].Name), "$TEXT");
    EXPECT_EQ(QString::fromLatin1(rows[93].Name), "$CLRDEADLINE_YR");
    QSet<QString> names;
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.Name);
        EXPECT_TRUE(name.startsWith('$'));
        EXPECT_EQ(name, name.toUpper());
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 94);
    EXPECT_NE(QelFindVarFunction("$SUBSTR"), nullptr);
    EXPECT_EQ(QelFindVarFunction("$substr"), nullptr); // exact comparison
    EXPECT_EQ(QelFindVarFunction("$JSON"), nullptr);   // answered by the json module
    EXPECT_TRUE(QelFindVarFunction("$EXEC")->Flags & qffUnsafe);
    EXPECT_FALSE(QelFindVarFunction("$UPP")->Flags & qffUnsafe);
}
