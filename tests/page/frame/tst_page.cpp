// Tests of the page: the parents record, the task queue and its ticks,
// link clicks, the status, the segment walk, edit events, Clear with its
// stale tasks, the dropped tool tips and the layout dump.
#include "uPageTestSupport.h"
#include "uQelButtonDock.h"

#include <QApplication>
#include <QHelpEvent>

using namespace qeltest;

// CreateFrom is a copy with one exception: the target's own SegButton survives. The other fields
// are overwritten even when the source's field is null, so a target can't keep a stale pointer
// from an earlier use.
TEST(PageParents, CreateFromKeepsSegButtonAndCopiesTheRest)
{
    // The addresses of these ints serve as distinct pointer values. The test compares them and
    // never follows them, so no page or widget has to exist.
    int dummies[18];
    TQelPageParents source;
    source.Page = reinterpret_cast<TQelPage *>(&dummies[0]);
    source.Segment = reinterpret_cast<TQelPageSegment *>(&dummies[6]);
    source.SegButton = reinterpret_cast<TQelButton *>(&dummies[7]);
    source.Cell = reinterpret_cast<TQelSgCell *>(&dummies[12]);
    source.Pic = reinterpret_cast<TQelPic *>(&dummies[17]);
    TQelPageParents dest;
    dest.SegButton = reinterpret_cast<TQelButton *>(&dummies[1]);
    // Map is filled in the target but left unset in the source. That makes a skipped empty field
    // visible: the old address would remain instead of null.
    dest.Map = reinterpret_cast<TQelMap *>(&dummies[16]);
    dest.CreateFrom(source);
    EXPECT_EQ(dest.SegButton, reinterpret_cast<TQelButton *>(&dummies[1]));
    EXPECT_EQ(dest.Page, source.Page);
    EXPECT_EQ(dest.Segment, source.Segment);
    EXPECT_EQ(dest.Cell, source.Cell);
    EXPECT_EQ(dest.Pic, source.Pic);
    EXPECT_EQ(dest.Map, nullptr) << "overwritten by the source's empty field";
}

// Adding a name already in the queue moves it to the end instead of storing it twice. For repaint,
// link, repaint, the second repaint removes the first and is appended, which leaves link, repaint.
// Each tick then takes one task from the front.
TEST_F(PageTest, TaskQueueOrdersAndTicks)
{
    struct TCase {
        const char *name;
        QStringList queued;
        QStringList queue; // after queuing
        QStringList ran;   // task per tick until the queue is empty
    };
    const TCase cases[] = {
        {"one entry per name, lower-cased", {"Repaint", "repaint"}, {"repaint"}, {"repaint"}},
        {"latest request wins the place",
         {"repaint", "link", "repaint"},
         {"link", "repaint"},
         {"link", "repaint"}},
        {"unknown names are dropped at their tick",
         {"zoom", "LINK"},
         {"zoom", "link"},
         {"zoom", "link"}},
    };
    for (const TCase &c : cases) {
        int links = 0;
        // Adding the bare task name is enough to raise this event; no LinkClick comes before it
        // here. The lambda refers to the counter of this pass, so it has to be set anew for each
        // case.
        FPage->OnLinkClick = [&](const TQelPageParents &, const QString &) { ++links; };
        for (const QString &t : c.queued)
            FPage->AddTimerTask(t);
        EXPECT_EQ(FPage->TimerTaskList(), c.queue) << c.name;
        EXPECT_TRUE(FPage->TimerActive()) << c.name;
        QStringList ran;
        // The name is noted before the tick because the tick takes it off the queue. An unknown
        // name such as zoom must leave the queue too, or this loop would not end.
        while (!FPage->TimerTaskList().isEmpty()) {
            ran << FPage->TimerTaskList().first();
            FPage->RunTimerTask();
        }
        EXPECT_EQ(ran, c.ran) << c.name;
        EXPECT_EQ(links, c.ran.count("link")) << c.name;
        EXPECT_TRUE(FPage->TimerActive()) << c.name << ": still on until a tick finds nothing";
        // One tick more than there were tasks: the timer switches itself off only when a tick
        // finds the queue empty, not when it runs the last task.
        FPage->RunTimerTask();
        EXPECT_FALSE(FPage->TimerActive()) << c.name;
    }
}

// LinkClick stores its arguments and queues the link task. A second click before the tick replaces
// the stored parents, command and value, and the queue still holds a single link entry.
TEST_F(PageTest, TwoLinkClicksBeforeATickRaiseOnceWithTheSecond)
{
    int dummy[2];
    TQelPageParents first, second;
    first.Cell = reinterpret_cast<TQelSgCell *>(&dummy[0]);
    second.Cell = reinterpret_cast<TQelSgCell *>(&dummy[1]);
    std::vector<std::pair<TQelSgCell *, QString>> raised;
    FPage->OnLinkClick = [&](const TQelPageParents &AParents, const QString &ACommand) {
        raised.push_back({AParents.Cell, ACommand});
    };
    FPage->LinkClick(first, QStringLiteral("cmd1"), QStringLiteral("v1"));
    FPage->LinkClick(second, QStringLiteral("cmd2"), QStringLiteral("v2"));
    EXPECT_TRUE(raised.empty()) << "the event waits for the timer";
    FPage->RunTimerTask();
    // The second tick would raise the event again if both clicks had been queued, so the count of
    // one below depends on it.
    FPage->RunTimerTask();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, second.Cell);
    EXPECT_EQ(raised[0].second, "cmd2");
    EXPECT_EQ(FPage->LinkValue(), "v2");
}

