// This file contains the zoom view of a picture (see uQelZoomView.h).
#include "uQelZoomView.h"

#include "uQelError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// AValue within 0 and the bar's maximum minus its viewport.
double Clamped(const TQelZoomBar &ABar, double AValue)
{
    // A viewport larger than the maximum gives a range of 0, so the value can only be 0.
    const double top = std::max(0.0, ABar.Maximum - ABar.Viewport);
    if (!(AValue > 0))
        return 0;
    return std::min(AValue, top);
}

int PictureCoordinate(double AValue)
{
    const double rounded = std::round(AValue);
    // The negated test also catches NaN; converting that, or a value beyond 32 bits, to int would
    // be undefined.
    if (!(rounded >= std::numeric_limits<qint32>::min() &&
          rounded <= std::numeric_limits<qint32>::max()))
        throw EQelError(QStringLiteral("The picture position %1 is out of range").arg(AValue));
    return int(rounded);
}

} // namespace

TQelStoredView TQelZoomView::Stored() const
{
    TQelStoredView view;
    view.DestRect = FDestRect;
    view.HorzVal = FHorz.Value;
    view.HorzVP = FHorz.Viewport;
    view.VertVal = FVert.Value;
    view.VertVP = FVert.Viewport;
    view.Stretch = FStretch;
    return view;
}

void TQelZoomView::SetPicture(int AWidth, int AHeight)
{
    FSrcRect = QRectF(0, 0, std::max(AWidth, 0), std::max(AHeight, 0));
    // The maxima are set first because SetDetached clamps against them: a value of 2500 with
    // viewport 800 becomes 200 when the new width is 1000.
    FHorz.Maximum = FSrcRect.width();
    FVert.Maximum = FSrcRect.height();
    SetDetached(FHorz, FHorz.Viewport, FHorz.Value);
    SetDetached(FVert, FVert.Viewport, FVert.Value);
}

void TQelZoomView::SetDesk(double AWidth, double AHeight)
{
    FDeskWidth = AWidth;
    FDeskHeight = AHeight;
}

void TQelZoomView::Resize(double AWidth, double AHeight)
{
    SetDesk(AWidth, AHeight);
    if (!FRectLoaded)
        Zoom0();
}

QPoint TQelZoomView::DeskToPicture(QPointF ADesk) const
{
    // With Left -100 and a stretch of 2, desk x 50 gives picture x 300.
    return QPoint(PictureCoordinate((ADesk.x() - FDestRect.Left) * FStretch),
                  PictureCoordinate((ADesk.y() - FDestRect.Top) * FStretch));
}

bool TQelZoomView::CanZoom() const
{
    return HasPicture() && FDeskWidth > 0 && FDeskHeight > 0;
}

void TQelZoomView::SetDetached(TQelZoomBar &ABar, double AViewport, double AValue)
{
    ABar.Viewport = AViewport;
    ABar.Value = Clamped(ABar, AValue);
    // Old follows the value, so the next SetBarValue measures its move from here and FDestRect
    // does not jump.
    ABar.Old = ABar.Value;
}

void TQelZoomView::Zoom0()
{
    if (!CanZoom())
        return;
    const double bw = FSrcRect.width();
    const double bh = FSrcRect.height();
    // The larger ratio makes both directions fit: 4000 x 2000 on a desk of 800 x 600 gives max(5,
    // 3.33) = 5, drawn 800 x 400 with Top 100.
    FStretch = std::max(bw / FDeskWidth, bh / FDeskHeight);
    FDestRect.Left = FDeskWidth / 2 - bw / 2 / FStretch;
    FDestRect.Right = FDeskWidth / 2 + bw / 2 / FStretch;
    FDestRect.Top = FDeskHeight / 2 - bh / 2 / FStretch;
    FDestRect.Bottom = FDeskHeight / 2 + bh / 2 / FStretch;
    for (TQelZoomBar *bar : {&FHorz, &FVert}) {
        bar->Enabled = false;
        // A viewport equal to the maximum leaves no range, so the value becomes 0 and Pan cannot
        // shift the picture.
        SetDetached(*bar, bar->Maximum, bar->Value);
    }
}

void TQelZoomView::ZoomBand(QPointF ADown, QPointF AUp)
{
    if (!CanZoom())
        return;
    const double dw = FDeskWidth;
    const double dh = FDeskHeight;
    double x0 = std::min(ADown.x(), AUp.x());
    double x1 = std::max(ADown.x(), AUp.x());
    double y0 = std::min(ADown.y(), AUp.y());
    double y1 = std::max(ADown.y(), AUp.y());
    // At least 1, since a flat band would otherwise divide by zero.
    const double h = y1 - y0 > 1 ? y1 - y0 : 1;
    // The side that is too short for the desk's proportions is extended: on 800 x 600 a band of
    // 100 x 150 becomes 200 x 150, and one of 200 x 90 also becomes 200 x 150.
    if (dw / dh > (x1 - x0) / h) {
        const double middle = (x0 + x1) / 2;
        const double half = (y1 - y0) * dw / dh / 2;
        x0 = middle - half;
        x1 = middle + half;
    } else {
        const double middle = (y0 + y1) / 2;
        const double half = (x1 - x0) * dh / dw / 2;
        y0 = middle - half;
        y1 = middle + half;
    }
    ShowSpan(DeskToPicture(QPointF(x0, y0)), DeskToPicture(QPointF(x1, y1)));
}

