// Tests of segments: header glyphs and clicks, the height rules and their
// clamps, the data-source lists, dock buttons (failing and page-clearing
// handlers), the changed-flag reset, the selection column, columns by open
// state, the memo's change handler, linked text and the caret follower.
#include "uPageTestSupport.h"
#include "uQelButtonDock.h"
#include "uQelError.h"
#include "uQelPageUtils.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

using namespace qeltest;

namespace {

// Takes one code point so that the tables below can list icon glyphs as numbers; the values used
// here lie below 0x10000, so each gives a string of one QChar.
QString Glyph(char32_t ACodePoint)
{
    return QString::fromUcs4(&ACodePoint, 1);
}

} // namespace

// Each case adds its own segment to one shared category, so the buttons of earlier cases stay on
// the page and only the first segment has the top addition of a category's first one.
TEST_F(PageTest, HeaderButtonsInLetterOrderWithTheLastMarginOnTheRight)
{
    struct TCase {
        const char *letters;
        TQelPageSegmentType type;
        std::vector<char32_t> glyphs; // left to right
    };
    // The same letter can give a different glyph by segment type: "+" is 0xF0FE on a map and
    // 0xF055 on a grid. A letter without a glyph makes no button, so "ZA" gives one button and not
    // two.
    const TCase cases[] = {
        {"xa?", stGrid, {0xF1C3, 0xF14A, 0xF059}},
        {"ZA", stGrid, {0xF14A}},
        {"+-", stMap, {0xF0FE, 0xF146}},
        {"+", stGrid, {0xF055}},
        {"", stGrid, {}},
    };
    TQelPageCategory *cat = AddCat(AddDiv());
    for (const TCase &c : cases) {
        TQelPageSegment *seg = AddSeg(cat, c.type, QStringLiteral("Head"));
        seg->SetButtons(QString::fromLatin1(c.letters));
        // The letters are kept in upper case whatever was passed in, so "xa?" reads back as "XA?".
        EXPECT_EQ(seg->Buttons(), QString::fromLatin1(c.letters).toUpper());
        // The x positions compared below exist only after the layouts have run; before that the
        // buttons would not yet be placed side by side.
        QelActivateLayouts(FHost.get());
        const auto &buttons = seg->HeaderButtons();
        ASSERT_EQ(buttons.size(), c.glyphs.size()) << c.letters;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->text(), Glyph(c.glyphs[i])) << c.letters << " " << i;
            // For three buttons the right margins are 1, 1 and 5; a single button is also the last
            // one and gets 5.
            EXPECT_DOUBLE_EQ(QelMarginsOf(buttons[i]).right(), i + 1 == buttons.size() ? 5 : 1)
                << c.letters << " " << i;
            // The top margin is taken relative to TopAdd, because the first segment of the
            // category has another top addition than the later ones.
            EXPECT_DOUBLE_EQ(QelMarginsOf(buttons[i]).top(), seg->TopAdd() + 6);
            if (i > 0) {
                EXPECT_LT(buttons[i - 1]->x(), buttons[i]->x()) << c.letters << " left to right";
            }
        }
    }
    // The lookup ignores the case of the letter, and an unknown letter gives an empty string. That
    // empty string matches the missing button of "ZA" above.
    EXPECT_EQ(TQelPageUtils::GetButtonText(u'e', stGrid), Glyph(0xF06E));
    EXPECT_EQ(TQelPageUtils::GetButtonText(u'O', stText), Glyph(0xF06E));
    EXPECT_EQ(TQelPageUtils::GetButtonText(u'z', stGrid), QString());
}

