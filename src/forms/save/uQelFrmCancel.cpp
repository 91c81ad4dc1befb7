// This file contains "#cancel" (see uQelFrmCancel.h).
#include "uQelFrmCancel.h"

#include "uQelFrmFilter.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageStatus.h"
#include "uQelFrmTreeNavigation.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"

// Throws away the page's edits and rebuilds it, through the tree or through the filter. With a
// tree but no selected node only the status is recomputed. FPage is tested after the rebuild.
void TQelFrmCancel::Cancel(TQelFrmModule &AModule)
{
    if (AModule.FTree) {
        if (AModule.FTree->Selected())
            CancelTreeNode(AModule);
    } else {
        TQelFrmFilter::RunFilter(AModule, true);
        if (AModule.FPage)
            AModule.FPage->Resize();
    }
    if (AModule.FPage)
        AModule.FPage->SetStatus();
}

void TQelFrmCancel::CancelTreeNode(TQelFrmModule &AModule)
{
    AModule.FTree->Selected()->DbCancel();
    AModule.FPageFailed.clear();
    TQelFrmPageStatus::ShowFailedChecks(AModule);
    // The selection is asked for again because DbCancel can remove the node, so a pointer taken
    // before it might no longer be valid.
    TQelTreeNode *selected = AModule.FTree->Selected();
    if (!selected) {
        AModule.ClearPage();
        return;
    }
    // The status handler disabled the tree while the page was changed.
    AModule.FTree->SetTreeEnabled(true);
    TQelFrmTreeNavigation::TreeSelect(AModule, *AModule.FTree);
}
