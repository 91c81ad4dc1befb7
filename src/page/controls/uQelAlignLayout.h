// This file contains the page engine's own layout: children aligned to the
// top, to the left or to the rest of their parent ("client"), in the order
// they were added, each with margins and a fixed width (left) or height
// (top) in design units. The device size is the design size times the
// parent's scale factor (QelScaleOf), so a panel keeps its design sizes
// while the scale changes.
//
//   +------------------------------------+
//   | top 1 (design height h1)           |
//   +------------------------------------+
//   | top 2                              |
//   +------+------+----------------------+
//   |left 1|left 2| client               |
//   |      |      |                      |
//   +------+------+----------------------+
//
// Items are placed in insertion order: a top item takes a band across the
// space still free, a left (right) item a column at its left (right) edge;
// client items come after all others and take what is left. A hidden
// child takes no space but keeps its place in the order: shown again, it is
// back where it was. Children with alignment "none" are left where they are.
//
// The layout never sets minimum sizes on its widget; ContentHeight gives the
// height the top items need (the scroll boxes size their content by it).
#pragma once

#include <QLayout>
#include <QMarginsF>
#include <QSizeF>
#include <vector>

class QWidget;

enum class TQelAlign { None, Top, Left, Right, Client };

// Alignment and margins (design units) of a child of an aligned parent.
void QelSetAlign(QWidget *AWidget, TQelAlign AAlign, const QMarginsF &AMargins = QMarginsF());
TQelAlign QelAlignOf(const QWidget *AWidget);
QMarginsF QelMarginsOf(const QWidget *AWidget);
void QelSetMargins(QWidget *AWidget, const QMarginsF &AMargins);

// The design width and height of a widget: what its aligned parent, a button
// dock or a caller set; without one its device size divided by the factor.
// Setting one asks the parent's layout to place its children again.
double QelDesignWidth(const QWidget *AWidget);
double QelDesignHeight(const QWidget *AWidget);
void QelSetDesignWidth(QWidget *AWidget, double AWidth);
void QelSetDesignHeight(QWidget *AWidget, double AHeight);
// The design width (Qt::Horizontal) or height (Qt::Vertical).
void QelSetDesignSize(QWidget *AWidget, Qt::Orientation AOrientation, double AValue);

class TQelAlignLayout : public QLayout {
public:
    explicit TQelAlignLayout(QWidget *AParent);
    ~TQelAlignLayout() override;

    void addItem(QLayoutItem *AItem) override;
    int count() const override;
    QLayoutItem *itemAt(int AIndex) const override;
    QLayoutItem *takeAt(int AIndex) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &ARect) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // Asks for a layout pass: the layouts asked for are placed together by
    // one posted event (parents first), or at once by QelActivateLayouts.
    // Qt's own request (one posted event per layout, each compared with
    // every event still posted) would make a page build quadratic.
    void invalidate() override;
    bool Requested() const { return FRequested; }

    // The design height the top items need (margins included), hidden
    // children left out.
    double ContentHeight() const;

private:
    std::vector<QLayoutItem *> FItems; // owned
    bool FRequested = false;           // a layout pass is asked for and not yet done
};

// The aligned layout of AParent, made when it has none yet; nullptr when
// AParent has a layout of another kind.
TQelAlignLayout *QelAlignLayout(QWidget *AParent);

// Places AChild in AParent with the alignment and margins, after every child
// already aligned there.
void QelPlaceAligned(QWidget *AParent, QWidget *AChild, TQelAlign AAlign,
                     const QMarginsF &AMargins = QMarginsF());

// Places AWidget's children now (a page scroll box's content first takes
// the height they need).
void QelRelayout(QWidget *AWidget);

// Lays out the tree below AWidget now, parents before children, without the
// event loop: every aligned layout is placed anew and every page scroll box
// sizes its content.
void QelActivateLayouts(QWidget *AWidget);
