// This file contains TCodeItemData, one row of the command table as the
// developer tools hold it: its values, the stored values that "Revert"
// brings back, the write mode, the changed and conflicted flags, the change
// date of the optimistic check and the tree items that show it.
//
//   stored ('U') --edit--> changed --Save ok--> stored
//                                  --Save refused--> changed + conflicted ("!")
//   new ('I')    --edit--> changed --Save ok--> stored ('U')
//
// While the editor fills its panel from an item (TCodeItemLoading alive),
// writing the name, code or parent is ignored, so filling the controls
// never marks anything changed.
#pragma once

#include "uQelControls.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// While one lives, name, code and parent writes of every code item are
// ignored (the editor fills its controls).
class TCodeItemLoading {
public:
    TCodeItemLoading();
    ~TCodeItemLoading();
    TCodeItemLoading(const TCodeItemLoading &) = delete;
    TCodeItemLoading &operator=(const TCodeItemLoading &) = delete;
    static bool Active();

private:
    bool FWas;
};

// A code text as the command table keeps it: CR LF after every line.
QString QelCodeFromLines(const QString &AText);
// A stored code text as a memo shows it: lines separated by LF, the last
// line break dropped.
QString QelCodeToMemo(const QString &ACode);

class TCodeItemData : public TQelTreeData {
public:
    TCodeItemData() = default;
    // Its tree items stop referring to it.
    ~TCodeItemData() override;
    TCodeItemData(const TCodeItemData &) = delete;
    TCodeItemData &operator=(const TCodeItemData &) = delete;

    const QString &Name() const { return FName; }
    const QString &ID() const { return FID; }
    const QString &Parent() const { return FParent; }
    // The code; while the editor shows the edited item, read from its memo.
    QString Code() const;
    QChar Inserted() const { return FInserted; }
    bool Changed() const { return FChanged; }
    bool Conflicted() const { return FConflicted; }
    double ViewportY() const { return FViewportY; }
    const std::vector<TQelTreeViewItem *> &ItemList() const { return FItemList; }

    // Ignored while TCodeItemLoading lives; else stored, and the item is
    // changed (a new name also renews the captions).
    void SetName(const QString &AValue);
    void SetCode(const QString &AValue);
    void SetParent(const QString &AValue);
    // The memo showing this item was edited: the item is changed and its
    // code is read from ASource until DetachCode (ignored while loading).
    void CodeEdited(const std::function<QString()> &ASource);
    // The memo stops showing the item: its code is taken from the memo once.
    void DetachCode();
    bool CodeAttached() const { return bool(FCodeSource); }

    // A different value is stored and renews the captions.
    void SetChanged(bool AValue);
    // Stored; the captions are renewed always.
    void SetConflicted(bool AValue);
    void SetID(const QString &AValue) { FID = AValue; }
    void SetInserted(QChar AValue) { FInserted = AValue; }
    void SetViewportY(double AValue) { FViewportY = AValue; }

    // The values of a row as read: current and stored values, not changed.
    void Loaded(const QString &AId, const QString &AName, const QString &ACode,
                const QString &AParent, const QDateTime &ADateChg);

    void AddItem(TQelTreeViewItem *AItem);
    void RemoveItem(TQelTreeViewItem *AItem);
    void TreeItemGone(TQelTreeViewItem *AItem) override { RemoveItem(AItem); }

    // The caption of every tree item: Name, then "!" when conflicted and
    // changed, "*" when changed.
    QString Caption() const;
    void UpdateCaptions();

    // Writes the row with the optimistic check (the data module's
    // WriteCommand on "default"): true when one row was written (the
    // command cache gets the code, the stored values follow, 'U', not
    // changed); false: conflicted, the edits stay.  A database error
    // raises and leaves the item as it was.
    bool Save();
    // Code, and name and parent when their stored values are not empty,
    // back to the stored values; not changed; Conflicted stays.
    void Revert();
    // The row as the command table holds it now becomes the stored values
    // and the change date of the optimistic check; not conflicted any more.
    void StoredRowRead(const QString &AName, const QString &ACode, const QString &AParent,
                       const QDateTime &ADateChg);

    QDateTime FTimestamp;     // change date of the optimistic check
    QDateTime FTimestampDest; // the row's change date in a migration target
    QString FNameOld, FCodeOld, FParentOld;

private:
    QString FName, FCode, FParent, FID;
    QChar FInserted = u'U';
    bool FChanged = false;
    bool FConflicted = false;
    double FViewportY = 0;
    std::vector<TQelTreeViewItem *> FItemList; // not owned
    std::function<QString()> FCodeSource;      // the memo while it shows the edited item
};
