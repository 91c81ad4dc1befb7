// This file contains TQelGridPainter, the paint pass of a grid and its hit
// test, apart from the widget so that both run on any paint device.
//
// Everything is in design units: the caller scales the painter first.  A
// record painted in record slot s (counted from the top of the desk) puts a
// column on line CalcedRow of the record:
//
//   top = (s * lines per record + CalcedRow) * 22,  bottom = top + 22
//   left, right = the column's CalcedRect
//
//   | slots                 | rows painted                                  |
//   |-----------------------|-----------------------------------------------|
//   | 0 .. h-1              | header rows, h = min(slots, header rows)      |
//   | H .. H+v-1            | display rows from the first one, v = min(     |
//   |                       | display rows, slots - header - footer rows)   |
//   | H+v ..                | footer rows, min(footer, slots - header rows) |
//
// (H = the number of header rows.)  The painter keeps the rectangles of the
// cells it painted in this pass, and only those: the hit test finds the cell
// painted under a point, so a cell scrolled away is never hit and a footer
// row is hit where it is painted.  The list is cleared when a pass starts and
// when the row lists change.
//
// Glyphs come from the icon font's regular face where it has them (so an
// unchecked box and an unset radio show as outlines), else from its solid
// face; without the font a glyph cell shows the icon's plain fallback text.
// A cell draws one line (line breaks as blanks) of at most the characters
// that could fill it; a stored text that is no number is drawn as stored.
#pragma once

#include "uQelColors.h"
#include "uQelTypes.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;
class TQelSgCell;
class TQelSgColumn;
class TQelSimpleGrid;
struct TQelStyleColors;

// What one pass paints: the desk, the scroll position and the selection.
struct TQelGridPaintState {
    double DeskWidth = 0;
    double DeskHeight = 0;
    int FirstRow = 0;    // first display row painted (the vertical bar's value)
    int RecordSlots = 0; // whole records that fit on the desk
    bool Focused = false;
    int SelectedCol = -1;
    int SelectedRow = -1; // a display row
    QFont Font;           // the page's font at its design size
};

struct TQelPaintedCell {
    TQelGridRowType Type; // rtHeader, rtDisplayData or rtFooter
    int Col;
    int Row;
    int Slot;
    const TQelSgCell *Cell; // compared only, never read
    QRectF Display;
    QString Text; // the cell's text as drawn before glyphs
};

// A text the painter drew (the trace the tests read).
struct TQelDrawnText {
    QRectF Rect;
    int Flags;
    QString Text;
};

class TQelGridPainter {
public:
    static constexpr double LineHeight = 22;

    // When set, every text drawn is appended (not owned).
    std::vector<TQelDrawnText> *Trace = nullptr;

    explicit TQelGridPainter(TQelSimpleGrid &AGrid) : FGrid(AGrid) {}

    // One pass; an error ends it (the caller's painter stays usable).
    void Paint(QPainter &APainter, const TQelGridPaintState &AState,
               const TQelStyleColors &AColors);
    void ClearPainted() { FPainted.clear(); }
    const std::vector<TQelPaintedCell> &Painted() const { return FPainted; }
    // Empty for a cell not painted in the last pass.
    QRectF DisplayRect(const TQelSgCell *ACell) const;
    // The cell painted under (AX, AY); false (and rtNone) when there is none.
    bool Mouse2Cell(double AX, double AY, TQelGridRowType &ARowType, int &ACol, int &ARow) const;

    // Widths of the decimal columns of the last pass.
    double Dec2() const { return FDec2; }
    double Dec4() const { return FDec4; }

    // The vertical bar's value that brings ASelected into view when v
    // records show from AFirst.
    static int BringIntoView(int AFirst, int ASelected, int AVisible);

private:
    struct TPass;
    void PaintRows(TPass &APass, TQelGridRowType AType, int AFirst, int ALast, int ASlot);
    void DrawText(QPainter &APainter, const QRectF &ARect, int AFlags, const QString &AText);
    void PaintCell(TPass &APass, TQelGridRowType AType, int ACol, int ARow, int ASlot,
                   TQelSgCell *ACell, QRectF ARect);

    TQelSimpleGrid &FGrid;
    std::vector<TQelPaintedCell> FPainted;
    double FDec2 = 0;
    double FDec4 = 0;
    QFont FFont; // of the last pass
};

// A ctInt text with blank-separated groups ("1 234 567", 0 as nothing) and
// an amount with two or four decimals; a text that is no number as it is.
QString QelGridIntText(const QString &AText);
QString QelGridAmountText(const QString &AText, bool AFourDecimals);

// The icon code point of a display cell of that effective type; 0 for no
// glyph (the text is drawn, or nothing for a glyph type's other values).
// AGlyphType is true when the type shows glyphs at all.
char32_t QelGridCellGlyph(TQelPageCellType AType, const QString &AText,
                          TQelPageCellType AColumnType, bool AReadOnly,
                          TQelPageSegmentType ASegmentType, bool &AGlyphType);
