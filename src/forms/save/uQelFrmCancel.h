// This file contains "#cancel": the page's changes are thrown away and the
// page is rebuilt.
//
//   with a tree and a selected node  the node undoes its edits (a node
//                                    never stored leaves the tree and its
//                                    parent is selected), the failed checks
//                                    are emptied and their memo hidden, the
//                                    tree is enabled again and the
//                                    selection runs anew (TreeSelect: the
//                                    history, the node's command in a new
//                                    level, the focus); without a selected
//                                    node left, the page is cleared
//   without a tree                   the routine of "#filter" runs (the
//                                    form's filter code in a new level,
//                                    the page status) and the page is laid
//                                    out anew
//
// The page status is recomputed last in both cases.  The segments' flags
// are left to the rebuild.
#pragma once

class TQelFrmModule;

class TQelFrmCancel {
public:
    static void Cancel(TQelFrmModule &AModule);

private:
    static void CancelTreeNode(TQelFrmModule &AModule);
};
