// This file contains where a map draws its rows (see uQelMapGeometry.h).
#include "uQelMapGeometry.h"

#include "uQelDateRules.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes four edges, whereas QRectF's constructor from four numbers takes a width and a height.
QRectF Span(double ALeft, double ATop, double ARight, double ABottom)
{
    return QRectF(QPointF(ALeft, ATop), QPointF(ARight, ABottom));
}

// Rounds down where C++ division rounds towards zero, so that days before the first row get
// negative rows: -3 / 7 is 0 with remainder -3, which gives -1, while -7 / 7 leaves no remainder
// and stays -1. B must not be 0.
int FloorDiv(int A, int B)
{
    const int q = A / B;
    return (A % B != 0 && (A < 0) != (B < 0)) ? q - 1 : q;
}

// The point a calendar's caption is placed at so that its rectangle
// (QelMapCaptionRect) touches the calendar's box ABox from outside: above
// it, below it or beside it, centred on the box.
QPointF CalendarCaptionAnchor(const QRectF &ABox, TQelDiaLegendPos APos, double AUnit)
{
    const QPointF centre = ABox.center();
    // Each case undoes the offset QelMapCaptionRect applies to the facing edge. For lpTop that
    // rectangle ends at y - 1.5u, so y = top + 1.5u makes it end exactly at the box's top; for
    // lpLeft it ends at x - u, hence left + u.
    switch (APos) {
    case lpLeft:
        return {ABox.left() + AUnit, centre.y()};
    case lpRight:
        return {ABox.right() - AUnit, centre.y()};
    case lpTop:
        return {centre.x(), ABox.top() + 1.5 * AUnit};
    case lpBottom:
        return {centre.x(), ABox.bottom() - AUnit};
    case lpNone:
        break;
    }
    return centre;
}

} // namespace

char32_t QelMapGlyph(bool ACanCheck, bool AIsChecked)
{
    if (!ACanCheck)
        return QelMapGlyphFixed;
    return AIsChecked ? QelMapGlyphTicked : QelMapGlyphUnticked;
}

bool QelMapRectHolds(const QRectF &ARect, QPointF APoint)
{
    // QRectF::contains would also accept points on the right and bottom edges, and a point between
    // two adjoining rows would then belong to both.
    return APoint.x() >= ARect.left() && APoint.x() < ARect.right() && APoint.y() >= ARect.top() &&
           APoint.y() < ARect.bottom();
}

QRectF QelMapCaptionRect(TQelDiaLegendPos APos, QPointF AAt, double AUnit, double AWidth,
                         bool ACalendar)
{
    const double x = AAt.x(), y = AAt.y(), u = AUnit, w = AWidth;
    // The calendar's 2.4u matches the 2.4u above the middle, so a caption beside the box is
    // centred on its height.
    const double sideBottom = ACalendar ? y + 2.4 * u : y + 2 * u;
    switch (APos) {
    case lpLeft:
        return Span(x - 2.5 * u - w, y - 2.4 * u, x - u, sideBottom);
    case lpBottom:
        return Span(x - w, y + u, x + w, y + 4.5 * u);
    case lpRight:
        return Span(x + u, y - 2.4 * u, x + 2.5 * u + w, sideBottom);
    case lpTop:
        return Span(x - w, y - 5 * u, x + w, y - 1.5 * u);
    case lpNone:
        break;
    }
    return QRectF();
}

TQelMapRowLayout QelMapCheckRowLayout(QPointF AAt, double ASize, bool ABold,
                                      const QString &ACaption, TQelDiaLegendPos ACaptionPos,
                                      const IQelMapTextMeasure &AMeasure)
{
    TQelMapRowLayout layout;
    const double u = AMeasure.Unit(ASize, true);
    layout.Unit = u;
    layout.CheckboxRect = Span(AAt.x() - 2 * u, AAt.y() - 2 * u, AAt.x() + 2 * u, AAt.y() + 2 * u);
    // The glyph is centred in the box and may be wider than it (a plain
    // stand-in text); antialiasing reaches a pixel further.
    const double half = std::max(2 * u, AMeasure.GlyphWidth(ASize) / 2) + 1;
    layout.Drawn = Span(AAt.x() - half, AAt.y() - half, AAt.x() + half, AAt.y() + half);
    if (ACaptionPos != lpNone) {
        const double w = AMeasure.CaptionWidth(ACaption, ASize, ABold);
        layout.CaptionWidth = w;
        // With u = 4, w = 30 and the row at (100, 50), a caption on the right spans x 104 to 140
        // and y 40.4 to 58, beside a check box of 92 to 108 by 42 to 58.
        layout.CaptionRect = QelMapCaptionRect(ACaptionPos, AAt, u, w, false);
        // The caption is centred in its rectangle and may overhang it.
        const QRectF text =
            QRectF(layout.CaptionRect.center().x() - w / 2 - 1, layout.CaptionRect.top() - 1, w + 2,
                   layout.CaptionRect.height() + 2);
        layout.Drawn = layout.Drawn.united(layout.CaptionRect.adjusted(-1, -1, 1, 1)).united(text);
    }
    return layout;
}

