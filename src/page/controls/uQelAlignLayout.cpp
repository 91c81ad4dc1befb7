// This file contains the page engine's aligned layout (see uQelAlignLayout.h).
#include "uQelAlignLayout.h"

#include "uQelControls.h"
#include "uQelScale.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// What a widget's aligned parent needs to know of it, kept beside the
// widget (a dynamic property costs a search of the class's properties at
// every read, and a page build reads thousands).
struct TAlignInfo {
    TQelAlign Align = TQelAlign::None;
    QMarginsF Margins;
    double Width = -1; // design width, -1 for none
    double Height = -1;
};

// Function-local, so the table is built at first use and shared by the functions here. The keys
// are bare widget addresses, so an entry must leave the table when its widget dies; Info sees to
// that.
QHash<const QWidget *, TAlignInfo> &Infos()
{
    static QHash<const QWidget *, TAlignInfo> infos;
    return infos;
}

const TAlignInfo *FindInfo(const QWidget *AWidget)
{
    auto &infos = Infos();
    auto it = infos.constFind(AWidget);
    return it == infos.constEnd() ? nullptr : &it.value();
}

TAlignInfo &Info(QWidget *AWidget)
{
    auto &infos = Infos();
    auto it = infos.find(AWidget);
    if (it != infos.end())
        return it.value();
    // Connected once, when the entry is made. Without the removal a new widget at the same address
    // would inherit the dead one's alignment and sizes.
    QObject::connect(AWidget, &QObject::destroyed, [AWidget] { Infos().remove(AWidget); });
    return infos[AWidget];
}

// Rounds to the nearest pixel, halves away from zero: 35 design units at factor 1.25 are 43.75, so
// 44.
int Device(double ADesign, double AFactor)
{
    return int(std::lround(ADesign * AFactor));
}

void RequestLayout(QWidget *AWidget)
{
    if (QWidget *p = AWidget->parentWidget())
        if (QLayout *l = p->layout())
            l->invalidate();
}

} // namespace

void QelSetAlign(QWidget *AWidget, TQelAlign AAlign, const QMarginsF &AMargins)
{
    TAlignInfo &info = Info(AWidget);
    info.Align = AAlign;
    info.Margins = AMargins;
    RequestLayout(AWidget);
}

TQelAlign QelAlignOf(const QWidget *AWidget)
{
    const TAlignInfo *info = FindInfo(AWidget);
    return info ? info->Align : TQelAlign::None;
}

QMarginsF QelMarginsOf(const QWidget *AWidget)
{
    const TAlignInfo *info = FindInfo(AWidget);
    return info ? info->Margins : QMarginsF();
}

void QelSetMargins(QWidget *AWidget, const QMarginsF &AMargins)
{
    Info(AWidget).Margins = AMargins;
    RequestLayout(AWidget);
}

double QelDesignWidth(const QWidget *AWidget)
{
    const TAlignInfo *info = FindInfo(AWidget);
    return info && info->Width >= 0 ? info->Width : AWidget->width() / QelScaleOf(AWidget);
}

double QelDesignHeight(const QWidget *AWidget)
{
    const TAlignInfo *info = FindInfo(AWidget);
    return info && info->Height >= 0 ? info->Height : AWidget->height() / QelScaleOf(AWidget);
}

void QelSetDesignSize(QWidget *AWidget, Qt::Orientation AOrientation, double AValue)
{
    TAlignInfo &info = Info(AWidget);
    double &size = AOrientation == Qt::Horizontal ? info.Width : info.Height;
    if (size == AValue)
        return;
    // A negative value becomes 0, because below 0 the field means that no size was set.
    size = std::max(AValue, 0.0);
    // The layout skips children without alignment, so the size is applied here; a direction with
    // no design size keeps its device size.
    if (info.Align == TQelAlign::None) {
        const double f = QelScaleOf(AWidget);
        AWidget->resize(info.Width >= 0 ? Device(info.Width, f) : AWidget->width(),
                        info.Height >= 0 ? Device(info.Height, f) : AWidget->height());
    }
    RequestLayout(AWidget);
}

void QelSetDesignWidth(QWidget *AWidget, double AWidth)
{
    QelSetDesignSize(AWidget, Qt::Horizontal, AWidth);
}

