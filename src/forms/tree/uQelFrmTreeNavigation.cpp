// This file contains the tree navigation (see uQelFrmTreeNavigation.h).
#include "uQelFrmTreeNavigation.h"

#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmTreeNodes.h"
#include "uQelInterpreter.h"
#include "uQelTree.h"

#include <QScopeGuard>

namespace {

// The number of times AWord repeats AChar, 1 to 5; 0 otherwise.
int Repeats(const QString &AWord, QChar AChar)
{
    // "ppp" with "p" gives 3, while "pc" and a word of six give 0, which ChooseNode takes as "not
    // this kind of word".
    if (AWord.isEmpty() || AWord.size() > 5)
        return 0;
    for (const QChar c : AWord)
        if (c != AChar)
            return 0;
    return int(AWord.size());
}

} // namespace

// The conditions of one "#tree_sel" search, filled by ChooseNode and tested by SearchBelow on each
// node it visits.
struct TQelFrmTreeNavigation::TSearch {
    QString Field1, Value1, Field2, Value2;
    bool Both = false;     // both conditions, else either
    bool Children = false; // "sic": below the children too, depth first

    bool Matches(const TQelTreeNode &ANode) const
    {
        // A condition without field name is false. With "f" alone, an "either" search works by the
        // first condition, but a "both" search finds nothing.
        const bool one = !Field1.isEmpty() && ANode.IsValue(Field1, Value1);
        const bool two = !Field2.isEmpty() && ANode.IsValue(Field2, Value2);
        return Both ? one && two : one || two;
    }
};

// ---- the tree's events -------------------------------------------------------------

template <class TAction>
void TQelFrmTreeNavigation::FromTree(TQelFrmModule &AModule, TAction AAction)
{
    // Runs a tree event's action. Outside a command the event comes from Qt's event loop, which
    // exceptions must not pass through, so they are caught and reported below.
    if (AModule.FExecInter) {
        AAction(); // inside a command: its error ends that command
        return;
    }
    try {
        AAction();
    } catch (...) {
        AModule.FInter->ReportEventError(QelCurrentErrorMessage());
    }
}

void TQelFrmTreeNavigation::Bind(TQelFrmModule &AModule, TQelTree &ATree)
{
    // Both handlers keep a reference to the module, so it must live as long as the tree can raise
    // events.
    ATree.OnSelect = [&AModule](TQelTree *ASender, TQelTreeNode *) {
        FromTree(AModule, [&] { TreeSelect(AModule, *ASender); });
    };
    ATree.OnOpenClose = [&AModule](TQelTree *, TQelTreeNode *ANode) {
        FromTree(AModule, [&] { TreeOpenClose(AModule, *ANode); });
    };
}

void TQelFrmTreeNavigation::RunNodeCommand(TQelFrmModule &AModule, const QString &ACommand)
{
    // FExecInter is null when no command is running, as after a user's click; the module's own
    // interpreter is passed along as well.
    TQelInterpreterLevel::ExecInNewLevel(ACommand, AModule.FExecInter, AModule.FInter);
}

// Records the selection, runs the node's selection command or clears the page, and finally notes
// the node selected by then. Without a selection nothing happens, so the page stays as it is.
void TQelFrmTreeNavigation::TreeSelect(TQelFrmModule &AModule, TQelTree &ATree)
{
    TQelTreeNode *node = ATree.Selected();
    if (!node)
        return;
    AModule.FInter->DebugNodeIni(&node->Ini);
    // While TreeBackForward steps through the history, its own selection must not be recorded as a
    // new entry. The lock is tested later, so a selection made under the lock is still recorded.
    if (!AModule.FTreeNodeListInProcess)
        RecordSelection(AModule, *node);
    if (AModule.FTreeLock)
        return;
    // Becomes null if the command destroys the tree with its form; the command text is likewise a
    // copy that does not depend on the node.
    const QPointer<TQelTree> tree(&ATree);
    const QString command = node->GetSelectionCommand();
    if (!command.isEmpty())
        RunNodeCommand(AModule, command); // may free the node, even the form
    else
        AModule.ClearPage();
    // With the tree gone, neither it nor the module is touched any more.
    if (!tree)
        return;
    // Read again, since the command may have selected another node or removed this one.
    TQelTreeNode *selected = tree->Selected();
    AModule.FOldSelectedNode = TQelTreeNodeHandle(selected);
    if (selected && selected->GetTreeFocus() && tree->focusPolicy() != Qt::NoFocus &&
        tree->isVisible() && tree->isEnabled())
        tree->setFocus(Qt::OtherFocusReason);
}