// Header letters end in one of three ways: the segment handles them itself, a body hook is called,
// or the page event is raised. The lists filled here show which way each letter took.
TEST_F(PageTest, HeaderButtonClicksByLetter)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *map = AddSeg(cat, stMap);
    TQelPageSegment *grid = AddSeg(cat, stGrid);
    std::vector<std::pair<TQelPageSegment *, QChar>> raised;
    FPage->OnHeaderButtonClickedEvent = [&](const TQelPageParents &AParents, QChar AButton) {
        raised.push_back({AParents.Segment, AButton});
    };
    std::vector<TQelPageSegment *> filters, histories;
    QelSegmentBodies().ShowFilter = [&](TQelPageSegment &ASeg) { filters.push_back(&ASeg); };
    QelSegmentBodies().ShowHistory = [&](TQelPageSegment &ASeg) { histories.push_back(&ASeg); };

    map->SetButtons(QStringLiteral("+-"));
    map->HeaderButtons()[0]->click();
    auto *body = dynamic_cast<TQelBodyPlaceholder *>(map->Map());
    ASSERT_NE(body, nullptr);
    // One step is 25: the plus button brings the zoom to 125 and the minus brings it back to 100.
    // The second step calls HeaderButtonClick directly, so both the button's signal and the method
    // behind it are covered.
    EXPECT_EQ(body->Zoom, 125);
    map->HeaderButtonClick(u'-');
    EXPECT_EQ(body->Zoom, 100);
    EXPECT_TRUE(raised.empty()) << "a map zooms itself";

    // The letters go in as lower case and arrive at the page event as upper case. F ends in
    // ShowFilter and H in ShowHistory, and the minus of a grid leaves no entry in any of the three
    // lists.
    grid->SetButtons(QStringLiteral("+xyfh-"));
    for (QPushButton *b : grid->HeaderButtons())
        b->click();
    const std::vector<std::pair<TQelPageSegment *, QChar>> expected = {
        {grid, u'+'}, {grid, u'X'}, {grid, u'Y'}};
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(filters, std::vector<TQelPageSegment *>{grid});
    EXPECT_EQ(histories, std::vector<TQelPageSegment *>{grid});
}

// Checks the computed height and the clamped panel height apart. CalcedHeight keeps the full
// value, such as 550, while PanelHeight and the panel widget follow the maximum of the current
// open state, such as 200.
TEST_F(PageTest, HeightRules)
{
    struct TCase {
        const char *name;
        TQelPageSegmentType type;
        bool first; // the category's first segment (top addition 4)
        bool header;
        int headerRows, displayRows, footerRows, lines;
        bool horzBar;
        int memoLines;
        double maxOpened, maxClosed;
        bool opened;
        double calced, panel;
    };
    // The grid heights fit 22 for each line of a row: the value list has 3 rows, so 3 x 22 + 14 =
    // 80, and the empty grid still counts one row, 22 + 14 = 36. The text kinds take 16 a line
    // plus 34: the later memo has 3 x 16 + 34 + 28 = 110, the first text 16 + 34 + 4 = 54.
    const TCase cases[] = {
        {"grid of 11 rows x 2 lines, bar, header, first", stGrid, true, true, 1, 10, 0, 2, true, 0,
         0, 0, true, 550, 550},
        {"empty grid, no bar, later, no header", stGrid, false, false, 0, 0, 0, 1, false, 0, 0, 0,
         true, 36, 36},
        {"value list with a footer", stValueList, false, false, 0, 2, 1, 1, false, 0, 0, 0, true,
         80, 80},
        {"memo of 3 lines with a header, later", stMemo, false, true, 0, 0, 0, 1, false, 3, 0, 0,
         true, 110, 110},
        {"text of 1 line, first, no header", stText, true, false, 0, 0, 0, 1, false, 1, 0, 0, true,
         54, 54},
        {"grid 550 clamped to 200 while open", stGrid, true, true, 1, 10, 0, 2, true, 0, 200, 0,
         true, 550, 200},
        {"grid 550 closed without MaxHeightClosed", stGrid, true, true, 1, 10, 0, 2, true, 0, 200,
         0, false, 550, 550},
        {"grid 550 closed with MaxHeightClosed 100", stGrid, true, true, 1, 10, 0, 2, true, 0, 200,
         100, false, 550, 100},
        {"max height above the height clamps nothing", stGrid, false, false, 0, 0, 0, 1, false, 0,
         200, 0, true, 36, 36},
    };
    for (const TCase &c : cases) {
        // Each case needs an empty page, since being the first segment of a category changes the
        // height.
        FPage->Clear();
        TQelPageCategory *cat = AddCat(AddDiv(), 300, true, c.opened);
        // A plain text segment in front makes the tested one a later segment, which loses the top
        // addition of 4.
        if (!c.first)
            AddSeg(cat, stText);
        TQelPageSegment *seg = AddSeg(cat, c.type, c.header ? QStringLiteral("Head") : QString());
        // Some cases run with the category closed, so the segment is set to belong to both states.
        seg->SetOpenClose(ocOpenAndClose);
        seg->MaxHeightOpened = c.maxOpened;
        seg->MaxHeightClosed = c.maxClosed;
        // GridOf gives null for text and memo segments, so this block is skipped for them and
        // their height comes from their lines alone.
        if (TTestGrid *g = GridOf(seg)) {
            // The 99 data rows must not count: the height uses header, display and footer rows,
            // here 1 + 10 + 0 = 11 in the first case. A result far above 550 would mean that
            // filtered-out data rows were added in.
            g->Rows = {{rtHeader, c.headerRows},
                       {rtDisplayData, c.displayRows},
                       {rtFooter, c.footerRows},
                       {rtData, 99}};
            g->Lines = c.lines;
            g->NoHorzBar = !c.horzBar;
            // The rows, lines and bar were written straight into the test grid, which tells the
            // segment nothing, so the height has to be computed again by hand.
            seg->GridCalcHeight();
        }
        // Memo and text lines need no such call: adding a line brings the height up to date by
        // itself.
        for (int i = 0; i < c.memoLines; ++i)
            seg->AddLineUnchanged(QStringLiteral("line %1").arg(i));
        EXPECT_DOUBLE_EQ(seg->CalcedHeight(), c.calced) << c.name;
        // A maximum of 0 means no clamp, and the maximum of one state has no effect in the other:
        // closed with 200 for open and 0 for closed, the grid keeps its 550.
        EXPECT_DOUBLE_EQ(seg->PanelHeight(), c.panel) << c.name;
        EXPECT_DOUBLE_EQ(QelDesignHeight(seg->Panel()), c.panel) << c.name;
    }
}

