// Tests of primary divisions and categories: heights from content, the
// dashboard's height sharing, the width sharing of autosize categories,
// opening and closing, the open/close event and finding segments by name.
#include "uPageTestSupport.h"
#include "uQelPageUtils.h"
#include "uQelSegmentBodies.h"

using namespace qeltest;

// CalcHeight replaces the 300 passed in only where AutoSize is on. With no category or an empty
// one the height stays at 38, so content adds to that base and does not compete with it.
TEST_F(PageTest, AutosizeDivisionWithEmptyOrSmallCategoriesIs38High)
{
    TQelPagePrimaryDiv *div = AddDiv(true, 300);
    div->CalcHeight();
    EXPECT_DOUBLE_EQ(div->Size(), 38) << "no categories";
    AddCat(div);
    div->CalcHeight();
    EXPECT_DOUBLE_EQ(div->Size(), 38) << "an empty category is 30 + 8 high";
    TQelPageSegment *memo = AddSeg(div->Categories()->Items(0), stMemo, QStringLiteral("H"));
    memo->AddLineUnchanged(QStringLiteral("one"));
    // CalcHeight is not called after the line is added, so the change in the memo must reach the
    // division by itself: 38 + 16 + 34 + 32 = 120.
    EXPECT_DOUBLE_EQ(div->Size(), 38 + 16 + 34 + 32) << "grows with the memo";
    EXPECT_DOUBLE_EQ(QelDesignHeight(div->Panel()), div->Size());

    TQelPagePrimaryDiv *fixed = AddDiv(false, 300);
    fixed->CalcHeight();
    EXPECT_DOUBLE_EQ(fixed->Size(), 300) << "without AutoSize";
}

TEST_F(PageTest, SetSizeWithTheCurrentValueRunsNoCategoryAutosize)
{
    TQelPagePrimaryDiv *div = AddDiv(false, 200);
    TQelPageCategory *cat = AddCat(div, 100, true);
    FPage->SetAutoSize();
    // 77 is a marker width that the layout would not produce. It survives as long as no category
    // autosize runs, so it shows whether SetSize did any work.
    QelSetDesignWidth(cat->Panel(), 77);
    div->SetSize(200);
    EXPECT_DOUBLE_EQ(QelDesignWidth(cat->Panel()), 77);
    // One unit of difference is enough to run the autosize again, which overwrites the marker.
    div->SetSize(201);
    EXPECT_NE(QelDesignWidth(cat->Panel()), 77);
}

// Fixed divisions keep their size and the autosize ones divide what is left of 600. A size of -1
// gives equal parts: (600 - 100) / 2 = 250. Positive sizes act as weights: 1, 2 and 3 make six
// parts of 100. Without an autosize division the rest of the page stays unused.
TEST_F(PageTest, DashboardSharesThePageHeight)
{
    struct TCase {
        const char *name;
        std::vector<std::pair<bool, double>> divs; // AutoSize, Size
        std::vector<double> sizes;
    };
    const TCase cases[] = {
        {"three autosize of -1", {{true, -1}, {true, -1}, {true, -1}}, {200, 200, 200}},
        {"one fixed of 100, two autosize", {{false, 100}, {true, -1}, {true, -1}}, {100, 250, 250}},
        {"all autosize by weight", {{true, 1}, {true, 2}, {true, 3}}, {100, 200, 300}},
        {"none autosize", {{false, 100}, {false, 50}}, {100, 50}},
    };
    FHost->resize(616, 616); // the page: 600 high inside its margins of 8
    for (const TCase &c : cases) {
        FPage->Clear();
        // Set before the divisions are added, so that they are created on a page that is already a
        // dashboard.
        FPage->PageKind = pkDashHor;
        for (auto [autoSize, size] : c.divs)
            AddDiv(autoSize, size);
        // The page height comes from the laid-out widgets, so the layouts must run before it is
        // checked and before Resize shares it out.
        QelActivateLayouts(FHost.get());
        ASSERT_DOUBLE_EQ(FPage->PageDesignHeight(), 600);
        FPage->Resize();
        for (size_t i = 0; i < c.sizes.size(); ++i)
            EXPECT_DOUBLE_EQ(FPage->PrimaryDivs()->Items(int(i))->Size(), c.sizes[i])
                << c.name << " division " << i;
    }
}