void TQelFrmTreeNavigation::TreeOpenClose(TQelFrmModule &AModule, TQelTreeNode &ANode)
{
    // Only a childless node runs its command, so children once loaded are not loaded again; if the
    // command adds none, the next such event runs it again.
    if (AModule.FTreeLock || !ANode.HasOpenCommand || ANode.ChildCount() > 0)
        return;
    // True just while the open command runs; the guard resets it even when the command throws.
    AModule.FTreeEmptyOpen = true;
    const auto done = qScopeGuard([&AModule] { AModule.FTreeEmptyOpen = false; });
    // Set before the command, so it already points to this node while the children are loaded.
    AModule.FLastExpanded = TQelTreeNodeHandle(&ANode);
    RunNodeCommand(AModule, ANode.GetOpenCommand());
}

// ---- the history -------------------------------------------------------------------

void TQelFrmTreeNavigation::PruneHistory(TQelFrmModule &AModule)
{
    // Drops the entries of deleted nodes and moves the pointer to the last live entry at or before
    // its old place. With A, B, C and the pointer on B, deleting B leaves A, C with the pointer on
    // A; if nothing is left up to there, it becomes -1.
    std::vector<TQelTreeNodeHandle> &list = AModule.FTreeNodeList;
    std::vector<TQelTreeNodeHandle> live;
    live.reserve(list.size());
    qint32 pointer = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].Get())
            continue;
        live.push_back(list[i]);
        // Compares positions in the old list, so the module's pointer may be changed only after
        // the loop.
        if (qint32(i) <= AModule.FTreeNodeListPointer)
            pointer = qint32(live.size()) - 1;
    }
    list.swap(live);
    AModule.FTreeNodeListPointer = pointer;
}

void TQelFrmTreeNavigation::RecordSelection(TQelFrmModule &AModule, TQelTreeNode &ANode)
{
    PruneHistory(AModule);
    std::vector<TQelTreeNodeHandle> &list = AModule.FTreeNodeList;
    qint32 &pointer = AModule.FTreeNodeListPointer;
    // Also covers the empty history, where the pointer is -1 and the size 0: the node becomes
    // entry 0.
    if (pointer == qint32(list.size()) - 1) {
        list.emplace_back(&ANode);
        pointer = qint32(list.size()) - 1;
        return;
    }
    // In the middle of the history the next entry is replaced and those after it stay: A, B, C
    // with the pointer on A and D selected gives A, D, C with the pointer on D.
    ++pointer;
    list[size_t(pointer)] = TQelTreeNodeHandle(&ANode);
}

void TQelFrmTreeNavigation::TreeBackForward(TQelFrmModule &AModule, bool AForward)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelTree &tree = TQelFrmTreeNodes::RequireTree(AModule);
    if (!tree.TreeEnabled())
        return;
    // Keeps TreeSelect from recording this step; the guard clears the flag on the early return and
    // on an error too.
    AModule.FTreeNodeListInProcess = true;
    const auto done = qScopeGuard([&AModule] { AModule.FTreeNodeListInProcess = false; });
    // Needed before the bounds are tested, so that the target is a live node.
    PruneHistory(AModule);
    const std::vector<TQelTreeNodeHandle> &list = AModule.FTreeNodeList;
    const qint32 pointer = AModule.FTreeNodeListPointer;
    const qint32 target = AForward ? pointer + 1 : pointer - 1;
    // With three entries, forward ends at pointer 2 and back at pointer 0; the target is used as
    // an index only after this test.
    if (AForward ? pointer >= qint32(list.size()) - 1 : pointer <= 0)
        return;
    // Copied, because the selected node's command may empty or change the list, for example with
    // ClearTree.
    const TQelTreeNodeHandle node = list[size_t(target)];
    tree.SetSelected(node.Get());
    // The node's command may have changed the history meanwhile.
    if (target < qint32(list.size()) && list[size_t(target)].Get() == node.Get())
        AModule.FTreeNodeListPointer = target;
}

