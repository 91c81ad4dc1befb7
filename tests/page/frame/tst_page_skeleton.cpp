// Tests of a whole page as a user sees it: the geometry at scale 1.5 with
// an unchanged layout dump, the screenshot of a page with two divisions,
// and the style's colour table.
#include "uPageTestSupport.h"
#include "uQelButtonDock.h"
#include "uQelIconFont.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qeltest;

namespace {

// Two divisions: the first with an open category (text, memo and buttons)
// and a closed one (a segment shown only while closed), the second with a
// grid segment.
class SkeletonPage : public PageTest {
protected:
    // Serves text and memo segments alike, and returns the segment so that the caller can go on to
    // change it, as is done for the one shown only while closed.
    TQelPageSegment *AddText(TQelPageCategory *ACat, TQelPageSegmentType AType,
                             const QString &AHeader, const QString &AButtons,
                             const QStringList &ALines)
    {
        TQelPageSegment *seg = AddSeg(ACat, AType, AHeader);
        seg->SetButtons(AButtons);
        for (const QString &line : ALines)
            seg->AddLineUnchanged(line);
        return seg;
    }
    // The tests find parts by index, so the order of the calls matters: division 0 holds the open
    // category 0 and the closed category 1, the memo is segment 1 of the open one, and New line is
    // page button 2. Insert new parts at the end of their list or adjust those indexes.
    void BuildSample()
    {
        TQelPagePrimaryDiv *div1 = AddDiv(true, -1);
        TQelPageCategory *open = AddCat(div1, 300, true, true);
        open->SetCaption(QStringLiteral("Customer"));
        AddText(open, stText, QStringLiteral("Notes"), QStringLiteral("xa?"),
                {QStringLiteral("A text segment shows its lines read-only."),
                 QStringLiteral("Second line.")});
        // Two letters are given here, yet the screenshot test expects a single header button on
        // the memo, while the three characters of the text segment above give three.
        AddText(open, stMemo, QStringLiteral("Memo"), QStringLiteral("ZA"),
                {QStringLiteral("An editable memo"), QStringLiteral("with three"),
                 QStringLiteral("lines.")});
        TQelPageSegment *buttons = AddSeg(open, stButtons, QStringLiteral("Actions"));
        const std::tuple<const char *, const char *, int, bool> dock[] = {
            {"Save", "b", 90, false}, {"Cancel", "c", 90, false}, {"New line", "b", 120, true}};
        for (auto [caption, status, width, newLine] : dock)
            buttons->AddButton(QString::fromLatin1(caption), QString(), QString(),
                               QString::fromLatin1(status), width, false, newLine, qrWrite);
        TQelPageCategory *closed = AddCat(div1, 200, true, true);
        closed->SetCaption(QStringLiteral("Closed category"));
        AddSeg(closed, stText, QStringLiteral("Only open"));
        TQelPageSegment *shownWhenClosed =
            AddText(closed, stText, QStringLiteral("Only closed"), QString(),
                    {QStringLiteral("Shown while the category is closed.")});
        // This segment and the one before it form a pair: closing the category hides the default
        // one and shows this one, which the screenshot test checks.
        shownWhenClosed->SetOpenClose(ocOnlyClose);
        closed->SetOpened(false);

        TQelPageCategory *cat = AddCat(AddDiv(true, -1), 100, true, true);
        cat->SetCaption(QStringLiteral("Positions"));
        TQelPageSegment *grid = AddSeg(cat, stGrid, QStringLiteral("Grid"));
        grid->SetButtons(QStringLiteral("+FH"));
        // One header row and three data rows. The height is calculated after the rows are set,
        // since it has to take them into account.
        GridOf(grid)->Rows = {{rtHeader, 1}, {rtDisplayData, 3}};
        grid->GridCalcHeight();
        // Sizing comes last, when both divisions have their full content.
        FPage->SetAutoSize();
        FPage->Resize();
    }
};

} // namespace

TEST_F(SkeletonPage, AtScaleOneAndAHalfTheGeometryScalesAndTheDumpStays)
{
    BuildSample();
    // Qt places children only when a layout is activated. Doing it now makes the geometry read
    // below the settled one at scale 1, the base for all later comparisons.
    QelActivateLayouts(FHost.get());
    const QString dump = FPage->GetDebugInfos();
    TQelPagePrimaryDiv *div1 = FPage->PrimaryDivs()->Items(0);
    TQelPageSegment *memo = div1->Categories()->Items(0)->Segments()->Items(1);
    const QRect divAt1 = div1->Panel()->geometry();
    const int memoAt1 = memo->Panel()->height();
    TQelButton *newLine = FPage->PageButtonList().at(2);
    const QRect buttonAt1 = newLine->geometry();

    QelApplyScale(FHost.get(), 1.5);
    Ready();
    EXPECT_EQ(FPage->GetDebugInfos(), dump) << "the dump is in design units";
    // Sizes are expected to be rounded once from the value at scale 1: a height of 101 would
    // become 151.5 and so 152.
    EXPECT_EQ(div1->Panel()->height(), qRound(divAt1.height() * 1.5));
    EXPECT_EQ(div1->Panel()->y(), divAt1.y()) << "the first division stays at the top";
    EXPECT_EQ(memo->Panel()->height(), qRound(memoAt1 * 1.5));
    EXPECT_EQ(FPage->x(), 12) << "the page's margin of 8 scaled";
    // Position and size are rounded separately, each from its own value at scale 1, so the right
    // edge may differ by a pixel from a scaled right edge.
    EXPECT_EQ(newLine->geometry(),
              QRect(qRound(buttonAt1.x() * 1.5), qRound(buttonAt1.y() * 1.5),
                    qRound(buttonAt1.width() * 1.5), qRound(buttonAt1.height() * 1.5)))
        << "dock buttons placed at the new scale";

    // Going back must give exactly the first geometry. Rounding done at 1.5 may not accumulate,
    // which would show here as a shift of a pixel.
    QelApplyScale(FHost.get(), 1.0);
    Ready();
    EXPECT_EQ(div1->Panel()->geometry(), divAt1);
}

