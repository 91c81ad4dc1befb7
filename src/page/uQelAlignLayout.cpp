// This file contains the page engine's aligned layout (see uQelAlignLayout.h).
#include "uQelAlignLayout.h"

#include "uQelControls.h"
#include "uQelScale.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {

// Places child widgets along the edges of their parent, working in design units that are scaled to
// pixels at the end. Alignment, margins and design sizes are kept as dynamic properties, so any
// QWidget can take part without a special base class. The setters store a value and request a
// layout; setGeometry later reads the values and cuts each child's share from the free rectangle,
// in the order the children were added. QelActivateLayouts does this at once for a whole widget
// tree.
const char *const KAlign = "qelAlign";
const char *const KMargins = "qelAlignMargins";
const char *const KDesignW = "qelDesignW";
const char *const KDesignH = "qelDesignH";

int Device(double ADesign, double AFactor)
{
    return int(std::lround(ADesign * AFactor));
}

void RequestLayout(QWidget *AWidget)
{
    // Invalidating makes Qt post a layout request, so the children move later, in the event loop.
    // Without a parent layout the value just waits in the property.
    if (QWidget *p = AWidget->parentWidget())
        if (QLayout *l = p->layout())
            l->invalidate();
}

} // namespace

void QelSetAlign(QWidget *AWidget, TQelAlign AAlign, const QMarginsF &AMargins)
{
    // Stored first, because QelSetMargins requests the layout that reads it.
    AWidget->setProperty(KAlign, int(AAlign));
    QelSetMargins(AWidget, AMargins);
}

TQelAlign QelAlignOf(const QWidget *AWidget)
{
    return TQelAlign(AWidget->property(KAlign).toInt());
}

QMarginsF QelMarginsOf(const QWidget *AWidget)
{
    return AWidget->property(KMargins).value<QMarginsF>();
}

void QelSetMargins(QWidget *AWidget, const QMarginsF &AMargins)
{
    AWidget->setProperty(KMargins, QVariant::fromValue(AMargins));
    RequestLayout(AWidget);
}

double QelDesignWidth(const QWidget *AWidget)
{
    QVariant v = AWidget->property(KDesignW);
    // A stored size wins over the actual one, even if the layout gave the widget another. Without
    // one, 300 pixels at scale 1.5 give 200.
    return v.isValid() ? v.toDouble() : AWidget->width() / QelScaleOf(AWidget);
}

double QelDesignHeight(const QWidget *AWidget)
{
    QVariant v = AWidget->property(KDesignH);
    return v.isValid() ? v.toDouble() : AWidget->height() / QelScaleOf(AWidget);
}

void QelSetDesignWidth(QWidget *AWidget, double AWidth)
{
    QVariant v = AWidget->property(KDesignW);
    // An unchanged width requests no layout, so resize handlers such as TQelMapWidget::resizeEvent
    // can set it on every resize without causing another round.
    if (v.isValid() && v.toDouble() == AWidth)
        return;
    AWidget->setProperty(KDesignW, AWidth);
    // setGeometry skips widgets without alignment, so they are resized here directly.
    if (QelAlignOf(AWidget) == TQelAlign::None)
        AWidget->resize(Device(AWidth, QelScaleOf(AWidget)), AWidget->height());
    RequestLayout(AWidget);
}

void QelSetDesignHeight(QWidget *AWidget, double AHeight)
{
    QVariant v = AWidget->property(KDesignH);
    if (v.isValid() && v.toDouble() == AHeight)
        return;
    AWidget->setProperty(KDesignH, AHeight);
    // A height of 30 at scale 1.25 gives 37.5, rounded to 38 pixels.
    if (QelAlignOf(AWidget) == TQelAlign::None)
        AWidget->resize(AWidget->width(), Device(AHeight, QelScaleOf(AWidget)));
    RequestLayout(AWidget);
}

TQelAlignLayout::TQelAlignLayout(QWidget *AParent) : QLayout(AParent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // Keeps Qt from deriving size limits for the parent from this layout.
    setSizeConstraint(QLayout::SetNoConstraint);
}

TQelAlignLayout::~TQelAlignLayout()
{
    // A QLayout subclass must delete its own items; the widgets behind them belong to their Qt
    // parent.
    for (QLayoutItem *item : FItems)
        delete item;
}

void TQelAlignLayout::addItem(QLayoutItem *AItem)
{
    FItems.push_back(AItem);
}

int TQelAlignLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem *TQelAlignLayout::itemAt(int AIndex) const
{
    return AIndex >= 0 && AIndex < count() ? FItems[size_t(AIndex)] : nullptr;
}