// ---- emptying ----------------------------------------------------------------------

void TQelFrmTreeNavigation::ClearTree(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelTree &tree = TQelFrmTreeNodes::RequireTree(AModule);
    // Keeps node commands from running while the nodes disappear.
    AModule.FTreeLock = true;
    const auto unlock = qScopeGuard([&AModule] { AModule.FTreeLock = false; });
    // The remembered nodes and the history are dropped before the nodes themselves are deleted.
    AModule.FOldSelectedNode = TQelTreeNodeHandle();
    AModule.FLastExpanded = TQelTreeNodeHandle();
    AModule.FTreeNodeList.clear();
    AModule.FTreeNodeListPointer = -1;
    tree.Root()->ClearChilds();
    tree.SilentTreeSelect(nullptr);
    tree.RefreshVisibleNodes();
    AModule.FBeforeSelected = TQelTreeNodeHandle();
    // Done here because TreeSelect leaves the page alone when there is no selection.
    AModule.ClearPage();
}

void TQelFrmTreeNavigation::ClearTreeNode(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelTree &tree = TQelFrmTreeNodes::RequireTree(AModule);
    TQelTreeNode *selected = tree.Selected();
    if (!selected)
        return;
    AModule.FTreeLock = true;
    const auto unlock = qScopeGuard([&AModule] { AModule.FTreeLock = false; });
    // Closing raises the tree's event, so the node is fetched again through the handle before its
    // children are removed.
    const TQelTreeNodeHandle handle(selected);
    selected->SetOpened(false); // the lock keeps its open command from running
    // The node itself stays, now childless, so opening it later runs its open command again.
    if (TQelTreeNode *node = handle.Get())
        node->ClearChilds();
}

// ---- "#tree_sel" -------------------------------------------------------------------

TQelTreeNode *TQelFrmTreeNavigation::SearchBelow(const TQelTreeNode &AStart, const TSearch &ASearch)
{
    // Tests a child before its children and those before the next sibling; the start node itself
    // is not tested. Under A (with A1) and B, "sic" gives the order A, A1, B, and without it A, B.
    // The first match wins.
    for (int i = 0; i < AStart.ChildCount(); ++i) {
        TQelTreeNode *child = AStart.Childs(i);
        if (ASearch.Matches(*child))
            return child;
        if (ASearch.Children)
            if (TQelTreeNode *found = SearchBelow(*child, ASearch))
                return found;
    }
    return nullptr;
}

void TQelFrmTreeNavigation::QueueReselection(TQelFrmModule &AModule)
{
    // The new line runs later from the timer, so the switches of the current line are evaluated
    // now and written out as plain values.
    QString command = QStringLiteral("#tree_sel   y=s   ");
    if (AModule.FindParamBooleanReplaced(QStringLiteral("op"), false))
        command += QStringLiteral("op=Y   ");
    if (AModule.FindParamBooleanReplaced(QStringLiteral("o"), false))
        command += QStringLiteral("o=Y   ");
    if (AModule.FindParamBooleanReplaced(QStringLiteral("wsc"), false))
        command += QStringLiteral("wsc=Y   ");
    AModule.FInter->CommandOnTimer(command);
}