TEST_F(PageTest, DiagramAndMapHeightsByTheOpenState)
{
    // The maximum of the state when above 0, else the height of it; the
    // same for the computed height, the panel and the category's count.
    struct TCase {
        const char *name;
        TQelPageSegmentType type;
        double maxOpened, maxClosed, heightOpened, heightClosed;
        bool opened;
        double height;
    };
    // The case with 150 for the open state, closed, gives 30: the open maximum is not used and
    // HeightClosed decides. A maximum of 0 counts as not set, just like -1, so 120 comes from
    // HeightOpened.
    const TCase cases[] = {
        {"diagram, maxima -1: open", stDia, -1, -1, 200, 0, true, 200},
        {"diagram, maxima -1: closed", stDia, -1, -1, 200, 0, false, 0},
        {"diagram with mho 150: open", stDia, 150, -1, 200, 0, true, 150},
        {"diagram with mho 150: closed", stDia, 150, -1, 200, 30, false, 30},
        {"diagram with mhc 80: closed", stDia, -1, 80, 200, 30, false, 80},
        {"diagram, maxima 0: open", stDia, 0, 0, 120, 10, true, 120},
        {"map, maxima -1: open", stMap, -1, -1, 250, 40, true, 250},
        {"map with mhc 60: closed", stMap, 300, 60, 250, 40, false, 60},
    };
    for (const TCase &c : cases) {
        FPage->Clear();
        TQelPageCategory *cat = AddCat(AddDiv(), 300, true, c.opened);
        TQelPageSegment *seg = AddSeg(cat, c.type);
        seg->SetOpenClose(ocOpenAndClose);
        seg->MaxHeightOpened = c.maxOpened;
        seg->MaxHeightClosed = c.maxClosed;
        seg->HeightOpened = c.heightOpened;
        seg->HeightClosed = c.heightClosed;
        seg->GridCalcHeight();
        EXPECT_DOUBLE_EQ(seg->CalcedHeight(), c.height) << c.name;
        EXPECT_DOUBLE_EQ(seg->PanelHeight(), c.height) << c.name;
        // The argument has no influence for diagrams and maps: 999 goes in and the height of the
        // state comes out. Grids and texts clamp a computed height instead.
        EXPECT_DOUBLE_EQ(seg->ClampHeight(999), c.height) << c.name;
        // A wrong panel height is set on purpose. CalcHeight must put it right before it adds up
        // the category, so a height of 200 gives the header plus 208 and not the header plus 9.
        seg->SetPanelHeight(1);
        EXPECT_DOUBLE_EQ(cat->CalcHeight(), cat->HeaderHeight() + 8 + c.height) << c.name;
        EXPECT_DOUBLE_EQ(seg->PanelHeight(), c.height) << c.name;
    }
}

