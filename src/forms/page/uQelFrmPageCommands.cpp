// This file contains the page lines of the "frm" module (see
// uQelFrmPageCommands.h).
#include "uQelFrmPageCommands.h"

#include "uQelDataLayer.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelSplitter.h"
#include "uQelTextRules.h"
#include "uStringIniFile.h"

#include <QScrollBar>

// Builds a page top down from the definition lines: each adder reads the executing line's
// parameters through the module, appends one object below the module's cursor and moves the cursor
// to it, so a category can only follow a division. Missing objects end in DefinitionError, which
// does not return, so the code after such a test uses the object without testing again. PageReady
// closes a definition; its layout steps are shared with FinishPage, which the page fill also
// calls. The interpreter chosen here supplies the word shown in messages, while the logging itself
// goes through the root.
TQelCustomInterpreter &TQelFrmPageCommands::Exec(TQelFrmModule &AModule)
{
    return AModule.FExecInter ? *AModule.FExecInter : *AModule.FInter;
}

// The [[noreturn]] promise rests on LogError raising; RequirePage and AddCategory dereference
// their pointer right after this call. A "#page_cat" without a division gives "#page_cat: no
// primary division".
void TQelFrmPageCommands::DefinitionError(TQelFrmModule &AModule, const QString &AWhat)
{
    AModule.FInter->LogError(Exec(AModule).LineF() + QStringLiteral(": ") + AWhat);
}

void TQelFrmPageCommands::WarnWithoutDate(TQelFrmModule &AModule, const QString &AWhat, int ACount)
{
    // The arg calls bind to the literal before the "+" joins it to the command word, so a percent
    // sign in the word is left alone. With AWhat "rows" and 3 the text ends in "rows without a
    // date left out: 3".
    if (ACount > 0)
        AModule.FInter->DoLog(QStringLiteral("W"),
                              Exec(AModule).LineF() + QStringLiteral(": %1 without a date left "
                                                                     "out: %2")
                                                          .arg(AWhat)
                                                          .arg(ACount));
}

// The reference is good only while the form keeps its page. After anything that may run another
// command, such as ProcessMessages, fetch or test the page again instead of using an earlier
// reference.
TQelPage &TQelFrmPageCommands::RequirePage(TQelFrmModule &AModule)
{
    if (!AModule.FPage)
        DefinitionError(AModule, QStringLiteral("the form has no page"));
    return *AModule.FPage;
}

// ---- "#page" -------------------------------------------------------------------

void TQelFrmPageCommands::DefinePage(TQelFrmModule &AModule)
{
    // Fetched before anything is cleared, so a form without a page raises here and leaves the
    // module's state as it was.
    TQelPage &page = RequirePage(AModule);
    AModule.ClearGridObjectList(true);
    // AddPageCheck only appends, so the list has to start empty for each definition; otherwise the
    // checks of the former page would be run against the new one.
    page.CheckList.clear();
    // Frees the divisions with everything in them and the page's buttons;
    // the cursor pointed into them and is forgotten with them.
    AModule.ClearPage();
    page.SetScrollTop(0);
    page.horizontalScrollBar()->setValue(0);
    // Also the answer of "$PAGE" when it is asked for nothing more specific.
    AModule.FPageName = AModule.FindParamString(QStringLiteral("n"), QString());
    AModule.FGridRefreshAfterSave = AModule.FindParamBooleanReplaced(QStringLiteral("ras"), false);
    AModule.FGridRefreshAfterReturn =
        AModule.FindParamBooleanReplaced(QStringLiteral("rar"), false);
    // Both commands are read in their replaced form while "#page" runs, so a function in them
    // takes its value from the time of the definition, not of the save.
    AModule.FPageBeforeSaveCommand =
        AModule.FindParamStringReplaced(QStringLiteral("bsc"), QString());
    AModule.FPageAfterSaveCommand =
        AModule.FindParamStringReplaced(QStringLiteral("asc"), QString());
    // Compared in lower case, so "DashHor" selects pkDashHor. A missing or unknown "y" falls
    // through to pkPage without an error.
    const QString kind = AModule.FindParamStringLower(QStringLiteral("y"), QString());
    if (kind == u"dashhor")
        page.PageKind = pkDashHor;
    else if (kind == u"dashvert")
        page.PageKind = pkDashVert;
    else
        page.PageKind = pkPage;
    const QString tabCaption = AModule.FindParamStringReplaced(QStringLiteral("tac"), QString());
    // An empty or missing "tac" sends no request, so a definition without it leaves the caption
    // untouched.
    if (!tabCaption.isEmpty())
        AModule.FInter->NeedInfo(QStringLiteral("settabcaption"), tabCaption);
}

