// This file contains the diagram's view (see uQelDiaGeometry.h).
#include "uQelDiaGeometry.h"

#include "uQelDiagram.h"
#include "uQelNumberRules.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int CLeftVCenter = Qt::AlignLeft | Qt::AlignVCenter;
constexpr double CGridOpacity = 0.66;
// Columns of a polyline's thinning, desk units (a quarter: fine enough for
// scales up to 400 %).
constexpr double CThinColumn = 0.25;

// Day 0 is 30 December 1899, so day 2 is 1 January 1900. The fraction (time of day) is cut by
// floor, which also takes negative numbers to the earlier day. The negated comparison turns NaN
// away as well as numbers too large, and both give an invalid date.
QDate DateOfDay(double ADay)
{
    static const QDate base(1899, 12, 30);
    const double day = std::floor(ADay);
    if (!(std::fabs(day) < 4e6))
        return QDate();
    return base.addDays(qint64(day));
}

QString DayText(double ADay, const QString &AFormat)
{
    const QDate date = DateOfDay(ADay);
    return date.isValid() ? date.toString(AFormat) : QString();
}

// The 1-2-5 sequence in ten-thousandths: index 0 is 10000 (1), index -6
// 100 (0.01); it goes on past the table's end at index 24.
double StepAt(int AIndex)
{
    static constexpr double KMantissa[3] = {1, 2, 5};
    // Index 4 gives shifted 10: mantissa 2 and power 3, so 100 * 2 * 1000 = 200000, a step of 20.
    // An index below -6 would make the remainder negative and read outside the table; GridStep
    // goes no lower than -6.
    const int shifted = AIndex + 6;
    return 100 * KMantissa[shifted % 3] * std::pow(10.0, shifted / 3);
}

bool Apart(double AY, const double (&AOthers)[3], double ADistance)
{
    return std::all_of(std::begin(AOthers), std::end(AOthers),
                       [&](double AOther) { return std::fabs(AY - AOther) > ADistance; });
}

} // namespace

double TQelDiaScrollBar::Clamped(double AValue) const
{
    // The lower end wins: when the viewport is as large as the whole range, Max - Viewport equals
    // Min and the value cannot leave Min. An unzoomed axis therefore does not move.
    return std::max(Min, std::min(AValue, Max - Viewport));
}

TQelDiaGeometry::TQelDiaGeometry(const TQelDiagram &ADiagram) : FDiagram(ADiagram) {}

bool TQelDiaGeometry::HasDateAxis() const
{
    return FDiagram.HasDateAxis();
}

bool TQelDiaGeometry::HasRows() const
{
    return FDiagram.Rows().Count() > 0;
}

double TQelDiaGeometry::DataMinDate() const
{
    return HasDateAxis() ? FDiagram.MinDate() : 0;
}

double TQelDiaGeometry::DataMaxDate() const
{
    // Without a date axis the "days" are row numbers, 0 to Count - 1, so the same zoom and scale
    // code serves both axes. An empty list gives 0, not -1.
    return HasDateAxis() ? FDiagram.MaxDate() : std::max(0, FDiagram.Rows().Count() - 1);
}

// Makes sure that the range has a height, since Zoom0 divides by it. A flat range is stretched to
// take in 0 and to be at least 1 high: all values 5 give 0 to 5, all values -3 give -3 to 0, all
// values 0 give 0 to 1.
void TQelDiaGeometry::TakeValueRange()
{
    double lo = FDiagram.MinValue();
    double hi = FDiagram.MaxValue();
    if (!HasRows()) {
        lo = 0;
        hi = 1;
    } else if (!(hi > lo)) {
        const double a = std::min({lo, hi, 0.0});
        const double b = std::max({lo, hi, 0.0});
        lo = a;
        hi = std::max(b, a + 1);
    }
    if (lo != FMinValue || hi != FMaxValue)
        Changed();
    FMinValue = lo;
    FMaxValue = hi;
}

// ---- coordinates --------------------------------------------------------------------

double TQelDiaGeometry::ChartLeft() const
{
    return FRectDia.left() + FDiaLeft;
}

double TQelDiaGeometry::ChartWidth() const
{
    // The 4 units kept free at the right are the same ones at which ValueLine ends its lines.
    return FRectDia.width() - 4 - FDiaLeft;
}

// Gives the left edge of a day. A day or row is one unit wide, from X(d) to X(d + 1), so its
// centre is X(d + 0.5), where ticks and line points stand.
double TQelDiaGeometry::X(double ADay) const
{
    return ChartLeft() + (ADay - FMinDateZoom) * FScaleHorz;
}

// Values grow upwards, pixels downwards, so the distance is taken from the upper end of the zoom.
// With the scale of Zoom0 the lower end lands 1.5 font heights above the bottom of FRectDia, just
// inside the limit of 1.4 that ValueLine tests.
double TQelDiaGeometry::Y(double AValue) const
{
    const double top = (FDiagram.LegendPos == lpTop ? FLegendHeight : 0) + FFontHeight / 2;
    return FR.top() + top + (FMaxValueZoom - AValue) * FScaleVert;
}

// The inverse of X. Before the first Zoom0 the scale is 0, and the start of the zoom is returned
// instead of dividing by it.
double TQelDiaGeometry::DayAt(double AX) const
{
    return FScaleHorz == 0 ? FMinDateZoom : (AX - ChartLeft()) / FScaleHorz + FMinDateZoom;
}