// With autosize on, the free height of the scroll box wins over HeightOpened, both when the
// segment is asked and when the category adds up its heights.
TEST_F(PageTest, AutosizeComesBeforeTheHeightOfADiagram)
{
    FHost->resize(1000, 616);
    TQelPageCategory *cat = AddCat(AddDiv(false, 600), 600, true);
    // The scroll box needs its real size before the segment asks how much room it has.
    QelActivateLayouts(FHost.get());
    TQelPageSegment *dia = AddSeg(cat, stDia);
    dia->HeightOpened = 200;
    dia->AutoSizeOpened = true;
    // Passing 0 shows that the result comes from the scroll box and not from the argument; above
    // 200 it cannot be HeightOpened either.
    const double autosized = dia->ClampHeight(0);
    EXPECT_GT(autosized, 200) << "the scroll box's height";
    // As in the test of the fixed heights, the panel is spoiled first so that CalcHeight has
    // something to repair.
    dia->SetPanelHeight(1);
    cat->CalcHeight();
    EXPECT_DOUBLE_EQ(dia->PanelHeight(), autosized);
}

TEST_F(PageTest, MemoLinesAreItsTextBlocks)
{
    TQelPageSegment *memo = AddSeg(AddCat(AddDiv()), stMemo);
    // A text document has at least one block, so an empty memo reports one empty line and is 16
    // high, not 0.
    EXPECT_EQ(memo->Lines(), QStringList{QString()});
    EXPECT_DOUBLE_EQ(memo->MemoContentHeight(), 16);
    memo->AddLineUnchanged(QStringLiteral("a"));
    EXPECT_EQ(memo->Lines(), QStringList{"a"}) << "appending to an empty memo gives one line";
    // The newline at the end opens a fourth, empty block, and that block counts for the height
    // too: 4 x 16 + 34 + 4 = 102.
    memo->SetLinkedText(QStringLiteral("x\ny\nz\n"));
    EXPECT_EQ(memo->Lines().size(), 4);
    EXPECT_DOUBLE_EQ(memo->CalcedHeight(), 4 * 16 + 34 + 4);
    // Both ways of filling used here count as loading and not as an edit by the user, so the
    // changed flag stays off.
    EXPECT_FALSE(memo->HasChanged());
}

// The autosized segment gets the view height less the panels of the other segments. A lower limit
// keeps it usable when the others take all the room.
TEST_F(PageTest, AutosizedSegmentTakesWhatTheOthersLeave)
{
    FHost->resize(1000, 616);
    TQelPageCategory *cat = AddCat(AddDiv(false, 600), 300, true);
    TQelPageSegment *top = AddSeg(cat, stText, QStringLiteral("T"));
    TQelPageSegment *grid = AddSeg(cat, stGrid);
    grid->AutoSizeOpened = true;
    QelActivateLayouts(FHost.get());
    const double view = cat->ScrollBox()->ViewDesignHeight();
    // The page of 600 loses the category header of 30 and a further 8, which leaves 562 for the
    // segments.
    ASSERT_DOUBLE_EQ(view, 600 - 30 - 8);
    grid->GridCalcHeight();
    EXPECT_DOUBLE_EQ(grid->PanelHeight(), view - top->PanelHeight());
    // The open and the closed state have separate autosize flags. Switching the open one off shows
    // that the closed one works alone.
    grid->AutoSizeOpened = false;
    grid->AutoSizeClosed = true;
    cat->SetOpened(false);
    grid->SetOpenClose(ocOpenAndClose);
    // A text panel of 590 is higher than the 562 measured above, so the rest would be negative;
    // the grid must stop at 42 instead.
    top->SetPanelHeight(590);
    grid->RefreshHeight();
    EXPECT_DOUBLE_EQ(grid->PanelHeight(), 42) << "at least 42";
}

