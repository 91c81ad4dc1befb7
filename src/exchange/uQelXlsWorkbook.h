// This file contains the program's own spreadsheet workbook: workbook ->
// sheets (title, frozen panes, column widths, spans) -> rows (height) ->
// cells (empty, text, number, date, date-time, formula; number format and
// style).  The writer (uQelXlsWriter) saves it as an .xlsx file and the
// reader (uQelXlsReader) fills one from such a file.
//
// The model is kept small so that a million cells stay a few tens of MB:
//   - a cell is 16 bytes: its value (a number, a day count, or the index of
//     its text in the workbook's text table), its style index and its kind;
//   - texts are interned in the workbook's text table (a repeated text is
//     stored once);
//   - styles are interned in the workbook's style table; style 0 is the
//     plain style (no format, no borders, no colours).
//
// The spreadsheet's limits hold for every operation that grows the model:
// at most 1,048,576 rows, 16,384 columns and 32,767 characters in a text;
// beyond them an operation raises EQelError naming the limit and changes
// nothing.
#pragma once

#include "uQelColors.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

enum TQelXlsCellKind : quint8 { xkEmpty, xkText, xkNumber, xkDate, xkDateTime, xkFormula };

// The number formats the program writes ("0.00", "0.0000", "0",
// "dd.mm.yyyy", "dd.mm.yyyy hh:mm", "dd.mm.yyyy hh:mm:ss").
enum TQelXlsNumberFormat : quint8 { xnNone, xnCurr, xnCurr4, xnInt, xnDate, xnDateMin, xnDateSek };
enum TQelXlsHAlign : quint8 { xhGeneral, xhLeft, xhCenter, xhRight, xhJustify };
// xvDefault writes nothing (the spreadsheet's own default, bottom).
enum TQelXlsVAlign : quint8 { xvDefault, xvTop, xvCenter, xvBottom };
// Border line styles, in the order of the file format's styles.
enum TQelXlsBorder : quint8 {
    xbNone,
    xbThin,
    xbMedium,
    xbDashed,
    xbDotted,
    xbThick,
    xbDouble,
    xbHair,
    xbMediumDashed,
    xbDashDot,
    xbMediumDashDot,
    xbDashDotDot,
    xbMediumDashDotDot,
    xbSlantDashDot
};
enum TQelXlsFontStyle : quint8 { xfBold = 1, xfItalic = 2, xfUnderline = 4, xfStrikeOut = 8 };
enum TQelXlsSide { xsTop, xsLeft, xsRight, xsBottom };

inline constexpr int KXlsMaxRows = 1048576;
inline constexpr int KXlsMaxColumns = 16384;
inline constexpr int KXlsMaxTextLength = 32767;
inline constexpr int KXlsMaxTitleLength = 31;
// A colour field without a colour.
inline constexpr quint32 KXlsNoColor = 0xFFFFFFFFu;

// How cells look; 16 bytes without padding, compared and hashed bytewise.
struct TQelXlsStyle {
    quint32 Background = KXlsNoColor; // TColor (red in the low byte) or none
    quint32 FontColor = KXlsNoColor;  // TColor or none (automatic)
    TQelXlsNumberFormat NumberFormat = xnNone;
    TQelXlsHAlign HAlign = xhGeneral;
    TQelXlsVAlign VAlign = xvDefault;
    quint8 FontStyle = 0;                                        // TQelXlsFontStyle bits
    TQelXlsBorder Borders[4] = {xbNone, xbNone, xbNone, xbNone}; // by TQelXlsSide

    bool operator==(const TQelXlsStyle &AOther) const = default;
};
size_t qHash(const TQelXlsStyle &AStyle, size_t ASeed = 0) noexcept;

struct TQelXlsCell {
    // xkNumber, xkFormula: the number (a formula's is unused); xkDate,
    // xkDateTime: the day count (uQelDateRules); xkText, xkFormula: the
    // index of the text (the formula) in the workbook's text table.
    double Value = 0;
    quint32 Style = 0; // index in the workbook's style table
    TQelXlsCellKind Kind = xkEmpty;
};

struct TQelXlsRow {
    std::vector<TQelXlsCell> Cells;
    float Height = -1; // points; below 0: the spreadsheet's default
};

// A merged range starting at a cell: its number of columns and rows.
struct TQelXlsSpan {
    int Columns = 1;
    int Rows = 1;
};

