// Tests of the client tabs' command history: case-insensitive de-duplication
// and the newest 21 entries in the user settings file.
#include "uQelCommandHistory.h"
#include "uStringIniFile.h"

#include <gtest/gtest.h>

// Adds commands to a history or loads them from an ini object, then compares the list and the keys
// a save leaves behind. Every test builds its own history, so their order does not matter.
TEST(CommandHistory, NewestFirstAndDuplicatesIgnoringCaseMoveUp)
{
    TQelCommandHistory h;
    h.Add("abc");
    h.Add("def");
    h.Add("ABC");
    EXPECT_EQ(h.Items(), (QStringList{"ABC", "def"}));
    h.Add("");
    EXPECT_EQ(h.Items(), (QStringList{"", "ABC", "def"}));
}

TEST(CommandHistory, KeepsEveryCommandButSavesTheNewest21)
{
    TQelCommandHistory h;
    for (int i = 0; i < 25; ++i)
        h.Add(QString("cmd%1").arg(i));
    EXPECT_EQ(h.Items().size(), 25);
    TStringIniFile ini;
    h.SaveTo(ini);
    QStringList keys;
    ini.ReadSection("Commands", keys);
    ASSERT_EQ(keys.size(), 21);
    EXPECT_EQ(keys.first(), "cmd_0");
    EXPECT_EQ(keys.last(), "cmd_20");
    // Position 0 is the newest: the loop ends with cmd24, so cmd_20 holds cmd4, and cmd0 to cmd3
    // stay in memory only.
    EXPECT_EQ(ini.ReadString("Commands", "cmd_0", ""), "cmd24");
    EXPECT_EQ(ini.ReadString("Commands", "cmd_20", ""), "cmd4");
}

TEST(CommandHistory, LoadSkipsEmptyAndRepeatedEntries)
{
    TStringIniFile ini;
    // The saved keys run from cmd_0 to cmd_20, so cmd_21 lies just past the range that is read.
    ini.SetAsString(
        "[Commands]\ncmd_0=a(x=1)\ncmd_1=\ncmd_2=#log c=x\ncmd_3=A(X=1)\ncmd_21=late\n");
    TQelCommandHistory h;
    h.LoadFrom(ini);
    EXPECT_EQ(h.Items(), (QStringList{"a(x=1)", "#log c=x"}));
}