// The fixed 120 comes off first, and the remaining 800 is split 100 : 300 into 200 and 600. The
// three design widths add up to the full 920, so the splitter bar is not deducted from them.
TEST_F(PageTest, AutosizeCategoriesShareTheWidthByWeight)
{
    FHost->resize(920 + 16 + 2, 600); // the division: 920 wide (page margins, right margin 2)
    QelActivateLayouts(FHost.get());
    TQelPagePrimaryDiv *div = AddDiv(false, 300);
    TQelPageCategory *fixed = AddCat(div, 120, false);
    TQelPageCategory *a = AddCat(div, 100, true);
    TQelPageCategory *b = AddCat(div, 300, true);
    QelActivateLayouts(FHost.get());
    ASSERT_DOUBLE_EQ(QelDesignWidth(div->Panel()), 920);
    EXPECT_EQ(QelAlignOf(b->Panel()), TQelAlign::Left) << "not armed before SetAutoSize";
    FPage->SetAutoSize();
    EXPECT_DOUBLE_EQ(QelDesignWidth(a->Panel()), 200);
    EXPECT_DOUBLE_EQ(QelDesignWidth(b->Panel()), 600);
    EXPECT_DOUBLE_EQ(QelDesignWidth(fixed->Panel()), 120);
    EXPECT_EQ(QelAlignOf(a->Panel()), TQelAlign::Left);
    EXPECT_EQ(QelAlignOf(b->Panel()), TQelAlign::Client) << "the last autosize fills the rest";
    EXPECT_EQ(fixed->SplitterBar(), nullptr);
    ASSERT_NE(a->SplitterBar(), nullptr);
    EXPECT_DOUBLE_EQ(QelDesignWidth(a->SplitterBar()), 5);
    QelActivateLayouts(FHost.get());
    // Read after another layout pass, because x is the real widget position: 129, which includes
    // the 5 of the bar.
    EXPECT_EQ(a->Panel()->x(), 1 + 120 + 2 + 5 + 1);
}

TEST_F(PageTest, OpeningAndClosingShowsSegmentsByTheirOpenCloseInOrder)
{
    TQelPageCategory *cat = AddCat(AddDiv(), 300, true, true);
    // Each state shows three of the five, and the kinds are mixed so that a segment shown again
    // has to return between its neighbours and not at the end.
    const TQelOpenCloseType types[] = {ocOnlyOpen, ocOnlyClose, ocOpenAndClose, ocOnlyOpen,
                                       ocOnlyClose};
    std::vector<TQelPageSegment *> segs;
    for (TQelOpenCloseType t : types) {
        TQelPageSegment *seg = AddSeg(cat, stText, QStringLiteral("S"));
        seg->AddLineUnchanged(QStringLiteral("x"));
        seg->SetOpenClose(t);
        segs.push_back(seg);
    }
    struct TCase {
        bool opened;
        std::vector<bool> shown;
        QString glyph;
    };
    const TCase cases[] = {
        {false, {false, true, true, false, true}, QString(QChar(0xF0FE))},
        {true, {true, false, true, true, false}, QString(QChar(0xF146))},
    };
    for (const TCase &c : cases) {
        cat->SetOpened(c.opened);
        QelActivateLayouts(FHost.get());
        // Starts below zero so that a first visible panel at y = 0 also passes.
        int lastY = -1;
        for (size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(!segs[i]->Panel()->isHidden(), c.shown[i]) << "open " << c.opened << " " << i;
            if (segs[i]->Panel()->isHidden())
                continue;
            EXPECT_GT(segs[i]->Panel()->y(), lastY) << "order kept at " << i;
            lastY = segs[i]->Panel()->y();
        }
        EXPECT_EQ(cat->HeaderButton()->text(), c.glyph);
        // Closed gives 38 + 3 * 78 = 272. Opened gives 276, because the first segment is
        // ocOnlyOpen and brings its 4 extra units only then.
        EXPECT_DOUBLE_EQ(cat->CalcHeight(), 38 + 3 * (16 + 34 + 28) + (c.opened ? 4 : 0))
            << "the first segment's top addition counts while it is shown";
    }
}

TEST_F(PageTest, OnOpenCloseOnlyWithAnOpenCloseIniKey)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    std::vector<TQelPageCategory *> raised;
    FPage->OnOpenClose = [&](const TQelPageParents &AParents) {
        raised.push_back(AParents.Category);
    };
    // The state changes here, but OpenCloseIni is not set yet, so no event may be raised.
    cat->SetOpened(false);
    EXPECT_TRUE(raised.empty());
    cat->OpenCloseIni = QStringLiteral("cat_key");
    // The click goes through the header button and toggles the closed category back to open.
    cat->HeaderButton()->click();
    EXPECT_TRUE(cat->Opened());
    EXPECT_EQ(raised, std::vector<TQelPageCategory *>{cat});
    EXPECT_EQ(FPage->LastCatOpenClose, cat);
}

