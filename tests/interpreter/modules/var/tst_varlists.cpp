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

// Runs the function and hands back the text of the EQelError it throws. An empty result means that
// nothing was thrown, and an exception of another type passes through and fails the test. Tests
// compare the whole message, so its wording is part of what they check.
QString ErrorOf(const std::function<void()> &AFunc)
{
    try {
        AFunc();
    } catch (const EQelError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(VarLists, NameValueRules)
{
    TQelStringList list;
    list.SetValue("Name", "a=b");
    EXPECT_EQ(list.Value("NAME"), "a=b"); // the first "=" splits
    list.SetValue("name", "c");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), "Name=c"); // the value replaced in place, the name kept
    list.Add("x=1");
    list.Add("X=2");
    EXPECT_EQ(list.Value("x"), "1"); // the first match counts
    // Only "x=1" goes; "X=2" stays and is then the first match for "x", which is why the next
    // lookup gives "2" and not an empty text.
    list.SetValue("x", "");
    EXPECT_EQ(list.Value("x"), "2"); // the empty value deletes the first entry
    EXPECT_EQ(list.Value("absent"), "");
    list.Add("novalue");
    EXPECT_EQ(list.IndexOfName("novalue"), -1); // a line without "=" has no name
    list.SetValue("Ümlaut", "1");
    EXPECT_EQ(list.Value("ümlaut"), "1"); // case rules of the regional settings
}