// The inverse of Y; the offset at the top must stay the same in both, or the read-out and the
// mouse zooms would miss the drawn values.
double TQelDiaGeometry::ValueAt(double AY) const
{
    if (FScaleVert == 0)
        return FMaxValueZoom;
    const double top = (FDiagram.LegendPos == lpTop ? FLegendHeight : 0) + FFontHeight / 2;
    return FMaxValueZoom - (AY - FR.top() - top) / FScaleVert;
}

double TQelDiaGeometry::Clamp(double AValue) const
{
    return std::max(std::min(AValue, FMaxValueZoom), FMinValueZoom);
}

// ---- layout and legend --------------------------------------------------------------

double TQelDiaGeometry::WidestCaption(const IQelDiaTextMeasure &AMeasure) const
{
    double widest = 0;
    const TQelDiaColumns &columns = FDiagram.Columns();
    for (int c = 1; c < columns.Count(); ++c)
        widest = std::max(widest, AMeasure.TextWidth(columns.Items(c)->Caption));
    return widest;
}

// The order matters: the value range feeds the width of a side legend, the legend cuts its strip
// off FRectDia, and Zoom0 takes its scales from what is left.
void TQelDiaGeometry::Layout(const QRectF &AR, const IQelDiaTextMeasure &AMeasure)
{
    // Kept to compare at the end, so that a layout with the same measures does not count as a
    // change.
    const QRectF before = FRectDia;
    const double fontBefore = FFontHeight, widthBefore = FColumnWidth;
    FR = AR;
    FFontHeight = AMeasure.TextHeight(QStringLiteral("Wy"));
    FRectDia = AR;
    FLegendHeight = 0;
    FPerLine = 1;
    // The value range first: a side legend makes room for its read-out.
    TakeValueRange();
    switch (FDiagram.LegendPos) {
    case lpRight:
    case lpLeft:
        LegendSide(FDiagram.LegendPos == lpLeft, AMeasure);
        break;
    case lpTop:
    case lpBottom:
        LegendLines(FDiagram.LegendPos == lpBottom, AMeasure);
        break;
    default:
        FColumnWidth = WidestCaption(AMeasure) + 30;
        break;
    }
    if (FRectDia != before || FFontHeight != fontBefore || FColumnWidth != widthBefore)
        Changed();
    // New data (a Prepare since the last Zoom0) is shown whole.
    if (FScaleVert == 0 || FGeneration != FDiagram.Generation())
        Zoom0(AMeasure);
}

// Measures the full value range, not the zoomed one, so zooming does not change the width of the
// legend column. The sample date stands for the dd.MM.yyyy texts of ReadOut; without a date axis
// the row keys are measured instead.
double TQelDiaGeometry::WidestReadOut(const IQelDiaTextMeasure &AMeasure) const
{
    double widest = std::max(AMeasure.TextWidth(FormatFloat(QStringLiteral("0.00"), FMinValue)),
                             AMeasure.TextWidth(FormatFloat(QStringLiteral("0.00"), FMaxValue)));
    if (HasDateAxis()) {
        widest = std::max(widest, AMeasure.TextWidth(QStringLiteral("31.12.2022")));
    } else {
        const TQelDiaRowList &rows = FDiagram.Rows();
        for (int i = 0; i < rows.Count(); ++i)
            widest = std::max(widest, AMeasure.TextWidth(rows.Key(i)));
    }
    return widest;
}

// The column is as wide as its widest caption and its read-out, which
// stands 15 right of the column's start (the box's place) and keeps 5 free.
void TQelDiaGeometry::LegendSide(bool ALeft, const IQelDiaTextMeasure &AMeasure)
{
    // The width handed over by JoinInto acts as a minimum, so joined diagrams with their legends
    // on the same side can reach the same column width.
    FColumnWidth = std::max(
        {WidestCaption(AMeasure) + 30, WidestReadOut(AMeasure) + 22, FLinkedDiaColumnWidth});
    if (ALeft)
        FRectDia.setLeft(FR.left() + FColumnWidth);
    else
        FRectDia.setRight(FR.right() - FColumnWidth);
}

void TQelDiaGeometry::LegendLines(bool ABottom, const IQelDiaTextMeasure &AMeasure)
{
    FColumnWidth = WidestCaption(AMeasure) + 30;
    // At least one entry per line, also on a desk narrower than one column; LegendScene divides by
    // this number.
    FPerLine = std::max(1, int(std::floor(FR.width() / FColumnWidth)));
    const int series = std::max(0, FDiagram.Columns().Count() - 1);
    // Seven series with three per line give 7 / 3 + 1 = 3 lines, 3.6 font heights in all. Without
    // a series one line is still kept.
    FLegendHeight = (series / FPerLine + 1) * 1.2 * FFontHeight;
    if (ABottom)
        FRectDia.setBottom(FR.bottom() - (FLegendHeight + 0.6 * FFontHeight));
    else
        FRectDia.setTop(FR.top() + FLegendHeight);
}

