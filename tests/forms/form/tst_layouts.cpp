// Tests of "#frm": the five layouts, the rights they test, ClearForm, the
// dispatch table's synopses and the module operations other units call.
#include "uFormsTestSupport.h"
#include "uModuleTableCheck.h"

#include "uQelButtonDock.h"
#include "uQelConsoleMemo.h"
#include "uQelError.h"
#include "uQelFrmLoader.h"
#include "uQelPage.h"
#include "uQelSplitter.h"
#include "uQelTree.h"
#include "uQelAlignLayout.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <atomic>

using namespace qeltest;

namespace {

// Adds nothing to the base fixture; it gives these tests a group name of their own.
class FrmLayouts : public FormsTest {};

TEST_F(FrmLayouts, EachKindBuildsItsObjects)
{
    // One row per layout, with the objects that must exist and the size of the first part. Without
    // "w" that part is 300. The kind is read without regard to case, "#form" works like "#frm",
    // and the last row has a kind that builds nothing.
    struct {
        const char *line;
        bool splitter, vertical, single, tree, page, console, command;
        int panel1;
        const char *caption;
    } cases[] = {
        {"#frm", true, false, false, true, true, false, false, 300, "unnamed form"},
        {"#frm y=treepage w=250 c=Orders", true, false, false, true, true, false, false, 250,
         "Orders"},
        {"#frm y=TreeOverPage w=120", true, true, false, true, true, false, false, 120,
         "unnamed form"},
        {"#frm y=page", false, false, true, false, true, false, false, 0, "unnamed form"},
        {"#frm y=console ncd=Y", false, false, false, false, false, true, false, 0, "unnamed form"},
        {"#frm y=live", false, false, false, false, false, true, true, 0, "unnamed form"},
        {"#form y=grid", false, false, false, false, false, false, false, 0, "unnamed form"},
    };
    // Without a right the page and console layouts are built incompletely, which another test
    // covers. Here the rights must not get in the way.
    Rights.Admin = true;
    QString caption;
    FRoot->OnCaption = [&](TQelInterpreter *, const QString &AText) { caption = AText; };
    // The rows run one after another on the same root, so each also tests that its "#frm" clears
    // away the layout before it.
    for (const auto &c : cases) {
        ASSERT_TRUE(Run({c.line})) << c.line << ": " << Error.toStdString();
        TQelFrmModule &frm = Frm();
        EXPECT_EQ(frm.QelSplitter() != nullptr, c.splitter) << c.line;
        EXPECT_EQ(frm.QelSingleSplitter() != nullptr, c.single) << c.line;
        EXPECT_EQ(frm.Tree() != nullptr, c.tree) << c.line;
        EXPECT_EQ(frm.Page() != nullptr, c.page) << c.line;
        EXPECT_EQ(frm.ConsoleMemo() != nullptr, c.console) << c.line;
        EXPECT_EQ(frm.CommandMemo() != nullptr, c.command) << c.line;
        // The lookup by name ignores case and gives null for an object the layout lacks, just like
        // the direct accessor. The casts bring both sides to the same pointer type for the
        // comparison.
        EXPECT_EQ(frm.GetFrmComponent("PAGE"), static_cast<QObject *>(frm.Page())) << c.line;
        EXPECT_EQ(frm.GetFrmComponent("Tree"), static_cast<QObject *>(frm.Tree())) << c.line;
        EXPECT_EQ(frm.GetFormObject(foPage), static_cast<QObject *>(frm.Page())) << c.line;
        EXPECT_EQ(frm.GetFormObject(foStop), nullptr) << c.line;
        if (c.splitter) {
            EXPECT_EQ(frm.QelSplitter()->Panel1Size(), c.panel1) << c.line;
            EXPECT_EQ(frm.QelSplitter()->Vertical(), c.vertical) << c.line;
            ASSERT_NE(frm.CheckMemo(), nullptr);
            // isHidden() tells whether the widget itself was hidden, whatever its parents do.
            // isVisible() would also be false merely because the test window is not shown.
            EXPECT_TRUE(frm.CheckMemo()->isHidden()) << c.line;
            EXPECT_EQ(frm.Tree()->parentWidget(), frm.QelSplitter()->Panel1()) << c.line;
        }
        if (c.page || c.splitter) {
            ASSERT_NE(frm.PanelHint(), nullptr) << c.line;
            EXPECT_TRUE(frm.PanelHint()->isHidden()) << c.line;
        }
        EXPECT_EQ(caption, QString(c.caption)) << c.line;
        // Only what this layout built is on the panel.
        const auto children =
            FPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // The hint panel is the one direct child that may be hidden. Another hidden child would be
        // a remnant of an earlier layout.
        for (QWidget *child : children)
            EXPECT_FALSE(child->isHidden() && child != frm.PanelHint()) << c.line;
    }
    EXPECT_TRUE(FPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        << "an unknown y leaves the panel empty";
}

// The tree fills its part of both tree-page layouts (margins 8), at every
// panel size, beside the part's button dock.
TEST_F(FrmLayouts, TheTreeFillsItsPart)
{
    Rights.Admin = true;
    for (const char *line : {"#frm w=250", "#frm y=treeoverpage w=120"})
        for (const QSize size : {QSize(1200, 800), QSize(800, 500)}) {
            SCOPED_TRACE(line);
            FPanel->resize(size);
            ASSERT_TRUE(Run({line})) << Error.toStdString();
            // Layouts normally settle when events are processed after showing. Activating them
            // here gives the widgets their final geometry before it is compared.
            QelActivateLayouts(FPanel.get());
            QCoreApplication::processEvents();
            const TQelTree *tree = Frm().Tree();
            const QWidget *part = Frm().QelSplitter()->Panel1();
            // With a margin of 8 on both sides, a part 250 wide leaves a tree 234 wide.
            EXPECT_EQ(tree->geometry(), part->rect().marginsRemoved(QMargins(8, 8, 8, 8)));
            // The comparison above would also hold for a part squeezed to almost nothing, so lower
            // bounds are needed. In the layout with the tree over the page the part is 120 high,
            // which leaves 120 - 16 = 104 and so passes the limit of 90.
            EXPECT_GT(tree->width(), 100);
            EXPECT_GT(tree->height(), 90);
        }
    FPanel->resize(800, 500);
    ASSERT_TRUE(Run({"#frm w=250"})) << Error.toStdString();
    TQelTree *tree = Frm().Tree();
    // A null parent puts a node on the top level. The three names go below "Kunden", which is
    // opened so that they appear in the picture.
    TQelTreeNode *customers = TQelTreeNode::CreateInsertItem(tree, nullptr, "Kunden");
    for (const char *name : {"Anna Adler", "Bernd Berg", "Clara Christ"})
        TQelTreeNode::CreateInsertItem(tree, customers, name);
    TQelTreeNode::CreateInsertItem(tree, nullptr, "Lieferanten");
    customers->SetOpened(true);
    QelActivateLayouts(FPanel.get());
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPanel->grab().save(ArtifactPath("frm_tree_page.png")));
}

TEST_F(FrmLayouts, FreeControlsFindTheirDockByLayout)
{
    Rights.Admin = true;
    ASSERT_TRUE(Run({"#frm"}));
    // A split form has two docks, "f" for the first and "b" for the second, and refuses other
    // letters. A single page has one dock and returns it even for "x".
    EXPECT_EQ(Frm().FindParentDock("f", "#btn"), Frm().QelSplitter()->Dock1());
    EXPECT_EQ(Frm().FindParentDock("b", "#btn"), Frm().QelSplitter()->Dock2());
    EXPECT_THROW(Frm().FindParentDock("x", "#btn"), EQelError);
    ASSERT_TRUE(Run({"#frm y=page"}));
    EXPECT_EQ(Frm().FindParentDock("x", "#btn"), Frm().QelSingleSplitter()->Dock1());
    ASSERT_TRUE(Run({"#frm y=unknown"}));
    // Caught by hand instead of with EXPECT_THROW, because the text matters too. Nothing follows
    // the colon, although "f" was asked for.
    try {
        Frm().FindParentDock("f", "#btn");
        ADD_FAILURE() << "no dock without a layout";
    } catch (const EQelError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Error: #btn, Parent not found: "));
    }
}

TEST_F(FrmLayouts, RightsDecideWhatPageConsoleAndLiveGet)
{
    enum TWho { wAdmin, wRead, wNone };
    // Reading is enough for the page, while console and live need more. A refusal ends the rest of
    // the script without counting as an error, so Run still returns true. The two refusal texts
    // differ by a full stop.
    struct {
        TWho who;
        const char *kind;
        bool runsOn;         // the line after "#frm" runs
        bool hasPage;        // page layout
        const char *console; // console text
        bool executeEnabled;
    } cases[] = {
        {wAdmin, "page", true, true, "", false},
        {wRead, "page", true, true, "", false},
        {wNone, "page", false, false, "", false},
        {wAdmin, "console", true, false, "", false},
        {wRead, "console", false, false, "No execution right\r\n", false},
        {wNone, "console", false, false, "No execution right\r\n", false},
        {wAdmin, "live", true, false, "", true},
        {wRead, "live", false, false, "No execution right.\r\n", false},
        {wNone, "live", false, false, "No execution right.\r\n", false},
    };
    for (const auto &c : cases) {
        Rights.Admin = c.who == wAdmin;
        Log.clear();
        // "ncd=Y" suppresses the console's question, so no answer has to be prepared for the
        // dialogs.
        const QString frm = QStringLiteral("#frm ncd=Y y=") + c.kind;
        QStringList lines;
        // The right is tested when "#frm" runs, so the line that grants it must come first.
        if (c.who == wRead)
            lines << QStringLiteral("#rights n=frm r_staff=r");
        lines << frm << QStringLiteral("#logi after");
        ASSERT_TRUE(Run(lines)) << Error.toStdString();
        // Takes the granted right away again. Otherwise the rows for a user without rights would
        // still have it.
        Run({"#rights_clear"});
        const std::string what = std::to_string(int(c.who)) + " " + c.kind;
        EXPECT_EQ(Log.contains(QStringLiteral("I\tafter")), c.runsOn) << what;
        TQelFrmModule &m = Frm();
        if (QString(c.kind) == u"page") {
            EXPECT_EQ(m.Page() != nullptr, c.hasPage) << what;
            EXPECT_NE(m.QelSingleSplitter(), nullptr) << what << ": the dock stays";
        } else {
            ASSERT_NE(m.ConsoleMemo(), nullptr) << what;
            EXPECT_EQ(m.ConsoleMemo()->LinesText(), QString(c.console)) << what;
            // The root counts as a console even when the right was refused; the live form does not
            // make it one.
            EXPECT_EQ(FRoot->IsConsole(), QString(c.kind) == u"console") << what;
        }
        if (QString(c.kind) == u"live") {
            EXPECT_EQ(m.CommandButton()->isEnabled(), c.executeEnabled) << what;
        }
    }
}

TEST_F(FrmLayouts, TheConsoleQuestionIsAskedUnlessNcdAndItsNoBreaksTheRun)
{
    // The answer is optional because "ncd" skips the question. "ncd" may also be an expression, as
    // $BOOL(1) in the last row shows. Answering no stops the script even for an administrator, yet
    // Run returns true, as after a missing right.
    struct {
        bool admin;
        const char *line;
        std::optional<TQelDialogAnswer> answer;
        int questions;
        bool runsOn;
    } cases[] = {
        {true, "#frm y=console", daYes, 1, true},
        {true, "#frm y=console", daNo, 1, false},
        {true, "#frm y=console ncd=Y", std::nullopt, 0, true},
        {false, "#frm y=console", daYes, 1, false}, // no right: asked all the same
        {false, "#frm y=console ncd=$BOOL(1)", std::nullopt, 0, false},
    };
    for (const auto &c : cases) {
        Rights.Admin = c.admin;
        // Both lists are emptied, since an answer left unused by one row would be given to the
        // next one's question.
        Dialogs.Shown.clear();
        Dialogs.Answers.clear();
        if (c.answer)
            Dialogs.Answers.push_back(*c.answer);
        Log.clear();
        ASSERT_TRUE(Run({c.line, "#logi after"}));
        EXPECT_EQ(Dialogs.Shown.size(), c.questions) << c.line;
        if (c.questions) {
            EXPECT_EQ(Dialogs.Shown.value(0),
                      QStringLiteral("1|confirmation|console_confirmation"));
        }
        EXPECT_EQ(Log.contains(QStringLiteral("I\tafter")), c.runsOn) << c.line;
    }
}

TEST_F(FrmLayouts, FrmSetsTheRootSwitchesAndKeepsTheFilter)
{
    // The kind "none" builds no layout, but the switches are still set. The filter is kept as
    // written, with $VAR(x) unexpanded, so that it can be evaluated later.
    ASSERT_TRUE(Run({"#frm y=none lhc=Y dbg=Y flt=\"a = $VAR(x)\""}));
    EXPECT_TRUE(FRoot->LogHideCommand());
    EXPECT_TRUE(FRoot->SrvDebgLog());
    EXPECT_EQ(Frm().FilterStatement(), QStringLiteral("a = $VAR(x)"));
    // A "#frm" without these words puts the switches and the filter back to their defaults; they
    // do not survive from one form to the next.
    ASSERT_TRUE(Run({"#frm y=none"}));
    EXPECT_FALSE(FRoot->LogHideCommand());
    EXPECT_FALSE(FRoot->SrvDebgLog());
    EXPECT_EQ(Frm().FilterStatement(), QString());
}

TEST_F(FrmLayouts, ARootWithoutAParentPanelBuildsNothing)
{
    FRoot->SetParentPanel(nullptr);
    // Unlike a refused right, a missing panel is an error: Run returns false and the line after
    // "#frm" is not reached.
    EXPECT_FALSE(Run({"#frm y=page", "#logi after"}));
    EXPECT_EQ(Log.value(0), QStringLiteral("E\t#frm: no parent panel"));
    EXPECT_EQ(Frm().Page(), nullptr);
}

TEST_F(FrmLayouts, EveryRowHasItsSynopsis)
{
    // Faults are collected over the tables and reported together, so one run names them all.
    QStringList faults;
    const QList<TTableRows> rows = CheckEveryTable(faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    bool frmSeen = false;
    for (const TTableRows &r : rows) {
        if (r.Owner == u"frm") {
            frmSeen = true;
            // The numbers are exact, so adding a word or function to the table, or removing one,
            // means changing them here.
            EXPECT_EQ(r.Words, 151);
            EXPECT_EQ(r.Functions, 11);
        }
    }
    // Without this flag the test would also pass if the table were missing, because the loop would
    // then compare nothing.
    EXPECT_TRUE(frmSeen);
}

// ---- the module's operations --------------------------------------------------

TEST_F(FrmLayouts, ExecInterIsTheOuterOneAgainAfterAFailingNestedRun)
{
    // Supplies the code for the command name "nested": a line that logs from the inner level, then
    // one that makes that level fail.
    FRoot->OnNeedCommand = [](TQelInterpreter *, const QString &AName, QStringList &ACode) {
        if (AName == u"nested")
            ACode = QStringList{"#srv_ops z=2", "#log y=E c=boom"};
    };
    QList<TQelCustomInterpreter *> seen;
    // "#srv_ops" writes a log entry of type "ops" while it runs, so this callback can note which
    // interpreter is executing at that moment. For the failing script it notes the root first and
    // then the nested one.
    OnLog = [&](const QString &AType, const QString &) {
        if (AType == u"ops")
            seen << Frm().ExecInter();
    };
    EXPECT_FALSE(Run({"#srv_ops z=1", "#progress_dlg cmd=nested"}));
    EXPECT_TRUE(Error.startsWith(QStringLiteral("Error: boom"))) << Error.toStdString();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], FRoot.get());
    EXPECT_NE(seen[1], FRoot.get()) << "the nested level ran the inner line";
    EXPECT_EQ(Frm().ExecInter(), nullptr) << "restored after the failure";
    // A further run must work normally: the earlier failure leaves neither the inner interpreter
    // nor an aborted progress behind.
    seen.clear();
    ASSERT_TRUE(Run({"#srv_ops z=3"}));
    EXPECT_EQ(seen.value(0), FRoot.get());
    EXPECT_FALSE(FRoot->ProgressAborted());
}