TEST_F(PageTest, DataSourceListsGrowOnReadAndStoreLowerCase)
{
    TQelPageSegment *seg = AddSeg(AddCat(AddDiv()), stGrid);
    // Reading past the end is allowed and makes the list longer: index 2 of an empty list returns
    // an empty string and leaves 3 entries. Code that reads by index therefore changes the count.
    EXPECT_EQ(seg->GetDataKey(2), QString());
    EXPECT_EQ(seg->DataKeyCount(), 3);
    seg->SetQelConName(0, QStringLiteral("Default"));
    EXPECT_EQ(seg->GetQelConName(0), "default");
    // Writing index 1 first also creates index 0 as an empty entry, and the name is stored as
    // "kunde".
    seg->SetDataTable(1, QStringLiteral("Kunde"));
    EXPECT_EQ(seg->GetDataTableCount(), 2);
    EXPECT_EQ(seg->GetDataTable(0), QString());
    EXPECT_EQ(seg->GetDataTable(1), "kunde");
}

// Buttons added to a segment also join the page's own list, in the order they were added, which is
// how the test gets hold of the second one.
TEST_F(PageTest, DockButtonsJoinThePageAndWrapIntoRows)
{
    TQelPageSegment *seg = AddSeg(AddCat(AddDiv(), 300, false), stButtons, QStringLiteral("B"));
    QelActivateLayouts(FHost.get());
    seg->AddButton("One", "", "lp1", "b", 100, false, false, qrWrite);
    seg->AddButton("Two", "", "lp2", "bc", 100, true, true, qrRead);
    ASSERT_EQ(FPage->PageButtonList().size(), 2);
    TQelButton *two = FPage->PageButtonList()[1];
    EXPECT_FALSE(two->isEnabled()) << "read-only";
    EXPECT_EQ(two->StatusEnabled, "bc");
    EXPECT_EQ(two->Right, qrRead);
    EXPECT_EQ(two->LineP, "lp2");
    EXPECT_EQ(two->pos(), QPoint(8, 43)) << "a new line";
    // The second button starts a second row at y 43, so the dock grows to 78. The panel adds the
    // 32 of the header of a first segment and becomes 110.
    EXPECT_DOUBLE_EQ(QelDesignHeight(seg->ButtonDock()), 78);
    EXPECT_DOUBLE_EQ(seg->PanelHeight(), 32 + 78);
    std::vector<QObject *> entered;
    FPage->OnHintMouseEnter = [&](QObject *ASender) { entered.push_back(ASender); };
    // The button is disabled, yet it still reports the mouse to the page: Qt holds back clicks
    // from a disabled widget but not enter events, so a read-only button can show its hint.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(two, &enter);
    EXPECT_EQ(entered, std::vector<QObject *>{two});
}

// A button is disabled while its handler runs and afterwards gets back the state it had before.
// The handler may throw or clear the page, so the button must outlive the call and the exception
// must not leave DockButtonClick.
TEST_F(PageTest, DockButtonHandlersThatFailOrClearThePage)
{
    struct TCase {
        const char *name;
        bool enabledBefore;
        bool fails;
        bool clears;
    };
    const TCase cases[] = {
        {"failing handler, enabled before", true, true, false},
        {"failing handler, disabled before", false, true, false},
        {"handler clears the page", true, false, true},
        {"handler clears the page and fails", true, true, true},
    };
    for (const TCase &c : cases) {
        FPage->Clear();
        TQelPageSegment *seg = AddSeg(AddCat(AddDiv()), stButtons);
        seg->AddButton("Go", "", "", "b", 80, false, false, qrWrite);
        // A QPointer turns null when the button is deleted, so the checks below can tell a button
        // that is still alive from one that is gone.
        QPointer<TQelButton> button = FPage->PageButtonList().first();
        button->setEnabled(c.enabledBefore);
        bool disabledWhileRunning = false;
        TQelButton *clicked = nullptr;
        FPage->OnSegButtonClick = [&](const TQelPageParents &AParents) {
            clicked = AParents.SegButton;
            disabledWhileRunning = !button->isEnabled();
            if (c.clears)
                FPage->Clear();
            if (c.fails)
                throw EQelError(QStringLiteral("handler failed"));
        };
        // The method is called directly, because click() does nothing on a disabled button and the
        // case that starts disabled would never reach the handler.
        seg->DockButtonClick(button);
        EXPECT_EQ(clicked, button.data()) << c.name;
        EXPECT_TRUE(disabledWhileRunning) << c.name;
        ASSERT_TRUE(button) << c.name << ": freed later, not under its handler";
        if (!c.clears) {
            // The earlier state is restored, not simply "enabled": a button that was disabled
            // before stays disabled after a failing handler.
            EXPECT_EQ(button->isEnabled(), c.enabledBefore) << c.name;
        }
        // No event loop runs here, so the delayed deletions have to be carried out by hand before
        // the pointer is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(button.isNull(), c.clears) << c.name;
    }
    // The handler refers to variables of the finished loop, so it is taken off the page before
    // anything else could call it.
    FPage->OnSegButtonClick = nullptr;
}