// Returns the node SelectTreeNode has to select. The result is nullptr when there is no such node
// or the word is unknown, which leaves the selection alone, and also for "s" and "sas", which act
// here themselves.
TQelTreeNode *TQelFrmTreeNavigation::ChooseNode(TQelFrmModule &AModule, TQelTree &ATree,
                                                const QString &AWord, bool &AHandled)
{
    AHandled = false;
    TQelTreeNode *selected = ATree.Selected();
    // Going up past the last parent gives nullptr, so nothing is selected.
    if (const int up = Repeats(AWord, u'p')) {
        TQelTreeNode *node = selected;
        for (int i = 0; i < up && node; ++i)
            node = node->ParentNode();
        return node;
    }
    // Going down stops at a node without children instead: "ccc" above a single level ends at the
    // first child, and a childless selection is returned itself.
    if (const int down = Repeats(AWord, u'c')) {
        TQelTreeNode *node = selected;
        for (int i = 0; i < down && node && node->ChildCount() > 0; ++i)
            node = node->Childs(0);
        return node;
    }
    if (AWord == u"d" || AWord == u"down" || AWord == u"u" || AWord == u"up") {
        TQelTreeNode *parent = selected ? selected->ParentNode() : nullptr;
        if (!parent)
            return nullptr;
        // There is no wrapping: "u" on the first child gives -1 and "d" on the last of three gives
        // 3, both outside the range and so nullptr.
        const int index = selected->NodeIndex() + (AWord.startsWith(u'd') ? 1 : -1);
        return index >= 0 && index < parent->ChildCount() ? parent->Childs(index) : nullptr;
    }
    if (AWord == u"s") {
        AHandled = true;
        // Selects the current node again or, without one, the node a fill with "fi" has left.
        ATree.SetSelected(selected ? selected : AModule.FTreeSelectNode.Get());
        return nullptr;
    }
    if (AWord == u"sas") {
        AHandled = true;
        QueueReselection(AModule);
        return nullptr;
    }
    static const QStringList searches{"rf", "rfo", "rfa", "sf", "sfa", "sfo", "sfao", "sfoa"};
    if (!searches.contains(AWord))
        return nullptr;
    TSearch search;
    search.Field1 = AModule.FindParamStringReplaced(QStringLiteral("f"), QString());
    search.Value1 = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    search.Field2 = AModule.FindParamStringReplaced(QStringLiteral("f2"), QString());
    search.Value2 = AModule.FindParamStringReplaced(QStringLiteral("z2"), QString());
    search.Children = AModule.FindParamBooleanReplaced(QStringLiteral("sic"), false);
    // The words with an "a" need both conditions, the others are satisfied with one.
    search.Both = AWord == u"rfa" || AWord == u"sfa" || AWord == u"sfao" || AWord == u"sfoa";
    TQelTreeNode *start = ATree.Root();
    // "sf" words search below the selected node, or from the root when nothing is selected; "rf"
    // words use the root in either case.
    if (AWord.startsWith(u's') && selected) {
        const TQelTreeNodeHandle handle(selected);
        // True for "sfo", "sfao" and "sfoa". The command may also remove the node, in which case
        // the handle gives nullptr and the search is dropped.
        if (AWord.size() > 3 || AWord == u"sfo")
            selected->SetOpened(true); // its open command may load the children
        start = handle.Get();
    }
    return start ? SearchBelow(*start, search) : nullptr;
}

void TQelFrmTreeNavigation::SelectTreeNode(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelTree &tree = TQelFrmTreeNodes::RequireTree(AModule);
    // Selecting and opening nodes can run commands that destroy the form, so the guard is tested
    // before the tree is used again.
    const QPointer<TQelTree> guard(&tree);
    const QString word = AModule.FindParamStringLower(QStringLiteral("y"), QString());
    bool handled = false;
    if (TQelTreeNode *chosen = ChooseNode(AModule, tree, word, handled)) {
        if (AModule.FindParamBooleanReplaced(QStringLiteral("wsc"), false))
            tree.SilentTreeSelect(chosen);
        else
            tree.SetSelected(chosen);
    }
    if (!guard)
        return;
    // Applies to whatever is selected now, even if the word found no node.
    if (AModule.FindParamBooleanReplaced(QStringLiteral("o"), false))
        if (TQelTreeNode *selected = tree.Selected())
            selected->SetOpened(true);
    // Tested again because opening the node above may have run a command; the guard comes first so
    // that the module is not asked after the tree is gone.
    if (!guard || !AModule.FindParamBooleanReplaced(QStringLiteral("op"), false))
        return;
    std::vector<TQelTreeNodeHandle> ancestors;
    // Collects from the parent upwards and leaves out the root, which has no parent: for C below B
    // below A, B is opened first, then A.
    for (TQelTreeNode *node = tree.Selected() ? tree.Selected()->ParentNode() : nullptr;
         node && node->ParentNode(); node = node->ParentNode())
        ancestors.emplace_back(node);
    // An ancestor removed by an earlier opening gives nullptr and is passed over.
    for (const TQelTreeNodeHandle &ancestor : ancestors)
        if (TQelTreeNode *node = ancestor.Get())
            node->SetOpened(true);
}
