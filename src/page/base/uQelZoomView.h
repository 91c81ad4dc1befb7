// This file contains TQelZoomView, the view of a picture on a desk without
// any widget: which part of the picture is drawn (SrcRect), where on the
// desk (DestRect, in desk units; it may reach beyond the desk), the stretch
// (picture pixels per desk unit), the two bars, and the mouse gestures that
// change them. The picture body shows it; the view store reads it.
//
//   | gesture                      | effect                                 |
//   |------------------------------|----------------------------------------|
//   | left down                    | the down point is kept                 |
//   | left up with Ctrl            | pan: each bar's value grows by the     |
//   |                              | picture distance from the up point to  |
//   |                              | the down point (the picture follows    |
//   |                              | the mouse)                             |
//   | left up, moved more than 20  | band zoom to the dragged rectangle     |
//   | both ways                    |                                        |
//   | left up otherwise            | nothing (a repaint)                    |
//   | double click                 | Zoom0                                  |
//   | wheel (the map)              | one ZoomInOut step per 120 units of    |
//   |                              | angle: towards the user 111, away 90   |
//   | an up without a down (the    | nothing                                |
//   | release after a double click)|                                        |
//
// Bars count in picture pixels (doubles: a band zoom and a stored view give
// fractions): minimum 0, maximum the picture's width or height, viewport the
// part in view, value its left or top edge, always within 0 and maximum
// minus viewport. A bar's value moving by d moves DestRect by -d / Stretch;
// the changes made by Zoom0, the band zoom and SetDestRect set the bars
// without moving anything.
//
// ZoomInOut(P) zooms about the desk centre by the factor P / (200 - P): 111
// shows the middle 80 % of the width in view, 90 widens it to 122 %, 125
// shows the middle 60 %, 80 widens to 150 %. A direction in which the new
// view holds the whole picture disables its bar.
//
// Zoom0, the band zoom and ZoomInOut do nothing without a picture or while
// the desk has no width or no height, nor when the new view would cover no
// picture pixel. Once a stored view is restored (SetDestRect),
// RectLoaded stays true: resizes then leave the view as it is.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

struct TQelPageParents;

// A rectangle of desk units kept as its four edges (a stored view comes
// back exactly as it was written).
struct TQelDeskRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    QRectF ToRectF() const { return QRectF(QPointF(Left, Top), QPointF(Right, Bottom)); }
};

// What the view store keeps of a view: DestRect, each bar's value and
// viewport, and the stretch.
struct TQelStoredView {
    TQelDeskRect DestRect;
    double HorzVal = 0;
    double HorzVP = 0;
    double VertVal = 0;
    double VertVP = 0;
    double Stretch = 0;
};

// The hand-over of a view when its picture or map goes: the sender's
// record, the view and the key it is stored under.
using TQelMapSaveRectEvent = std::function<void(
    const TQelPageParents &ASender, const TQelStoredView &AView, const QString &ADefinition)>;

struct TQelZoomBar {
    double Value = 0;
    double Viewport = 0;
    double Maximum = 0;
    bool Enabled = false;
    double Old = 0; // the value last taken into account
};

class TQelZoomView {
public:
    // Moves of more than this (desk units) both ways make a band zoom.
    static constexpr double BandMinimum = 20;

    const QRectF &SrcRect() const { return FSrcRect; }
    const TQelDeskRect &DestRect() const { return FDestRect; }
    double Stretch() const { return FStretch; }
    const TQelZoomBar &HorzBar() const { return FHorz; }
    const TQelZoomBar &VertBar() const { return FVert; }
    bool RectLoaded() const { return FRectLoaded; }
    double DeskWidth() const { return FDeskWidth; }
    double DeskHeight() const { return FDeskHeight; }
    bool HasPicture() const { return FSrcRect.width() > 0 && FSrcRect.height() > 0; }
    // The view as the view store keeps it.
    TQelStoredView Stored() const;

    // A new picture of AWidth x AHeight pixels (0 x 0: none): SrcRect and the
    // bars' maximum; the view stays.
    void SetPicture(int AWidth, int AHeight);
    void SetDesk(double AWidth, double AHeight);
    // The desk took a new size: Zoom0 unless a stored view was restored.
    void Resize(double AWidth, double AHeight);

    // The picture point of a desk point, rounded to the nearest pixel; a
    // coordinate beyond the 32-bit range raises EQelError.
    QPoint DeskToPicture(QPointF ADesk) const;

    // The whole picture, centred on the desk; both bars disabled.
    void Zoom0();
    // Zooms to the band between two desk points, widened or heightened about
    // its middle to the desk's proportions.
    void ZoomBand(QPointF ADown, QPointF AUp);
    // Zooms about the desk centre (see above); false when nothing changed.
    bool ZoomInOut(double APercent);
    // A wheel turn of AAngleDelta (Qt's eighths of a degree; negative:
    // towards the user): a ZoomInOut step for every whole 120 units, the
    // rest kept for the next turn. True when the view changed.
    bool Wheel(int AAngleDelta);
    // Moves the view so that the picture point under ADown comes under AUp.
    void Pan(QPointF ADown, QPointF AUp);
    // A bar moved to AValue (kept within its range).
    void SetBarValue(bool AHorizontal, double AValue);
    // Restores a stored view.
    void SetDestRect(double ALeft, double ATop, double ARight, double ABottom, double AHorzVal,
                     double AHorzVP, double AVertVal, double AVertVP, double AStretch);

    // The gestures; LeftUp answers whether the desk repaints.
    void LeftDown(QPointF APos);
    bool LeftUp(QPointF APos, bool ACtrl);
    void DoubleClick();

private:
    bool CanZoom() const;
    TQelZoomBar &Bar(bool AHorizontal) { return AHorizontal ? FHorz : FVert; }
    static void SetDetached(TQelZoomBar &ABar, double AViewport, double AValue);
    // The view of the picture span p0 .. p1 (picture pixels) centred on the
    // desk; false (nothing changed) when it covers no pixel.
    bool ShowSpan(QPoint AP0, QPoint AP1);

    QRectF FSrcRect;
    TQelDeskRect FDestRect;
    double FStretch = 0;
    TQelZoomBar FHorz;
    TQelZoomBar FVert;
    bool FRectLoaded = false;
    double FDeskWidth = 0;
    double FDeskHeight = 0;
    QPointF FMouseDown;
    bool FMouseDownValid = false;
    int FWheelRest = 0; // angle delta below a whole step
};
