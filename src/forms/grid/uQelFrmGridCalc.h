// This file contains the calculations of the form builder over the cells of
// a segment:
//
//   #grd_calc i=SEGMENT [y=sum|min|max|avg|cnt] [f=FIELD|col=COL] [ry=int|curr|curr2|curr4]
//             [ocr=Y|N] [sc=COL] [ccnd=CONDITION] [n=TARGET]
//   #xgrd_calc i=SEGMENT f=FIELD [y=xy|x] [fnc1=F] [fnc2=F] [nv0=Y|N] [ry=TYPE] [z=TARGET]
//   $XGRD_CALC(segment, y, field, fnc1, fnc2, nv0, ry)        F: sum|min|max|avg|count
//
// "#grd_calc" runs over the data rows of a grid or map in fixed point with
// four decimals; the segment's CountRow names the row under test, so "ccnd"
// can read it with "$GVAL(g, f, calcrow)".  A missing segment or one of
// another type gives -1.  Minimum and maximum start at 2147483647 and
// -2147483647 and give those over no rows; the average over no rows is 0.
//
//     amounts 1,50 and 2,25:  y=sum ry=curr -> "3,75"    y=sum -> "4"
//
// The cross-grid calculation runs in double precision over the rows as
// shown: the first level takes, per row ("xy") or per column (any other
// "y"), the cells of the columns whose field equals "f" exactly; each row
// (column) contributes its result as a number text, or nothing when it
// counted no cell (with "nv0" every cell counts and an empty one is 0).
// The second level runs "fnc2" over the contributed texts, each read back
// as an amount; "ry" formats the result by its cell type ("0.00" unless
// curr4, int or a date type).
//
//     row cells 3, 7, 5 with fnc1=max  -> contributes "7"
//     row cells all empty, fnc1=avg    -> contributes nothing ("0" with nv0)
#pragma once

#include <QString>
#include <QStringList>

class TQelFrmModule;

class TQelFrmGridCalc {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void GrdCalc(TQelFrmModule &AModule);
    static void XGrdCalc(TQelFrmModule &AModule);
    // "$XGRD_CALC"; fewer than 4 parameters log "E"
    // "$XGRD_CALC number of params less 4", fewer than 7 raise
    // "List index out of bounds (n)" for the first missing one.
    static QString XGrdCalcFunction(TQelFrmModule &AModule, const QStringList &AParams);
};
