// This file contains the form layouts and the console (see
// uQelFrmFormCommands.h).
#include "uQelFrmFormCommands.h"

#include "foQelDialog.h"
#include "uOsStuff.h"
#include "uQelAlignLayout.h"
#include "uQelConsoleMemo.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmHintPanel.h"
#include "uQelFrmPageEvents.h"
#include "uQelFrmTreeNavigation.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelSplitter.h"
#include "uQelTextFile.h"
#include "uQelTextRules.h"
#include "uQelTranslation.h"
#include "uQelTree.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>

namespace {

// Lays out a script's form on the root interpreter's parent panel and writes to its console. Frm
// clears the old form, then one Build method creates the widgets and stores them in the module's
// fields. ClearForm sets these fields to null, which is why the console commands and XliveF9 test
// them before use. The page, console and live layouts check the rights parameter and break
// execution when the right is missing; FConsoleMemo exists in the console and live layouts. The
// value here comes to 333 ms, the gap that must pass before Cout handles messages again.
constexpr qint64 KConsoleRefreshMs = 1000 / 3;

// Walks back from the end over white space, line breaks and tabs included: "ab \t" gives "ab".
// Leading blanks stay, and a text of blanks alone gives an empty one.
QString TrimRight(const QString &AText)
{
    qsizetype end = AText.size();
    while (end > 0 && AText.at(end - 1).isSpace())
        --end;
    return AText.left(end);
}

} // namespace

// ---- "#frm" --------------------------------------------------------------------

void TQelFrmFormCommands::Frm(TQelFrmModule &AModule)
{
    TQelInterpreter &root = *AModule.FInter;
    // Waiting events are handled while the old form still exists; after ClearForm its widgets are
    // detached and its fields are null.
    TQelFrmModule::ProcessMessages();
    ClearForm(AModule);
    root.DoCaption(
        AModule.FindParamStringReplaced(QStringLiteral("c"), QStringLiteral("unnamed form")));
    const QString kind =
        AModule.FindParamStringLower(QStringLiteral("y"), QStringLiteral("treepage"));
    QWidget *panel = root.ParentPanel();
    if (!panel)
        root.LogError(QStringLiteral("#frm: no parent panel"));
    // A kind that is not listed builds nothing. The old form is already gone by then, so the
    // fields stay null and the commands that test them do nothing.
    if (kind == u"treepage")
        BuildTreePageForm(AModule, panel, false);
    else if (kind == u"treeoverpage")
        BuildTreePageForm(AModule, panel, true);
    else if (kind == u"page")
        BuildPageForm(AModule, panel);
    else if (kind == u"console")
        BuildConsoleForm(AModule, panel);
    else if (kind == u"live")
        BuildLiveForm(AModule, panel);
    // Kept as written, without replacement, for "#filter" to run later. ClearForm does not touch
    // it, but each "#frm" sets it anew, so a form without "flt" does not inherit the code of the
    // one before.
    AModule.FFilterStatement = AModule.FindParamString(QStringLiteral("flt"), QString());
    root.SetLogHideCommand(AModule.FindParamBooleanReplaced(QStringLiteral("lhc"), false));
    root.SetSrvDebgLog(AModule.FindParamBooleanReplaced(QStringLiteral("dbg"), false));
}

