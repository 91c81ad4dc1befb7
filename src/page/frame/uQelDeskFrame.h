// This file contains TQelDeskFrame, the frame of the owner-drawn bodies (the
// grid, the diagram and the picture, and later the map):
//
//   +-- frame (takes the focus) ------------------+---+
//   | desk (the viewport; painted by the body,    | v |
//   | its mouse events are the body's; never      | e |
//   | takes the focus)                            | r |
//   |                                             | t |
//   +---------------------------------------------+---+
//   | horizontal bar                              |
//   +---------------------------------------------+
//
// A bar shows while its range is not empty; the body sets the ranges. Both
// bar changes reach the body through ScrollChanged. Sizes the body works
// with are design units: the widget's pixels divided by the panel's scale.
#pragma once

#include <QAbstractScrollArea>

class TQelPageSegment;
class TQelZoomView;

class TQelDeskFrame : public QAbstractScrollArea {
public:
    explicit TQelDeskFrame(QWidget *AParent);

    QWidget *Desk() const { return viewport(); }
    double ScaleFactor() const;
    // The widget's font in design units, which the body measures and
    // draws with.
    QFont DesignFont() const;
    double DeskDesignWidth() const;
    double DeskDesignHeight() const;
    double FrameDesignWidth() const;
    // The height of the horizontal bar, design units.
    double HorzBarDesignHeight() const;

protected:
    // A bar's value changed (AHorizontal: the bottom one).
    virtual void ScrollChanged(bool AHorizontal) = 0;
    // Shows a zoom view's bars on Qt's integer bars at ABarSteps steps per
    // picture pixel, without change events.
    void ShowZoomBars(const TQelZoomView &AView, int ABarSteps);
    // A bar always shown (AShown) or never.
    void ShowBarAlways(bool AHorizontal, bool AShown);
    // Qt's bar moved: the zoom view follows, the desk repaints.
    void ZoomBarMoved(TQelZoomView &AView, bool AHorizontal, int ABarSteps);
    // The desk took a new size: the segment's height (GridCalcHeight), the
    // view's desk (Zoom0 unless a stored view was restored) and the bars.
    void ZoomResize(TQelZoomView &AView, TQelPageSegment *ASegment, int ABarSteps);
    void scrollContentsBy(int, int) override {}
};