TEST_F(FrmLayouts, APendingTreeSelectionIsAppliedAtTheEndOfTheInnermostRun)
{
    ASSERT_TRUE(Run({"#frm"}));
    TQelTree *tree = Frm().Tree();
    TQelTreeNode *a = TQelTreeNode::CreateInsertItem(tree, nullptr, "a");
    tree->RefreshVisibleNodes();
    // The log callback is the way into a running script: at the text "mark" it asks for the
    // selection in the middle of the run.
    OnLog = [&](const QString &, const QString &AText) {
        if (AText == u"mark")
            Frm().SetTreeSelectNode(a);
    };
    // Traced for the second row: "mark" sets the node in the outer run, $EXEC then starts a nested
    // one, which drops it, and nothing is left to apply at the end. In the third row the node is
    // set inside the nested run and applied when that ends.
    struct {
        QStringList lines;
        bool selected;
    } cases[] = {
        {{"#logi mark"}, true},
        // A nested start drops it: the selection belongs to the run that set it.
        {{"#logi mark", "#logi $EXEC(#logi nested)"}, false},
        // Set inside the nested run: applied when that run ends.
        {{"#logi $EXEC(#logi mark)"}, true},
        // The form goes: nothing is selected (the tree is gone).
        {{"#logi mark", "#frm y=page"}, false},
    };
    for (const auto &c : cases) {
        if (!Frm().Tree())
            break;
        tree->SetSelected(nullptr);
        ASSERT_TRUE(Run(c.lines)) << Error.toStdString();
        EXPECT_EQ(tree->Selected() == a, c.selected) << c.lines.join(" | ").toStdString();
        EXPECT_EQ(Frm().TreeSelectNode(), nullptr);
    }
}