void TQelDiaGeometry::LegendScene(TQelDiaScene &AScene) const
{
    const TQelDiaColumns &columns = FDiagram.Columns();
    const TQelDiaLegendPos pos = FDiagram.LegendPos;
    if (pos == lpNone)
        return;
    const bool side = pos == lpLeft || pos == lpRight;
    const double x0 = pos == lpRight ? FRectDia.right() + 2 : FR.left() + 2;
    for (int k = 1; k < columns.Count(); ++k) {
        const TQelDiaColumn &column = *columns.Items(k);
        double x = x0, y = FR.top() + 5 + (k - 1) * 1.2 * FFontHeight;
        if (!side) {
            const int line = (k - 1) / FPerLine;
            x = FR.left() + ((k - 1) % FPerLine) * FColumnWidth + 5;
            y = (pos == lpBottom ? FR.bottom() - 5 - FLegendHeight : FR.top() + 5) +
                line * 1.2 * FFontHeight;
        }
        AScene.LegendBoxes.push_back(
            {QRectF(QPointF(x, y + 4), QPointF(x + 10, y + 14)), column.Color, 1});
        AScene.LegendTexts.push_back(
            {QRectF(QPointF(x + 15, y), QPointF(x + FColumnWidth, y + FFontHeight)), column.Caption,
             CLeftVCenter, 1});
    }
}

// Gives two texts at the foot of a side legend, the value and the day or row key under the mouse.
// It reads the current zoom through ValueAt and DayAt, so the result holds until the zoom or the
// mouse moves.
std::vector<TQelDiaText> TQelDiaGeometry::ReadOut() const
{
    std::vector<TQelDiaText> texts;
    const TQelDiaLegendPos pos = FDiagram.LegendPos;
    if (!FHasMouse || (pos != lpLeft && pos != lpRight) || FScaleVert == 0)
        return texts;
    const int series = std::max(0, FDiagram.Columns().Count() - 1);
    const double next = FR.top() + 5 + series * 1.2 * FFontHeight;
    const double bottom = FR.bottom();
    // "next" is where one more legend entry would begin. The value text starts 3.75 font heights
    // above the bottom, so this leaves at least one font height between the legend and the
    // read-out.
    if (!(bottom - 4.75 * FFontHeight > next))
        return texts;
    const double x0 = pos == lpRight ? FRectDia.right() + 2 : FR.left() + 2;
    const double value = ValueAt(FMouseY);
    if (HasRows() && value >= FMinValueZoom && value <= FMaxValueZoom)
        texts.push_back({QRectF(QPointF(x0 + 15, bottom - 3.75 * FFontHeight),
                                QPointF(x0 + FColumnWidth, bottom - 2.75 * FFontHeight)),
                         FormatFloat(QStringLiteral("0.00"), value), CLeftVCenter, 1});
    const double day = DayAt(FMouseX);
    // The last day is a whole unit wide, so the mouse is still on it up to FMaxDateZoom + 1.
    if (HasRows() && day >= FMinDateZoom && day < FMaxDateZoom + 1) {
        QString text;
        if (HasDateAxis())
            text = DayText(day, QStringLiteral("dd.MM.yyyy"));
        else if (int(day) < FDiagram.Rows().Count())
            text = FDiagram.Rows().Key(int(day));
        texts.push_back({QRectF(QPointF(x0 + 15, bottom - 2.5 * FFontHeight),
                                QPointF(x0 + FColumnWidth, bottom - 1.5 * FFontHeight)),
                         text, CLeftVCenter, 1});
    }
    return texts;
}

// ---- Zoom0 and the zooms ------------------------------------------------------------

void TQelDiaGeometry::Zoom0(const IQelDiaTextMeasure &AMeasure)
{
    // Noted here so that Layout does not zoom out again until the diagram's generation changes;
    // otherwise each layout would undo the user's zoom.
    FGeneration = FDiagram.Generation();
    TakeValueRange();
    FMinValueZoom = FMinValue;
    FMaxValueZoom = FMaxValue;
    FMinDateZoom = DataMinDate();
    FMaxDateZoom = DataMaxDate();
    const double labels = std::max(AMeasure.TextWidth(FormatFloat(QStringLiteral("0"), FMinValue)),
                                   AMeasure.TextWidth(FormatFloat(QStringLiteral("0"), FMaxValue)));
    // The linked value is a minimum taken from a joined diagram, so that the charts' left edges
    // can line up.
    FDiaLeft = std::max(labels + 10, FLinkedDiaDiaLeft);
    FScaleVert = (FRectDia.height() - 2 * FFontHeight) / (FMaxValueZoom - FMinValueZoom);
    // The + 1 gives the last day its full width: days 10 to 14 on a chart 500 wide are five units
    // of 100.
    FScaleHorz = ChartWidth() / (FMaxDateZoom - FMinDateZoom + 1);
    // A desk with no room yet still counts as painted once.
    if (!(FScaleVert > 0))
        FScaleVert = std::numeric_limits<double>::min();
    FHorzBar = {FMinDateZoom, FMaxDateZoom, FMaxDateZoom - FMinDateZoom, 0, false, 0};
    // With the full viewport Clamped(0) gives the bar's Min. Old must follow, because SetBarValue
    // moves the zoom by the difference from Old, and a stale one would make the first move jump.
    FHorzBar.Value = FHorzBar.Old = FHorzBar.Clamped(0);
    // The vertical bar counts from the top: 0 shows the largest value, and growing values go down
    // the axis.
    FVertBar = {0, FMaxValue - FMinValue, FMaxValue - FMinValue, 0, false, 0};
    Changed();
}

