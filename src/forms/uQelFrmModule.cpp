// This file contains the "frm" module's life, its tables and the module
// operations other units call (see uQelFrmModule.h).
#include "uQelFrmModule.h"

#include "foQelDialog.h"
#include "uQelConsoleMemo.h"
#include "uQelButtonDock.h"
#include "uQelFrmDialogCommands.h"
#include "uQelFrmFormCommands.h"
#include "uQelFrmGridData.h"
#include "uQelFrmLoader.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelSplitter.h"
#include "uQelError.h"
#include "uQelTextRules.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

using T = TQelFrmModule;
using F = TQelFrmFormCommands;
using D = TQelFrmDialogCommands;

// The words of the built commands, in the order of the command table; the
// words of commands not built yet stay unknown procedures.
const TQelWordRow<T> KWords[] = {
    {"#frm", wkExact,
     "#frm [c=CAPTION] [y=treepage|treeoverpage|page|console|live] [w=SIZE] [r=RIGHTS] [prc=CMD] "
     "[ncd=Y|N] [flt=FILTER] [lhc=Y|N] [dbg=Y|N]",
     [](T &M, int) { F::Frm(M); }},
    {"#form", wkExact, "#form (as #frm)", [](T &M, int) { F::Frm(M); }},
    {"#cout", wkExact,
     "#cout cn=TEXT|c=TEXT [m=MAXLINES] [md=LINE] [clr=Y|N] [wts=Y|N] [y=TYPE] [cnd=CONDITION]",
     [](T &M, int) { F::Cout(M); }},
    {"#coutl", wkExact, "#coutl TEXT", [](T &M, int) { F::Coutl(M); }},
    {"#csave", wkExact, "#csave fn=FILE [cnd=CONDITION]", [](T &M, int) { F::Csave(M); }},
    {"#srv_ops", wkExact, "#srv_ops [z=COUNT] [cnd=CONDITION]", [](T &M, int) { F::SrvOps(M); }},
    {"#xlive_F9", wkExact, "#xlive_F9", [](T &M, int) { F::XliveF9(M); }},
    {"#msg", wkExact, "#msg c=TEXT [cnd=CONDITION]", [](T &M, int) { D::Msg(M); }},
    {"#message", wkExact, "#message (as #msg)", [](T &M, int) { D::Msg(M); }},
    {"#progress", wkExact, "#progress c=TEXT [cnd=CONDITION]", [](T &M, int) { D::Progress(M); }},
    {"#progress_dlg", wkExact,
     "#progress_dlg cmd=CMD [title=TITLE] [c=TEXT] [max=STEPS] [acmd=CMD] [cnd=CONDITION]",
     [](T &M, int) { D::ProgressDlg(M); }},
    {"#dlg", wkExact, "#dlg cmd=CMD [title=TITLE] [d=KEY] [ini=LIST] [n=TARGET] [cnd=CONDITION]",
     [](T &M, int) { D::Dlg(M); }},
    {"#dlg_close", wkExact, "#dlg_close [z=RESULT] [cnd=CONDITION]",
     [](T &M, int) { D::DlgClose(M); }},
    {"#grd_data", wkExact,
     "#grd_data [q=table|sql|add|merge|join|text] [db=CON] [t=TABLE] [k=KEY] [m=MAXROWS] "
     "[ior=Y|N] [gc=CACHEKEY] [ocd=Y|N] [mk=FIELD] [jk=FIELD] [n=LIST] [PARAM=VALUE]",
     [](T &M, int) { TQelFrmGridData::GrdData(M); }},
    {"#grddata", wkExact, "#grddata (as #grd_data)", [](T &M, int) { TQelFrmGridData::GrdData(M); }},
};

const TQelFunctionRow<T> KFunctions[] = {
    {"$COUT", qffNone, "$COUT()",
     [](T &M, const QString &, const QStringList &) { return F::CoutText(M); }},
    {"$DLG_YESNO", qffNone, "$DLG_YESNO(TITLE, TEXT)",
     [](T &M, const QString &, const QStringList &AParams) { return D::DlgYesNo(M, AParams); }},
};

} // namespace

TQelFrmModule::TQelFrmModule()
{
    RegisterWords(KWords);
    RegisterFunctions(KFunctions);
}

TQelFrmModule::~TQelFrmModule()
{
    // Nothing of a loader may reach the module once it is gone.
    StopLoaders(true);
    FPageFailed.clear();
    FTreeNodeList.clear();
    FreeNamedObjects(FXGridCols);
    FreeNamedObjects(FXXGridCols);
    ClearGridObjectList();
    FreeNamedObjects(FDefNodes);
    FreeNamedObjects(FEditList);
    FCompList.clear();
}

void TQelFrmModule::FreeNamedObjects(TQelNamedObjects &AList)
{
    TQelNamedObjects list = std::move(AList);
    AList.clear();
    for (auto &entry : list)
        delete entry.second.data();
}

