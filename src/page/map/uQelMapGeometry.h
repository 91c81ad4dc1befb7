// This file contains where a map draws its rows, worked out without any
// widget or device: the rectangles of a check row and of a month calendar
// in picture pixels, the squares of a month and the day a date falls on,
// and where the hint box goes on the desk. Texts are measured through
// IQelMapTextMeasure. The painter (uQelMapPainter.h) draws what it says.
//
// Check row at X, Y (the row's Pos), u = text height of "Wy" / 3 in the
// icon face at the row's size:
//   CheckboxRect  (X - 2u, Y - 2u) .. (X + 2u, Y + 2u), the glyph centred
//   caption, w its width, centred in:
//     left    (X - 2.5u - w, Y - 2.4u) .. (X - u, Y + 2u)
//     bottom  (X - w, Y + u)           .. (X + w, Y + 4.5u)
//     right   (X + u, Y - 2.4u)        .. (X + 2.5u + w, Y + 2u)
//     top     (X - w, Y - 5u)          .. (X + w, Y - 1.5u)
//     none    no caption
// A month calendar's caption has the same rectangles with u from the
// caption face, left and right ending at 2.4u below their middle, but
// placed around the calendar's box, never over its squares: top above the
// box and bottom below it, both centred on its width; left and right
// beside it, centred on its height.
//
// Month calendar at X, Y, e = MonthCalendarSize / 7, c = the weekday of
// the month's first day (Monday 0 .. Sunday 6): day i of the squares (the
// month's days are i = c .. c + length - 1) is the square of size e at
// (X + (i mod 7 - 4) e, Y + (i div 7 - 2) e); CheckboxRect is
// (X - 4e, Y - 2e) .. (X + 3e, Y + 2e). A date d falls on t = round(d -
// start) + c: a day after the month lies below it, a day before the month
// may give a negative t, which has no square.
//
// Rectangles contain their left and top edges, not their right and bottom
// ones, so two rows side by side never both contain a point.
#pragma once

#include "uQelColors.h"
#include "uQelTypes.h"

#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The glyphs of a check row: ticked, not ticked, cannot be ticked.
inline constexpr char32_t QelMapGlyphTicked = 0xF14A;
inline constexpr char32_t QelMapGlyphUnticked = 0xF0C8;
inline constexpr char32_t QelMapGlyphFixed = 0xF192;
char32_t QelMapGlyph(bool ACanCheck, bool AIsChecked);

// The outline of a month calendar's squares (ARGB).
inline constexpr TAlphaColor QelMapCalendarOutline = 0xFFE2E2E2;

class IQelMapTextMeasure {
public:
    virtual ~IQelMapTextMeasure() = default;
    // u of a row of font size ASize picture pixels: the text height of "Wy"
    // / 3, in the icon face (AIcon) or the caption face.
    virtual double Unit(double ASize, bool AIcon) const = 0;
    // The widest of the three check glyphs as they are drawn at ASize.
    virtual double GlyphWidth(double ASize) const = 0;
    virtual double CaptionWidth(const QString &ACaption, double ASize, bool ABold) const = 0;
};

// True when ARect holds APoint (left and top edges in, right and bottom out).
bool QelMapRectHolds(const QRectF &ARect, QPointF APoint);

// Where one row draws, picture pixels.
struct TQelMapRowLayout {
    QRectF CheckboxRect;     // hit tests; the glyph is centred in it
    QRectF CaptionRect;      // empty without a caption
    double Unit = 0;         // u
    double CaptionWidth = 0; // w
    // Everything the row may draw on (a check row: box, glyph and caption,
    // whichever glyph it shows), so that a redraw of it stays inside.
    QRectF Drawn;
};

// The caption's rectangle for APos at AAt (none: empty).
QRectF QelMapCaptionRect(TQelDiaLegendPos APos, QPointF AAt, double AUnit, double AWidth,
                         bool ACalendar);

TQelMapRowLayout QelMapCheckRowLayout(QPointF AAt, double ASize, bool ABold,
                                      const QString &ACaption, TQelDiaLegendPos ACaptionPos,
                                      const IQelMapTextMeasure &AMeasure);

// The month a calendar shows.
struct TQelMapMonth {
    double Start = 0;   // day count of the first day (uQelDateRules.h)
    int Length = 0;     // days
    int FirstIndex = 0; // c: the weekday of the first day, Monday 0
};
// The month from AStart; a start that is no date is day 0 (30.12.1899).
TQelMapMonth QelMapMonthOf(const QDate &AStart);
// t of a date text in the regional format; a text that is no date counts
// as day 0, which lies before any month of this century.
int QelMapDayIndex(const TQelMapMonth &AMonth, const QString &ADateText);
// The square of day index AIndex (>= 0 for a square) and the month colour
// cell of a day: (t mod 7, (t div 7) mod 2).
QRectF QelMapDaySquare(QPointF AAt, double ASquare, int AIndex);
QPoint QelMapDayColorCell(int AIndex);

TQelMapRowLayout QelMapCalendarLayout(QPointF AAt, double ACalendarSize, double ASize, bool ABold,
                                      const QString &ACaption, TQelDiaLegendPos ACaptionPos,
                                      const IQelMapTextMeasure &AMeasure);

// The hint box on the desk, desk units: it starts at ACorner (the desk
// point of the row's CheckboxRect right-bottom corner), AText wide (text
// width) and AHeight high (the hint's text height h), with a padding of
// p = 0.4h. ABoxLeftTop is the desk point of the CheckboxRect's left-top
// corner. When its right edge + p passes the desk and the overflow is
// larger than (box width - ABoxLeftTop.x), it moves left by the box width
// + 1.2h; the bottom likewise, moving up by the box height + 1.2h.
QRectF QelMapHintBox(QPointF ACorner, QPointF ABoxLeftTop, double ATextWidth, double AHeight,
                     QSizeF ADesk);