TEST_F(FrmLayouts, AFreedNodeIsNeverSelected)
{
    ASSERT_TRUE(Run({"#frm"}));
    TQelTree *tree = Frm().Tree();
    TQelTreeNode *a = TQelTreeNode::CreateInsertItem(tree, nullptr, "a");
    // The node is deleted after it was noted and before the run ends, so the end of the run must
    // notice that it is gone instead of selecting a dangling pointer.
    OnLog = [&](const QString &, const QString &AText) {
        if (AText == u"mark") {
            Frm().SetTreeSelectNode(a);
            a->Delete();
        }
    };
    ASSERT_TRUE(Run({"#logi mark"}));
    EXPECT_EQ(tree->Selected(), nullptr);
}

TEST_F(FrmLayouts, GridObjectsLiveUntilTheNextPageDefinition)
{
    // The guarded pointer turns null when the object is freed, which lets the test see the moment.
    // Once added to the list, the object belongs to the module.
    QPointer<QObject> list = new QObject;
    Frm().AddGridObjectList(list);
    Rights.Admin = true;
    ASSERT_TRUE(Run({"#frm y=page", "#frm"}));
    EXPECT_FALSE(list.isNull()) << "a new form does not free the page definition's objects";
    EXPECT_EQ(Frm().GridObjectCount(), 1);
    Frm().ClearGridObjectList();
    EXPECT_TRUE(list.isNull());
    QPointer<QObject> second = new QObject;
    Frm().AddGridObjectList(second);
    // The module goes with the root, so Frm() must not be called after this.
    FRoot.reset(); // the module's end frees it
    EXPECT_TRUE(second.isNull());
}

