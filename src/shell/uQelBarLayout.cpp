// This file contains the layout of the control bars (see uQelBarLayout.h).
#include "uQelBarLayout.h"

#include "uQelScale.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <algorithm>

QVector<TQelBarPlace> QelBarLayout(const QVector<TQelBarItem> &AItems, int AWidth, int ARightMargin,
                                   int AMinFlexGap)
{
    int needed = ARightMargin;
    int flexDesign = 0;
    int canGive = 0;
    for (const TQelBarItem &item : AItems) {
        needed += item.GapBefore + item.Width;
        if (item.FlexGap)
            flexDesign = item.GapBefore;
        canGive += std::max(0, item.Width - item.MinWidth);
    }
    int extra = AWidth - needed; // > 0: the flexible gap grows
    int flexGap = flexDesign + std::max(0, extra);
    int deficit = std::max(0, -extra);
    // The flexible gap shrinks first, then the controls that may shrink.
    int fromGap = std::min(deficit, std::max(0, flexDesign - AMinFlexGap));
    flexGap -= fromGap;
    deficit -= fromGap;
    double share = canGive > 0 ? std::min(1.0, double(deficit) / canGive) : 0.0;

    QVector<TQelBarPlace> places;
    int x = 0;
    int given = 0;
    int room = 0; // what the shrinkable controls can give so far
    for (const TQelBarItem &item : AItems) {
        x += item.FlexGap ? flexGap : item.GapBefore;
        int give = std::max(0, item.Width - item.MinWidth);
        room += give;
        // Rounded on the running sum, so the shares add up to the deficit.
        int total = int(room * share + 0.5);
        int width = item.Width - (total - given);
        given = total;
        places.append({x, width});
        x += width;
    }
    return places;
}

TQelBar::TQelBar(QWidget *AParent, int ARightMargin, int AMinFlexGap)
    : QWidget(AParent), FRightMargin(ARightMargin), FMinFlexGap(AMinFlexGap)
{
    setObjectName(QStringLiteral("Bar"));
}

void TQelBar::Add(QWidget *AControl, int AGapBefore, int AY, int AWidth, int AHeight, int AMinWidth,
                  bool AFlexGap)
{
    // The bar places it; the scale helper only scales its font.
    QelScaleKeepGeometry(AControl);
    FControls.append(
        {AControl, AGapBefore, AY, AWidth, AHeight, AMinWidth < 0 ? AWidth : AMinWidth, AFlexGap});
    // A hidden bar is arranged when shown: each arrangement measures every
    // control's text.
    if (isVisible())
        Arrange();
}

namespace {

bool HasText(const QWidget *AWidget)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(AWidget))
        return !b->text().isEmpty();
    if (const auto *l = qobject_cast<const QLabel *>(AWidget))
        return !l->text().isEmpty();
    return false;
}

} // namespace

void TQelBar::Arrange()
{
    const double s = QelScaleOf(this);
    QVector<TQelBarItem> items;
    for (const TControl &c : FControls) {
        int width = QelScaled(c.Width, s);
        int min = QelScaled(c.MinWidth, s);
        if (HasText(c.Widget))
            min = std::min(width, std::max(min, c.Widget->sizeHint().width()));
        items.append({width, min, QelScaled(c.Gap, s), c.FlexGap});
    }
    const QVector<TQelBarPlace> places =
        QelBarLayout(items, width(), QelScaled(FRightMargin, s), QelScaled(FMinFlexGap, s));
    for (int i = 0; i < FControls.size(); ++i) {
        const TControl &c = FControls[i];
        c.Widget->setGeometry(places[i].X, QelScaled(c.Y, s), places[i].Width,
                              QelScaled(c.Height, s));
    }
}

void TQelBar::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    Arrange();
}

bool TQelBar::event(QEvent *AEvent)
{
    bool result = QWidget::event(AEvent);
    // A new scale reaches the bar as a new font.
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange ||
        AEvent->type() == QEvent::Show)
        Arrange();
    return result;
}
