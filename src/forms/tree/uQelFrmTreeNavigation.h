// This file contains what happens when a node of the form's tree is
// selected or opened, the back/forward history of selected nodes and the
// commands that move the selection or empty the tree: "#tree_sel"
// ("#tree_select", "#treesel"), "#tree_back" ("#treeback"), "#tree_fwd"
// ("#treebackback"), "#tree_clear" ("#cleartree") and "#tree_clearnode"
// ("#treeclearnode").
//
// History: FTreeNodeList holds weak handles, oldest first, and
// FTreeNodeListPointer the current entry (-1 for none).  A selection is
// appended when the position is the last entry, otherwise it replaces the
// entry after the position:
//
//     select A, B, C      A B C   at 2
//     back, back          A B C   at 0  (A selected)
//     select D            A D C   at 1
//     forward             A D C   at 2  (C selected)
//
// Entries whose nodes were freed are dropped before the history is used;
// the position then moves to the nearest live entry before it.
//
// The layouts bind OnSelect and OnOpenClose to TreeSelectEvent and
// TreeOpenCloseEvent: raised inside a command ("#tree_sel", a fill's "ne",
// the pending selection of "si"/"fi") an error of the node's command ends
// that command; raised by the user it is reported and the tree goes on.
#pragma once

#include <QString>

class TQelFrmModule;
class TQelTree;
class TQelTreeNode;

class TQelFrmTreeNavigation {
public:
    static void Bind(TQelFrmModule &AModule, TQelTree &ATree);
    // The selection: debug node window, history, the selection command in a
    // new level (or the page cleared), the focus by "treefocus".
    static void TreeSelect(TQelFrmModule &AModule, TQelTree &ATree);
    // Runs the node's open command while it has none of its children.
    static void TreeOpenClose(TQelFrmModule &AModule, TQelTreeNode &ANode);

    static void SelectTreeNode(TQelFrmModule &AModule);
    static void TreeBackForward(TQelFrmModule &AModule, bool AForward);
    static void ClearTree(TQelFrmModule &AModule);
    static void ClearTreeNode(TQelFrmModule &AModule);

private:
    struct TSearch;
    // Drops the entries of freed nodes (see the file comment).
    static void PruneHistory(TQelFrmModule &AModule);
    static void RecordSelection(TQelFrmModule &AModule, TQelTreeNode &ANode);
    // Runs ACommand in a new level below the executing interpreter.
    static void RunNodeCommand(TQelFrmModule &AModule, const QString &ACommand);
    // Guards a handler raised by the tree (see the file comment).
    template <class TAction>
    static void FromTree(TQelFrmModule &AModule, TAction AAction);
    // The node "y" chooses; nullptr for none.  AHandled: "s" and "sas",
    // which choose no node and do their own step.
    static TQelTreeNode *ChooseNode(TQelFrmModule &AModule, TQelTree &ATree, const QString &AWord,
                                    bool &AHandled);
    static TQelTreeNode *SearchBelow(const TQelTreeNode &AStart, const TSearch &ASearch);
    static void QueueReselection(TQelFrmModule &AModule);
};
