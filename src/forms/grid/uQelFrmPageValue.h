// This file contains "#page_val" (also "#grid_val", "#grd_val"): a script
// writes a value into a segment, selects a cell or sets a header.
//
//   #page_val i=SEGMENT [z=VALUE] [f=FIELD|col=COL] [row=N|WORD] [y=val|sel|allcol]
//             [ie=Y|N] [chg=Y|N] [inr=Y|N] [c=HEADER] [sr=Y|N] [cnd=CONDITION]
//
//   | segment            | target                                         |
//   |--------------------|------------------------------------------------|
//   | text, memo         | the memo's text                                |
//   | value list         | the cell "col"/"row", else the first cell of   |
//   |                    | field "f" (rows, then columns, in order)       |
//   | grid, cross grids  | column "col" or the first of field "f" (every  |
//   |                    | one with "allcol"); row a number or sel,       |
//   |                    | looprow, checkrow, calcrow, all, allsel        |
//   | map                | column "col" or of field "f", row "row"        |
//   | picture            | the file name                                  |
//
// "ie" leaves cells and memos that are not empty alone; "chg" (default Y)
// sets cells as changes, else without a change flag; a data, link or file
// memo set with "chg" counts as edited (segment and linked cell changed).
// "y" holding "sel" selects the cell ("inr" becomes the grid's
// IgnoreNextRow); "sel" as a row is the data row shown at the selection.
// Rows are the ones that exist: a row number past the last sets nothing.
// A segment name that matches nothing does nothing.
#pragma once

class TQelFrmModule;

class TQelFrmPageValue {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void PageVal(TQelFrmModule &AModule);
};
