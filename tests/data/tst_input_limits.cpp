// The bounds on outside input as the settings file's section SYS sets them:
// defaults, values read, and values that keep the default.
#include "uQelInputLimits.h"
#include "uStringIniFile.h"

#include <gtest/gtest.h>

namespace {

TQelInputLimits Read(const QStringList &ALines)
{
    TStringIniFile ini;
    ini.SetStrings(ALines);
    return QelReadInputLimits(ini);
}

TEST(InputLimits, DefaultsAndSettings)
{
    const TQelInputLimits defaults;
    EXPECT_EQ(defaults.HttpAnswerBytes, 268435456);
    EXPECT_EQ(defaults.HttpDeadlineSeconds, 300);
    EXPECT_EQ(defaults.XlsPartBytes, 268435456);
    EXPECT_EQ(defaults.XlsWorkbookBytes, 536870912);
    EXPECT_EQ(Read({}), defaults);

    const TQelInputLimits read =
        Read({"[SYS]", "HttpMaxAnswerBytes=1000", "HttpDeadlineSeconds= 20 ",
              "XlsMaxPartBytes=4096", "XlsMaxWorkbookBytes=8589934592"});
    EXPECT_EQ(read.HttpAnswerBytes, 1000);
    EXPECT_EQ(read.HttpDeadlineSeconds, 20);
    EXPECT_EQ(read.XlsPartBytes, 4096);
    EXPECT_EQ(read.XlsWorkbookBytes, 8589934592);

    // No integer, not above 0, or in another section: the default.
    EXPECT_EQ(Read({"[SYS]", "HttpMaxAnswerBytes=many", "HttpDeadlineSeconds=0",
                    "XlsMaxPartBytes=-5", "[DB]", "XlsMaxWorkbookBytes=1"}),
              defaults);
}

} // namespace