TEST_F(FrmLayouts, ReturnToTheTabRunsNothingWithoutARefreshCommand)
{
    Rights.Admin = true;
    ASSERT_TRUE(Run({"#frm y=page prc=\"#logi refresh\""}));
    // Emptied after the form was built, so that whatever is logged from here on comes from
    // Return2Tab.
    Log.clear();
    FRoot->Return2Tab();
    EXPECT_TRUE(Log.isEmpty()) << "the page did not ask for a refresh on return";
    ASSERT_TRUE(Run({"#frm"}));
    FRoot->Return2Tab();
    EXPECT_TRUE(Log.isEmpty()) << "no node selected";
}

// ---- loader threads --------------------------------------------------------------

// A loader whose worker runs until it is asked to stop and then queues its
// completion to the user-interface thread, as the real loaders do.
class TTestLoader : public IQelFrmLoader {
public:
    // Starts the worker and registers with the module, which from then on can stop, join and
    // complete the loader. The members are initialized before the body runs, so the thread finds
    // its flag and context ready.
    TTestLoader(TQelFrmModule &AModule, std::vector<std::string> &ATrace)
        : FModule(AModule), FTrace(ATrace), FContext(std::make_unique<QObject>())
    {
        FWorker.reset(QThread::create([this] {
            while (!FStop)
                QThread::msleep(1);
            // The context object lives in the thread that created the loader, so the queued call
            // runs there and not in the worker. If the context is destroyed first, Qt drops the
            // call.
            QMetaObject::invokeMethod(
                FContext.get(), [this] { RunCompletion(false); }, Qt::QueuedConnection);
        }));
        FWorker->start();
        FModule.AddLoader(this);
    }
    // A running QThread must not be destroyed, so the destructor joins it. This returns only if
    // RequestStop was called before; otherwise the worker goes on looping and the wait does not
    // end.
    ~TTestLoader() override { WaitEnded(); }
    void RequestStop() override
    {
        FTrace.push_back("stop");
        FStop = true;
    }
    void WaitEnded() override
    {
        // Waiting for a finished thread returns at once, so a second call from the destructor is
        // harmless. The flag keeps "joined" from being traced twice.
        FWorker->wait();
        if (!FJoined)
            FTrace.push_back("joined");
        FJoined = true;
    }
    void RunCompletion(bool ADestroying) override
    {
        // The module calls this directly and the queued call arrives later. Whichever comes first
        // does the work, the other one returns here, and so LoaderEnded is reported once.
        if (FDone)
            return;
        FDone = true;
        FTrace.push_back(ADestroying ? "completion in destroy" : "completion");
        FModule.LoaderEnded(this);
    }

private:
    TQelFrmModule &FModule;
    std::vector<std::string> &FTrace;
    std::unique_ptr<QObject> FContext;
    std::unique_ptr<QThread> FWorker;
    // Written by the thread that asks for the stop and read by the worker, hence atomic.
    std::atomic<bool> FStop{false};
    bool FJoined = false;
    bool FDone = false;
};