TEST_F(PageTest, ChangedFlagResetReachesGridCellsAndMaps)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *grid = AddSeg(cat, stGrid);
    TQelPageSegment *map = AddSeg(cat, stMap);
    TTestGrid *g = GridOf(grid);
    g->HasChanged = true;
    g->CellChanged[{0, 0}] = true;
    auto *mapBody = dynamic_cast<TQelBodyPlaceholder *>(map->Map());
    mapBody->HasChanged = true;
    // Setting the flag and clearing it differ: true marks the segment alone, while false also goes
    // down to the grid, its cells or the map. The flags below were therefore set by hand first.
    grid->SetHasChanged(true);
    EXPECT_TRUE(g->HasChanged) << "setting true asks nothing of the grid";
    grid->SetHasChanged(false);
    map->SetHasChanged(false);
    EXPECT_FALSE(grid->HasChanged());
    EXPECT_FALSE(g->HasChanged);
    // The second pair of parentheses is needed because the macro would take the comma inside the
    // braces as the end of its first argument.
    EXPECT_FALSE((g->CellChanged[{0, 0}]));
    EXPECT_FALSE(mapBody->HasChanged);
}

// Selecting writes "Y" through the list of displayed rows, and clearing writes "N" to all data
// rows, so a row hidden by a filter cannot stay selected unseen.
TEST_F(PageTest, SelectAllMarksShownRowsAndClearsAllRows)
{
    TQelPageSegment *seg = AddSeg(AddCat(AddDiv()), stGrid);
    TTestGrid *g = GridOf(seg);
    g->Rows = {{rtData, 4}, {rtDisplayData, 2}};
    g->DisplayToData = {1, 3}; // rows 0 and 2 are filtered out
    seg->GridSellectAll(true);
    EXPECT_EQ(g->Texts.size(), 0u) << "no selection column";
    g->SelCol = 2;
    seg->HeaderButtonClick(u'A');
    // The keys are column and data row. Display rows 0 and 1 stand for data rows 1 and 3, so the
    // marks land there and not in rows 0 and 1.
    const std::map<std::pair<int, int>, QString> selected = {{{2, 1}, "Y"}, {{2, 3}, "Y"}};
    EXPECT_EQ(g->Texts, selected);
    seg->HeaderButtonClick(u'i');
    const std::map<std::pair<int, int>, QString> cleared = {
        {{2, 0}, "N"}, {{2, 1}, "N"}, {{2, 2}, "N"}, {{2, 3}, "N"}};
    EXPECT_EQ(g->Texts, cleared);
    // One repaint for each of the two header clicks. The first call, made without a selection
    // column, asked for none.
    EXPECT_EQ(g->Repaints, 2);
}

TEST_F(PageTest, ColumnsFollowTheOpenState)
{
    struct TCase {
        TQelOpenCloseType type;
        double width;
        bool open, shownOpen, shownClosed;
    };
    // A column is shown when its type includes the current state and its width is above 0, so the
    // two columns of width 0 stay hidden in both states.
    const TCase cases[] = {
        {ocOnlyOpen, 100, true, true, false},    {ocOnlyClose, 100, true, false, true},
        {ocOpenAndClose, 100, true, true, true}, {ocOpenAndClose, 0, true, false, false},
        {ocOnlyOpen, 0, true, false, false},
    };
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *seg = AddSeg(cat, stGrid);
    TQelPageSegment *sgrid = AddSeg(cat, stSGrid);
    TTestGrid *g = GridOf(seg);
    for (const TCase &c : cases)
        g->Columns.push_back({QStringLiteral("f"), c.width, c.type, true, QRectF()});
    GridOf(sgrid)->Columns = g->Columns;
    cat->SetOpened(false);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g->Columns[i].Visible, cases[i].shownClosed) << "closed " << i;
    cat->SetOpened(true);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g->Columns[i].Visible, cases[i].shownOpen) << "open " << i;
    // Column 1 belongs to the closed state only and would be hidden in a plain grid now that the
    // category is open.
    EXPECT_TRUE(GridOf(sgrid)->Columns[1].Visible) << "structured grids keep their columns";
}