TEST(VarLists, SortedListRules)
{
    TQelStringList list;
    list.Add("b");
    list.Add("A");
    list.Add("a");
    list.SetSorted(true); // sorts at once, stable
    EXPECT_EQ(list.Lines(), QStringList({"A", "a", "b"}));
    // Equality ignores case here too: "B" meets the stored "b", so nothing is inserted and the
    // result is -1 instead of an index.
    EXPECT_EQ(list.Add("B"), -1); // duplicate ignored by default
    list.SetDuplicates(dupError);
    EXPECT_EQ(ErrorOf([&] { list.Add("b"); }), "String list does not allow duplicates");
    // Accepting duplicates does not end the sorting: "c" and "0" are added last to first in value,
    // yet "0" comes to the front and "c" to the end.
    list.SetDuplicates(dupAccept);
    list.Add("c");
    list.Add("0");
    EXPECT_EQ(list.Get(0), "0");
    EXPECT_EQ(list.Get(list.Count() - 1), "c");
    EXPECT_EQ(ErrorOf([&] { list.Put(0, "z"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(ErrorOf([&] { list.Insert(0, "z"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 1); }), "Operation not allowed on sorted list");
    // The text mixes all three line ends, and each counts as one break. The new lines replace the
    // old ones and are sorted on the way in, because the list is still in sorted mode.
    list.SetText("z\r\ny\nx\r");
    EXPECT_EQ(list.Lines(), QStringList({"x", "y", "z"}));
}

// German words with umlauts, "ß", case and digits sort as the comparison
// rule orders them (umlauts with their base letters, "ß" as "ss", case
// ignored, equal lines in their old order).
TEST(VarLists, SortKeepsTheGermanOrder)
{
    const QStringList words = {
        "Zürich", "zahl",    "Äpfel",   "apfel", "Apfel", "Straße",   "Strasse",  "strasse",
        "Öl",     "Ofen",    "über",    "Uber",  "Ufer",  "10 Äpfel", "2 Birnen", "Muße",
        "Masse",  "Maße",    "ähnlich", "Ahnen", "b1",    "B10",      "b2",       "ß",
        "ss",     "Éclair",  "eclair",  "",      " leer", "Zoo",      "zoo",      "Ärger",
        "arg",    "Mädchen", "Made",    "Möbel",
    };
    // The list's sort against a sort that asks the comparison each time.
    const auto sorted = [](const QStringList &ALines) {
        TQelStringList list;
        for (const QString &line : ALines)
            list.Add(line);
        list.Sort();
        QStringList expected = ALines;
        // The reference sort has to be stable as well. With an unstable one, lines that compare as
        // equal, such as "Zoo" and "zoo", could come out in another order than in the list
        // although both sorts are right.
        std::stable_sort(expected.begin(), expected.end(), [](const QString &A, const QString &B) {
            return QelCompareText(A, B) < 0;
        });
        EXPECT_EQ(list.Lines(), expected);
        return list.Lines();
    };
    // Lines of ASCII letters only take a shorter way to the same order.
    const QStringList letters = {"zahl", "Apfel", "apfel", "b", "B", "ab",   "abc",  "Ab", "ABC",
                                 "Zoo",  "zoo",   "a",     "Z", "y", "Ufer", "ufer", "u"};
    // Pairs differing only in case keep their input order: "ab" stands before "Ab" and "Ufer"
    // before "ufer" because they were added that way.
    EXPECT_EQ(sorted(letters),
              (QStringList{"a", "ab", "Ab", "abc", "ABC", "Apfel", "apfel", "b", "B", "u", "Ufer",
                           "ufer", "y", "Z", "zahl", "Zoo", "zoo"}));
    // An umlaut or "ß" decides only between words that are otherwise equal: "Äpfel" is first in
    // the input but ends up after "apfel" and "Apfel", and "ß" after "ss". Digits compare as
    // characters, not as numbers, so "10 Äpfel" precedes "2 Birnen" and "B10" precedes "b2".
    EXPECT_EQ(sorted(words),
              (QStringList{"",      " leer", "10 Äpfel", "2 Birnen", "Ahnen",   "ähnlich",
                           "apfel", "Apfel", "Äpfel",    "arg",      "Ärger",   "b1",
                           "B10",   "b2",    "eclair",   "Éclair",   "Mädchen", "Made",
                           "Masse", "Maße",  "Möbel",    "Muße",     "Ofen",    "Öl",
                           "ss",    "ß",     "Strasse",  "strasse",  "Straße",  "Uber",
                           "über",  "Ufer",  "zahl",     "Zoo",      "zoo",     "Zürich"}));
}

TEST(VarLists, IndexErrorsAndText)
{
    TQelStringList list;
    EXPECT_EQ(ErrorOf([&] { list.Get(0); }), "List index out of bounds (0)");
    EXPECT_EQ(ErrorOf([&] { list.Delete(-1); }), "List index out of bounds (-1)");
    list.Insert(0, "a");
    // An index equal to the count is allowed for inserting and appends the line.
    list.Insert(1, "c");
    list.Insert(1, "b");
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
    // The target is the position after the line has been taken out: moving 0 to 2 turns a, b, c
    // into b, c, a. So 3 is out of bounds below, although inserting at 3 would be accepted.
    list.Move(0, 2);
    EXPECT_EQ(list.Lines(), QStringList({"b", "c", "a"}));
    EXPECT_EQ(ErrorOf([&] { list.Move(0, 3); }), "List index out of bounds (3)");
    EXPECT_EQ(QelSplitLines(""), QStringList());
    // A line break ends a line and does not open a further one, so a lone break is one empty line
    // while an empty text has no line at all.
    EXPECT_EQ(QelSplitLines("\r\n"), QStringList({""}));
    EXPECT_EQ(QelSplitLines("a\r\rb"), QStringList({"a", "", "b"}));
}

TEST(VarLists, KatListIsSortedCaseInsensitiveWithoutDuplicates)
{
    TQelKatList kat;
    // Adding a name returns the list that belongs to it, so its lines can be added in the same
    // expression.
    kat.Add("beta").Add("k=1");
    kat.Add("Alpha");
    EXPECT_EQ(kat.Name(0), "Alpha");
    EXPECT_EQ(kat.IndexOf("ALPHA"), 0);
    EXPECT_EQ(kat.Find("BETA")->Value("k"), "1");
    // The refused name leaves the list as it was, which the count of 2 confirms.
    EXPECT_EQ(ErrorOf([&] { kat.Add("alpha"); }), "String list does not allow duplicates");
    EXPECT_EQ(kat.Count(), 2);
    EXPECT_EQ(kat.Find("gamma"), nullptr);
}

TEST(VarLists, NumberedListsGrowAndRejectZero)
{
    TQelNumberedLists<TQelKatList> lists;
    // Asking for number 3 creates the lists 1 to 3, so even a read access can raise the count.
    // Numbers start at 1; 0 and negative numbers raise an error below.
    lists.Get(3);
    EXPECT_EQ(lists.Count(), 3);
    lists.Get(1).Add("x");
    EXPECT_EQ(lists.Get(1).Count(), 1);
    EXPECT_FALSE(ErrorOf([&] { lists.Get(0); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { lists.Get(-2); }).isEmpty());
    lists.Clear();
    EXPECT_EQ(lists.Count(), 0);
    EXPECT_EQ(lists.Get(1).Count(), 0); // numbers start again, empty
}

TEST(VarLists, GroupPathsCompareWholeSegments)
{
    struct Case {
        const char *Path, *Group;
        bool Within;
    } cases[] = {
        {"user.admin", "user.admin", true},
        {"user.admin.dev", "user.admin", true},
        {"User.Admin", "user.admin", true},
        {"user.admin2", "user.admin", false},
        {"user.adminx.dev", "user.admin", false},
        {"user", "user.admin", false},
        {"user.admin", "", false},
    };
    // A path is within a group when it is the group itself or continues it after a dot:
    // "user.admin.dev" lies in "user.admin", "user.admin2" does not. An empty group contains
    // nothing, so it can't match everybody by accident.
    for (const Case &c : cases)
        EXPECT_EQ(QelGroupPathWithin(c.Path, c.Group), c.Within) << c.Path << " / " << c.Group;

    // No administrator path has been set yet, so the first two checks show the preset one at work.
    TQelGroupUserRights rights({"user", "user.admin2"});
    EXPECT_FALSE(rights.RightIsAdmin());
    rights.SetGroups({"user", "user.admin.dev"});
    EXPECT_TRUE(rights.RightIsAdmin());
    // The new paths replace the preset one: the groups are unchanged, but "user.admin.dev" no
    // longer makes an administrator.
    rights.SetAdminPaths({"site.chief"});
    EXPECT_FALSE(rights.RightIsAdmin());
}

TEST(VarLists, RightsLettersAndGroupWalk)
{
    EXPECT_EQ(QelRightOfLetter("w"), qrWrite);
    // Only the first character counts, and it has to be lower case, as the "R" in the next check
    // shows.
    EXPECT_EQ(QelRightOfLetter("read"), qrRead);
    EXPECT_EQ(QelRightOfLetter("R"), qrNone);
    EXPECT_EQ(QelRightOfLetter(""), qrNone);

    // Gives the groups a, b and c the values of the list by position; an empty value stands for a
    // group that has no entry in the definition.
    auto walk = [](QStringList AValues) {
        QStringList groups{"a", "b", "c"};
        return QelRightsFromGroups(
            groups, [&](const QString &group) { return AValues.value(groups.indexOf(group)); });
    };
    // A later "w" raises an earlier "r", but it does not lift an earlier "x". Likewise a "w" found
    // first is not lowered by the "r" or "x" of later groups, so the order of the groups matters.
    EXPECT_EQ(walk({"r", "", "w"}), "w");
    EXPECT_EQ(walk({"x", "", "w"}), "x");
    EXPECT_EQ(walk({"", "r", ""}), "r");
    EXPECT_EQ(walk({"w", "r", "x"}), "w");
    EXPECT_EQ(walk({"", "", ""}), "");
}

TEST(VarLists, AddByKind)
{
    // Month tells whether the kind "month" is known to the caller. Without it the operand is
    // appended as text, so "15.01.2025" and "1" give "15.01.20251". Old values that are empty or
    // not numeric count as 0, which for a date is the day before 31.12.1899. Half a day is twelve
    // hours: 23:00 becomes 11:00 of the next day. Adding months drops the time of day.
    struct Case {
        const char *Old, *Operand, *Kind;
        bool Month;
        const char *Result;
    } cases[] = {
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
    for (const Case &c : cases)
        EXPECT_EQ(QelAddByKind(c.Old, c.Operand, c.Kind, c.Month), c.Result)
            << c.Old << " + " << c.Operand << " (" << c.Kind << ")";

    EXPECT_EQ(ErrorOf([] { QelAddByKind("2147483647", "1", "int", false); }), "Integer overflow");
    // The day is kept and not cut to the length of the month: one month after 31.01. would be
    // 31.02., which is no date, so an error is raised.
    EXPECT_EQ(ErrorOf([] { QelAddByKind("31.01.2025", "1", "month", true); }),
              "Invalid argument to date encode");
}

TEST(VarFunctions, TableHoldsTheNamesInOrderAndAnswersNothingUnbuilt)
{
    // Stops the test on a wrong count, because the fixed index 93 below would otherwise read
    // beyond a shorter table.
    ASSERT_EQ(QelVarFunctionCount(), 94);
    const auto &rows = QelVarFunctionTable();
    EXPECT_EQ(QString::fromLatin1(rows[0].Name), "$TEXT");
    EXPECT_EQ(QString::fromLatin1(rows[93].Name), "$CLRDEADLINE_YR");
    // Collects the names so that a duplicate shows up as a set smaller than 94.
    QSet<QString> names;
    for (const auto &row : rows) {
        const QString name = QString::fromLatin1(row.Name);
        EXPECT_TRUE(name.startsWith('$'));
        // The lookup compares exactly, so a name stored with a small letter would not be found by
        // its upper-case form.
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