TQelMapMonth QelMapMonthOf(const QDate &AStart)
{
    const QDate start = AStart.isValid() ? AStart : QDate(1899, 12, 30);
    TQelMapMonth month;
    month.Start = TryEncodeDateTime(start.year(), start.month(), start.day()).value_or(0);
    // The day before the same date a month later: 1 February 2024 leads to 1 March, then 29
    // February, so 29. This is the month's length only when the start is the first of the month.
    month.Length = start.addMonths(1).addDays(-1).day();
    // Qt counts Monday as 1 and Sunday as 7.
    month.FirstIndex = start.dayOfWeek() - 1;
    return month;
}

int QelMapDayIndex(const TQelMapMonth &AMonth, const QString &ADateText)
{
    const double day = StrToDateDef(ADateText, 0);
    const double t = std::round(day - AMonth.Start) + AMonth.FirstIndex;
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined.
    return int(std::clamp(t, -1e9, 1e9));
}

QRectF QelMapDaySquare(QPointF AAt, double ASquare, int AIndex)
{
    // Index 10 is column 3 and row 1 of the month, so the offsets are -1 and -1: with squares of
    // 20 at (100, 100) its left-top corner is (80, 80).
    const double col = AIndex % 7 - 4;
    const double row = FloorDiv(AIndex, 7) - 2;
    return QRectF(AAt.x() + col * ASquare, AAt.y() + row * ASquare, ASquare, ASquare);
}

QPoint QelMapDayColorCell(int AIndex)
{
    // The colour rows alternate by week: index 10 gives (3, 1) and index 17 gives (3, 0). A
    // negative index can give negative cells.
    return QPoint(AIndex % 7, FloorDiv(AIndex, 7) % 2);
}

TQelMapRowLayout QelMapCalendarLayout(QPointF AAt, double ACalendarSize, double ASize, bool ABold,
                                      const QString &ACaption, TQelDiaLegendPos ACaptionPos,
                                      const IQelMapTextMeasure &AMeasure)
{
    TQelMapRowLayout layout;
    const double e = ACalendarSize / 7;
    layout.CheckboxRect = Span(AAt.x() - 4 * e, AAt.y() - 2 * e, AAt.x() + 3 * e, AAt.y() + 2 * e);
    layout.Drawn = layout.CheckboxRect;
    // An empty caption counts as none here, unlike in a check row; Unit and CaptionWidth then stay
    // 0 and CaptionRect empty.
    if (!ACaption.isEmpty() && ACaptionPos != lpNone) {
        const double u = AMeasure.Unit(ASize, false);
        layout.Unit = u;
        const double w = AMeasure.CaptionWidth(ACaption, ASize, ABold);
        layout.CaptionWidth = w;
        layout.CaptionRect = QelMapCaptionRect(
            ACaptionPos, CalendarCaptionAnchor(layout.CheckboxRect, ACaptionPos, u), u, w, true);
        layout.Drawn = layout.Drawn.united(layout.CaptionRect);
    }
    return layout;
}

QRectF QelMapHintBox(QPointF ACorner, QPointF ABoxLeftTop, double ATextWidth, double AHeight,
                     QSizeF ADesk)
{
    const double h = AHeight;
    const double p = 0.4 * h;
    QRectF box(ACorner, QSizeF(ATextWidth + p, h + p));
    // The box flips only if less would be cut off on the other side. With h = 20 and a text of 100
    // it is 108 wide; from x = 250 on a desk of 300 it overflows by 58, more than 108 - 230 for a
    // row starting at 230, so it moves left by 132 to 118 .. 226. Height is decided separately.
    if (box.right() + p > ADesk.width() &&
        box.right() - ADesk.width() > box.width() - ABoxLeftTop.x())
        box.translate(-(box.width() + 1.2 * h), 0);
    if (box.bottom() + p > ADesk.height() &&
        box.bottom() - ADesk.height() > box.height() - ABoxLeftTop.y())
        box.translate(0, -(box.height() + 1.2 * h));
    return box;
}