// An open editor in the grid outranks a changed segment, and a changed segment outranks browsing.
// With ecEdit and a changed memo the result is gsEditing. An editor in the structured grid does
// not count, so ecCombo there still gives gsBrowse.
TEST_F(PageTest, StatusFromEditorsAndChangedSegments)
{
    struct TCase {
        const char *name;
        TQelClientEditComp gridEditor;  // the grid segment's editor
        TQelClientEditComp sgridEditor; // the structured grid's editor
        bool memoChanged;
        TQelGridStatus status;
    };
    const TCase cases[] = {
        {"nothing", ecNone, ecNone, false, gsBrowse},
        {"changed memo", ecNone, ecNone, true, gsChanged},
        {"editor and changed memo", ecEdit, ecNone, true, gsEditing},
        {"structured grid editor alone", ecNone, ecCombo, false, gsBrowse},
    };
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *grid = AddSeg(cat, stGrid);
    TQelPageSegment *sgrid = AddSeg(cat, stSGrid);
    TQelPageSegment *memo = AddSeg(cat, stMemo);
    // The three segments are shared by the cases, so each pass sets both editors and the memo's
    // flag; otherwise a value from the previous row would leak into the next.
    for (const TCase &c : cases) {
        GridOf(grid)->EditComp = c.gridEditor;
        GridOf(sgrid)->EditComp = c.sgridEditor;
        memo->SetHasChanged(c.memoChanged);
        std::vector<TQelGridStatus> raised;
        FPage->OnStatus = [&](QObject *ASender, TQelGridStatus AStatus) {
            EXPECT_EQ(ASender, FPage);
            raised.push_back(AStatus);
        };
        FPage->SetStatus();
        EXPECT_EQ(FPage->GridStatus, c.status) << c.name;
        // Comparing with a one-element list checks the value and also that SetStatus raised the
        // event exactly once, even when the status is plain gsBrowse.
        EXPECT_EQ(raised, std::vector<TQelGridStatus>{c.status}) << c.name;
    }
}