void QelSetDesignHeight(QWidget *AWidget, double AHeight)
{
    QelSetDesignSize(AWidget, Qt::Vertical, AHeight);
}

TQelAlignLayout::TQelAlignLayout(QWidget *AParent) : QLayout(AParent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TQelAlignLayout::~TQelAlignLayout()
{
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

// Left, right and client items add nothing. Two top items of heights 35 and 20, each with margins
// of 4 above and below, give 43 + 28 = 71.
double TQelAlignLayout::ContentHeight() const
{
    double h = 0;
    for (QLayoutItem *item : FItems) {
        QWidget *w = item->widget();
        if (!w || w->isHidden() || QelAlignOf(w) != TQelAlign::Top)
            continue;
        QMarginsF m = QelMarginsOf(w);
        h += m.top() + QelDesignHeight(w) + m.bottom();
    }
    return h;
}

namespace {

// Places the layouts asked for, on one posted event.
class TQelRelayouter : public QObject {
public:
    // Only the first request posts an event; those that follow before it arrives join the list.
    // The widgets are held by QPointer, so one deleted in the meantime reads as null and is
    // skipped.
    void Request(QWidget *AWidget)
    {
        FPending.append(AWidget);
        if (!FPosted) {
            FPosted = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
    }
    // True when a layout at or below AWidget is still asked for.
    bool PendingBelow(const QWidget *AWidget) const
    {
        // A widget stays listed until the event comes, even when its layout has been placed
        // directly since, so Requested decides.
        for (const QPointer<QWidget> &w : FPending)
            if (w && (w == AWidget || AWidget->isAncestorOf(w)))
                if (auto *l = dynamic_cast<TQelAlignLayout *>(w->layout()); l && l->Requested())
                    return true;
        return false;
    }
    bool event(QEvent *AEvent) override
    {
        if (AEvent->type() != QEvent::User)
            return QObject::event(AEvent);
        // The flag and the list are reset before any placing, so a request made during it goes to
        // a fresh list and posts a new event.
        FPosted = false;
        QList<QPointer<QWidget>> pending;
        pending.swap(FPending);
        std::vector<std::pair<int, QWidget *>> byDepth;
        for (const QPointer<QWidget> &w : pending)
            if (w)
                byDepth.push_back({Depth(w), w});
        // Placing a parent resizes its children, which can place their layouts as well; with
        // parents first, those are no longer Requested and are not placed twice.
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto &A, const auto &B) { return A.first < B.first; });
        for (auto &[depth, w] : byDepth) {
            auto *l = dynamic_cast<TQelAlignLayout *>(w->layout());
            if (l && l->Requested())
                QelRelayout(w);
        }
        return true;
    }

private:
    static int Depth(const QWidget *AWidget)
    {
        int d = 0;
        for (const QWidget *w = AWidget; w; w = w->parentWidget())
            ++d;
        return d;
    }
    QList<QPointer<QWidget>> FPending;
    bool FPosted = false;
};

TQelRelayouter &Relayouter()
{
    static TQelRelayouter *relayouter = [] {
        auto *r = new TQelRelayouter;
        if (qApp)
            r->setParent(qApp);
        return r;
    }();
    return *relayouter;
}

} // namespace

void TQelAlignLayout::invalidate()
{
    if (FRequested)
        return;
    FRequested = true;
    if (QWidget *w = parentWidget())
        Relayouter().Request(w);
}

// Cuts bands and columns off a free rectangle in design units, which shrinks with each top, left
// or right item, so insertion order decides who gets what.
void TQelAlignLayout::setGeometry(const QRect &ARect)
{
    // Cleared before placing, so that a request raised by a child's resize counts as a new one.
    FRequested = false;
    QLayout::setGeometry(ARect);
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const double f = QelScaleOf(parent);
    // The free rectangle in design units.
    double left = ARect.x() / f, top = ARect.y() / f;
    double right = (ARect.x() + ARect.width()) / f, bottom = (ARect.y() + ARect.height()) / f;
    // Rounds both edges rather than the size, so neighbours meet without gap or overlap. Two top
    // items of height 10 at factor 1.25 have edges 0, 13 and 25 and heights 13 and 12; rounded
    // sizes would add up to 26. Negative sizes, when the space has run out, become 0.
    auto place = [&](QWidget *AWidget, const QRectF &ABox) {
        const int x = Device(ABox.x(), f), y = Device(ABox.y(), f);
        const int wd = std::max(0, Device(ABox.x() + ABox.width(), f) - x);
        const int ht = std::max(0, Device(ABox.y() + ABox.height(), f) - y);
        AWidget->setGeometry(x, y, wd, ht);
    };
    // Pass 0 places top, left and right items, pass 1 the client items, so that a client added
    // early still gets only the rest.
    for (int pass = 0; pass < 2; ++pass) {
        for (QLayoutItem *item : FItems) {
            QWidget *w = item->widget();
            if (!w || w->isHidden())
                continue;
            const TQelAlign side = QelAlignOf(w);
            if (side == TQelAlign::None || (side == TQelAlign::Client) != (pass == 1))
                continue;
            const QMarginsF m = QelMarginsOf(w);
            if (side == TQelAlign::Top) {
                const double h = QelDesignHeight(w);
                place(w, QRectF(left + m.left(), top + m.top(), right - left - m.left() - m.right(),
                                h));
                top += m.top() + h + m.bottom();
            } else if (side == TQelAlign::Left || side == TQelAlign::Right) {
                const double wd = QelDesignWidth(w);
                // With right at 200, a width of 50 and margins of 4, a right item starts at 146
                // and leaves 142 as the new right edge.
                const double x = side == TQelAlign::Left ? left + m.left() : right - m.right() - wd;
                place(w, QRectF(x, top + m.top(), wd, bottom - top - m.top() - m.bottom()));
                if (side == TQelAlign::Left)
                    left += m.left() + wd + m.right();
                else
                    right -= m.left() + wd + m.right();
            } else {
                // A client item does not shrink the free rectangle, so several visible ones share
                // the same area.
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
    return dynamic_cast<TQelAlignLayout *>(AParent->layout());
}

// Meant to run once for each child, since each call appends another item. If AParent has a layout
// of another kind, the child is still reparented and shown but gets no item.
void QelPlaceAligned(QWidget *AParent, QWidget *AChild, TQelAlign AAlign, const QMarginsF &AMargins)
{
    QelSetAlign(AChild, AAlign, AMargins);
    if (AChild->parentWidget() != AParent)
        AChild->setParent(AParent);
    // The item is added without QLayout::addWidget, which would post a
    // deferred show for every child of a shown parent; the child is shown
    // here at once.
    if (TQelAlignLayout *l = QelAlignLayout(AParent)) {
        l->addItem(new QWidgetItem(AChild));
        // QelSetAlign asked the parent the child had then, and addItem asks for nothing, so the
        // new parent's layout is asked here.
        l->invalidate();
    }
    AChild->setVisible(true);
}

void QelRelayout(QWidget *AWidget)
{
    // A scroll box's content first takes the height its children need.
    QWidget *viewport = AWidget->parentWidget();
    auto *box = viewport ? dynamic_cast<TQelVertScrollBox *>(viewport->parentWidget()) : nullptr;
    if (box && box->Content() == AWidget)
        box->RefreshContent();
    if (QLayout *l = AWidget->layout())
        l->setGeometry(AWidget->contentsRect());
}

namespace {

// Goes parents first, because a child's space is known only once its parent has placed it. Hidden
// children and separate windows are left out with everything below them.
void ActivatePass(QWidget *AWidget)
{
    if (auto *box = dynamic_cast<TQelVertScrollBox *>(AWidget))
        box->RefreshContent();
    QelRelayout(AWidget);
    const auto children = AWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (!child->isWindow() && !child->isHidden())
            ActivatePass(child);
}

} // namespace

void QelActivateLayouts(QWidget *AWidget)
{
    // A pass can change sizes again (a dock that wraps at its new width):
    // passes repeat while layouts below are asked for, a few at most.
    for (int pass = 0; pass < 4; ++pass) {
        // setGeometry clears each request on the way, so the posted event later finds those
        // layouts done. Requests still open after the fourth pass are left to that event.
        ActivatePass(AWidget);
        if (!Relayouter().PendingBelow(AWidget))
            break;
    }
}