void TQelFrmFormCommands::ClearForm(TQelFrmModule &AModule)
{
    // Loaders stop first, while the page and the tree are still in place.
    AModule.StopLoaders(false);
    // The page is freed later, unbound: the views go to their store now,
    // while the page and its owner still exist.
    if (AModule.FPage)
        AModule.FPage->Clear();
    // An edit field's Enter may be what runs this "#frm".
    TQelFrmModule::FreeNamedObjectsLater(AModule.FEditList);
    AModule.FCompList.clear();
    // The page and the tree may outlive the module until their deferred
    // deletion: they must not call back into it.
    if (AModule.FPage)
        BindPageEvents(*AModule.FPage, false), AModule.FPage->OnHeaderButtonClickedEvent = nullptr;
    if (AModule.FTree) {
        AModule.FTree->OnSelect = nullptr;
        AModule.FTree->OnOpenClose = nullptr;
    }
    if (QWidget *panel = AModule.FInter->ParentPanel()) {
        // Direct children are enough, since deeper widgets go with their parent. The list is a
        // copy of pointers, so taking children off the panel in the loop does not disturb it.
        const QList<QWidget *> children =
            panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            child->hide();
            // Detached at once, so the new layout starts on an empty panel. Deletion waits for the
            // event loop, because a handler of one of these widgets, such as the execute button's
            // click, may be what runs this "#frm".
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
    // The widgets may still await deletion, but from here on the module must not reach them. A new
    // widget field belongs in this list too, or it keeps pointing at a freed widget after the next
    // "#frm".
    AModule.FPage = nullptr;
    AModule.FConsoleMemo = nullptr;
    AModule.FQelSplitter = nullptr;
    AModule.FQelSingleSplitter = nullptr;
    AModule.FTree = nullptr;
    AModule.FCommandMemo = nullptr;
    AModule.FCheckMemo = nullptr;
    AModule.FPanelHint = nullptr;
    AModule.FCommandButton = nullptr;
    AModule.FClearButton = nullptr;
    AModule.FPanelTop = nullptr;
    AModule.FPanelBottom = nullptr;
    AModule.FSplitter = nullptr;
    // The remembered nodes belong to the old tree and are dropped with it.
    AModule.FTreeSelectNode = TQelTreeNodeHandle();
    AModule.FOldSelectedNode = TQelTreeNodeHandle();
    AModule.FNode = TQelTreeNodeHandle();
    AModule.FLast = TQelTreeNodeHandle();
    AModule.FLastExpanded = TQelTreeNodeHandle();
    AModule.FBeforeSelected = TQelTreeNodeHandle();
    AModule.FSpecialNode = TQelTreeNodeHandle();
    AModule.FLastPrim = nullptr;
    AModule.FLastCat = nullptr;
    AModule.FLastSeg = nullptr;
    AModule.FCellCalcGrid = nullptr;
    AModule.FLiveLookupHelper = nullptr;
    AModule.FLiveCell = nullptr;
    AModule.FTreeNodeList.clear();
    // No index is valid in the emptied list, so the position goes back to before the first entry.
    AModule.FTreeNodeListPointer = -1;
    // Only the console layout sets this again; the live form has a console memo but leaves it
    // false.
    AModule.FInter->SetIsConsole(false);
}

// ---- the layouts -----------------------------------------------------------------

void TQelFrmFormCommands::BindPageEvents(TQelPage &APage, bool AHeaderButtons)
{
    // The page events' handlers come with the page-event, cell-event and
    // live-lookup commands; until then they take the events and do nothing.
    APage.AfterEdit = nullptr;
    // Used for a new page and, from ClearForm, for one about to go. Since it only clears, a layout
    // must call it before TQelFrmPageEvents::Bind, or it would wipe handlers set there.
    APage.OnCellCalc = nullptr;
    APage.OnCellButton = nullptr;
    APage.OnSegButtonClick = nullptr;
    APage.OnStatus = nullptr;
    APage.OnLinkClick = nullptr;
    APage.OnHintMouseEnter = nullptr;
    APage.OnHintMouseLeave = nullptr;
    APage.OnOpenClose = nullptr;
    APage.OnFillLookupLiveEvent = nullptr;
    // Callers that pass false keep the page's header button handler; ClearForm passes false too,
    // but clears that handler itself.
    if (AHeaderButtons)
        APage.OnHeaderButtonClickedEvent = nullptr;
}

void TQelFrmFormCommands::CreateHintPanel(TQelFrmModule &AModule, QWidget *APanel)
{
    // A direct child of the form's panel, not of the splitter, so ClearForm finds and removes it
    // in its own right.
    AModule.FPanelHint = new TQelHintPanel(APanel);
}

void TQelFrmFormCommands::BuildTreePageForm(TQelFrmModule &AModule, QWidget *APanel, bool AVertical)
{
    // "treepage" and "treeoverpage" share this code and differ only in this flag. Panel1 takes the
    // tree, Panel2 the page.
    auto *splitter = new TQelSplitter(APanel, AVertical);
    QelPlaceAligned(APanel, splitter, TQelAlign::Client);
    // "w" is the size of the tree's side, 300 when not given.
    splitter->SetPanel1Size(AModule.FindParamInteger(QStringLiteral("w"), 300));
    AModule.FQelSplitter = splitter;
    AModule.FRefreshDocks = true;

    TQelTree *tree = TQelTree::Place(splitter->Panel1());
    TQelFrmTreeNavigation::Bind(AModule, *tree);
    AModule.FTree = tree;
    AModule.FCompList.emplace_back(tree);

    // Shares Panel1 with the tree and starts hidden, so the tree is what shows at first.
    auto *check = new QPlainTextEdit(splitter->Panel1());
    check->setReadOnly(true);
    QelPlaceAligned(splitter->Panel1(), check, TQelAlign::Client);
    check->hide();
    AModule.FCheckMemo = check;

    TQelPage *page = TQelPage::Place(splitter->Panel2(), splitter->Panel2());
    CreateHintPanel(AModule, APanel);
    // Clears the events first and binds them after; the other way round could undo the binding.
    BindPageEvents(*page, true);
    TQelFrmPageEvents::Bind(AModule, *page);
    AModule.FPage = page;
    AModule.FCompList.emplace_back(page);
}

void TQelFrmFormCommands::BuildPageForm(TQelFrmModule &AModule, QWidget *APanel)
{
    auto *splitter = new TQelSingleSplitter(APanel);
    QelPlaceAligned(APanel, splitter, TQelAlign::Client);
    AModule.FQelSingleSplitter = splitter;
    AModule.FRefreshDocks = true;
    const QString rights = AModule.FindParamStringLower(QStringLiteral("r"), QStringLiteral("frm"));
    // Any right but none opens a page, unlike the console and live forms, which ask for the write
    // right. Without it the method leaves the splitter empty and FPage null.
    if (AModule.FInter->GetRightOfDef(rights) == qrNone) {
        AModule.FExecInter->ExecutionBreak();
        return;
    }
    TQelPage *page = TQelPage::Place(splitter->Panel1(), splitter->Panel1());
    CreateHintPanel(AModule, APanel);
    BindPageEvents(*page, false);
    TQelFrmPageEvents::Bind(AModule, *page);
    AModule.FPage = page;
    AModule.FCompList.emplace_back(page);
    AModule.FPageRefreshCommand = AModule.FindParamString(QStringLiteral("prc"), QString());
}

TQelConsoleMemo *TQelFrmFormCommands::CreateMemo(QWidget *APanel, bool AReadOnly)
{
    // The panel owns the memo, so the module's pointer to it is valid only until ClearForm takes
    // the panel's children away.
    auto *memo = new TQelConsoleMemo(APanel);
    memo->setObjectName(QStringLiteral("memotextstyle"));
    memo->setReadOnly(AReadOnly);
    QelPlaceAligned(APanel, memo, TQelAlign::Client);
    return memo;
}

void TQelFrmFormCommands::BuildConsoleForm(TQelFrmModule &AModule, QWidget *APanel)
{
    TQelInterpreter &root = *AModule.FInter;
    // Memo and field are set before the rights are checked, so that the refusal has a place to be
    // shown.
    TQelConsoleMemo *memo = CreateMemo(APanel, true);
    QelSetMargins(memo, QMarginsF(8, 8, 8, 8));
    AModule.FConsoleMemo = memo;
    root.SetIsConsole(true);
    const QString rights = AModule.FindParamStringLower(QStringLiteral("r"), QStringLiteral("frm"));
    // Anything below the write right breaks the executing interpreter; the form stays and says
    // why.
    if (root.GetRightOfDef(rights) != qrWrite) {
        AModule.FExecInter->ExecutionBreak();
        memo->AddLine(QStringLiteral("No execution right"));
    }
    // "ncd" set to yes skips the question, and && then keeps the box from being opened at all. An
    // answer other than yes breaks the root's run.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("ncd"), false) &&
        !TfrmQelDialog::DialogYesNow(QelTranslate(QStringLiteral("$T(confirmation)")),
                                     QelTranslate(QStringLiteral("$T(console_confirmation)"))))
        root.ExecutionBreak();
}

