// This file contains TQelDiaGeometry, the diagram's view without any
// widget: the layout of the legend and the chart on the desk, the zoomed
// value and date ranges with their scales, the two scroll bars as doubles,
// the mouse gestures and the hand-over to a joined diagram.  It measures
// text through IQelDiaTextMeasure and hands a paint its TQelDiaScene.
// Units are desk units (design pixels).
//
// Coordinates, T = the top legend's height (if any) + FontHeight / 2, L =
// the chart's left edge, RectDia.Left + DiaLeft:
//   x(d) = L + (d - MinDateZoom) * ScaleHorz
//   y(v) = T + (MaxValueZoom - v) * ScaleVert
// A day d owns the slot x(d) .. x(d + 1); the last day's slot ends at the
// chart's right edge, RectDia.Right - 4, after Zoom0.
//
// The x range: the data's days for a date x column; for a text x column
// the row positions 0 .. count - 1 (slot i is row i in key order).  The
// value range: the data's, widened to take in 0 and to span at least 1
// when it is empty or inverted (one value everywhere, stacked sums below
// 0); without rows only the legend is drawn.
//
//   | gesture (left button)        | effect                                  |
//   |------------------------------|-----------------------------------------|
//   | up with Ctrl                 | pan: the bars move by the distance      |
//   | up with Alt or Shift, moved  | one axis: the values when it moved less |
//   | more than 20 one way         | across than down, else the days         |
//   | up, moved more than 20 both  | values, then days                       |
//   | ways                         |                                         |
//   | double click                 | Zoom0                                   |
// A zoom band that would leave an empty or inverted range changes nothing.
// A bar is enabled while its zoomed range is below 98 % of the whole; its
// value stays within Min .. Max - Viewport.  The vertical bar runs from 0
// to MaxValue - MinValue, its value the distance of MaxValueZoom below
// MaxValue.
//
// Joined diagrams: after this one paints, JoinInto(J) brings J in line
// (legend column, left edge, horizontal zoom); J repaints only when a value
// it took changed, so two diagrams joined both ways come to rest.
#pragma once

#include "uQelDiaScene.h"
#include "uQelTypes.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <cstdint>

class TQelDiagram;

class IQelDiaTextMeasure {
public:
    virtual ~IQelDiaTextMeasure() = default;
    virtual double TextWidth(const QString &AText) const = 0;
    virtual double TextHeight(const QString &AText) const = 0;
};

// A scroll bar of fractional figures.
struct TQelDiaScrollBar {
    double Min = 0;
    double Max = 0;
    double Viewport = 0;
    double Value = 0;
    bool Enabled = false;
    double Old = 0; // the value last taken into account
    // AValue limited to Min .. Max - Viewport.
    double Clamped(double AValue) const;
};

struct TQelDiaGesture {
    bool Ctrl = false;
    bool Alt = false; // Alt or Shift: one axis
};

// What JoinInto changed of the joined diagram.
struct TQelDiaJoinResult {
    bool Repaint = false;
    bool DateRangeChanged = false;
};

class TQelDiaGeometry {
public:
    static constexpr double BandMinimum = 20;

    explicit TQelDiaGeometry(const TQelDiagram &ADiagram);

    // Step 1 of a paint: the font height, the legend and the chart
    // rectangle on the desk rectangle AR; then Zoom0 on the first paint
    // and on the first after new data (a Prepare).
    void Layout(const QRectF &AR, const IQelDiaTextMeasure &AMeasure);
    // Shows the whole data (needs a Layout before for the rectangle).
    void Zoom0(const IQelDiaTextMeasure &AMeasure);
    // The legend, and for line, bar, side-by-side and stacked diagrams
    // with rows the axes and the bodies.
    TQelDiaScene Scene(const IQelDiaTextMeasure &AMeasure) const;
    // The value and the day under the mouse in a left or right legend.
    std::vector<TQelDiaText> ReadOut() const;

    // Mouse and bars; true when the view changed.
    void LeftDown(QPointF APos);
    bool LeftUp(QPointF APos, TQelDiaGesture AGesture);
    void SetMouse(bool AHasMouse, QPointF APos = QPointF());
    bool SetBarValue(bool AHorizontal, double AValue);
    // Brings AJoined in line with this one (after this one painted).
    TQelDiaJoinResult JoinInto(TQelDiaGeometry &AJoined) const;
    // Zoom0 is due at the next paint (the first paint's rule).
    void ResetZoom() { FScaleVert = 0; }