TEST_F(PageTest, MemoChangeFlagsSegmentLinkedCellAndStatusForDataSources)
{
    struct TCase {
        TQelDataQuelle source;
        bool flags;
    };
    // Text typed by the user counts as a change for data, link and file sources, but not for a
    // table or SQL source. There the height still follows the text and nothing else happens.
    const TCase cases[] = {
        {dqData, true}, {dqLink, true}, {dqFile, true}, {dqTable, false}, {dqSQL, false}};
    int cellDummy = 0;
    // Only the address matters here: the hook below just records it, so no real cell is needed,
    // and nothing may read through this pointer.
    auto *cell = reinterpret_cast<TQelSgCell *>(&cellDummy);
    for (const TCase &c : cases) {
        FPage->Clear();
        TQelPageSegment *memo = AddSeg(AddCat(AddDiv()), stMemo, QStringLiteral("M"));
        memo->DataQuelle = c.source;
        memo->LinkedCell = cell;
        std::vector<TQelSgCell *> flagged;
        QelSegmentBodies().FlagCellChanged = [&](TQelSgCell *ACell) { flagged.push_back(ACell); };
        std::vector<TQelGridStatus> statuses;
        FPage->OnStatus = [&](QObject *, TQelGridStatus AStatus) { statuses.push_back(AStatus); };
        memo->Memo()->setPlainText(QStringLiteral("a\nb"));
        // Two lines in a first segment with a header: 32 + 34 + 32 = 98, whatever the source is.
        EXPECT_DOUBLE_EQ(memo->CalcedHeight(), 2 * 16 + 34 + 32) << c.source;
        EXPECT_EQ(memo->HasChanged(), c.flags) << c.source;
        EXPECT_EQ(flagged.size(), c.flags ? 1u : 0u) << c.source;
        EXPECT_EQ(statuses,
                  c.flags ? std::vector<TQelGridStatus>{gsChanged} : std::vector<TQelGridStatus>{})
            << c.source;
        statuses.clear();
        memo->AddLineUnchanged(QStringLiteral("c"));
        memo->SetLinkedText(QStringLiteral("d"));
        EXPECT_TRUE(statuses.empty()) << "unchanged appends and linked texts raise nothing";
    }
}