TEST_F(PageTest, EmptyPageIsBrowseAndAllSegFunctionVisitsEverySegment)
{
    EXPECT_EQ(FPage->ComputeStatus(), gsBrowse);
    // With no segments the callback is never called, so its false can't count and the result is
    // true.
    EXPECT_TRUE(FPage->AllSegFunction([](TQelPageSegment *) { return false; }));
    TQelPagePrimaryDiv *d1 = AddDiv(), *d2 = AddDiv();
    std::vector<TQelPageSegment *> order;
    for (TQelPagePrimaryDiv *d : {d1, d2})
        for (int c = 0; c < 2; ++c) {
            TQelPageCategory *cat = AddCat(d);
            order.push_back(AddSeg(cat, stText));
            order.push_back(AddSeg(cat, stText));
        }
    std::vector<TQelPageSegment *> visited;
    const bool result = FPage->AllSegFunction([&](TQelPageSegment *ASegment) {
        visited.push_back(ASegment);
        // Only the second of the eight calls returns false. The walk must go on through the other
        // six and still report false at the end, so a later true may not overwrite it.
        return visited.size() != 2;
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(visited, order) << "every segment in page order, also after a false result";
}

// The second argument of DoEditEvent picks the handler: false means BeforeEdit, true means
// AfterEdit. Text and abort are passed by reference, so a handler can change both, and without a
// handler they keep the caller's values.
TEST_F(PageTest, DoEditEventWithoutHandlerChangesNothing)
{
    QString text = QStringLiteral("abc");
    bool abort = false;
    FPage->DoEditEvent(TQelPageParents(), false, text, abort, QStringLiteral("c"), true);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(abort);
    FPage->AfterEdit = [](const TQelPageParents &, QString &AText, bool &AAbort, const QString &,
                          bool) {
        AText = QStringLiteral("after");
        AAbort = true;
    };
    FPage->DoEditEvent(TQelPageParents(), false, text, abort, QString(), false);
    EXPECT_EQ(text, "abc") << "BeforeEdit is not AfterEdit";
    FPage->DoEditEvent(TQelPageParents(), true, text, abort, QString(), false);
    EXPECT_EQ(text, "after");
    EXPECT_TRUE(abort);
}

// Clear must leave nothing queued or stored that points to removed segments. The test therefore
// fills the queue, the link parents, an open editor, a page button and a check first, then looks
// at what remains.
TEST_F(PageTest, ClearDropsStaleTasksAndClosesEditorsWithoutSaving)
{
    TQelPageCategory *cat = AddCat(AddDiv());
    TQelPageSegment *grid = AddSeg(cat, stGrid);
    TQelPageSegment *buttons = AddSeg(cat, stButtons);
    buttons->AddButton("Save", "", "", "b", 80, false, false, qrWrite);
    TTestGrid *testGrid = GridOf(grid);
    testGrid->EditComp = ecEdit;
    TQelPageParents link = grid->Parents;
    FPage->LinkClick(link, QStringLiteral("cmd"), QStringLiteral("v"));
    cat->SetOpened(false); // queues repaint and dia_zoom0
    EXPECT_EQ(FPage->TimerTaskList(), QStringList({"link", "repaint", "dia_zoom0"}));
    int links = 0;
    FPage->OnLinkClick = [&](const TQelPageParents &, const QString &) { ++links; };
    FPage->CheckList.emplace_back(QStringLiteral("c1"), std::make_unique<TQelCheck>());
    ASSERT_EQ(FPage->PageButtonList().size(), 1);

    FPage->Clear();
    // HideEdit must have been called once, with false. The grid is read after Clear, so this
    // relies on it outliving the call and has to stay ahead of the event processing at the end.
    EXPECT_EQ(testGrid->HideEditCalls, std::vector<bool>{false});
    // The link and dia_zoom0 tasks are gone and only a repaint is left, which needs no segment.
    EXPECT_EQ(FPage->TimerTaskList(), QStringList({"repaint"}));
    EXPECT_EQ(FPage->LinkParents().Segment, nullptr);
    EXPECT_EQ(FPage->LastCatOpenClose, nullptr);
    EXPECT_TRUE(FPage->PageButtonList().isEmpty());
    EXPECT_EQ(FPage->PrimaryDivs()->Count(), 0);
    EXPECT_EQ(FPage->CheckList.size(), 1u) << "the checks stay";
    // Three ticks, as many as there were tasks before Clear, give a surviving link task the chance
    // to run and be counted.
    for (int i = 0; i < 3; ++i)
        FPage->RunTimerTask();
    EXPECT_EQ(links, 0);
    QApplication::processEvents(); // the widgets freed later go now
}

// The hint stays stored in the button; what is dropped is the event that would show it. Sending
// that event directly spares the test a real mouse hover and its delay.
TEST_F(PageTest, ToolTipsOfThePageWidgetsAreDropped)
{
    TQelPageSegment *seg = AddSeg(AddCat(AddDiv()), stButtons);
    seg->AddButton("B", "a hint", "", "b", 80, false, false, qrWrite);
    TQelButton *button = FPage->PageButtonList().first();
    EXPECT_EQ(button->toolTip(), "a hint");
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), button->mapToGlobal(QPoint(1, 1)));
    EXPECT_TRUE(QApplication::sendEvent(button, &help)) << "filtered by the page";
}

// The category number restarts at 0 in each division. Numbers are padded to nine characters with
// two decimals, a decimal comma and no thousands separator, so 1234.25 becomes two spaces and
// 1234,25.
TEST_F(PageTest, DebugInfosNumberCategoriesPerDivision)
{
    for (int d = 0; d < 2; ++d) {
        TQelPagePrimaryDiv *div = AddDiv(false, 250 + d);
        AddCat(div, 120.5);
        TQelPageCategory *cat = AddCat(div, 1234.25);
        if (d == 1) {
            // Only the last category of the second division gets a segment, so the dump shows both
            // the empty and the filled form. The calculated height of 40 is 4 more than the desk
            // height of 36.
            TQelPageSegment *seg = AddSeg(cat, stGrid);
            TTestGrid *g = GridOf(seg);
            g->DeskHeight = 36;
            g->Columns.push_back(
                {QStringLiteral("name"), 100, ocOpenAndClose, true, QRectF(0, 0, 100, 22)});
            seg->GridCalcHeight();
        }
    }
    const QString expected = QStringLiteral(
        "Prim Count: 2\n"
        "Prim: 0\nSize:   250,00\nCat Count: 2\n"
        "Cat: 0\nSize:   120,50\nSeg Count: 0\n"
        "Cat: 1\nSize:  1234,25\nSeg Count: 0\n"
        "Prim: 1\nSize:   251,00\nCat Count: 2\n"
        "Cat: 0\nSize:   120,50\nSeg Count: 0\n"
        "Cat: 1\nSize:  1234,25\nSeg Count: 1\n"
        "Seg: 0\nCalcedHeight:    40,00\nFPanelDesk.Height:    36,00\n"
        "Col: 0\nFieldname: name\nCalcedRect.Left:     0,00\nCalcedRect.Width:   100,00\n"
        "CalcedRect.Top:     0,00\nCalcedRect.Height:    22,00");
    EXPECT_EQ(FPage->GetDebugInfos(), expected);
}