TQelPage *TQelFrmModule::Page() const
{
    return FPage.data();
}
TQelTree *TQelFrmModule::Tree() const
{
    return FTree.data();
}
TQelSplitter *TQelFrmModule::QelSplitter() const
{
    return FQelSplitter.data();
}
TQelSingleSplitter *TQelFrmModule::QelSingleSplitter() const
{
    return FQelSingleSplitter.data();
}
TQelConsoleMemo *TQelFrmModule::ConsoleMemo() const
{
    return FConsoleMemo.data();
}
QPlainTextEdit *TQelFrmModule::CommandMemo() const
{
    return FCommandMemo.data();
}
QPushButton *TQelFrmModule::CommandButton() const
{
    return FCommandButton.data();
}
QPushButton *TQelFrmModule::ClearButton() const
{
    return FClearButton.data();
}
QWidget *TQelFrmModule::CheckMemo() const
{
    return FCheckMemo.data();
}
QWidget *TQelFrmModule::PanelHint() const
{
    return FPanelHint.data();
}

QObject *TQelFrmModule::GetFormObject(TQelFrmObject AFormObject)
{
    switch (AFormObject) {
    case foTree:
        return FTree.data();
    case foPage:
        return FPage.data();
    default:
        return nullptr;
    }
}

void TQelFrmModule::AddGridObjectList(QObject *AObject)
{
    if (AObject)
        FGridObjectList.emplace_back(AObject);
}

void TQelFrmModule::ClearGridObjectList()
{
    std::vector<std::unique_ptr<QObject>> list = std::move(FGridObjectList);
    FGridObjectList.clear();
}

void TQelFrmModule::RegisterModule(TQelInterpreter *AInter)
{
    TQelInterpreterCustomModule::RegisterModule(AInter);
    AInter->OnReturn2Tab = [this](TQelCustomInterpreter *ASender) { InterReturn2Tab(ASender); };
}

void TQelFrmModule::DoModuleEvent(TQelCustomInterpreter *AInter, TQelInterpreterEvent AEvent,
                                  const QString &)
{
    if (AInter != FInter)
        return;
    if (AEvent == ieBeforeExec) {
        FTreeSelectNode = TQelTreeNodeHandle();
        return;
    }
    if (AEvent != ieAfterExec)
        return;
    if (FRefreshDocks) {
        if (FQelSplitter)
            FQelSplitter->RefreshDocks();
        else if (FQelSingleSplitter)
            FQelSingleSplitter->RefreshDocks();
        FRefreshDocks = false;
    }
    TQelTreeNode *node = FTreeSelectNode.Get();
    FTreeSelectNode = TQelTreeNodeHandle();
    if (node && FTree && node->Tree() == FTree.data())
        FTree->SetSelected(node);
}

QObject *TQelFrmModule::GetFrmComponent(const QString &AType)
{
    const QString type = QelLower(AType);
    if (type == u"page")
        return FPage.data();
    if (type == u"tree")
        return FTree.data();
    return nullptr;
}

void TQelFrmModule::InterReturn2Tab(TQelCustomInterpreter *)
{
    if (!FGridRefreshAfterReturn)
        return;
    QString command;
    if (FTree) {
        if (const TQelTreeNode *selected = FTree->Selected())
            command = selected->GetSelectionCommand();
    } else if (FPage) {
        command = FPageRefreshCommand;
    }
    if (command.isEmpty())
        return;
    // An event of the main window: an error ends the command and is reported.
    try {
        TQelInterpreterLevel::ExecInNewLevel(command, FExecInter, FInter);
    } catch (...) {
        FInter->ReportEventError(QelCurrentErrorMessage());
    }
}

bool TQelFrmModule::CommandIs(const QString &AWord1, const QString &AWord2,
                              const QString &AWord3) const
{
    if (!FExecInter)
        return false;
    const QString &word = FExecInter->LineF();
    for (const QString *candidate : {&AWord1, &AWord2, &AWord3})
        if (!candidate->isEmpty() && *candidate == word)
            return true;
    return false;
}

TQelButtonDock *TQelFrmModule::FindParentDock(const QString &ADefault, const QString &ACaller)
{
    QString place;
    TQelButtonDock *dock = nullptr;
    if (FQelSplitter) {
        place = FindParamStringLower(QStringLiteral("p"), ADefault);
        if (place == u"f")
            dock = FQelSplitter->Dock1();
        else if (place == u"b")
            dock = FQelSplitter->Dock2();
    } else if (FQelSingleSplitter) {
        dock = FQelSingleSplitter->Dock1();
    }
    if (!dock)
        FInter->LogError(ACaller + QStringLiteral(", Parent not found: ") + place);
    return dock;
}

void TQelFrmModule::ClearPage()
{
    if (FPage)
        FPage->Clear();
}

void TQelFrmModule::AddLoader(IQelFrmLoader *ALoader)
{
    FThreadList.push_back(ALoader);
}

void TQelFrmModule::LoaderEnded(IQelFrmLoader *ALoader)
{
    FThreadList.erase(std::remove(FThreadList.begin(), FThreadList.end(), ALoader),
                      FThreadList.end());
}

void TQelFrmModule::StopLoaders(bool ADestroying)
{
    const std::vector<IQelFrmLoader *> loaders = FThreadList;
    for (IQelFrmLoader *loader : loaders)
        loader->RequestStop();
    for (IQelFrmLoader *loader : loaders)
        loader->WaitEnded();
    // The queued completions cannot arrive while this thread waits: run them.
    for (IQelFrmLoader *loader : loaders)
        if (std::find(FThreadList.begin(), FThreadList.end(), loader) != FThreadList.end())
            loader->RunCompletion(ADestroying);
    FThreadList.clear();
}
