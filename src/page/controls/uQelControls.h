// This file contains the small controls of the program: the styled panel,
// the splitter bar, the vertical scroll box (base of the page), the list
// box, the button that carries a command, a right and its page statuses,
// the check box with a text value and the tree of the developer tools
// (TQelTreeView). The button dock, the edit, the combo
// box and the two splitter panels have their own files.
//
// Every control is owned by its Qt parent. Sizes are design units (see
// uQelAlignLayout.h); style names of the style file are the object names
// the .qss addresses ("pushpanel", "checkboxstyle", ...).
#pragma once

#include "uQelAlignLayout.h"
#include "uQelTypes.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <functional>

// A styled panel ("pushpanel") whose children are aligned (TQelAlignLayout).
class TQelPanel : public QWidget {
public:
    explicit TQelPanel(QWidget *AParent = nullptr);
    // A panel shown in AParent with the alignment AAlign, placed after every
    // control already aligned to that side.
    static TQelPanel *Place(QWidget *AParent, TQelAlign AAlign);
    // Raised after each resize (the divisions share their width by it).
    std::function<void()> OnResized;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
};

// Shows the icon ACodePoint of the icon font on AButton (the font's solid
// face, which holds every glyph the page uses); without the icon font the
// button shows AFallback instead.
void QelSetPageIconButton(QPushButton *AButton, char32_t ACodePoint, const QString &AFallback);

// A 5-unit handle between two aligned controls: dragging it changes the
// design width (left bars) or height (top bars) of the visible control
// aligned to the same side right before it.
class TQelSplitterBar : public QWidget {
public:
    TQelSplitterBar(QWidget *AParent, bool AHorz);
    // A bar shown in AParent, aligned top (AHorz) and 5 high or aligned left
    // and 5 wide, after every control already aligned to that side.
    static TQelSplitterBar *Place(QWidget *AParent, bool AHorz);
    bool IsHorz() const { return FHorz; }

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    QWidget *Previous() const; // not owned
    bool FHorz;
    bool FDragging = false;
    double FStartPos = 0;  // design units, in the parent
    double FStartSize = 0; // design size of Previous at the press
};

// A vertical scroll box: its content (Content) aligns its children from the
// top and is as high as they need, at least as high as the box.
class TQelVertScrollBox : public QScrollArea {
public:
    explicit TQelVertScrollBox(QWidget *AParent = nullptr);
    QWidget *Content() const { return FContent; } // owned by the box
    // The content's height in design units (the space its top children need).
    double ContentDesignHeight() const;
    // The visible height and the scroll position, design units.
    double ViewDesignHeight() const;
    double ScrollTop() const;
    void SetScrollTop(double ATop);
    // Sizes the content to the box's width and the height its children need.
    void RefreshContent();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
    // Called after the vertical scroll position changed.
    virtual void VertScrollChanged() {}

private:
    QWidget *FContent; // owned by the viewport
};

class TQelListBox : public QListWidget {
public:
    explicit TQelListBox(QWidget *AParent = nullptr) : QListWidget(AParent) {}
};

// A button with a command, the user's right on it and the page statuses in
// which it may be enabled; 30 high.
class TQelButton : public QPushButton {
public:
    explicit TQelButton(QWidget *AOwner);
    QString Command; // run by a click
    TQelRight Right = qrWrite;
    QString StatusEnabled; // status letters "b", "c", "e", "p"/"f"
    QString LineP;         // parameter text of the line that defined it
    // Mouse entering and leaving (the page's hint events).
    std::function<void(TQelButton *)> OnMouseEnter;
    std::function<void(TQelButton *)> OnMouseLeave;

    // Enabled only with the right qrWrite and the status's letter in
    // StatusEnabled (case-sensitive).
    void OpEnabled(TQelGridStatus AGridStatus);
    static bool StatusAllows(const QString &AStatusEnabled, TQelGridStatus AGridStatus);

protected:
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
};