// ---- divisions and categories ------------------------------------------------------

void TQelFrmPageCommands::AddPrimaryDiv(TQelFrmModule &AModule)
{
    TQelPage &page = RequirePage(AModule);
    TQelPagePrimaryDiv *division = page.PrimaryDivs()->Add();
    // AddCategory appends to this division until the next "#page_prim" or until ClearPage drops
    // the cursor.
    AModule.FLastPrim = division;
    // The defaults differ from those of a category: a division sizes itself unless told otherwise,
    // whereas a category has AutoSize off and a size of 120.
    division->AutoSize = AModule.FindParamBooleanReplaced(QStringLiteral("as"), true);
    division->SetSize(AModule.FindParamSingleReplaced(QStringLiteral("sz"), -1));
    division->LineP = Exec(AModule).LineP();
}

namespace {

// The open state of a category with a settings key: open unless "C" is
// stored (a missing key, or no settings file, counts as open).
bool StoredOpenState(const QString &AKey)
{
    const TStringIniFile *ini = QelUserIni();
    if (!ini)
        return true;
    // The comparison is with "O" exactly, so any other stored text, a lower-case "o" included,
    // yields closed. The default "O" covers the missing key.
    return ini->ReadString(TQelFrmPageCommands::COpenCloseSection, AKey, QStringLiteral("O")) ==
           u"O";
}

} // namespace

// Needs both the page and a division defined since the last clear. The page is tested first, so a
// form without one reports that and not the missing division.
void TQelFrmPageCommands::AddCategory(TQelFrmModule &AModule)
{
    RequirePage(AModule);
    // ClearPage forgets the cursor, which makes this test reliable: a null here means that no
    // "#page_prim" has run since, and a stale pointer into freed divisions cannot pass.
    if (!AModule.FLastPrim)
        DefinitionError(AModule, QStringLiteral("no primary division"));
    TQelPageCategory *category = AModule.FLastPrim->Categories()->Add();
    AModule.FLastCat = category;
    category->AutoSize = AModule.FindParamBooleanReplaced(QStringLiteral("as"), false);
    category->SetSize(AModule.FindParamSingleReplaced(QStringLiteral("sz"), 120));
    category->SetCaption(AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
    // Assigned before SetOpened, because the open/close event that follows needs the key to write
    // the state back.
    category->OpenCloseIni = AModule.FindParamStringReplaced(QStringLiteral("oci"), QString());
    // With a key, "o" is not read at all: "oci=adr o=N" opens the category when "O" or nothing is
    // stored under adr. Only without a key does "o" decide, with open as default.
    const bool opened = category->OpenCloseIni.isEmpty()
                            ? AModule.FindParamBooleanReplaced(QStringLiteral("o"), true)
                            : StoredOpenState(category->OpenCloseIni);
    // With a key the page's open/close event writes the state back at once.
    category->SetOpened(opened);
    category->LineP = Exec(AModule).LineP();
}

// ---- the end of a definition ---------------------------------------------------------

void TQelFrmPageCommands::PageReady(TQelFrmModule &AModule)
{
    RequirePage(AModule);
    // Without "rs" the definition ends with the full finish. With "rs=Y" the page is only laid out
    // again: no messages are processed here and the page's own Resize is not called.
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("rs"), false)) {
        FinishPage(AModule);
        return;
    }
    LayOutPage(RequirePage(AModule));
    // Only the tree layouts' splitter lays its page out anew.
    if (AModule.FQelSplitter)
        AModule.FQelSplitter->ResizePage();
}