// AY1 and AY2 may come in either order. The band is cut to the data range, and one that has no
// height after that changes nothing. For data from 0 to 100, a band from 20 to 60 gives a viewport
// of 40 and a bar value of 100 - 60 = 40.
void TQelDiaGeometry::ZoomValues(double AY1, double AY2)
{
    const double a = ValueAt(AY1), b = ValueAt(AY2);
    const double lo = std::max(std::min(a, b), FMinValue);
    const double hi = std::min(std::max(a, b), FMaxValue);
    if (!(hi > lo))
        return;
    FMinValueZoom = lo;
    FMaxValueZoom = hi;
    FScaleVert = (FRectDia.height() - 2 * FFontHeight) / (hi - lo);
    // The bar is enabled when less than 98 % of the range is visible, so a zoom that cuts off next
    // to nothing leaves it disabled.
    FVertBar.Enabled = (FMaxValue - FMinValue) * 0.98 > hi - lo;
    FVertBar.Viewport = hi - lo;
    FVertBar.Value = FVertBar.Old = FVertBar.Clamped(FMaxValue - hi);
    Changed();
}

void TQelDiaGeometry::ZoomDates(double AX1, double AX2)
{
    const double a = DayAt(AX1), b = DayAt(AX2);
    // Both ends are cut to whole days: a band from 10.3 to 13.8 shows days 10 to 13, four units
    // wide. A band within one day is valid, which is why equal ends pass here but not in
    // ZoomValues.
    const double lo = std::trunc(std::max(std::min(a, b), DataMinDate()));
    const double hi = std::trunc(std::min(std::max(a, b), DataMaxDate()));
    if (hi < lo)
        return;
    FMinDateZoom = lo;
    FMaxDateZoom = hi;
    FScaleHorz = ChartWidth() / (hi + 1 - lo);
    SetHorzBarToZoom();
    Changed();
}

// Brings the bar in line with a zoom that was set directly, by ZoomDates or by JoinInto. Setting
// Old with Value keeps the next SetBarValue from shifting the zoom by the distance already
// covered.
void TQelDiaGeometry::SetHorzBarToZoom()
{
    FHorzBar.Min = DataMinDate();
    FHorzBar.Max = DataMaxDate();
    FHorzBar.Enabled = (FHorzBar.Max - FHorzBar.Min) * 0.98 > FMaxDateZoom - FMinDateZoom;
    FHorzBar.Viewport = FMaxDateZoom - FMinDateZoom;
    FHorzBar.Value = FHorzBar.Old = FHorzBar.Clamped(FMinDateZoom);
}

void TQelDiaGeometry::LeftDown(QPointF APos)
{
    FMouseDownX = APos.x();
    FMouseDownY = APos.y();
    FMouseDown = true;
}

// Ends the drag begun by LeftDown. Ctrl moves the view, Alt zooms the axis along which the drag
// was longer, and a plain drag zooms both axes. The result tells whether the view changed, so a
// band too small or a move stopped by Clamped returns false.
bool TQelDiaGeometry::LeftUp(QPointF APos, TQelDiaGesture AGesture)
{
    if (!FMouseDown || FScaleVert == 0)
        return false;
    FMouseDown = false;
    const std::uint64_t before = FStamp;
    const double dx = std::fabs(APos.x() - FMouseDownX);
    const double dy = std::fabs(APos.y() - FMouseDownY);
    const bool dates = HasDateAxis();
    if (AGesture.Ctrl) {
        // The content follows the mouse: a drag to the right by three days lowers the bar by
        // three, which brings earlier days into view.
        if (dates)
            SetBarValue(true, FHorzBar.Value - (DayAt(APos.x()) - DayAt(FMouseDownX)));
        // Here the sign is the other way round, as the bar counts from the top: dragging down
        // lowers the value under the mouse, the bar value falls and higher values come into view.
        SetBarValue(false, FVertBar.Value + (ValueAt(APos.y()) - ValueAt(FMouseDownY)));
    } else if (AGesture.Alt) {
        // One long side is enough here, since just one axis is zoomed. A plain drag needs both
        // sides above BandMinimum, so a click with a slight slip does not zoom.
        if (dx > BandMinimum || dy > BandMinimum) {
            if (dx < dy)
                ZoomValues(FMouseDownY, APos.y());
            else if (dates)
                ZoomDates(FMouseDownX, APos.x());
        }
    } else if (dx > BandMinimum && dy > BandMinimum) {
        ZoomValues(FMouseDownY, APos.y());
        if (dates)
            ZoomDates(FMouseDownX, APos.x());
    }
    return FStamp != before;
}

// Moves the zoom without changing its size, so the scales stay as they are. The move is the
// difference between clamped values, and a bar already at its end returns false.
bool TQelDiaGeometry::SetBarValue(bool AHorizontal, double AValue)
{
    TQelDiaScrollBar &bar = AHorizontal ? FHorzBar : FVertBar;
    bar.Value = bar.Clamped(AValue);
    const double delta = bar.Value - bar.Old;
    bar.Old = bar.Value;
    if (delta == 0)
        return false;
    if (AHorizontal) {
        FMinDateZoom += delta;
        FMaxDateZoom += delta;
    } else {
        // Minus because the vertical bar counts from the top: with data from 0 to 100 and 20 to 60
        // in view, going from 40 to 50 shows 10 to 50.
        FMinValueZoom -= delta;
        FMaxValueZoom -= delta;
    }
    Changed();
    return true;
}