QLayoutItem *TQelAlignLayout::takeAt(int AIndex)
{
    if (AIndex < 0 || AIndex >= count())
        return nullptr;
    // The caller owns the item from here on, and later items move down by one index.
    QLayoutItem *item = FItems[size_t(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    return item;
}

QSize TQelAlignLayout::sizeHint() const
{
    return QSize(0, 0);
}

QSize TQelAlignLayout::minimumSize() const
{
    return QSize(0, 0);
}

double TQelAlignLayout::ContentHeight() const
{
    double h = 0;
    for (QLayoutItem *item : FItems) {
        QWidget *w = item->widget();
        if (!w || w->isHidden() || QelAlignOf(w) != TQelAlign::Top)
            continue;
        QMarginsF m = QelMarginsOf(w);
        // Two children 30 high with margins of 2 above and 3 below need 2 * 35 = 70.
        h += m.top() + QelDesignHeight(w) + m.bottom();
    }
    return h;
}

void TQelAlignLayout::setGeometry(const QRect &ARect)
{
    QLayout::setGeometry(ARect);
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const double f = QelScaleOf(parent);
    // The free rectangle in design units.
    double left = ARect.x() / f, top = ARect.y() / f;
    // Computed from x plus width, because QRect::right() lies one pixel short of the true edge.
    double right = (ARect.x() + ARect.width()) / f, bottom = (ARect.y() + ARect.height()) / f;
    auto place = [&](QWidget *AWidget, const QRectF &ABox) {
        // Edges are rounded, not sizes, so neighbours meet exactly. At scale 1.5, two children 5
        // high span 0 to 8 and 8 to 15; rounding each height alone would give 8 + 8 = 16.
        const int x = Device(ABox.x(), f), y = Device(ABox.y(), f);
        // When the space is used up the size would turn negative, so it stops at 0.
        const int wd = std::max(0, Device(ABox.x() + ABox.width(), f) - x);
        const int ht = std::max(0, Device(ABox.y() + ABox.height(), f) - y);
        AWidget->setGeometry(x, y, wd, ht);
    };
    // The first pass places the edge children and the second the Client ones, so a Client gets
    // what is left even if it was added first.
    for (int pass = 0; pass < 2; ++pass) {
        for (QLayoutItem *item : FItems) {
            QWidget *w = item->widget();
            if (!w || w->isHidden())
                continue;
            const TQelAlign align = QelAlignOf(w);
            if (align == TQelAlign::None || (align == TQelAlign::Client) != (pass == 1))
                continue;
            const QMarginsF m = QelMarginsOf(w);
            if (align == TQelAlign::Top) {
                const double h = QelDesignHeight(w);
                place(w, QRectF(left + m.left(), top + m.top(),
                                 right - left - m.left() - m.right(), h));
                // Later children start below this one, while a Left child added earlier keeps the
                // full height beside it.
                top += m.top() + h + m.bottom();
            } else if (align == TQelAlign::Left || align == TQelAlign::Right) {
                const double wd = QelDesignWidth(w);
                // With free space from 0 to 400, width 100 and margins of 5, a Left child sits at
                // 5 and the space then starts at 110; a Right child sits at 295 and the space ends
                // at 290.
                const double x = align == TQelAlign::Left ? left + m.left() : right - m.right() - wd;
                place(w, QRectF(x, top + m.top(), wd, bottom - top - m.top() - m.bottom()));
                if (align == TQelAlign::Left)
                    left += m.left() + wd + m.right();
                else
                    right -= m.left() + wd + m.right();
            } else {
                // Nothing is taken from the free space here, so several Client children would
                // share the same rectangle.
                place(w, QRectF(left + m.left(), top + m.top(), right - left - m.left() - m.right(),
                                bottom - top - m.top() - m.bottom()));
            }
        }
    }
}

TQelAlignLayout *QelAlignLayout(QWidget *AParent)
{
    if (!AParent->layout())
        return new TQelAlignLayout(AParent);
    // Gives null when the parent already has a layout of another kind; QelPlaceAligned then only
    // parents and shows the child.
    return dynamic_cast<TQelAlignLayout *>(AParent->layout());
}

void QelPlaceAligned(QWidget *AParent, QWidget *AChild, TQelAlign AAlign,
                     const QMarginsF &AMargins)
{
    QelSetAlign(AChild, AAlign, AMargins);
    if (AChild->parentWidget() != AParent)
        AChild->setParent(AParent);
    if (TQelAlignLayout *l = QelAlignLayout(AParent))
        l->addWidget(AChild);
    // setParent hides a widget, so it has to be shown again after the move.
    AChild->setVisible(true);
}

void QelActivateLayouts(QWidget *AWidget)
{
    if (QLayout *l = AWidget->layout()) {
        l->invalidate();
        // Runs before the recursion, because the children's layouts depend on the sizes given
        // here.
        l->setGeometry(AWidget->contentsRect());
    }
    if (auto *box = dynamic_cast<TQelVertScrollBox *>(AWidget))
        box->RefreshContent();
    const auto children = AWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Child windows are placed on their own, and hidden widgets got no geometry above.
    for (QWidget *child : children)
        if (!child->isWindow() && !child->isHidden())
            QelActivateLayouts(child);
}
