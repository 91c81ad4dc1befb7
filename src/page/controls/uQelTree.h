// This file contains the owner-drawn tree of the tree-page forms: TQelTree
// with its invisible root and its flat list of visible nodes, and
// TQelTreeNode, one node with the data of the row it stands for.
//
// A node keeps its data in its own ini:
//
//   | section      | keys                                               |
//   |--------------|----------------------------------------------------|
//   | "Data"       | the row's values by column name                    |
//   | "DB"         | the values as loaded (restored by DbCancel)        |
//   | "Additional" | "table", "k", "ins", "sel", "treefocus", "open",   |
//   |              | "c1", "c2", "ld1", "ls1", "ld2", "ls2", "path"     |
//
// Nodes are freed only through the tree (ClearChilds, Delete, DbCancel, the
// tree's end). An event handler may free nodes, even the one it was raised
// for; whatever is kept past an event is a TQelTreeNodeHandle, which reads
// nullptr once its node is gone.
//
// The tree paints and takes the mouse in design units (rows of 18), scaled
// by the panel's factor.
#pragma once

#include "uStringIniFile.h"

#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TQelTree;
class TQelTreeNode;

using TQelTreeNodeEvent = std::function<void(TQelTree *ASender, TQelTreeNode *ANode)>;
// Turns AKey into a caption through the lookup list (ASpecial false) or the
// special list (ASpecial true) named AName.
using TQelTreeViewItemLookupEvent =
    std::function<void(bool ASpecial, const QString &AName, const QString &AKey, QString &AResult)>;
// Replaces the $-functions in AText.
using TQelTreeViewFunctionEvent = std::function<void(QString &AText)>;

enum TQelTreeFindMode { fmSelf, fmNext, fmPrior, fmVisibleNext, fmVisiblePrior };

// A weak reference to a node: nullptr once the node is freed.
class TQelTreeNodeHandle {
public:
    TQelTreeNodeHandle() = default;
    explicit TQelTreeNodeHandle(const TQelTreeNode *ANode);
    TQelTreeNode *Get() const;

private:
    std::weak_ptr<TQelTreeNode *> FAlive;
};

class TQelTreeNode {
public:
    TQelTreeNode(TQelTree *ATree, TQelTreeNode *AParent);
    ~TQelTreeNode();
    TQelTreeNode(const TQelTreeNode &) = delete;
    TQelTreeNode &operator=(const TQelTreeNode &) = delete;

    // Appends a node with caption ACaption below AParent (the root when
    // nullptr); the visible list is not rebuilt.
    static TQelTreeNode *CreateInsertItem(TQelTree *AOwner, TQelTreeNode *AParent,
                                          const QString &ACaption);
    TQelTreeNode *AddNode();
    // Removes the node from its parent, which frees it: do not touch it after.
    void Delete();
    void ClearChilds();
    int ChildCount() const { return int(FChilds.size()); }
    // EQelError for an index outside the list.
    TQelTreeNode *Childs(int AIndex) const;
    int NodeIndex() const;

    QString GetCaption() const;
    QString GetSelectionCommand() const;
    QString GetOpenCommand() const;
    QString GetTableName() const;
    bool GetTreeFocus() const;
    // A key present with an empty value gives the empty value.
    QString GetNodeValue(const QString &ASection, const QString &AName,
                         const QString &ADefault) const;
    // Asks the parents up to the root for a key this node lacks.
    QString GetNodeOrParentValue(const QString &ASection, const QString &AName,
                                 const QString &ADefault) const;
    bool IsValue(const QString &AFieldName, const QString &AValue) const;
    // A new row ("ins") leaves the tree, selecting its parent first when it
    // is selected; a stored one gets its loaded values back.
    void DbCancel();

    bool Opened() const { return FOpened; }
    // Raises OnOpenClose every time and rebuilds the visible list.
    void SetOpened(bool AValue);

    QString Text;
    TStringIniFile Ini;
    bool HasOpenCommand = false;
    int VisibleIndex = 0;
    TQelTreeViewItemLookupEvent OnLookup;
    // The form builder binds this to the interpreter's restricted
    // replacement: captions come from row data, so a name holding
    // "$EXEC(...)" runs nothing, while "$T(...)" still translates.
    TQelTreeViewFunctionEvent OnFunction;

    TQelTree *Tree() const { return FTree; }
    TQelTreeNode *ParentNode() const { return FParent; }
    int Level() const { return FLevel; }

private:
    friend class TQelTreeNodeHandle;
    friend class TQelTree;
    QString LookedUpPart(const QString &APart, const QString &ALd, const QString &ALs) const;

    std::vector<std::unique_ptr<TQelTreeNode>> FChilds;
    bool FOpened = false;
    TQelTree *FTree;
    TQelTreeNode *FParent;
    int FLevel;
    mutable std::shared_ptr<TQelTreeNode *> FAlive; // made with the first handle
};

class TQelTree : public QWidget {
public:
    static constexpr int RowHeight = 18;

    explicit TQelTree(QWidget *AParent = nullptr);
    ~TQelTree() override;

    // A tree filling AParent with margins of 8.
    static TQelTree *Place(QWidget *AParent);

    TQelTreeNode *Root() const { return FRoot.get(); }
    int VisibleNodesCount() const { return int(FVisible.size()); }
    TQelTreeNode *VisibleNodes(int AIndex) const;
    void RefreshVisibleNodes();
    // Fills between these add nodes without painting; the last EndUpdate
    // rebuilds the visible list once.
    void BeginUpdate();
    void EndUpdate();

    TQelTreeNode *Selected() const { return FSelected.Get(); }
    void SetSelected(TQelTreeNode *AValue);
    void SilentTreeSelect(TQelTreeNode *ASelected);
    bool FindNode(TQelTreeNode *ARef, TQelTreeFindMode AFind, TQelTreeNode *&AResult) const;

    // The tree's own enabled state: when off it paints at half opacity,
    // ignores clicks on texts and raises no OnSelect, but still toggles
    // nodes, scrolls and keeps the focus.
    bool TreeEnabled() const { return FTreeEnabled; }
    void SetTreeEnabled(bool AValue);

    // The scroll state in rows: first drawn row, number of visible nodes
    // while the bar is shown, rows that fit.
    int ScrollValue() const { return FBar->value(); }
    int ScrollMaximum() const { return FBarMax; }
    int ScrollViewport() const { return FBarViewport; }
    bool ScrollBarShown() const { return FBarShown; }

    TQelTreeNodeEvent OnSelect;
    TQelTreeNodeEvent OnOpenClose;

    // The desk's events, in widget pixels.
    void PaintDesk(QWidget *ADesk);
    // Called after nodes were freed: the visible list is rebuilt.
    void NodesFreed();
    void DeskMouseDown(QPointF APos);

protected:
    bool event(QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    void PaintRow(QPainter &APainter, const TQelTreeNode *ANode, int ARow, double AWidth) const;
    void AppendVisible(const TQelTreeNode &ANode);
    void SetScrollValue(int AValue);
    void Repaint();
    double DesignHeight(const QWidget *AWidget) const;

    std::unique_ptr<TQelTreeNode> FRoot;
    std::vector<TQelTreeNode *> FVisible; // display order; not owned
    TQelTreeNodeHandle FSelected;
    QScrollBar *FBar; // child
    QWidget *FDesk;   // child
    int FBarMax = 0;
    int FBarViewport = 0;
    bool FBarShown = false;
    bool FTreeEnabled = true;
    int FUpdateCount = 0;
    bool FDestroying = false;
};
