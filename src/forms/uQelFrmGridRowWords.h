// This file contains the rows of the "frm" module's tables for the grid row
// operations, the grid calculations and the grid value functions; the
// module registers them after its own (uQelFrmModule.cpp).
#pragma once

#include "uQelFrmGridCalc.h"
#include "uQelFrmGridLoops.h"
#include "uQelFrmGridPaste.h"
#include "uQelFrmGridRegex.h"
#include "uQelFrmGridRows.h"
#include "uQelFrmPageValue.h"
#include "uQelFrmValueFunctions.h"
#include "uQelModuleTables.h"

// Ties the command words and value functions of grid segments to the handler classes that carry
// them out; the tables hold no logic of their own. A command row pairs a word with its match kind,
// its synopsis text and a lambda that passes the module, and nothing else, to the handler. A
// function row also passes the parameter list and returns the handler's result. Several words may
// share one handler, and the text of such an alias refers to the main word. The synopsis macros
// serve the command table alone and are undefined at the end.
class TQelFrmModule;

namespace qelfrmgridrows {

using T = TQelFrmModule;
using R = TQelFrmGridRows;
using L = TQelFrmGridLoops;
using C = TQelFrmGridCalc;

// Two rows build on this text: #grd_add puts [sc=COL] behind it and #grd_ac its own parameters, so
// a change here shows in both. The rows supply the blanks around it, because adjacent string
// literals are joined with nothing in between.
#define QEL_GRD_ADD_SYNOPSIS "i=SEGMENT [y=bottom|top|bsel|asel] [chg=Y|N] [f_FIELD=VALUE]"
// A continued piece ends with a blank inside its quotes; without it the joined text would read
// "[ccnd=CONDITION][n=TARGET]".
#define QEL_GRD_DUB_SYNOPSIS                                                                       \
    "i=SEGMENT cnt=N [col1..col9=COL|f1..f9=FIELD] [ocr=Y|N] [sc=COL] [ccnd=CONDITION] "           \
    "[n=TARGET] [d1..d9=TARGET] [cnd=CONDITION]"
#define QEL_GRD_LOOP_SYNOPSIS                                                                      \
    "i=SEGMENT er=CMD [db=CON] [ert=Y|N] [nex=Y|N] [sc=COL] [nkomma=VARIABLE] [ov=Y|N] [ap=Y|N]"
#define QEL_GRD_PASTE_SYNOPSIS                                                                     \
    "i=SEGMENT [y=d|c|r] [sep=SEP] [add=Y|N] [lat=Y|N] [fr=TEXT] [hhr=Y|N] [ige=Y|N] "             \
    "[trim=Y|N] [fxrow=FIELD] [frow=N] [frowpre=TEXT] [frowpost=TEXT] [f_FIELD=VALUE|rowN] "       \
    "[cnd=CONDITION]"
#define QEL_GRD_CALC_SYNOPSIS                                                                      \
    "i=SEGMENT [y=sum|min|max|avg|cnt] [f=FIELD|col=COL] [ry=int|curr|curr2|curr4] [ocr=Y|N] "     \
    "[sc=COL] [ccnd=CONDITION] [n=TARGET]"
#define QEL_XGRD_CALC_SYNOPSIS                                                                     \
    "i=SEGMENT f=FIELD [y=xy|x] [fnc1=sum|min|max|avg|count] [fnc2=...] [nv0=Y|N] [ry=TYPE] "      \
    "[z=TARGET] [cnd=CONDITION]"
#define QEL_PAGE_VAL_SYNOPSIS                                                                      \
    "i=SEGMENT [z=VALUE] [f=FIELD|col=COL] [row=N|sel|looprow|checkrow|calcrow|all|allsel] "       \
    "[y=val|sel|allcol] [ie=Y|N] [chg=Y|N] [inr=Y|N] [c=HEADER] [sr=Y|N] [cnd=CONDITION]"

// Being inline, the table is one object for all units that include this header. The module may
// stay a forward declaration here, since the lambdas only pass its reference on. An alias row must
// call the same handler as the row its text names: #grid_val and #grd_val both run PageVal, as
// #page_val does.
inline const TQelWordRow<T> KWords[] = {
    {"#grd_add", wkExact, "#grd_add " QEL_GRD_ADD_SYNOPSIS " [sc=COL]",
     [](T &M, int) { R::GrdAdd(M); }},
    {"#grdadd", wkExact, "#grdadd (as #grd_add)", [](T &M, int) { R::GrdAdd(M); }},
    {"#grd_ac", wkExact,
     "#grd_ac " QEL_GRD_ADD_SYNOPSIS " [fnd_1..fnd_9=FIELD] [ic=Y|N] [cnd=CONDITION]",
     [](T &M, int) { R::GrdAc(M); }},
    {"#grid_ac", wkExact, "#grid_ac (as #grd_ac)", [](T &M, int) { R::GrdAc(M); }},
    {"#grd_dub", wkExact, "#grd_dub " QEL_GRD_DUB_SYNOPSIS, [](T &M, int) { L::GrdDub(M); }},
    {"#grid_dub", wkExact, "#grid_dub (as #grd_dub)", [](T &M, int) { L::GrdDub(M); }},
    {"#grd_loop", wkExact, "#grd_loop " QEL_GRD_LOOP_SYNOPSIS, [](T &M, int) { L::GrdLoop(M); }},
    {"#grid_loop", wkExact, "#grid_loop (as #grd_loop)", [](T &M, int) { L::GrdLoop(M); }},
    {"#grd_paste", wkExact, "#grd_paste " QEL_GRD_PASTE_SYNOPSIS,
     [](T &M, int) { TQelFrmGridPaste::GrdPaste(M); }},
    {"#grid_paste", wkExact, "#grid_paste (as #grd_paste)",
     [](T &M, int) { TQelFrmGridPaste::GrdPaste(M); }},
    {"#grd_pos", wkExact, "#grd_pos i=SEGMENT [f_FIELD=VALUE] [res=TARGET] [row=TARGET]",
     [](T &M, int) { R::GrdPos(M); }},
    {"#grid_pos", wkExact, "#grid_pos (as #grd_pos)", [](T &M, int) { R::GrdPos(M); }},
    {"#grd_sort", wkExact, "#grd_sort i=SEGMENT f=FIELD [y=u|d]", [](T &M, int) { R::GrdSort(M); }},
    {"#grid_sort", wkExact, "#grid_sort (as #grd_sort)", [](T &M, int) { R::GrdSort(M); }},
    {"#grd_calc", wkExact, "#grd_calc " QEL_GRD_CALC_SYNOPSIS, [](T &M, int) { C::GrdCalc(M); }},
    {"#xgrd_calc", wkExact, "#xgrd_calc " QEL_XGRD_CALC_SYNOPSIS,
     [](T &M, int) { C::XGrdCalc(M); }},
    {"#xgrdxcalc", wkExact, "#xgrdxcalc (as #xgrd_calc)", [](T &M, int) { C::XGrdCalc(M); }},
    {"#page_val", wkExact, "#page_val " QEL_PAGE_VAL_SYNOPSIS,
     [](T &M, int) { TQelFrmPageValue::PageVal(M); }},
    {"#grid_val", wkExact, "#grid_val (as #page_val)",
     [](T &M, int) { TQelFrmPageValue::PageVal(M); }},
    {"#grd_val", wkExact, "#grd_val (as #page_val)",
     [](T &M, int) { TQelFrmPageValue::PageVal(M); }},
};

// The first text argument stays unnamed because a row serves a single function and has nothing to
// tell apart.
inline const TQelFunctionRow<T> KFunctions[] = {
    {"$XGRD_CALC", qffNone, "$XGRD_CALC(SEGMENT, xy|x, FIELD, FNC1, FNC2, NV0, RY)",
     [](T &M, const QString &, const QStringList &AParams) {
         // Shares its class with #xgrd_calc but has its own entry point, since the arguments come
         // by position here and not as name=value pairs.
         return C::XGrdCalcFunction(M, AParams);
     }},
    {"$GRD_REGEX", qffNone, "$GRD_REGEX(SEGMENT, COLUMN, a|cc|rc|rs, PATTERN, [e])",
     [](T &M, const QString &, const QStringList &AParams) {
         // The list goes on as it came: neither its length nor the optional last argument is
         // checked at this point.
         return TQelFrmGridRegex::GrdRegex(M, AParams);
     }},
    {"$FND", qffNone, "$FND(s|sp|l|o|spec|..., FIELD, [DEFAULT])",
     [](T &M, const QString &, const QStringList &AParams) {
         return TQelFrmValueFunctions::FindTreeValue(M, AParams);
     }},
    {"$CCI", qffNone, "$CCI(VALUE, H|L, T1, [T2], [T3])",
     [](T &M, const QString &, const QStringList &AParams) {
         return TQelFrmValueFunctions::CellColorIndex(M, AParams);
     }},
};

#undef QEL_GRD_ADD_SYNOPSIS
#undef QEL_GRD_DUB_SYNOPSIS
#undef QEL_GRD_LOOP_SYNOPSIS
#undef QEL_GRD_PASTE_SYNOPSIS
#undef QEL_GRD_CALC_SYNOPSIS
#undef QEL_XGRD_CALC_SYNOPSIS
#undef QEL_PAGE_VAL_SYNOPSIS

} // namespace qelfrmgridrows
