// This file contains "#filter" (see uQelFrmFilter.h).
#include "uQelFrmFilter.h"

#include "uQelEdit.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"

#include <vector>

namespace {

// The first node below ATree's root, depth first and each node before its
// children, whose "Data" value of AKey equals AValue without regard to
// case; nil when none does.
TQelTreeNode *FindNodeByValue(const TQelTree &ATree, const QString &AKey, const QString &AValue)
{
    std::vector<TQelTreeNode *> pending;
    const auto pushChildren = [&pending](const TQelTreeNode &ANode) {
        for (int i = ANode.ChildCount() - 1; i >= 0; --i)
            pending.push_back(ANode.Childs(i));
    };
    pushChildren(*ATree.Root());
    while (!pending.empty()) {
        TQelTreeNode *node = pending.back();
        pending.pop_back();
        if (node->IsValue(AKey, AValue))
            return node;
        pushChildren(*node);
    }
    return nullptr;
}

} // namespace

void TQelFrmFilter::Filter(TQelFrmModule &AModule)
{
    RunFilter(AModule, true);
}

void TQelFrmFilter::RunFilter(TQelFrmModule &AModule, bool AReadParams)
{
    // An edit field's event runs no line: the root is the executing
    // interpreter until the routine ends, however it ends.
    struct TBorrowedRole {
        TQelFrmModule &Module;
        bool Borrowed;
        ~TBorrowedRole()
        {
            if (Borrowed)
                Module.FExecInter = nullptr;
        }
    } role{AModule, AModule.FExecInter == nullptr};
    if (role.Borrowed)
        AModule.FExecInter = AModule.FInter;

    const QString key =
        AReadParams ? AModule.FindParamStringReplaced(QStringLiteral("f"), QString()) : QString();
    QString remembered;
    if (!key.isEmpty() && AModule.FTree)
        if (const TQelTreeNode *selected = AModule.FTree->Selected())
            remembered = selected->GetNodeValue(QStringLiteral("Data"), key, QString());

    // A copy: the code may run "#frm", which sets the filter code anew.
    const QString code = AModule.FFilterStatement;
    TQelInterpreterLevel::ExecInNewLevel(code, AModule.FExecInter, AModule.FInter);

    // Page and tree may be others now.
    if (AModule.FPage)
        AModule.FPage->SetStatus();
    if (key.isEmpty() || remembered.isEmpty() || !AModule.FTree)
        return;
    TQelTreeNode *found = FindNodeByValue(*AModule.FTree, key, remembered);
    if (!found)
        return;
    const bool open = AReadParams && AModule.FindParamBooleanReplaced(QStringLiteral("o"), false);
    // The selection command may free nodes, this one too.
    const TQelTreeNodeHandle handle(found);
    AModule.FTree->SetSelected(found);
    if (TQelTreeNode *node = handle.Get(); node && open)
        node->SetOpened(true);
}

void TQelFrmFilter::BindEdit(TQelFrmModule &AModule, TQelEdit &AEdit)
{
    AEdit.OnFilter = [&AModule](TQelEdit *) { FilterFromEdit(AModule); };
}

void TQelFrmFilter::FilterFromEdit(TQelFrmModule &AModule) noexcept
{
    try {
        RunFilter(AModule, false);
    } catch (...) {
        AModule.FInter->ReportEventError(QelCurrentErrorMessage());
    }
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmFilter::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#filter", wkExact, "#filter [f=KEY] [o=Y|N]",
         [](TQelFrmModule &M, int) { TQelFrmFilter::Filter(M); }},
    };
    AModule.RegisterWords(KRows);
}