class TQelXlsSheet {
public:
    explicit TQelXlsSheet(QString ATitle) : FTitle(std::move(ATitle)) {}

    const QString &Title() const { return FTitle; }
    std::vector<TQelXlsRow> &Rows() { return FRows; }
    const std::vector<TQelXlsRow> &Rows() const { return FRows; }
    int RowCount() const { return int(FRows.size()); }
    // Appends an empty row and answers its index; raises beyond the limit.
    int AppendRow();

    // The window split: frozen rows at the top and columns at the left.
    int FreezeRows() const { return FFreezeRows; }
    int FreezeColumns() const { return FFreezeColumns; }
    void SetFreeze(int ARows, int AColumns);

    // Column widths in pixels, by column.
    const std::map<int, double> &ColumnWidths() const { return FColumnWidths; }
    void SetColumnWidth(int AColumn, double APixels) { FColumnWidths[AColumn] = APixels; }

    // Merged ranges by their first cell (row, column).  A span of one cell
    // removes the range.
    const std::map<std::pair<int, int>, TQelXlsSpan> &Spans() const { return FSpans; }
    void SetSpan(int ARow, int AColumn, TQelXlsSpan ASpan);

private:
    QString FTitle;
    int FFreezeRows = 0;
    int FFreezeColumns = 0;
    std::vector<TQelXlsRow> FRows;
    std::map<int, double> FColumnWidths;
    std::map<std::pair<int, int>, TQelXlsSpan> FSpans;
};

// The spreadsheet's serial number of a day count of the value layer, and
// back.  They are equal from 1 March 1900 on; before it the spreadsheet
// counts the 29 February 1900 it believes in, one day more.
double XlsSerialFromDayCount(double ADays);
double XlsDayCountFromSerial(double ASerial);

class TQelXlsWorkbook {
public:
    TQelXlsWorkbook();

    int SheetCount() const { return int(FSheets.size()); }
    TQelXlsSheet &Sheet(int AIndex) { return *FSheets.at(size_t(AIndex)); }
    const TQelXlsSheet &Sheet(int AIndex) const { return *FSheets.at(size_t(AIndex)); }
    // Appends a sheet titled by SheetTitle(ATitle) and answers its index.
    int AppendSheet(const QString &ATitle);
    void DeleteSheet(int AIndex);
    // The title a new sheet gets for ATitle, by the file format's rules:
    // "[ ] : * ? / \" become "_", leading and trailing apostrophes go, at
    // most 31 characters, an empty title becomes "Sheet" and the sheet's
    // number, and a title equal to an existing one apart from case gets
    // " (2)", " (3)" ... within the 31 characters.
    QString SheetTitle(const QString &ATitle) const;

    // Texts; InternText raises for a text beyond the length limit.
    quint32 InternText(const QString &AText);
    const QString &Text(quint32 AIndex) const { return FTexts.at(AIndex); }
    int TextCount() const { return int(FTexts.size()); }
    // Styles; style 0 is the plain style.
    quint32 InternStyle(const TQelXlsStyle &AStyle);
    const TQelXlsStyle &Style(quint32 AIndex) const { return FStyles.at(AIndex); }
    int StyleCount() const { return int(FStyles.size()); }

    // Cells of a row.  Append adds after the last cell; Place puts the cell
    // at the column, filling the columns before it with empty cells and
    // replacing a cell there.  Both answer the column; both raise beyond
    // the column limit.
    static int AppendCell(TQelXlsRow &ARow, const TQelXlsCell &ACell);
    static int PlaceCell(TQelXlsRow &ARow, int AColumn, const TQelXlsCell &ACell);

    // The cell's text as $XLS_CELL gives it: a text, a number as plain
    // decimal text with a point, a date as "yyyy-mm-dd", a date-time as
    // "yyyy-mm-dd hh:nn:ss", an empty cell (and a formula) as its text.
    QString CellText(const TQelXlsCell &ACell) const;

private:
    std::vector<std::unique_ptr<TQelXlsSheet>> FSheets;
    std::vector<QString> FTexts;
    QHash<QString, quint32> FTextIndex;
    std::vector<TQelXlsStyle> FStyles;
    QHash<TQelXlsStyle, quint32> FStyleIndex;
    quint32 FLastStyle = 0; // the style interned last
};