// A check box ("checkboxstyle", 23 high) read and written as "Y"/"N".
class TQelCheckBox : public QCheckBox {
public:
    explicit TQelCheckBox(QWidget *AOwner);
    // "Y" when ticked, else "N".
    QString Value() const;
    // Ticks the box when the text is true by StrToBoolJN, else unticks it.
    void SetValue(const QString &AValue);
};

// --- The developer tools' tree ------------------------------------------------------

class TQelTreeViewItem;
class TQelTreeView;

// What a tree item of the tools shows (in practice a code item).  A tree item
// only refers to it; the creator of the object decides who frees it.  The
// object hears of each item that goes while it still refers to it.
class TQelTreeData {
public:
    virtual ~TQelTreeData() = default;
    // AItem is being freed.
    virtual void TreeItemGone(TQelTreeViewItem *AItem) { (void)AItem; }
};

// An item of a TQelTreeView: carries one data object (not owned) and reports
// its expanded state.  Its owner is the tree it was made for (or another
// tree widget, whose items report only their own events).
class TQelTreeViewItem : public QTreeWidgetItem {
public:
    static constexpr int CItemType = QTreeWidgetItem::UserType + 108;
    // A top-level item of AOwner (parent none) or a child of AParent, with
    // the caption.
    TQelTreeViewItem(QTreeWidget *AOwner, TQelTreeViewItem *AParent, const QString &ACaption);
    ~TQelTreeViewItem() override;

    TQelTreeData *QelData() const { return FQelData; }
    void SetQelData(TQelTreeData *AData) { FQelData = AData; }
    QTreeWidget *Owner() const { return FOwner; }

    // The child at AIndex; raises for an index outside the children or an
    // item of another class.
    TQelTreeViewItem *GetItemByIndex(int AIndex) const;

    // Sets the expanded state and reports it: now expanded and collapsed
    // before gives the expand pair (the item's own event, then the owner
    // tree's); every other case the collapse pair, so expanding an expanded
    // item again reports a collapse.
    void SetIsExpanded(bool AValue);

    std::function<void(TQelTreeViewItem *)> OnChangeExpanded;
    std::function<void(TQelTreeViewItem *)> OnChangeCollapsed;

private:
    friend class TQelTreeView;
    void ReportExpanded(bool AWasExpanded);
    // This item and every item below it tell their data objects they go.
    void ForgetData();
    QTreeWidget *FOwner;              // not owned
    TQelTreeData *FQelData = nullptr; // not owned
};

// The tree of the tools: typed access to items and selection, expand and
// collapse notifications (also for clicks).
class TQelTreeView : public QTreeWidget {
public:
    explicit TQelTreeView(QWidget *AParent = nullptr);

    // A tree in AParent, filling its client area less a margin of 8 on
    // every side.
    static TQelTreeView *Place(QWidget *AParent);

    // The selected item (none reads as nullptr); raises for an item of
    // another class.  Writing selects (nullptr clears the selection).
    TQelTreeViewItem *QelSelected() const;
    void SetQelSelected(TQelTreeViewItem *AItem);
    // The top-level item at AIndex; raises outside the list or for an item
    // of another class.
    TQelTreeViewItem *GetQelItem(int AIndex) const;

    std::function<void(TQelTreeView *, TQelTreeViewItem *)> OnItemExpand;
    std::function<void(TQelTreeView *, TQelTreeViewItem *)> OnItemCollapse;
    // The selection changed (the tools fill their panels from it).
    std::function<void(TQelTreeView *)> OnChange;

private:
    friend class TQelTreeViewItem;
    void Clicked(QTreeWidgetItem *AItem, bool AExpanded);
    bool FSettingExpanded = false; // SetIsExpanded reports itself
};

// The item cast with a class test: nullptr for nullptr; raises for an item
// of another class.
TQelTreeViewItem *QelTreeViewItemCast(QTreeWidgetItem *AItem);