void TQelFrmFormCommands::BuildLiveForm(TQelFrmModule &AModule, QWidget *APanel)
{
    TQelFrmModule *module = &AModule;
    auto *top = new TQelPanel(APanel);
    top->setObjectName(QStringLiteral("pushpanel"));
    // The command memo starts with half of the panel: a design height of 600 gives it 300.
    QelSetDesignHeight(top, QelDesignHeight(APanel) / 2);
    // The top margin of 40 leaves a strip for the two buttons, which start at 8 and are 25 high,
    // so they end at 33.
    QelPlaceAligned(APanel, top, TQelAlign::Top, QMarginsF(8, 40, 8, 8));
    AModule.FPanelTop = top;
    AModule.FCommandMemo = CreateMemo(top, false);

    AModule.FSplitter = TQelSplitterBar::Place(APanel, true);

    auto *bottom = new TQelPanel(APanel);
    bottom->setObjectName(QStringLiteral("pushpanel"));
    QelPlaceAligned(APanel, bottom, TQelAlign::Client, QMarginsF(8, 8, 8, 8));
    AModule.FPanelBottom = bottom;
    TQelConsoleMemo *console = CreateMemo(bottom, true);
    AModule.FConsoleMemo = console;

    auto *execute = new QPushButton(QStringLiteral("Script execute"), APanel);
    execute->setGeometry(8, 8, 120, 25);
    execute->show();
    // The button is the connection's context, so the connection ends with it. The module is
    // captured as a plain pointer and must outlive the button's clicks.
    QObject::connect(execute, &QPushButton::clicked, execute,
                     [module] { RunCommandMemo(*module); });
    AModule.FCommandButton = execute;
    auto *clear = new QPushButton(QStringLiteral("clear output"), APanel);
    // Starts 10 to the right of the first button, which ends at 8 + 120 = 128.
    clear->setGeometry(138, 8, 120, 25);
    clear->show();
    // With the console as context, the connection is dropped when the console is deleted, and the
    // captured pointer is not used after that.
    QObject::connect(clear, &QPushButton::clicked, console, [console] { console->ClearLines(); });
    AModule.FClearButton = clear;

    const QString rights = AModule.FindParamStringLower(QStringLiteral("r"), QStringLiteral("frm"));
    // Checked after the whole form is built: without the write right it still shows, with a line
    // in its output.
    if (AModule.FInter->GetRightOfDef(rights) != qrWrite) {
        AModule.FExecInter->ExecutionBreak();
        console->AddLine(QStringLiteral("No execution right."));
        // More than a visual hint: XliveF9 asks for this state and runs nothing while the button
        // is disabled.
        execute->setEnabled(false);
    }
}

