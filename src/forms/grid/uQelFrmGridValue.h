// This file contains the value function of the form builder, "$GVAL" (also
// "$PVAL"): what a page shows, as text.  It reads grids, value lists and
// maps cell by cell and text and memo segments whole, and never creates a
// row or a cell; whatever it cannot resolve gives the empty text.
//
//   $GVAL(segment, [column], [row], [separator], [group], [kind], [display])
//
//   | call                              | result                                |
//   |-----------------------------------|---------------------------------------|
//   | $GVAL(g)                          | the selected cell's text              |
//   | $GVAL(g, amount, 2)               | column of field "amount", data row 2  |
//   | $GVAL(g, 3, sel, , , , display)   | column 3 of the selected row, as the  |
//   |                                   | grid shows it (caption, stars, ...)   |
//   | $GVAL(vl, city)                   | a value list's cell of field "city"   |
//   |                                   | (column by column, then row by row)   |
//   | $GVAL(g, amount, sumsel)          | a column aggregate (uQelFrmGridAggregates) |
//   | $GVAL(g, !, rowcount)             | a value of no row                     |
//   | $GVAL(g, ?sum, sel, , prices, curr4) | a row aggregate over the columns of |
//   |                                   | the group "prices"                    |
//   | $GVAL(memo)                       | the memo's lines joined by CR LF      |
//
// Columns: a whole number (from 0), "!col"+k (k places from the cell being
// calculated), else a field name; missing: the selected column (maps: 0).
// Rows: a whole number (a data row, from 0), or "looprow", "checkrow",
// "calcrow", "data"/"datarow", "link"/"linkrow", "sel", "lookuplive",
// "change", "saverow", "radio"; missing: the selected row (maps: none).
// "sel" and "radio" name the display row the user sees; the value is that
// of the data row shown there.  Numbers are decimal digits only, so a field
// named "x1" is a field, not a number.  The separator is replaced once more,
// in the restricted mode (it may hold a text from data); the result is data
// and no later pass runs functions found in it.
#pragma once

#include <QString>
#include <QStringList>

class TQelFrmModule;

class TQelFrmGridValue {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // "$GVAL" and "$PVAL"; never fails.
    static QString GetGridValue(TQelFrmModule &AModule, const QStringList &AParams);

    struct TCursors;
};
