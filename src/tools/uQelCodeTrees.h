// This file contains TQelCodeTrees, what the code editor holds of the
// command table: every row as a code item (FNameList, owning), the children
// of each parent id (FParentList), the user's favourites (FUserFav), the
// items made in the editor (owned here too) and the two trees that show
// them, the code tree and the favourites tree.
//
//   load:  rows -> FNameList (a name twice, case ignored: the load stops)
//               -> FParentList[parent id] -> tvCode from the parent id ""
//               (children in German order, case ignored; a row whose parent
//               names no row is held but never shown)
//          favourites (errors swallowed) -> tvFav: each favourite with its
//               subtree, in the sorted order of FUserFav
//
// No widget is shown here: the window (or the step runner) gives the trees
// and reacts to what these operations answer.
#pragma once

#include "uQelCodeItem.h"

#include <QDateTime>
#include <QVariant>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TQelTreeView;

// One row of the history grid or of the last-changes grid.
struct TQelCodeHistoryRow {
    QString DateChange, User, Parent, Name, Code;
};
struct TQelLastChangeRow {
    QString Name, LastChange, User;
};

class TQelCodeTrees {
public:
    TQelCodeTrees(TQelTreeView *ACodeTree, TQelTreeView *AFavTree);
    ~TQelCodeTrees();
    TQelCodeTrees(const TQelCodeTrees &) = delete;
    TQelCodeTrees &operator=(const TQelCodeTrees &) = delete;

    TQelTreeView *tvCode() const { return FCodeTree; }
    TQelTreeView *tvFav() const { return FFavTree; }
    bool CodeLoaded() const { return FCodeLoaded; }

    // The code item a tree item shows: true with it; false (AData none)
    // for no item or an item without data; raises for data of another class.
    static bool GetData(TQelTreeViewItem *AItem, TCodeItemData *&AData);
    // A change date as read: a date-time column, or a text in ISO or
    // regional form; invalid for NULL or an unreadable text.
    static QDateTime DateChgOf(const QVariant &AValue);

    // (Re)loads both trees; a duplicate name raises naming it (the rows
    // before stay held, no tree is built, CodeLoaded false).
    void LoadCode();
    // Rebuilds the favourites tree from FUserFav.
    void BuildFavTree();
    const QStringList &UserFav() const { return FUserFav; }
    bool IsFavourite(const QString &AName) const;
    // Adds or removes the favourite of the logged-in user (bound insert or
    // delete on sys_userfav), then rebuilds the favourites tree; nothing
    // without a name or a user id.  A database error raises and changes
    // nothing here.
    void SetFavourite(const QString &AName, bool AOn);

    // "Add root item": a new top-level item of the code tree, selected.
    TQelTreeViewItem *AddRoot();
    // "Add sub item" on ATree: the selected item expanded and a new child
    // of it, selected; nullptr without a selected code item.  A child made
    // on the favourites tree also shows under its parent in the code tree.
    TQelTreeViewItem *AddSub(TQelTreeView *ATree);
    // A new item (mode 'I', changed) with these values, shown in the code
    // tree under AParent (top level without one).
    TQelTreeViewItem *AddMade(TQelTreeViewItem *AParent, const QString &AId, const QString &AName,
                              const QString &ACode, const QString &AParentId);

    // Saves one item: false when the row was changed meanwhile (the item is
    // conflicted).  A name another item has (case ignored) raises before
    // writing; database errors raise; the item keeps its edits either way.
    bool SaveItem(TCodeItemData &AItem);
    // Takes back AItem's edits: a stored item ('U') shows its row as the
    // command table holds it now (the newer version behind a refused save
    // too), whose change date the next save checks; an item never stored,
    // or whose row is gone, returns to its values as loaded.
    void RevertItem(TCodeItemData &AItem);
    // Saves (or reverts) every changed item of the code tree, then of the
    // favourites tree.  ASaveFailures gets the refused names (CR LF after
    // each), AErrors the messages of the saves that raised.
    void SaveOrRevertAll(bool ASave, QString &ASaveFailures, QStringList &AErrors);

    // The code tree walked depth first for items named exactly AName (not
    // below a found one); each found one is selected in turn, so the last
    // found is the answer; nullptr when none.
    TQelTreeViewItem *FindCommand(const QString &AName) const;
    // Every code item held (loaded and made here).
    std::vector<TCodeItemData *> AllItems() const;
    // The loaded item of that name (case ignored); nullptr when none.
    TCodeItemData *FindByName(const QString &AName) const;

    // The stored versions of the item AId, in the order of the history
    // statement; none for an empty id.
    std::vector<TQelCodeHistoryRow> LoadHistory(const QString &AId) const;
    // The 1000 newest changes; raises when the database rejects the
    // statement.
    std::vector<TQelLastChangeRow> LoadLastChanges() const;
    // The statement of LoadLastChanges on the default connection.
    static QString LastChangesSql();

    // The text of the message of a refused save.
    static QString RefusedMessage(const QString &AName);
    static QString RefusedAllMessage(const QString &AFailures);

private:
    void ClearTrees();
    void BuildChildren(TQelTreeView *ATree, TQelTreeViewItem *AParent, const QString &AKey,
                       int ADepth);
    void LoadFavourites();
    TCodeItemData *NewItem(const QString &AName, const QString &AParent);
    TQelTreeViewItem *ShowItem(TQelTreeView *ATree, TQelTreeViewItem *AParent,
                               TCodeItemData *AData);

    TQelTreeView *FCodeTree; // not owned
    TQelTreeView *FFavTree;  // not owned
    // Lower-cased name -> the loaded item (owning).
    std::map<QString, std::unique_ptr<TCodeItemData>> FNameList;
    // Lower-cased parent id -> its children.
    std::map<QString, std::vector<TCodeItemData *>> FParentList;
    std::vector<std::unique_ptr<TCodeItemData>> FMadeHere; // items made in the editor
    QStringList FUserFav;                                  // sorted, case ignored, each name once
    bool FCodeLoaded = false;
};