// Lays out first, then lets pending messages run, then sizes whatever page the form has by that
// time. Callers must treat page pointers taken before this call as stale, since a command run by
// the messages may have replaced the page.
void TQelFrmPageCommands::FinishPage(TQelFrmModule &AModule)
{
    LayOutPage(RequirePage(AModule));
    TQelFrmModule::ProcessMessages();
    // The messages may have run a command that replaced the form.
    if (AModule.FPage)
        AModule.FPage->Resize();
}

// The part common to both ways of ending a definition. It processes no messages itself, so the
// page passed in is used throughout without a new test.
void TQelFrmPageCommands::LayOutPage(TQelPage &APage)
{
    APage.SetAutoSize();
    APage.RefreshOpenClose();
    APage.RecalcCells();
}

// RequirePage is evaluated as the argument, so without a page the error is raised before the
// export is called.
void TQelFrmPageCommands::PagePdf(TQelFrmModule &AModule)
{
    AModule.FInter->ExportPagePdf(&RequirePage(AModule));
}

// Works as PagePdf does, including the error for a form without a page.
void TQelFrmPageCommands::PageXls(TQelFrmModule &AModule)
{
    AModule.FInter->ExportPageXls(&RequirePage(AModule));
}

// ---- "$PAGE" ----------------------------------------------------------------------

QString TQelFrmPageCommands::PageFunction(TQelFrmModule &AModule, const QStringList &AParams)
{
    const QString what = AParams.isEmpty() ? QString() : QelLower(AParams.at(0));
    // An offset that is missing or no number counts as 0. The sum below is made in 64 bits, so a
    // large offset does not overflow the 32-bit cursor.
    const qint64 offset = AParams.size() > 1 ? StrToIntDef(AParams.at(1).trimmed(), 0) : 0;
    // Taken directly and not through RequirePage, which would raise; without a page, "link" and
    // "debuginfos" answer with an empty string.
    TQelPage *page = AModule.FPage.data();
    if (what == u"link")
        return page ? page->LinkValue() : QString();
    if (what == u"debuginfos")
        return page ? page->GetDebugInfos() : QString();
    if (what == u"changecol")
        return QString::number(AModule.FChangeCol + offset);
    // With FChangeRow at 4, "$PAGE(changerow, 1)" gives "5"; while no change is running, the plain
    // call gives "-1".
    if (what == u"changerow")
        return QString::number(AModule.FChangeRow + offset);
    // Reached without parameters and for every word not matched above, so a mistyped word yields
    // the page name and no error.
    return AModule.FPageName;
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmPageCommands::RegisterWords(TQelFrmModule &AModule)
{
    // One static table serves every module: the handlers capture nothing and get their module as a
    // parameter. Aliases share a handler, yet messages show the word that was used, as it comes
    // from the executing line.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#page", wkExact,
         "#page [n=NAME] [y=page|dashhor|dashvert] [ras=Y|N] [rar=Y|N] [bsc=CMD] [asc=CMD] "
         "[tac=CAPTION]",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::DefinePage(M); }},
        {"#grid", wkExact, "#grid (as #page)",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::DefinePage(M); }},
        {"#page_prim", wkExact, "#page_prim [as=Y|N] [sz=SIZE]",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::AddPrimaryDiv(M); }},
        {"#prim", wkExact, "#prim (as #page_prim)",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::AddPrimaryDiv(M); }},
        {"#page_cat", wkExact, "#page_cat [c=CAPTION] [as=Y|N] [sz=SIZE] [oci=KEY] [o=Y|N]",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::AddCategory(M); }},
        {"#cat", wkExact, "#cat (as #page_cat)",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::AddCategory(M); }},
        {"#page_ready", wkExact, "#page_ready [rs=Y|N]",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::PageReady(M); }},
        {"#page_pdf", wkExact, "#page_pdf",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::PagePdf(M); }},
        {"#page_xls", wkExact, "#page_xls",
         [](TQelFrmModule &M, int) { TQelFrmPageCommands::PageXls(M); }},
    };
    AModule.RegisterWords(KRows);
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$PAGE", qffNone, "$PAGE(link|debuginfos|changecol|changerow|NAME, [OFFSET])",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmPageCommands::PageFunction(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
