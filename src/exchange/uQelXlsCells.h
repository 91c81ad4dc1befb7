// This file contains the typed-cell rules the "xls" module and the page
// exports share: how a text of a page cell type becomes a spreadsheet cell
// (XlsCellValue), how a formula becomes one (XlsCellFormula), and the words
// and alignments of a cell's style.
//
//   type                 cell
//   curr, currint        number, "0.00"; the text read as an amount (no amount: 0)
//   curr4                number, "0.0000", read the same way
//   int                  number, "0"; the text read as an integer (none: 0)
//   date                 date, "dd.mm.yyyy"
//   datemin / datesek    date-time, "dd.mm.yyyy hh:mm" / "dd.mm.yyyy hh:mm:ss"
//   any other            text, unchanged
// A date type whose text is no date or time gives an empty cell.
#pragma once

#include "uQelTypes.h"
#include "uQelXlsWorkbook.h"

#include <QString>

// A cell before it joins a workbook.
struct TQelXlsTypedCell {
    TQelXlsCellKind Kind = xkEmpty;
    double Value = 0; // numbers and day counts
    QString Text;     // texts and formulas
    TQelXlsNumberFormat Format = xnNone;
};

TQelXlsTypedCell XlsCellValue(const QString &AText, TQelPageCellType AType);
// A formula appended at the end of a row is a number cell with 4 decimals
// for curr4, 0 for int and 2 for every other type; placed at a column it
// has no number format.
TQelXlsTypedCell XlsCellFormula(const QString &AFormula, TQelPageCellType AType, bool AAppended);

// The workbook cell of a typed cell in AStyle (its number format is the
// typed cell's); raises for a text beyond the length limit.
TQelXlsCell XlsMakeCell(TQelXlsWorkbook &AWorkbook, const TQelXlsTypedCell &ACell,
                        TQelXlsStyle AStyle);

// A border word (lower case): "none", "thin", "medium", "dashed", "dotted",
// "thick", "double", "hair", "mediumdashed", "mediumdotted" and
// "dashdotted" (both dash-dotted), "mediumdashdotted", "dashdotdotted",
// "mediumdashdotdotted", "slanteddashdotted"; "auto" and every other word
// (the empty one too) give thin.
TQelXlsBorder XlsBorderFromWord(const QString &AWord);

// taLeftJustify general, taExplicitLeft left, taRightJustify right,
// taCenter centre, taDecimal2 and taDecimal4 justified.
TQelXlsHAlign XlsHAlign(TQelAlignment AAlignment);
// The first letter: "b"/"B" bottom, "c"/"C" centre, any other (and none) top.
TQelXlsVAlign XlsVAlign(const QString &AWord);
// The letters of a font style word (lower case): b bold, i italic,
// u underline, s strike-out.
quint8 XlsFontStyle(const QString &AWord);
