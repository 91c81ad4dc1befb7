// This file contains TQelDiagramBody, the body of a diagram segment: the
// desk frame showing the diagram's data (TQelDiagram, uQelDiagram.h)
// through its view (TQelDiaGeometry, the layout, zoom and gestures),
// painted by the diagram painter.  The diagram lines of the form builder
// fill the data through IQelSegmentDia::Diagram.
//
//   | event                  | effect                                       |
//   |------------------------|----------------------------------------------|
//   | paint                  | layout, Zoom0 on the first paint, the axes   |
//   |                        | and bodies (kept in an image until data,     |
//   |                        | zoom, size, scale or colours change), the    |
//   |                        | read-out; then the joined diagram follows    |
//   | left up, double click  | the view's gestures; the bars follow         |
//   | enter, leave, move     | the read-out follows the mouse               |
//   | resize                 | the segment's height (GridCalcHeight), the   |
//   |                        | category becomes the page's LastCatOpenClose |
//   |                        | and "dia_zoom0" is queued; Zoom0 is due      |
//   | a bar moved            | the zoomed range moves with it               |
//
// ScrollHorzVisible and ScrollVertVisible show or hide a bar; a shown bar
// with the whole range in view is disabled.  Qt's integer bars show the
// view's fractional bars at BarSteps steps over the whole range.  Paint and
// event errors go through the page's event entries.
#pragma once

#include "uQelDeskFrame.h"
#include "uQelDiaGeometry.h"
#include "uQelDiagram.h"
#include "uQelPageParents.h"
#include "uQelSegmentBodies.h"

#include <QFont>
#include <QImage>
#include <memory>

class QScrollBar;

class TQelDiagramBody : public TQelDeskFrame, public IQelSegmentDia, public IQelDiaView {
public:
    static constexpr int BarSteps = 100000;

    // The body of ASegment, a child of AParent (the segment panel).
    TQelDiagramBody(TQelPageSegment &ASegment, QWidget *AParent);
    // A body without a segment (a diagram on its own), a child of AParent.
    TQelDiagramBody(const TQelPageParents &AParents, QWidget *AParent);
    ~TQelDiagramBody() override;

    // IQelSegmentDia
    QWidget *Widget() override { return this; }
    void Zoom0() override;
    void Repaint() override;
    TQelDiagram *Diagram() override { return FDiagram.get(); }
    void SegmentGone() override;
    // IQelDiaView
    TQelDiaGeometry &Geometry() override { return FGeometry; }
    void JoinedChange(bool ADateRangeChanged) override;

    const TQelDiaGeometry &View() const { return FGeometry; }
    // Paints run so far, and renders of the axes and bodies among them.
    int PaintCount() const { return FPaintCount; }
    int RenderCount() const { return FRenderCount; }
    // Shows the view's bars on Qt's (without change events).
    void ShowBars();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool viewportEvent(QEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void ScrollChanged(bool AHorizontal) override;

private:
    struct TCacheKey {
        std::uint64_t Stamp = 0;
        quint64 Generation = 0;
        int Type = -1;
        QSize Size;
        double Scale = 0;
        TAlphaColor FontColor = 0;
        TAlphaColor Background = 0;
        bool operator==(const TCacheKey &AOther) const;
    };

    void Init();
    // Step 1 of a paint on the desk as it is now.
    void Layout();
    void Resize();
    void Paint();
    void RenderChart(const IQelDiaTextMeasure &AMeasure, const TCacheKey &AKey);
    void FollowJoined();
    QRectF DeskRect() const;
    QPointF DeskPoint(const QPointF &APos) const;
    void ShowBar(QScrollBar *ABar, const TQelDiaScrollBar &AModel);

    TQelPageParents FParents;
    std::unique_ptr<TQelDiagram> FDiagram; // owned
    TQelDiaGeometry FGeometry;
    QImage FChart; // legend, axes and bodies of the last render
    TCacheKey FChartKey;
    bool FInPaint = false;
    int FPaintCount = 0;
    int FRenderCount = 0;
};

// Makes the diagram segments' bodies TQelDiagramBody (the client and the
// runners call it at start).
void QelRegisterDiagramBody();
