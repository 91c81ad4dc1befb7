// This file contains the aggregates of the value function "$GVAL": over the
// texts of one column in the rows taken, and over the cells of one row.
// They see texts and cell types only (no grid), so a grid and a map give the
// same results.
//
// Column aggregates (the texts read by the column's cell type):
//
//   | aggregate               | number of a text             | result                  |
//   |-------------------------|------------------------------|-------------------------|
//   | count                   | -                            | whole number            |
//   | sum, min, max           | text, curr, curr4, int,      | int column: whole (half |
//   |                         | currint: decimal (else 0);   | to even); else by type  |
//   | avg (sum / count, or 1) | bool, bool2: 1 / 0; dates:   | by type                 |
//   |                         | the date-time (else 0);      |                         |
//   |                         | other types 0                |                         |
//   | med                     | amounts, dates, else texts   | the middle text, or the |
//   |                         | (sorted once by that key)    | mean of the two middle  |
//   | all                     | -                            | texts joined by the     |
//   |                         |                              | separator               |
//
// "By type": "0.00" for text, curr, int, bool, bool2 and currint, "0.0000"
// for curr4, "dd.mm.yyyy", "dd.mm.yyyy hh:mm", "dd.mm.yyyy hh:mm:ss" for the
// dates, empty for every other type.  The minimum starts at 2147483647 and
// the maximum at -2147483647, so over no rows they give those numbers:
//
//     min over no ctCurr cells           -> "2147483647,00"
//     sum of "1,50" and "2,25" (ctCurr)  -> "3,75"
//     med of "1", "3", "2" (ctInt)       -> "2"  (the text itself)
//     med of "1", "2", "3", "4" (ctCurr) -> "2,50"
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <vector>

enum class TQelGridAggregate { gaCount, gaSum, gaMin, gaMax, gaAvg, gaMed, gaAll };

// The cells a row aggregate takes: each cell's text with its column's type.
struct TQelAggregateCell {
    const QString *Text; // not owned
    TQelPageCellType Type;
};

class TQelFrmGridAggregates {
public:
    // The column aggregate AKind over ATexts (in row order) of a column of
    // AType; ASeparator joins the texts of gaAll.
    static QString ColumnAggregate(TQelGridAggregate AKind, TQelPageCellType AType,
                                   const std::vector<const QString *> &ATexts,
                                   const QString &ASeparator);
    // The median of the texts of a column of AType: the middle text itself
    // for an odd count; for an even one the mean of the two middle values,
    // "0.00" for curr and currint, "0.0000" for curr4, a whole number (half
    // to even) for int, the date formats ("dd.mm.yyyy  hh:mm" with two
    // blanks for datemin), empty for other types and for no texts.
    static QString Median(TQelPageCellType AType, const std::vector<const QString *> &ATexts);
    // The row aggregate AWord ("?all", "?firstnempty", "?lastnempty",
    // "?count", "?sum", "?min", "?max", "?avg") over ACells, each text read
    // by its column's type as above except that a text column counts 0;
    // ASeparator follows every text of "?all"; AFormat (lower case) writes
    // the numbers:
    // "curr4", "int", "date", "datemin", "datesek", "bool" ("Y" above 0
    // once rounded), anything else "0.00".  Another word gives "".
    static QString RowAggregate(const QString &AWord, const std::vector<TQelAggregateCell> &ACells,
                                const QString &ASeparator, const QString &AFormat);

    // A double rounded to a whole number, halves to the even neighbour, as
    // text ("2,5" -> "2", "3,5" -> "4").
    static QString WholeNumber(double AValue);
};