// Changed is not called, as Scene does not depend on the mouse; ReadOut does.
void TQelDiaGeometry::SetMouse(bool AHasMouse, QPointF APos)
{
    FHasMouse = AHasMouse;
    if (AHasMouse) {
        FMouseX = APos.x();
        FMouseY = APos.y();
    }
}

// ---- joined diagrams ----------------------------------------------------------------

TQelDiaJoinResult TQelDiaGeometry::JoinInto(TQelDiaGeometry &AJoined) const
{
    TQelDiaJoinResult result;
    const TQelDiaLegendPos mine = FDiagram.LegendPos, theirs = AJoined.FDiagram.LegendPos;
    // The scale J takes is worked out again for J's own chart below, so
    // only the two ends count as a change (else two charts of different
    // widths would hand the scale back and forth for ever).
    const auto takeZoom = [&] {
        if (AJoined.FMinDateZoom != FMinDateZoom || AJoined.FMaxDateZoom != FMaxDateZoom) {
            AJoined.FScaleHorz = FScaleHorz;
            AJoined.FMinDateZoom = FMinDateZoom;
            AJoined.FMaxDateZoom = FMaxDateZoom;
            result.DateRangeChanged = true;
        }
    };
    const bool sides =
        (mine == lpLeft && theirs == lpLeft) || (mine == lpRight && theirs == lpRight);
    const bool lines =
        (mine == lpTop || mine == lpBottom) && (theirs == lpTop || theirs == lpBottom);
    if (sides) {
        // LegendSide takes the larger of its own and the linked width. With widths of 100 and 140,
        // the narrower diagram is laid out at 140 next time and hands back 140, after which
        // neither side changes any more.
        if (AJoined.FLinkedDiaColumnWidth != FColumnWidth) {
            AJoined.FLinkedDiaColumnWidth = FColumnWidth;
            result.Repaint = true;
        }
        // Raised only, never lowered here, so AJoined keeps the widest label space it was given.
        // Zoom0 is what reads it.
        if (FDiaLeft > AJoined.FLinkedDiaDiaLeft) {
            AJoined.FLinkedDiaDiaLeft = FDiaLeft;
            result.Repaint = true;
        }
        // Dates are shared between legends on the same side, or below between top and bottom ones
        // in any mix. A side legend makes the chart narrower, so a mixed pair would not line up.
        takeZoom();
    } else if (AJoined.FLinkedDiaColumnWidth > 0) {
        AJoined.FLinkedDiaColumnWidth = 0;
        result.Repaint = true;
    }
    if (lines)
        takeZoom();
    if (result.DateRangeChanged) {
        result.Repaint = true;
        // Until its first Zoom0 the joined diagram has no chart measures from which a scale could
        // be worked out.
        if (AJoined.FScaleVert != 0) {
            AJoined.FScaleHorz =
                AJoined.ChartWidth() / (AJoined.FMaxDateZoom + 1 - AJoined.FMinDateZoom);
            AJoined.SetHorzBarToZoom();
        }
    }
    if (result.Repaint)
        AJoined.Changed();
    return result;
}

// Reduces each run of points within one column of width AColumn to at most four: the first, the
// topmost, the lowest and the last. The extremes keep the peaks, the first and last keep the
// joints to the neighbouring columns. Points of a column must follow one another, as they do with
// rising x.
QPolygonF TQelDiaGeometry::Thinned(const QPolygonF &APoints, double AColumn)
{
    if (APoints.size() < 5)
        return APoints;
    QPolygonF thinned;
    thinned.reserve(std::min<qsizetype>(APoints.size(), 4096));
    qsizetype first = 0;
    const auto flush = [&](qsizetype AEnd) { // the column's points first .. AEnd - 1
        qsizetype lo = first, hi = first;
        for (qsizetype i = first + 1; i < AEnd; ++i) {
            if (APoints[i].y() < APoints[lo].y())
                lo = i;
            if (APoints[i].y() > APoints[hi].y())
                hi = i;
        }
        // The four indices are in ascending order, so comparing neighbours finds every repeat.
        // Heights 3, 9, 1, 4 keep all four points; 5, 5, 5 keep the first and the last.
        qsizetype keep[4] = {first, std::min(lo, hi), std::max(lo, hi), AEnd - 1};
        for (int k = 0; k < 4; ++k)
            if (k == 0 || keep[k] != keep[k - 1])
                thinned.append(APoints[keep[k]]);
    };
    double column = std::floor(APoints[0].x() / AColumn);
    for (qsizetype i = 1; i < APoints.size(); ++i) {
        const double here = std::floor(APoints[i].x() / AColumn);
        if (here != column) {
            flush(i);
            first = i;
            column = here;
        }
    }
    // The loop flushes when a new column begins, so the last one is still open here.
    flush(APoints.size());
    return thinned;
}

// ---- the scene ----------------------------------------------------------------------

