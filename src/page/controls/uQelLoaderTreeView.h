// This file contains TQelLoaderTreeView, the nodes below one node of the
// page engine's tree as the background loaders see them (IQelLoaderTree).
// A node's handle stands for a weak reference to it, so a node freed during
// a load is skipped.  User-interface thread only; the tree is not owned.
#pragma once

#include "uQelDataServices.h"
#include "uQelTree.h"

#include <unordered_map>

class TQelLoaderTreeView : public IQelLoaderTree {
public:
    // ARoot: the node whose descendants are filled (the tree's root when none).
    explicit TQelLoaderTreeView(TQelTree &ATree, TQelTreeNode *ARoot = nullptr);

    std::vector<TQelLoaderHandle> NodesBelowRoot() const override;
    bool NodeExists(TQelLoaderHandle ANode) const override;
    QString NodeValue(TQelLoaderHandle ANode, const QString &ASection,
                      const QString &AName) const override;
    void SetNodeValue(TQelLoaderHandle ANode, const QString &ASection, const QString &AName,
                      const QString &AValue) override;
    void RenewCaption(TQelLoaderHandle ANode) override;
    void Repaint() override;

private:
    TQelTreeNode *Node(TQelLoaderHandle AHandle) const;
    TQelTree &FTree;
    TQelTreeNodeHandle FRoot;
    mutable std::unordered_map<TQelLoaderHandle, TQelTreeNodeHandle> FNodes;
    mutable TQelLoaderHandle FNext = 0;
};