TEST_F(PageTest, DiagramAndMapPanelsTakeTheirMaximumOfTheOpenState)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *dia = AddSeg(cat, stDia);
    dia->MaxHeightOpened = 300;
    dia->MaxHeightClosed = 120;
    EXPECT_DOUBLE_EQ(cat->CalcHeight(), 38 + 300);
    // The diagram has to be shown in both states, otherwise its closed maximum would not count in
    // the height below.
    dia->SetOpenClose(ocOpenAndClose);
    cat->SetOpened(false);
    EXPECT_DOUBLE_EQ(cat->CalcHeight(), 38 + 120);
    auto *body = dynamic_cast<TQelBodyPlaceholder *>(dia->Dia());
    ASSERT_NE(body, nullptr);
    // Any value other than 100 would do; it makes the reset by the timer tasks visible.
    body->Zoom = 150;
    for (int i = 0; i < 3; ++i)
        FPage->RunTimerTask(); // repaint, dia_zoom0
    EXPECT_EQ(body->Zoom, 100) << "dia_zoom0 reached the diagram";
}

// Two names differ only in case and sit in the second division, so the search must pass the first
// division and then stop at the earlier match.
TEST_F(PageTest, FindSegmentByNameIgnoresCaseAndTakesTheFirst)
{
    TQelPagePrimaryDiv *d1 = AddDiv(), *d2 = AddDiv();
    TQelPageSegment *a = AddSeg(AddCat(d1), stText);
    TQelPageSegment *b = AddSeg(AddCat(d2), stText);
    TQelPageSegment *c = AddSeg(AddCat(d2), stText);
    a->SegmentName = QStringLiteral("Alpha");
    b->SegmentName = QStringLiteral("Kunden");
    c->SegmentName = QStringLiteral("KUNDEN");
    EXPECT_EQ(FPage->PrimaryDivs()->FindSegmentByName(QStringLiteral("kunden")), b);
    EXPECT_EQ(FPage->PrimaryDivs()->FindSegmentByName(QStringLiteral("ALPHA")), a);
    EXPECT_EQ(FPage->PrimaryDivs()->FindSegmentByName(QStringLiteral("none")), nullptr);
}

// The division sizes are widths here and the category sizes heights, so b starts at x = 400 and c2
// at y = 200 + 5.
TEST_F(PageTest, VerticalDashboardPlacesDivisionsSideBySide)
{
    FPage->PageKind = pkDashVert;
    TQelPagePrimaryDiv *a = AddDiv(false, 400), *b = AddDiv(false, 300);
    EXPECT_TRUE(a->IsVertical());
    TQelPageCategory *c1 = AddCat(a, 200, false), *c2 = AddCat(a, 100, false);
    EXPECT_FALSE(c1->IsVertical());
    QelActivateLayouts(FHost.get());
    EXPECT_EQ(a->Panel()->width(), 400);
    EXPECT_EQ(b->Panel()->x(), 400);
    EXPECT_EQ(c1->Panel()->height(), 200);
    EXPECT_EQ(c2->Panel()->y(), 205) << "below a 5-unit bar";
}

// The tallest category decides, and the height must also shrink again. No CalcHeight is called:
// each text change has to update the division.
TEST_F(PageTest, AutosizeDivisionFollowsItsTallestCategoryLineByLine)
{
    TQelPagePrimaryDiv *div = AddDiv(true, -1);
    TQelPageSegment *left = AddSeg(AddCat(div), stMemo, QStringLiteral("L"));
    TQelPageSegment *right = AddSeg(AddCat(div), stMemo, QStringLiteral("R"));
    const double memo1 = 16 + 34 + 32; // one line, first segment with a header
    // The memos have no lines yet but already take the height of one: 38 + 82 = 120. The first
    // line added later fills that space, so four lines add only 3 * 16.
    EXPECT_DOUBLE_EQ(div->Size(), 38 + memo1);
    for (int i = 0; i < 4; ++i)
        right->AddLineUnchanged(QStringLiteral("r"));
    EXPECT_DOUBLE_EQ(div->Size(), 38 + memo1 + 3 * 16) << "the right one is taller";
    for (int i = 0; i < 6; ++i)
        left->AddLineUnchanged(QStringLiteral("l"));
    EXPECT_DOUBLE_EQ(div->Size(), 38 + memo1 + 5 * 16) << "now the left one";
    // Replaces the six lines with one, so the left memo drops to 82 and the right one with four
    // lines decides again: 168.
    left->SetLinkedText(QStringLiteral("short"));
    EXPECT_DOUBLE_EQ(div->Size(), 38 + memo1 + 3 * 16) << "back to the right one";
}