TQelDiaScene TQelDiaGeometry::Scene(const IQelDiaTextMeasure &AMeasure) const
{
    TQelDiaScene scene;
    LegendScene(scene);
    const TQelGridDiaType type = FDiagram.DiaType;
    const bool chart = type == dtLine || type == dtBar || type == dtSbsBar || type == dtStack;
    if (!chart || !HasRows() || FScaleVert == 0)
        return scene;
    ValueAxis(scene);
    if (HasDateAxis())
        DateAxis(scene, AMeasure);
    else
        TextAxis(scene, AMeasure);
    // Bars and lines stay between the chart's edges and above the labels,
    // also when a zoom puts values outside.
    scene.PlotRect = QRectF(QPointF(ChartLeft(), FRectDia.top()),
                            QPointF(FRectDia.right(), FRectDia.bottom() - 1.4 * FFontHeight));
    Bodies(scene);
    return scene;
}

void TQelDiaGeometry::ValueLine(TQelDiaScene &AScene, double AValue, double AOpacity,
                                bool ALabel) const
{
    const double y = Y(AValue);
    // Lines outside the zoomed body are dropped here, so callers may pass any value. The 1.4 font
    // heights at the bottom belong to the labels of the x axis.
    if (!(FRectDia.top() < y && y < FRectDia.bottom() - 1.4 * FFontHeight))
        return;
    AScene.ValueLines.push_back({QLineF(ChartLeft(), y, FRectDia.right() - 4, y), AOpacity});
    if (ALabel)
        AScene.ValueLabels.push_back({QRectF(QPointF(FRectDia.left() + 4, y - 1.2 * FFontHeight),
                                             QPointF(ChartLeft(), y + 1.2 * FFontHeight)),
                                      FormatFloat(QStringLiteral("0"), AValue), CLeftVCenter,
                                      AOpacity});
}

// Returns the largest step of the 1-2-5 sequence, in ten-thousandths, that still splits ARange
// into at least AIntervals parts. For a range of 100 and five intervals, 20 gives five parts and
// 50 gives two, so the result is 200000. Very small ranges get the lowest step, 0.01; 0 means no
// grid.
double TQelDiaGeometry::GridStep(double ARange, int AIntervals)
{
    if (AIntervals <= 0 || !(ARange > 0) || !std::isfinite(ARange))
        return 0;
    for (int i = -5;; ++i) {
        // The step grows tenfold every three turns and ends as infinity, so the loop ends even for
        // a huge range.
        const double step = StepAt(i);
        if (!std::isfinite(step))
            return 0;
        if (AIntervals > ARange / (step / 10000))
            return StepAt(i - 1);
    }
}

void TQelDiaGeometry::ValueAxis(TQelDiaScene &AScene) const
{
    ValueLine(AScene, FMaxValue, 1, true);
    ValueLine(AScene, FMinValue, 1, true);
    const double yMax = Y(FMaxValue), yMin = Y(FMinValue), y0 = Y(0);
    // The zero line is left out when it would nearly touch the line of the maximum or minimum, and
    // has no label until there is room for two texts.
    const double gap0 = std::min(std::fabs(y0 - yMax), std::fabs(y0 - yMin));
    if (gap0 > FFontHeight)
        ValueLine(AScene, 0, 1, gap0 > 2 * FFontHeight);
    // Aims at about one grid line per five font heights.
    const int n = int(std::lround(FRectDia.height() / (5 * FFontHeight)));
    const double f = GridStep(FMaxValueZoom - FMinValueZoom, n);
    if (f <= 0)
        return;
    // k counts tenths of a step, so multiples of 10 are the grid lines. With a step of 20 (f =
    // 200000) and a zoom from 0 to 100, k runs from 0 to 50, and k = 10 gives the value 20.
    const double k0 = std::round(FMinValueZoom * 10 / f * 10000);
    const double k1 = std::round(FMaxValueZoom * 10 / f * 10000);
    constexpr double CLimit = 9e18;
    // Beyond this limit the conversion to a 64-bit integer would be undefined; the negated test
    // also catches NaN.
    if (!(std::fabs(k0) < CLimit && std::fabs(k1) < CLimit))
        return;
    const double mains[3] = {yMax, yMin, y0};
    std::int64_t k = std::int64_t(k0);
    // Goes up to the next multiple of 10, also for negative numbers, whose remainder is negative
    // in C++: 13 becomes 20 and -13 becomes -10.
    k += ((10 - k % 10) % 10);
    for (; k <= std::int64_t(k1); k += 10) {
        // Each value is worked out from k anew, so rounding errors do not add up along the axis.
        const double v = std::round(double(k) * f / 10) / 10000;
        // Close to the three main lines a grid line first loses its label and then, within 0.4
        // font heights, is dropped altogether.
        const double y = Y(v);
        if (Apart(y, mains, 1.25 * FFontHeight))
            ValueLine(AScene, v, CGridOpacity, true);
        else if (Apart(y, mains, 0.4 * FFontHeight))
            ValueLine(AScene, v, CGridOpacity, false);
    }
}

