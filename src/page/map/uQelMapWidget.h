// This file contains TQelMapWidget, the map a user works in: the map body
// (TQelMap, its data and view) with the rows drawn by the map painter, the
// zoom steps, the mouse and the hint box.
//
//   | event                 | effect                                       |
//   |-----------------------|----------------------------------------------|
//   | MapRefresh            | the paint bitmap a copy of the background,   |
//   |                       | every display row drawn in list order; days  |
//   |                       | before a calendar's month are left out with  |
//   |                       | one "W" line per refresh                     |
//   | paint                 | the picture's view, then the hint box of the |
//   |                       | row under the mouse                          |
//   | ZoomInOut, wheel      | one step about the desk centre (the wheel:   |
//   |                       | towards the user 111, away 90 per 120 units; |
//   |                       | the event stays unhandled, so the page       |
//   |                       | scrolls as well)                             |
//   | left up with Ctrl,    | pan, band zoom (the zoom view's gestures)    |
//   | moved > 20 both ways  |                                              |
//   | left up otherwise     | a click on the first row under the mouse     |
//   | double click          | Zoom0                                        |
//   | move, leave           | the hint row follows the mouse (a repaint    |
//   |                       | only when it changes); leaving clears it     |
//   | resize                | the header panel takes the map's width, the  |
//   |                       | segment's height, Zoom0 unless a stored view |
//   |                       | was restored                                 |
//
// A click on a check map's row that can be ticked, in a segment that is not
// read-only and with a writable ticked column (when there is one): the
// row's ticked state inverted and flagged (so map and segment), ClickRow
// the row while the page's AfterEdit runs with the record of the row's
// ticked cell, the new state "Y" or "N", the column's CellChangeCommand and
// the map's HasChanged (no event without a ticked column); then the rows
// around it redrawn, the page's status set and ClickRow -1 again, also
// when the event's command cleared the page. Paint errors go through the
// page's paint entry, event errors through its event entry.
#pragma once

#include "uQelMap.h"
#include "uQelMapPainter.h"

class TQelMapWidget : public TQelMap {
public:
    TQelMapWidget(const TQelPageParents &AParents, QWidget *AParent);
    ~TQelMapWidget() override;

    void MapRefresh() override;
    void ZoomInOut(int APercent) override;

    // The row whose hint shows, -1 for none.
    int HintRow() const { return FHintRow; }
    const TQelMapPainter &Painter() const { return FPainter; }
    // Refreshes and paints run so far.
    int RefreshCount() const { return FRefreshCount; }
    int PaintCount() const { return FPaintCount; }
    // The hit row at a desk point (design units), -1 for none.
    int HitAt(QPointF ADesk) const;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool viewportEvent(QEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    void Click(QPointF ADesk);
    void Toggle(int ARow);
    void SetHintRow(int ARow);
    QPointF DeskPoint(const QPointF &APos) const { return APos / ScaleFactor(); }

    TQelMapPainter FPainter;
    int FHintRow = -1;
    QPointF FMouseDown;
    bool FMouseDownValid = false;
    int FRefreshCount = 0;
    int FPaintCount = 0;
};

// Makes the map segments' bodies TQelMapWidget (the client and the runners
// call it at start).
void QelRegisterMapWidget();
