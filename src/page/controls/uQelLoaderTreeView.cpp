// This file contains the loaders' view of a tree (see uQelLoaderTreeView.h).
#include "uQelLoaderTreeView.h"

#include <functional>

TQelLoaderTreeView::TQelLoaderTreeView(TQelTree &ATree, TQelTreeNode *ARoot)
    : FTree(ATree), FRoot(ARoot ? ARoot : ATree.Root())
{
}

std::vector<TQelLoaderHandle> TQelLoaderTreeView::NodesBelowRoot() const
{
    // Depth first, so a node's handle comes before those of its children. Numbers start at 1 and
    // go on across calls: a second call gives the same nodes new handles, and the earlier ones
    // stay in FNodes.
    std::vector<TQelLoaderHandle> nodes;
    const std::function<void(const TQelTreeNode &)> walk = [&](const TQelTreeNode &ANode) {
        for (int i = 0; i < ANode.ChildCount(); ++i) {
            const TQelTreeNode *child = ANode.Childs(i);
            const TQelLoaderHandle handle = ++FNext;
            FNodes.emplace(handle, TQelTreeNodeHandle(child));
            nodes.push_back(handle);
            walk(*child);
        }
    };
    // A root freed in the meantime gives an empty list.
    if (const TQelTreeNode *root = FRoot.Get())
        walk(*root);
    return nodes;
}

TQelTreeNode *TQelLoaderTreeView::Node(TQelLoaderHandle AHandle) const
{
    // An unknown handle and a freed node both give null, so the methods below treat them alike:
    // reads return an empty string, writes do nothing.
    const auto it = FNodes.find(AHandle);
    return it == FNodes.end() ? nullptr : it->second.Get();
}

bool TQelLoaderTreeView::NodeExists(TQelLoaderHandle ANode) const
{
    return Node(ANode) != nullptr;
}

QString TQelLoaderTreeView::NodeValue(TQelLoaderHandle ANode, const QString &ASection,
                                      const QString &AName) const
{
    const TQelTreeNode *node = Node(ANode);
    return node ? node->Ini.ReadString(ASection, AName, QString()) : QString();
}

void TQelLoaderTreeView::SetNodeValue(TQelLoaderHandle ANode, const QString &ASection,
                                      const QString &AName, const QString &AValue)
{
    if (TQelTreeNode *node = Node(ANode))
        node->Ini.WriteString(ASection, AName, AValue);
}

void TQelLoaderTreeView::RenewCaption(TQelLoaderHandle ANode)
{
    // The caption is computed from the values stored now, so SetNodeValue has to come first. Only
    // Text changes here; painting is asked for through Repaint.
    if (TQelTreeNode *node = Node(ANode))
        node->Text = node->GetCaption();
}

void TQelLoaderTreeView::Repaint()
{
    FTree.update();
}