// The first and last day in view are ticked first with their full dates. The ticks between them
// get sparser as more days fall on the width of one label.
void TQelDiaGeometry::DateAxis(TQelDiaScene &AScene, const IQelDiaTextMeasure &AMeasure) const
{
    const double wLong = AMeasure.TextWidth(QStringLiteral("31.12.2022"));
    const double wShort = AMeasure.TextWidth(QStringLiteral("31.12"));
    const auto tick = [&](double AX, double AOpacity, const QString &ALabel) {
        if (!(ChartLeft() - 1 < AX && AX < FRectDia.right()))
            return;
        AScene.Ticks.push_back({QLineF(AX, FRectDia.top() + 0.25 * FFontHeight, AX,
                                       FRectDia.bottom() - 1.25 * FFontHeight),
                                AOpacity});
        if (!ALabel.isEmpty())
            AScene.TickLabels.push_back(
                {InsideBody(QRectF(QPointF(AX - wLong, FRectDia.bottom() - 1.4 * FFontHeight),
                                   QPointF(AX + wLong, FRectDia.bottom() - 0.2 * FFontHeight)),
                            AMeasure.TextWidth(ALabel)),
                 ALabel, Qt::AlignCenter, AOpacity});
    };
    const double xStart = X(FMinDateZoom + 0.5), xEnd = X(FMaxDateZoom + 0.5);
    tick(xStart, 1, DayText(FMinDateZoom, QStringLiteral("dd.MM.yyyy")));
    tick(xEnd, 1, DayText(FMaxDateZoom, QStringLiteral("dd.MM.yyyy")));
    const double width = FRectDia.width() - FDiaLeft - 4;
    if (!(width > 0))
        return;
    // a and c are the numbers of days covered by a long and a short label. With 100 days across
    // 600 units, a short label 30 wide covers 5 days: each day is ticked, but just the first of a
    // month is labelled.
    const double a = (FMaxDateZoom - FMinDateZoom) * wLong / width;
    const double c = (FMaxDateZoom - FMinDateZoom) * wShort / width;
    if (!(a < 360))
        return;
    const QDate first = DateOfDay(FMinDateZoom), last = DateOfDay(FMaxDateZoom);
    if (!first.isValid() || !last.isValid())
        return;
    const bool everyDay = c < 6;
    QDate date = everyDay ? first : QDate(first.year(), first.month(), 1);
    // Month ticks stand on the first of a month: a zoom from 15 March starts with 1 April, one
    // from 1 March with that day.
    if (!everyDay && date < first)
        date = date.addMonths(1);
    const double firstDay = std::floor(FMinDateZoom);
    for (; date <= last; date = everyDay ? date.addDays(1) : date.addMonths(1)) {
        const double x = X(firstDay + double(first.daysTo(date)) + 0.5);
        const int dow = date.dayOfWeek();
        const bool weekend = dow >= 6, firstOfMonth = date.day() == 1;
        const bool newYear = firstOfMonth && date.month() == 1;
        double o = 0;
        QString label;
        if (c < 0.5) {
            o = CGridOpacity;
            label = date.toString(QStringLiteral("dd.MM"));
        } else if (c < 3) {
            o = weekend ? 0.2 : CGridOpacity;
            if (dow == 1)
                label = date.toString(QStringLiteral("dd.MM"));
        } else if (c < 6) {
            o = firstOfMonth ? 1 : weekend ? 0.2 : 0.5;
            if (firstOfMonth)
                label = date.toString(QStringLiteral("dd.MM"));
        } else if (c < 20) {
            o = newYear ? 1 : CGridOpacity;
            label = date.toString(QStringLiteral("dd.MM"));
        } else if (a < 100) {
            o = newYear ? 1 : CGridOpacity;
            if (newYear)
                label = date.toString(QStringLiteral("dd.MM.yyyy"));
        } else {
            // Keeps January, April, July and October, whose numbers leave 1 when divided by 3.
            if (!newYear && date.month() % 3 != 1)
                continue;
            o = newYear ? 1 : CGridOpacity;
            if (newYear)
                label = date.toString(QStringLiteral("dd.MM.yyyy"));
        }
        // Near the ends the ticks drawn above win. A label needs its own full width plus half a
        // long date, which leaves half its width free next to the end label's normal place.
        const double near = std::min(std::fabs(x - xStart), std::fabs(x - xEnd));
        if (near <= 5)
            continue;
        if (!label.isEmpty() && near <= AMeasure.TextWidth(label) + wLong / 2)
            label.clear();
        tick(x, o, label);
    }
}

QRectF TQelDiaGeometry::InsideBody(const QRectF &ARect, double ATextWidth) const
{
    // A centred text keeps its place unless it would cross the body's
    // edge; then it stands at that edge.
    const double half = ATextWidth / 2 + 1;
    const double centre = ARect.center().x();
    // One of the two terms is 0 unless the text is wider than the body. With the body from 0 to
    // 400, a text 40 wide centred at 390 would reach 411, so it moves by -11 and ends at 400.
    const double shift =
        std::max(FR.left() - (centre - half), 0.0) + std::min(FR.right() - (centre + half), 0.0);
    if (shift == 0)
        return ARect;
    return QRectF(centre + shift - half, ARect.top(), 2 * half, ARect.height());
}