TEST_F(SkeletonPage, ScreenshotOfASkeletonPage)
{
    QelLoadIconFonts();
    BuildSample();
    Ready();
    TQelPagePrimaryDiv *div1 = FPage->PrimaryDivs()->Items(0);
    TQelPageCategory *open = div1->Categories()->Items(0);
    TQelPageCategory *closed = div1->Categories()->Items(1);
    // What the picture must show.
    EXPECT_FALSE(open->Segments()->Items(0)->Panel()->isHidden());
    EXPECT_TRUE(closed->Segments()->Items(0)->Panel()->isHidden());
    EXPECT_FALSE(closed->Segments()->Items(1)->Panel()->isHidden());
    EXPECT_EQ(open->Segments()->Items(0)->HeaderButtons().size(), 3u);
    EXPECT_EQ(open->Segments()->Items(1)->HeaderButtons().size(), 1u);
    // The division has two categories, but its size equals the height of the open one alone; the
    // closed one adds nothing.
    EXPECT_DOUBLE_EQ(div1->Size(), open->CalcHeight());
    EXPECT_GT(FPage->PrimaryDivs()->Items(1)->Panel()->y(), div1->Panel()->y() + 100);

    // The picture goes next to the test program, whatever the working directory is. The folder
    // must exist before saving, because QImage does not create it, and mkpath also succeeds when
    // it is already there.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    QApplication::processEvents(); // what the event loop does before the user sees the page
    const QImage shot = FHost->grab().toImage();
    // grab returns device pixels, so this size holds only at a device pixel ratio of 1.
    EXPECT_EQ(shot.size(), QSize(1200, 800));
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/page_skeleton.png")));
}

// Six digits get full alpha, so #FF0000 becomes 0xFFFF0000; eight digits carry the alpha first.
// Outer blanks and lower case are accepted, but the short form, colour names and a missing # are
// not.
TEST(StyleColors, ParseTheTwoFormsAndNothingElse)
{
    const std::tuple<const char *, bool, TAlphaColor> cases[] = {
        {"#FF0000", true, 0xFFFF0000},
        {"#80112233", true, 0x80112233},
        {" #00ff00 ", true, 0xFF00FF00},
        {"FF0000", false, 0},
        {"#F00", false, 0},
        {"#GG0000", false, 0},
        {"red", false, 0},
        {"", false, 0},
    };
    for (auto [text, ok, color] : cases) {
        TAlphaColor c = 0;
        EXPECT_EQ(QelParseStyleColor(QString::fromLatin1(text), c), ok) << text;
        // The colour is compared only after a successful parse; the value left behind by a failed
        // one is not part of what is tested.
        if (ok) {
            EXPECT_EQ(c, color) << text;
        }
    }
}

// The loaded colours are shared state read through QelStyleColors(). A load starts from the light
// palette and replaces only the keys that parse, so a poor file can't leave a colour unset.
TEST(StyleColors, MissingFileOrKeysTakeTheLightPalette)
{
    QTemporaryDir dir;
    // The style sheet itself is never created. Only its path matters: the colours are read from
    // the file with the same base name and the ending .colors.
    const QString sheet = dir.filePath(QStringLiteral("Dark.qss"));
    const TQelStyleColors light;
    EXPECT_FALSE(QelLoadStyleColors(sheet));
    EXPECT_EQ(QelStyleColors().Text, light.Text);
    EXPECT_NE(QelStyleColors().Text, QelStyleColors().BackgroundColor) << "texts stay visible";

    QFile f(dir.filePath(QStringLiteral("Dark.colors")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two good values, one that can't be parsed and no selection key. The load still returns true,
    // since the file was found, and the bad or missing entries fall back one by one.
    f.write("[qelcolors]\nbackgroundcolor=#202020\ntext=#80FFFFFF\nred=nonsense\n");
    // Closing writes out the buffered text; without it the load could read an empty file.
    f.close();
    EXPECT_TRUE(QelLoadStyleColors(sheet));
    EXPECT_EQ(QelStyleColors().BackgroundColor, 0xFF202020u);
    EXPECT_EQ(QelStyleColors().Text, 0x80FFFFFFu);
    EXPECT_EQ(QelStyleColors().Red, light.Red) << "a bad value";
    EXPECT_EQ(QelStyleColors().Selection, light.Selection) << "a missing key";
    // Puts the shared palette back to light, so that the dark background does not carry over into
    // tests that run later in the same process.
    QelLoadStyleColors(QString());
    EXPECT_EQ(QelStyleColors().BackgroundColor, light.BackgroundColor);
}