// ---- the live form -----------------------------------------------------------------

void TQelFrmFormCommands::RunCommandMemo(TQelFrmModule &AModule)
{
    // A click: an error ends the code and is reported.  The code may free
    // the form, this button with it ("#frm"): nothing here touches it after.
    TQelInterpreter &root = *AModule.FInter;
    // A click has no script line above it that could take the error, so it is caught here. The
    // word "#xlive_F9" calls XliveF9 directly, and there the error goes on to the caller.
    try {
        XliveF9(AModule);
    } catch (...) {
        root.ReportEventError(QelCurrentErrorMessage());
    }
}

void TQelFrmFormCommands::XliveF9(TQelFrmModule &AModule)
{
    // The code runs only where the execute button may be used: without the
    // write right the key does what the disabled button does.
    if (!AModule.FCommandMemo || !AModule.FCommandButton || !AModule.FCommandButton->isEnabled())
        return;
    // The text is copied into lines before anything runs, so the code may clear or free the memo
    // while it executes.
    const QStringList lines = AModule.FCommandMemo->toPlainText().split(u'\n');
    AModule.FInter->ExecuteCode(lines);
}

// ---- the console --------------------------------------------------------------------

void TQelFrmFormCommands::Cout(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelConsoleMemo *console = AModule.FConsoleMemo;
    if (!console)
        return;
    // Without "m" the limit is the largest int, which in practice means no limit.
    const int max = AModule.FindParamIntegerReplaced(QStringLiteral("m"), 2147483647);
    const int removed = AModule.FindParamIntegerReplaced(QStringLiteral("md"), 0);
    if (AModule.FindParamBooleanReplaced(QStringLiteral("clr"), false)) {
        console->ClearLines();
        // Switching the bar off and back to as-needed has its visibility worked out again for the
        // emptied memo.
        console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        console->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // "cn" wins over "c" when it is not empty, and it skips both the second pass for functions and
    // the trimming that "c" gets below.
    QString text = AModule.FindParamStringReplaced(QStringLiteral("cn"), QString());
    if (text.isEmpty()) {
        text = AModule.FindParamStringReplaced(QStringLiteral("c"),
                                               QStringLiteral("#cout, Parameter c nicht gesetzt"));
        text = TrimRight(AModule.FExecInter->ReplaceFunctions(text));
    }
    // Unless "wts" is set, time and type come before the text, three blanks apart: "14:03:07   I
    // done". The type "y" is taken without replacement, "I" when missing.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("wts"), false))
        text = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("   ") +
               AModule.FindParamString(QStringLiteral("y"), QStringLiteral("I")) +
               QStringLiteral("   ") + text;
    {
        // Between repaints lines are only appended: no scroll of the view per line.
        const TQelConsoleMemo::TBatch batch(*console);
        console->AddLine(text);
        console->Trim(max, removed);
    }
    // Handling messages for each line would slow a loop that writes many. With one line every 10
    // ms, about every 34th call gets through, since more than 333 ms must have passed; the first
    // call does so at once.
    const QDateTime now = QDateTime::currentDateTime();
    if (!AModule.FLastConsoleRefresh.isValid() ||
        AModule.FLastConsoleRefresh.msecsTo(now) > KConsoleRefreshMs) {
        TQelFrmModule::ProcessMessages();
        AModule.FLastConsoleRefresh = now;
        // The messages may have freed the form.
        if (AModule.FConsoleMemo)
            AModule.FConsoleMemo->verticalScrollBar()->setValue(
                AModule.FConsoleMemo->verticalScrollBar()->maximum());
    }
}

void TQelFrmFormCommands::Coutl(TQelFrmModule &AModule)
{
    if (!AModule.FConsoleMemo)
        return;
    // The line's own text is written with its functions replaced and its end trimmed. There is no
    // condition, time, type or line limit as in Cout, and no messages are handled.
    AModule.FConsoleMemo->AddLine(
        TrimRight(AModule.FExecInter->ReplaceFunctions(AModule.FExecInter->LineP())));
}

void TQelFrmFormCommands::Csave(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    if (!AModule.FConsoleMemo)
        return;
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    // A name that is missing or only blanks writes nothing and raises no error.
    if (fileName.trimmed().isEmpty())
        return;
    // As "#text_save" writes a text list without an encoding.
    QelWriteTextFile(QelLocalPath(fileName), AModule.FConsoleMemo->Lines(), QString(), true);
}

QString TQelFrmFormCommands::CoutText(TQelFrmModule &AModule)
{
    // A form without a console gives an empty text, the same as an empty console.
    return AModule.FConsoleMemo ? AModule.FConsoleMemo->LinesText() : QString();
}

void TQelFrmFormCommands::SrvOps(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    // The count travels as the text of a log entry of type "ops"; without "z" it is 1.
    AModule.FInter->DoLog(QStringLiteral("ops"), QString::number(AModule.FindParamIntegerReplaced(
                                                     QStringLiteral("z"), 1)));
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmFormCommands::RegisterWords(TQelFrmModule &AModule)
{
    // Static rows whose functions capture nothing, so one table serves each module that registers.
    // "#form" leads to the same method as "#frm".
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#frm", wkExact,
         "#frm [c=CAPTION] [y=treepage|treeoverpage|page|console|live] [w=SIZE] [r=RIGHTS] "
         "[prc=CMD] "
         "[ncd=Y|N] [flt=FILTER] [lhc=Y|N] [dbg=Y|N]",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::Frm(M); }},
        {"#form", wkExact, "#form (as #frm)",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::Frm(M); }},
        {"#cout", wkExact,
         "#cout cn=TEXT|c=TEXT [m=MAXLINES] [md=LINE] [clr=Y|N] [wts=Y|N] [y=TYPE] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::Cout(M); }},
        {"#coutl", wkExact, "#coutl TEXT",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::Coutl(M); }},
        {"#csave", wkExact, "#csave fn=FILE [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::Csave(M); }},
        {"#srv_ops", wkExact, "#srv_ops [z=COUNT] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::SrvOps(M); }},
        {"#xlive_F9", wkExact, "#xlive_F9",
         [](TQelFrmModule &M, int) { TQelFrmFormCommands::XliveF9(M); }},
    };
    AModule.RegisterWords(KRows);
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$COUT", qffNone, "$COUT()",
         [](TQelFrmModule &M, const QString &, const QStringList &) {
             return TQelFrmFormCommands::CoutText(M);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