TEST_F(FrmLayouts, ANewFormStopsJoinsAndCompletesItsLoadersWithoutWaitingForTheQueue)
{
    // Declared before the loader and therefore destroyed after it, since the loader writes into it
    // by reference.
    std::vector<std::string> trace;
    TTestLoader loader(Frm(), trace);
    EXPECT_EQ(Frm().LoaderCount(), 1);
    ASSERT_TRUE(Run({"#frm y=none"}));
    // Events are first processed below, so the completion traced here was called by the module
    // itself. It must come after the join, when the worker no longer runs.
    EXPECT_EQ(trace, (std::vector<std::string>{"stop", "joined", "completion"}));
    EXPECT_EQ(Frm().LoaderCount(), 0);
    QCoreApplication::processEvents(); // the queued completion finds the step done
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(FrmLayouts, TheModulesEndCompletesItsLoadersWithoutTheReadyCommand)
{
    std::vector<std::string> trace;
    TTestLoader loader(Frm(), trace);
    // The loader outlives the module here and keeps a reference to it. That reference is not used
    // again, because the completion has already been marked as done.
    FRoot.reset();
    EXPECT_EQ(trace, (std::vector<std::string>{"stop", "joined", "completion in destroy"}));
}

// ---- a control freed by its own handler -----------------------------------------

TEST_F(FrmLayouts, ScriptExecuteRunningFrmFreesItsButtonOnlyAfterTheClick)
{
    Rights.Admin = true;
    ASSERT_TRUE(Run({"#frm y=live"}));
    QPointer<QPushButton> button = Frm().CommandButton();
    // The first line replaces the form that holds this memo and the clicked button; the second
    // writes to the console of the new form.
    Frm().CommandMemo()->setPlainText("#frm y=live\n#cout cn=fresh wts=Y");
    button->click(); // the button's own handler frees the form, the button with it
    // Looked up again, since the old memo went with the old form. "fresh" in the new one shows
    // that the script ran on after replacing the form it was started from.
    ASSERT_NE(Frm().ConsoleMemo(), nullptr);
    EXPECT_EQ(Frm().ConsoleMemo()->LinesText(), QStringLiteral("fresh\r\n"));
    EXPECT_FALSE(button.isNull()) << "deleted later, not under its own feet";
    EXPECT_TRUE(button->isHidden());
    // Without a parent the button is not freed along with the old form's widgets, while its click
    // handler is still on the stack.
    EXPECT_EQ(button->parentWidget(), nullptr);
    // Deferred deletion needs an event loop to carry it out. The test has none running, so the
    // posted deletions are delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
}

TEST_F(FrmLayouts, TheLiveFormRunsItsMemoOnlyWhereItsButtonMayBeUsed)
{
    struct {
        bool admin;
        const char *word;
        int ops;
    } cases[] = {
        {true, "#xlive_F9", 1},
        {false, "#xlive_F9", 0},
    };
    for (const auto &c : cases) {
        Rights.Admin = true;
        ASSERT_TRUE(Run({"#frm y=live"}));
        Rights.Admin = c.admin;
        // The live form decides at building time whether its button works, so changing the right
        // is not enough and the form is built again.
        if (!c.admin) { // the form built without the right
            ASSERT_TRUE(Run({"#frm y=live"}));
        }
        // "#xlive_F9" runs the memo's text. Without the right it does nothing but is no error, so
        // the count of "ops" entries, 1 or 0, tells the rows apart.
        Frm().CommandMemo()->setPlainText("#srv_ops z=4");
        Log.clear();
        ASSERT_TRUE(Run({c.word}));
        EXPECT_EQ(Log.count(QStringLiteral("ops\t4")), c.ops) << c.admin;
    }
    Rights.Admin = true;
    ASSERT_TRUE(Run({"#frm y=live"}));
    Frm().ConsoleMemo()->AddLine("x");
    Frm().ClearButton()->click();
    EXPECT_EQ(Frm().ConsoleMemo()->LineCount(), 0);
}

TEST_F(FrmLayouts, QueuedCommandsWaitForTheRunThatProcessesMessages)
{
    ASSERT_TRUE(Run({"#frm y=none"}));
    Log.clear();
    FRoot->CommandOnTimer("#logi queued");
    // Sleeping does not process events, so the timer is overdue but has not fired when the next
    // run starts.
    QThread::msleep(80); // the 50 ms timer is due
    ASSERT_TRUE(Run({"#frm y=none", "#logi run end"}));
    // The whole log is compared, so the queued command must not have run before, within or right
    // at the end of this run.
    EXPECT_EQ(Log, QStringList{"I\trun end"});
    // The list empties as the queued commands are taken up, which needs the event loop; with the
    // run over, nothing holds them back.
    while (!FRoot->TimerCommandList().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Log.contains(QStringLiteral("I\tqueued")));
}

} // namespace