    double X(double ADay) const;
    double Y(double AValue) const;
    double DayAt(double AX) const;
    double ValueAt(double AY) const;
    double Clamp(double AValue) const;
    double ChartLeft() const;
    bool HasDateAxis() const;
    bool HasRows() const;
    // The whole x range (days or row positions) and value range.
    double DataMinDate() const;
    double DataMaxDate() const;
    double DataMinValue() const { return FMinValue; }
    double DataMaxValue() const { return FMaxValue; }

    double FontHeight() const { return FFontHeight; }
    const QRectF &RectDia() const { return FRectDia; }
    const QRectF &DeskRect() const { return FR; }
    double DiaLeft() const { return FDiaLeft; }
    double LinkedDiaDiaLeft() const { return FLinkedDiaDiaLeft; }
    double LegendHeight() const { return FLegendHeight; }
    int LegendPerLine() const { return FPerLine; }
    double ColumnWidth() const { return FColumnWidth; }
    double LinkedDiaColumnWidth() const { return FLinkedDiaColumnWidth; }
    double ScaleVert() const { return FScaleVert; }
    double ScaleHorz() const { return FScaleHorz; }
    double MinValueZoom() const { return FMinValueZoom; }
    double MaxValueZoom() const { return FMaxValueZoom; }
    double MinDateZoom() const { return FMinDateZoom; }
    double MaxDateZoom() const { return FMaxDateZoom; }
    const TQelDiaScrollBar &HorzBar() const { return FHorzBar; }
    const TQelDiaScrollBar &VertBar() const { return FVertBar; }
    bool HasMouse() const { return FHasMouse; }
    // Grows with every change of what the scene shows (not the read-out).
    std::uint64_t Stamp() const { return FStamp; }

    // The grid step (ten-thousandths) for n intervals over ARange; 0 for
    // no grid.
    static double GridStep(double ARange, int AIntervals);
    // APoints (rising x) with at most four points per column of AColumn
    // units: the first, the lowest and the highest in their order, and the
    // last; a line drawn through them covers the same pixels.
    static QPolygonF Thinned(const QPolygonF &APoints, double AColumn);

private:
    void TakeValueRange();
    void LegendSide(bool ALeft, const IQelDiaTextMeasure &AMeasure);
    void LegendLines(bool ABottom, const IQelDiaTextMeasure &AMeasure);
    double WidestCaption(const IQelDiaTextMeasure &AMeasure) const;
    // The widest text of the side legend's read-out: a value of the range
    // with two decimals, a date or a row key.
    double WidestReadOut(const IQelDiaTextMeasure &AMeasure) const;
    // ARect (a label centred on its tick) moved inside the body when its
    // text of width ATextWidth would cross the body's left or right edge.
    QRectF InsideBody(const QRectF &ARect, double ATextWidth) const;
    double ChartWidth() const;
    void ZoomValues(double AY1, double AY2);
    void ZoomDates(double AX1, double AX2);
    void SetHorzBarToZoom();
    void LegendScene(TQelDiaScene &AScene) const;
    void ValueAxis(TQelDiaScene &AScene) const;
    void ValueLine(TQelDiaScene &AScene, double AValue, double AOpacity, bool ALabel) const;
    void DateAxis(TQelDiaScene &AScene, const IQelDiaTextMeasure &AMeasure) const;
    void TextAxis(TQelDiaScene &AScene, const IQelDiaTextMeasure &AMeasure) const;
    void Bodies(TQelDiaScene &AScene) const;
    void Changed() { ++FStamp; }

    const TQelDiagram &FDiagram; // owns this view's data; outlives it

    QRectF FR;
    QRectF FRectDia;
    double FFontHeight = 0;
    double FDiaLeft = 0;
    double FLinkedDiaDiaLeft = 0;
    double FLegendHeight = 0;
    int FPerLine = 1;
    double FColumnWidth = 0;
    double FLinkedDiaColumnWidth = 0;
    double FScaleVert = 0;
    double FScaleHorz = 0;
    double FMouseDownX = 0;
    double FMouseDownY = 0;
    bool FMouseDown = false;
    bool FHasMouse = false;
    double FMouseX = 0;
    double FMouseY = 0;
    double FMinValue = 0;
    double FMaxValue = 1;
    double FMinValueZoom = 0;
    double FMaxValueZoom = 1;
    double FMinDateZoom = 0;
    double FMaxDateZoom = 0;
    TQelDiaScrollBar FHorzBar;
    TQelDiaScrollBar FVertBar;
    std::uint64_t FStamp = 0;
    quint64 FGeneration = 0; // the data's generation at the last Zoom0
};
