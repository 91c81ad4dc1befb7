// Tests of the window-position corrections and their round trip through a
// settings section.
#include "uQelWindowPos.h"
#include "uStringIniFile.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct PosCase {
    const char *name;
    TFormPos stored;
    TFormPos expected;
};

// Shares no figure with the other expected rows, so a fallback to the defaults can't be mistaken
// for a corrected position.
const TFormPos Defaults{10, 20, 300, 200};
const QRect Desktop(0, 0, 1920, 1080);

} // namespace

TEST(FormPos, Corrections)
{
    // A window that fits is moved, not resized: its far edge lands on the desktop's, 1920 - 800 =
    // 1120 across and 1080 - 600 = 480 down. One only slightly larger than the desktop starts at 0
    // and is cut to the desktop's size.
    const PosCase cases[] = {
        {"inside stays", {100, 50, 800, 600}, {100, 50, 800, 600}},
        {"small sizes raised to 100", {100, 50, 60, 100}, {100, 50, 100, 100}},
        {"left of the desktop", {-20, 50, 800, 600}, {0, 50, 800, 600}},
        {"above the desktop", {100, -400, 800, 600}, {100, 0, 800, 600}},
        {"beyond the right edge moves", {1800, 50, 800, 600}, {1120, 50, 800, 600}},
        {"beyond the bottom edge moves", {100, 900, 800, 600}, {100, 480, 800, 600}},
        {"second monitor gone", {2500, 1200, 800, 600}, {1120, 480, 800, 600}},
        {"a little too wide shrinks", {0, 50, 1940, 600}, {0, 50, 1920, 600}},
        {"a little too high shrinks", {100, 0, 800, 1100}, {100, 0, 800, 1080}},
        {"far too wide: defaults", {0, 50, 3000, 600}, Defaults},
        {"far too high: defaults", {100, 0, 800, 2000}, Defaults},
    };
    for (const PosCase &c : cases)
        EXPECT_EQ(CorrectFormPos(c.stored, Defaults, Desktop), c.expected) << c.name;
}

TEST(FormPos, ShrinkGivesAWidthOnAnOffsetDesktop)
{
    // Desktop from 100 to 1000: a window of 1010 lands at 0 and gets the
    // width up to the right edge.
    const QRect desktop(100, 0, 900, 1080);
    // The right edge is left plus width, 100 + 900 = 1000; QRect::right() would give 999.
    EXPECT_EQ(CorrectFormPos({100, 0, 1010, 500}, Defaults, desktop), (TFormPos{0, 0, 1000, 500}));
}

TEST(FormPos, DefaultsAreUsedRawWhenNothingFits)
{
    const TFormPos tiny{5, 5, 40, 10};
    // The 40 x 10 size comes back as it is: the minimum of 100 applies to stored sizes, not to
    // this fallback.
    EXPECT_EQ(CorrectFormPos({0, 0, 5000, 600}, tiny, Desktop), tiny);
}

TEST(FormPos, IniRoundTripOnAWindow)
{
    TStringIniFile ini;
    QWidget window;
    // The section is still empty, so the size comes from the arguments, and 50 x 60 is raised to
    // 100 x 100.
    IniToFormPos(&window, &ini, "Win", 30, 40, 50, 60);
    EXPECT_EQ(window.size(), QSize(100, 100));
    ini.WriteInteger("Win", "Left", 70);
    ini.WriteInteger("Win", "Top", 80);
    ini.WriteInteger("Win", "Width", 320);
    ini.WriteInteger("Win", "Height", 240);
    IniToFormPos(&window, &ini, "Win", 30, 40, 50, 60);
    EXPECT_EQ(window.size(), QSize(320, 240));
    EXPECT_EQ(window.pos(), QPoint(70, 80));
    TStringIniFile out;
    FormPosToIni(&window, &out, "Win");
    // Compared as whole text, so key order, CR LF line ends and the blank line after the section
    // all count.
    EXPECT_EQ(out.AsString(), "[Win]\r\nLeft=70\r\nTop=80\r\nWidth=320\r\nHeight=240\r\n\r\n");
}
