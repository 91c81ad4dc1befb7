// This file contains "#grd_paste": rows of a grid segment from the text on
// the clipboard, one line per row, its values cut at "sep" (a tab unless
// set).
//
//   #grd_paste i=SEGMENT [y=d|c|r] [sep=SEP] [add=Y|N] [lat=Y|N] [fr=TEXT] [hhr=Y|N]
//              [ige=Y|N] [trim=Y|N] [fxrow=FIELD] [frow=N] [frowpre=TEXT]
//              [frowpost=TEXT] [f_FIELD=VALUE|rowN] [cnd=CONDITION]
//
// Modes (first letter of "y"):
//   d  the values go to the columns in order, link and button columns
//      skipped; a still empty cell takes "f_<field>" afterwards;
//   c  each column takes "f_<field>": "row2" is value 2 of the line (from 0),
//      anything else is replaced as a function text;
//   r  as c, into the first row whose "fxrow" cell equals "frowpre", value
//      "frow" and "frowpost" (ignoring case); "add" appends a row for a key
//      that no row has, else the line is dropped.
//
//     clipboard "A<TAB>1<LF>B<TAB>2"   #grd_paste i=g y=c f_k=row0 f_v=row1
//     -> rows k=A v=1, k=B v=2 (from the first data row on; "add" appends)
//
// Clipboard texts are data: they are never replaced, and they never reach a
// read-only column (CellReadOnly), in any mode.  The script's own "f_"
// texts are replaced by the root and may.
#pragma once

class TQelFrmModule;

class TQelFrmGridPaste {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void GrdPaste(TQelFrmModule &AModule);
};
