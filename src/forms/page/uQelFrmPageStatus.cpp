// This file contains the page status and the page checks (see
// uQelFrmPageStatus.h).
#include "uQelFrmPageStatus.h"

#include "uQelEdit.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelTextRules.h"
#include "uQelTree.h"

#include <QPlainTextEdit>

// Brings the form's controls in line with a page's status, after letting the page's checks veto a
// change. AddPageCheck stores the checks unevaluated, CheckPage evaluates them on a change and
// collects the captions of the failed ones, and ShowFailedChecks puts these into the memo if the
// form has one. The verdict may turn gsChanged into gsCheckFailed, so it must be known before the
// status reaches the page, buttons, edits and tree.
void TQelFrmPageStatus::PageStatus(TQelFrmModule &AModule, QObject *APage, TQelGridStatus AStatus)
{
    // The root as executing interpreter while no line runs; put back on
    // every way out.
    struct TBorrowedExec {
        TQelFrmModule &Module;
        bool Borrowed;
        // Borrowed is true only if no interpreter was executing. In a call from within a running
        // line it stays false, and the destructor leaves that line's interpreter in place.
        explicit TBorrowedExec(TQelFrmModule &AModule)
            : Module(AModule), Borrowed(!AModule.FExecInter)
        {
            if (Borrowed)
                Module.FExecInter = Module.FInter;
        }
        ~TBorrowedExec()
        {
            if (Borrowed)
                Module.FExecInter = nullptr;
        }
        // A copy would carry the same Borrowed flag and reset FExecInter when it ended, while the
        // first object still relies on it.
        TBorrowedExec(const TBorrowedExec &) = delete;
        TBorrowedExec &operator=(const TBorrowedExec &) = delete;
    } borrowed(AModule);
    // Only a change triggers the checks. Failed warnings leave the status at gsChanged; one failed
    // check of type ctError is enough for gsCheckFailed.
    if (AStatus == gsChanged && !CheckPage(AModule))
        AStatus = gsCheckFailed;
    // The cast gives null for a null or for an object of another class; the status is then not
    // stored, but the controls below are still switched.
    if (auto *page = dynamic_cast<TQelPage *>(APage))
        page->GridStatus = AStatus;
    // Edits and trees are usable in gsBrowse only, so both gsChanged and gsCheckFailed disable
    // them; buttons decide for themselves from the status.
    const bool browse = AStatus == gsBrowse;
    for (const QPointer<QObject> &object : AModule.FCompList) {
        // Null once the control is gone, as the list holds weak pointers. Each cast then fails and
        // the entry is skipped.
        QObject *control = object.data();
        if (auto *button = dynamic_cast<TQelButton *>(control))
            button->OpEnabled(AStatus);
        else if (auto *edit = dynamic_cast<TQelEdit *>(control))
            edit->setEnabled(browse);
        else if (auto *tree = dynamic_cast<TQelTree *>(control))
            tree->SetTreeEnabled(browse);
    }
    if (TQelPage *page = AModule.FPage.data())
        for (TQelButton *button : page->PageButtonList())
            button->OpEnabled(AStatus);
}

void TQelFrmPageStatus::AddPageCheck(TQelFrmModule &AModule)
{
    TQelPage &page = TQelFrmPageCommands::RequirePage(AModule);
    auto check = std::make_unique<TQelCheck>();
    const QString type = AModule.FindParamStringLower(QStringLiteral("y"), QStringLiteral("e"));
    // Only the first letter counts: "warn" gives ctWarning, and anything starting with neither "n"
    // nor "w" becomes an error check.
    check->CheckType = type.startsWith(u'n') ? ctNone : type.startsWith(u'w') ? ctWarning : ctError;
    // Condition, check and caption are stored as written, because CheckPage replaces their
    // functions on each run and so sees the current values. Without "cnd" the check applies every
    // time.
    check->Condition = AModule.FindParamString(QStringLiteral("cnd"), QStringLiteral("Y"));
    check->Check = AModule.FindParamString(QStringLiteral("chk"), QString());
    check->Caption = AModule.FindParamString(QStringLiteral("c"), QString());
    const QString name = AModule.FindParamStringLower(QStringLiteral("n"), QString());
    // Names are not compared, so two checks with the same name both stay and run in the order
    // defined.
    page.CheckList.emplace_back(name, std::move(check));
}

// Runs through all checks without stopping at the first error, so that the memo can list every
// failure. Returns false only if a check of type ctError failed.
bool TQelFrmPageStatus::CheckPage(TQelFrmModule &AModule)
{
    // During a pause the page counts as passed, and the earlier failure list and the memo stay as
    // they are.
    if (AModule.FPageCheckPause)
        return true;
    AModule.FPageFailed.clear();
    bool result = true;
    if (TQelPage *page = AModule.FPage.data()) {
        TQelCustomInterpreter &exec = AModule.FExecInter ? *AModule.FExecInter : *AModule.FInter;
        for (auto &entry : page->CheckList) {
            TQelCheck &check = *entry.second;
            check.Failed = false;
            if (!StrToBoolJN(exec.ReplaceFunctions(check.Condition)))
                continue;
            if (StrToBoolJN(exec.ReplaceFunctions(check.Check)))
                continue;
            check.Failed = true;
            // A ctNone check still records its failure in Failed, but adds no line and does not
            // affect the result.
            if (check.CheckType == ctNone)
                continue;
            // Each entry is a whole line with its own break. A failed warning "Name" and a failed
            // error "Date" give "- Name" and "- Date", and the result is false because of the
            // second.
            AModule.FPageFailed << QStringLiteral("- ") + exec.ReplaceFunctions(check.Caption) +
                                       u'\n';
            if (check.CheckType == ctError)
                result = false;
        }
    }
    // Called without failures too, since that is how the memo gets hidden again.
    if (AModule.FCheckMemo)
        ShowFailedChecks(AModule);
    return result;
}

void TQelFrmPageStatus::ShowFailedChecks(TQelFrmModule &AModule)
{
    QPlainTextEdit *memo = AModule.FCheckMemo.data();
    if (!memo)
        return;
    if (AModule.FPageFailed.isEmpty()) {
        memo->hide();
        return;
    }
    // Joined without a separator, as the entries bring their own line breaks.
    QString text = AModule.FPageFailed.join(QString());
    text.chop(1); // the last line's break
    memo->setPlainText(text);
    memo->show();
    memo->raise();
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmPageStatus::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#page_check", wkExact,
         "#page_check [y=e|w|n] [cnd=CONDITION] [chk=CHECK] [c=CAPTION] [n=NAME]",
         [](TQelFrmModule &M, int) { TQelFrmPageStatus::AddPageCheck(M); }},
        {"#grid_check", wkExact, "#grid_check (as #page_check)",
         [](TQelFrmModule &M, int) { TQelFrmPageStatus::AddPageCheck(M); }},
        {"#grd_check", wkExact, "#grd_check (as #page_check)",
         [](TQelFrmModule &M, int) { TQelFrmPageStatus::AddPageCheck(M); }},
    };
    AModule.RegisterWords(KRows);
}