// Here the zoom ends are row numbers. Each visible row gets a tick, while labels are given from
// left to right wherever there is room.
void TQelDiaGeometry::TextAxis(TQelDiaScene &AScene, const IQelDiaTextMeasure &AMeasure) const
{
    const int count = FDiagram.Rows().Count();
    const int i0 = std::max(0, int(std::floor(FMinDateZoom)));
    const int i1 = std::min(count - 1, int(std::floor(FMaxDateZoom)));
    double labelEnd = -std::numeric_limits<double>::infinity();
    for (int i = i0; i <= i1; ++i) {
        const double x = X(i + 0.5);
        if (!(ChartLeft() - 1 < x && x < FRectDia.right()))
            continue;
        AScene.Ticks.push_back({QLineF(x, FRectDia.top() + 0.25 * FFontHeight, x,
                                       FRectDia.bottom() - 1.25 * FFontHeight),
                                CGridOpacity});
        const QString key = FDiagram.Rows().Key(i);
        const double half = AMeasure.TextWidth(key) / 2;
        // With keys 40 wide and rows 15 apart, a label at 100 ends at 120, and the next one must
        // start beyond 124: the one at 145 fits, so every third row is labelled.
        if (x - half <= labelEnd + 4 || x + half > FRectDia.right())
            continue;
        labelEnd = x + half;
        AScene.TickLabels.push_back(
            {QRectF(QPointF(x - half - 1, FRectDia.bottom() - 1.4 * FFontHeight),
                    QPointF(x + half + 1, FRectDia.bottom() - 0.2 * FFontHeight)),
             key, Qt::AlignCenter, CGridOpacity});
    }
}

// Adds the series for the rows in view. A row's place is its distance from row i0, not its key, so
// on a date axis the rows have to follow one another day by day.
void TQelDiaGeometry::Bodies(TQelDiaScene &AScene) const
{
    const TQelDiaRowList &rows = FDiagram.Rows();
    const TQelDiaColumns &columns = FDiagram.Columns();
    const int series = columns.Count() - 1;
    if (series < 1)
        return;
    int i0 = 0, i1 = 0;
    if (HasDateAxis()) {
        i0 = rows.IndexOf(TQelDiagram::DayKey(FMinDateZoom));
        i1 = rows.IndexOf(TQelDiagram::DayKey(FMaxDateZoom));
    } else {
        i0 = int(std::floor(FMinDateZoom));
        i1 = int(std::floor(FMaxDateZoom));
    }
    // IndexOf found no row for the first day, so there is no start from which to place the others.
    if (i0 < 0)
        return;
    i1 = std::min(i1, rows.Count() - 1);
    const TQelGridDiaType type = FDiagram.DiaType;
    // Bars start at zero or, when zero is out of view, at the nearer edge of the zoom: with 20 to
    // 60 in view, a value of 50 is drawn from 20 to 50.
    const double base = Clamp(0);
    if (type == dtLine) {
        // Lines get thicker with the height of the diagram: 1 up to a height of 100, 2 at 400.
        const double width = std::max(1.0, std::sqrt(FRectDia.height() / 100));
        for (int j = 1; j <= series; ++j) {
            const TQelDiaColumn &column = *columns.Items(j);
            TQelDiaPolyline line{QPolygonF(), column.Color, column.Alpha, width};
            line.Points.reserve(std::max(0, i1 - i0 + 1));
            for (int i = i0; i <= i1; ++i) {
                const TQelDiaCells &cells = rows.Row(i).Cells;
                const double s = FMinDateZoom + (i - i0);
                line.Points.append(
                    QPointF(X(s + 0.5), Y(size_t(j) < cells.size() ? cells[size_t(j)] : 0)));
            }
            line.Points = Thinned(line.Points, CThinColumn);
            AScene.Lines.push_back(std::move(line));
        }
        return;
    }
    const auto bar = [&](double AX1, double AX2, double ATop, double ABottom, int AColumn) {
        // Bars no higher than 0.3 are left out, among them those that Clamp has flattened because
        // their value lies outside the zoom.
        if (ABottom - ATop > 0.3) {
            const TQelDiaColumn &column = *columns.Items(AColumn);
            AScene.Bars.push_back(
                {QRectF(QPointF(AX1, ATop), QPointF(AX2, ABottom)), column.Color, column.Alpha});
        }
    };
    for (int i = i0; i <= i1; ++i) {
        const TQelDiaCells &cells = rows.Row(i).Cells;
        const auto value = [&](int AJ) {
            return size_t(AJ) < cells.size() ? cells[size_t(AJ)] : 0.0;
        };
        const double s = FMinDateZoom + (i - i0);
        // A little wider than the day on both sides, so that neighbouring bars overlap and no gap
        // shows between them.
        const double left = X(s - 0.01) - 0.25, right = X(s + 1.01) + 0.25;
        double sum = 0;
        for (int j = 1; j <= series; ++j) {
            const double v = value(j);
            if (type == dtBar) {
                const double yv = Y(Clamp(v)), yb = Y(base);
                bar(left, right, std::min(yv, yb), std::max(yv, yb), j);
            } else if (type == dtSbsBar) {
                const double yv = Y(Clamp(v)), yb = Y(base);
                // The day is split evenly among the series: with three of them, the second takes
                // the part from 1/3 to 2/3.
                bar(X(s + double(j - 1) / series), X(s + double(j) / series), std::min(yv, yb),
                    std::max(yv, yb), j);
            } else if (type == dtStack) {
                // Each series starts where the sum of those before it ends: values 3 and 4 give
                // bars from 0 to 3 and from 3 to 7. Both ends are clamped, so a zoom cuts the
                // stack without moving its parts.
                bar(left, right, Y(Clamp(sum + v)), Y(Clamp(sum)), j);
                sum += v;
            }
        }
    }
}
