// This file contains the definition lines of value lists: "#vl_line" (alias
// "#vlline"), one line of the list's form, and "#vl_hist" (alias
// "#vlhist"), a field the record history leaves out.  "#vl_data" fills the
// lines (uQelFrmValueListData).
//
// A line is one data row of the value list's grid; its cells are
// configured by the parameters whose names end in the column's number
// (from 1 to the grid's column count; parameters of other numbers are
// ignored).  A cell with a caption "c<n>" shows that fixed text and is
// read-only; any other cell is a data cell bound to the field "f<n>":
//
//     #vl_seg n=person cc=4 w1=90 w2=160 w3=90 w4=160
//     #vl_line c1=Name f2=name c3=Born f4=birthday y4=date
//     #vl_line c1=Password f2=pw pw2=Y c3=Note f4=note cs4=1 r4=notes
//
//   | cell settings (data cells) | parameters                                   |
//   |----------------------------|----------------------------------------------|
//   | type, caption list         | y<n>, ld<n> / ls<n> / llc<n> (lookup types)  |
//   | text, right                | z<n>, r<n> / ro<n>                           |
//   | editor                     | l<n>, ci<n>, ca<n>                           |
//   | data                       | f<n>, yf<n>, q<n>, nd<n>, pw<n>, chg<n>      |
//   | every cell                 | cy<n>, a<n>, h<n>, cs<n>, cmd<n>, ccc<n>,    |
//   |                            | arp<n>, rof<n>                               |
//
// The line's own right ("r", "ro", capped by the segment's) decides only
// whether the line is there; each data cell's right comes from its own
// definition.  The structured grids configure the cells of their node
// lines the same way, with the few differences of TQelLineCellRules.
#pragma once

#include <QString>

class TQelFrmModule;
class TQelFrmLineParams;
class TQelPageSegment;
class TQelSgCell;
class TQelSimpleGrid;

// How the cells of a line differ from a value list's: a structured grid's
// node replaces "ccc<n>" and defaults it to the node's "ccc", makes every
// data cell read-only with its "ro", and reads no "arp<n>" or "rof<n>".
struct TQelLineCellRules {
    bool ReadOnly = false;         // every data cell read-only
    bool ColorCommandNode = false; // "ccc<n>" replaced, default ColorCommand
    QString ColorCommand;
    bool ArpAndRof = true;
};

class TQelFrmValueListLines {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void VlLine(TQelFrmModule &AModule);
    static void VlHist(TQelFrmModule &AModule);

    // The current segment when it is a value list with a grid model;
    // otherwise logs "E" "<word>: no value-list segment" (which raises).
    static TQelPageSegment &RequireValueList(TQelFrmModule &AModule);

    // Configures the cell of column ACol (from 0; its parameters end in
    // ACol + 1) from the line: a caption cell or a data cell, then what
    // every cell takes.
    static void ConfigureCell(TQelFrmModule &AModule, const TQelFrmLineParams &ALine, int ACol,
                              TQelSgCell &ACell, const TQelLineCellRules &ARules);

private:
    static void CaptionCell(const QString &ACaption, TQelSgCell &ACell);
    static void DataCell(TQelFrmModule &AModule, const TQelFrmLineParams &ALine,
                         const QString &ANumber, TQelSgCell &ACell,
                         const TQelLineCellRules &ARules);
    static void CommonSettings(const TQelFrmLineParams &ALine, const QString &ANumber,
                               TQelSgCell &ACell, const TQelLineCellRules &ARules);
};