TEST_F(PageTest, RightsAndReadOnlyOfTextSegments)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *text = AddSeg(cat, stText);
    TQelPageSegment *memo = AddSeg(cat, stMemo);
    EXPECT_TRUE(text->Memo()->isReadOnly());
    EXPECT_EQ(text->Memo()->objectName(), "memolabelstyle");
    EXPECT_EQ(memo->Memo()->objectName(), "memotextstyle");
    // Without a right the memo is hidden, with the read right it is shown but locked, and with the
    // write right it can be edited.
    const std::tuple<TQelRight, bool, bool> cases[] = {
        {qrNone, true, true}, {qrRead, false, true}, {qrWrite, false, false}};
    for (auto [right, hidden, readOnly] : cases) {
        memo->SetSegRight(right);
        EXPECT_EQ(memo->Memo()->isHidden(), hidden) << right;
        EXPECT_EQ(memo->Memo()->isReadOnly(), readOnly) << right;
    }
    // The loop ended with the write right, so the lock seen here comes from SetReadOnly alone.
    memo->SetReadOnly(true);
    EXPECT_TRUE(memo->Memo()->isReadOnly());
    memo->SetWordWrap(false);
    EXPECT_EQ(memo->Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(PageTest, LinkedPictureChangesOnlyOnANewName)
{
    TQelPageSegment *pic = AddSeg(AddCat(AddDiv()), stPic);
    pic->SetLinkedPicture(QStringLiteral("a.png"));
    EXPECT_EQ(pic->Pic()->PictureFileName(), "a.png");
    pic->HeightOpened = 150;
    pic->MaxHeightOpened = 300;
    pic->GridCalcHeight();
    // For a picture the two heights differ: the computed one takes the maximum of 300, the panel
    // takes HeightOpened. A diagram would use the same value for both.
    EXPECT_DOUBLE_EQ(pic->CalcedHeight(), 300);
    EXPECT_DOUBLE_EQ(pic->PanelHeight(), 150) << "pictures take HeightOpened";
}

TEST_F(PageTest, CaretFollowerKeepsTheCaretLineInView)
{
    FHost->resize(800, 316); // page 300 high
    TQelPageCategory *cat = AddCat(AddDiv(false, 300), 300, true);
    TQelPageSegment *memo = AddSeg(cat, stMemo, QStringLiteral("M"));
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // Forty lines of 16 make 640, more than twice the page, so the scroll box has a long way to
    // go.
    memo->SetLinkedText(lines.join(u'\n'));
    QelActivateLayouts(FHost.get());
    TQelVertScrollBox *box = cat->ScrollBox();
    ASSERT_GT(box->verticalScrollBar()->maximum(), 0);
    EXPECT_DOUBLE_EQ(box->ScrollTop(), 0);
    // textCursor() returns a copy, so moving it does nothing until it is set back. FollowCaret is
    // then called by hand with the key that would have moved the caret.
    QTextCursor cursor = memo->Memo()->textCursor();
    cursor.movePosition(QTextCursor::End);
    memo->Memo()->setTextCursor(cursor);
    memo->FollowCaret(Qt::Key_Down);
    EXPECT_GT(box->ScrollTop(), 100) << "scrolled down to the caret";
    cursor.movePosition(QTextCursor::Start);
    memo->Memo()->setTextCursor(cursor);
    memo->FollowCaret(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(box->ScrollTop(), 0) << "back up (clamped at the top)";
}

// Here the clear happens while the button's own clicked signal is still running, and the handler
// builds a new page at once. The old button must survive until the signal has returned.
TEST_F(PageTest, ClickedDockButtonWhoseHandlerClearsThePageTouchesNoFreedMemory)
{
    TQelPageSegment *seg = AddSeg(AddCat(AddDiv()), stButtons, QStringLiteral("B"));
    seg->AddButton("Again", "", "", "b", 80, false, false, qrWrite);
    QPointer<TQelButton> button = FPage->PageButtonList().first();
    int clicks = 0;
    FPage->OnSegButtonClick = [&](const TQelPageParents &) {
        ++clicks;
        FPage->Clear(); // what "#page" in the button's command does
        AddSeg(AddCat(AddDiv()), stText, QStringLiteral("New page"));
    };
    button->click(); // through the button's own signal
    EXPECT_EQ(clicks, 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    // One division is left, the one built inside the handler; the delayed deletion of the old page
    // must not touch it.
    EXPECT_EQ(FPage->PrimaryDivs()->Count(), 1);
    FPage->OnSegButtonClick = nullptr;
}

TEST_F(PageTest, LinkTaskQueuedBeforeClearNeverReachesTheFreedCell)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *grid = AddSeg(cat, stGrid);
    // The diagram is there so that closing the category queues a second task next to the link.
    TQelPageSegment *dia = AddSeg(cat, stDia);
    (void)dia;
    std::vector<TQelPageSegment *> reached;
    FPage->OnLinkClick = [&](const TQelPageParents &AParents, const QString &) {
        reached.push_back(AParents.Segment);
        EXPECT_NE(AParents.Segment->Header(), QStringLiteral("freed")); // would read freed memory
    };
    // The click is not handled at once but waits in the page's queue with pointers to the grid
    // segment, and those pointers die with the clear.
    FPage->LinkClick(grid->Parents, QStringLiteral("#cmd"), QStringLiteral("v"));
    cat->SetOpened(false); // "dia_zoom0" on this category
    FPage->Clear();
    // The segments are really deleted before the timer can tick, so a task left in the queue would
    // hold a dead pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page's own timer runs the queue out.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit); // 15 ticks of 20 ms
    loop.exec();
    // A stopped timer shows that the queue was emptied as well, not merely that the event stayed
    // silent.
    EXPECT_FALSE(FPage->TimerActive());
    EXPECT_TRUE(reached.empty());
}