bool TQelZoomView::ShowSpan(QPoint AP0, QPoint AP1)
{
    const double dw = FDeskWidth;
    const double dh = FDeskHeight;
    // Subtracted as double, because the difference of two int coordinates far apart could
    // overflow.
    const double sx = std::abs(double(AP0.x()) - double(AP1.x()));
    const double sy = std::abs(double(AP0.y()) - double(AP1.y()));
    const double stretch = std::max(sx / dw, sy / dh);
    // A span that covers no picture pixel has nothing to zoom to.
    if (!(stretch > 0) || !std::isfinite(stretch))
        return false;
    // From here on the view changes, and the middle of the span lands on the desk's centre. For x
    // 1000 to 3000 on a desk 800 wide with stretch 2.5, cx is 2000 and Left is 400 - 800 = -400.
    FStretch = stretch;
    const double cx = (double(AP0.x()) + double(AP1.x())) / 2;
    const double cy = (double(AP0.y()) + double(AP1.y())) / 2;
    FDestRect.Left = dw / 2 - cx / FStretch;
    FDestRect.Right = dw / 2 + (FSrcRect.width() - cx) / FStretch;
    FDestRect.Top = dh / 2 - cy / FStretch;
    FDestRect.Bottom = dh / 2 + (FSrcRect.height() - cy) / FStretch;
    // A direction in which the span holds the whole picture has nothing to
    // scroll: its bar shows the whole range, so panning cannot move it.
    const auto spanBar = [](TQelZoomBar &ABar, double AExtent, double AStart) {
        ABar.Enabled = AExtent < ABar.Maximum;
        if (ABar.Enabled)
            SetDetached(ABar, AExtent, AStart);
        else
            SetDetached(ABar, ABar.Maximum, 0);
    };
    spanBar(FHorz, sx, std::min(AP0.x(), AP1.x()));
    spanBar(FVert, sy, std::min(AP0.y(), AP1.y()));
    return true;
}

bool TQelZoomView::ZoomInOut(double APercent)
{
    if (!CanZoom() || !(APercent > 0))
        return false;
    const double w = FDeskWidth;
    const double h = FDeskHeight;
    // The two points lie symmetrically about the desk centre. On a width of 800, 125 gives 160 and
    // 640, and 80 gives -200 and 1000; at 200 they meet and ShowSpan answers false.
    const QPoint p0 = DeskToPicture(QPointF(w - w * 100 / APercent, h - h * 100 / APercent));
    const QPoint p1 = DeskToPicture(QPointF(w * 100 / APercent, h * 100 / APercent));
    return ShowSpan(p0, p1);
}

bool TQelZoomView::Wheel(int AAngleDelta)
{
    constexpr int step = 120;
    FWheelRest += AAngleDelta;
    bool changed = false;
    while (FWheelRest <= -step || FWheelRest >= step) {
        const bool towardsUser = FWheelRest < 0;
        // A step is used up even when ZoomInOut refuses it, so the loop ends: a rest of 300 makes
        // two steps and leaves 60.
        FWheelRest += towardsUser ? step : -step;
        if (ZoomInOut(towardsUser ? 111 : 90))
            changed = true;
    }
    return changed;
}

void TQelZoomView::Pan(QPointF ADown, QPointF AUp)
{
    // Both points are converted before a bar moves, since SetBarValue shifts the FDestRect that
    // DeskToPicture reads.
    const QPoint down = DeskToPicture(ADown);
    const QPoint up = DeskToPicture(AUp);
    SetBarValue(true, FHorz.Value + (double(down.x()) - double(up.x())));
    SetBarValue(false, FVert.Value + (double(down.y()) - double(up.y())));
}

void TQelZoomView::SetBarValue(bool AHorizontal, double AValue)
{
    TQelZoomBar &bar = Bar(AHorizontal);
    const double value = Clamped(bar, AValue);
    if (value == bar.Value)
        return;
    bar.Value = value;
    if (FStretch > 0) {
        // Both edges move by the same amount, so the drawn size stays: a value going from 300 to
        // 400 at stretch 2 shifts them by -50.
        const double delta = (value - bar.Old) / FStretch;
        if (AHorizontal) {
            FDestRect.Left -= delta;
            FDestRect.Right -= delta;
        } else {
            FDestRect.Top -= delta;
            FDestRect.Bottom -= delta;
        }
    }
    bar.Old = value;
}

void TQelZoomView::SetDestRect(double ALeft, double ATop, double ARight, double ABottom,
                               double AHorzVal, double AHorzVP, double AVertVal, double AVertVP,
                               double AStretch)
{
    // SetPicture must have run before: while Maximum is 0, SetDetached clamps the stored value to
    // 0.
    const auto restore = [](TQelZoomBar &ABar, double AValue, double AViewport) {
        SetDetached(ABar, AViewport, AValue);
        ABar.Enabled = AViewport < ABar.Maximum;
    };
    restore(FHorz, AHorzVal, AHorzVP);
    restore(FVert, AVertVal, AVertVP);
    FDestRect = TQelDeskRect{ALeft, ATop, ARight, ABottom};
    FStretch = AStretch;
    FRectLoaded = true;
}

void TQelZoomView::LeftDown(QPointF APos)
{
    FMouseDown = APos;
    FMouseDownValid = true;
}

bool TQelZoomView::LeftUp(QPointF APos, bool ACtrl)
{
    if (!FMouseDownValid)
        return false;
    // Cleared before the gesture runs, so that an EQelError from DeskToPicture leaves no down
    // point behind.
    FMouseDownValid = false;
    // Ctrl is tested first, so a pan has no minimum distance.
    if (ACtrl)
        Pan(FMouseDown, APos);
    else if (std::abs(APos.x() - FMouseDown.x()) > BandMinimum &&
             std::abs(APos.y() - FMouseDown.y()) > BandMinimum)
        ZoomBand(FMouseDown, APos);
    return true;
}

void TQelZoomView::DoubleClick()
{
    FMouseDownValid = false;
    Zoom0();
}
