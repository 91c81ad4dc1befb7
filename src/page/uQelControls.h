// This file contains the small controls of the program: the styled panel,
// the splitter bar, the vertical scroll box (base of the page), the list
// box, the button that carries a command, a right and its page statuses,
// and the check box with a text value. The button dock, the edit, the combo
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
