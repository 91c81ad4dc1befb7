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
// definition.
#pragma once

class TQelFrmModule;
class TQelFrmLineParams;
class TQelPageSegment;
class TQelSgCell;
class TQelSimpleGrid;
class QString;

class TQelFrmValueListLines {
public:
    static void VlLine(TQelFrmModule &AModule);
    static void VlHist(TQelFrmModule &AModule);

    // The current segment when it is a value list with a grid model;
    // otherwise logs "E" "<word>: no value-list segment" (which raises).
    static TQelPageSegment &RequireValueList(TQelFrmModule &AModule);
    static TQelSimpleGrid &GridOf(TQelPageSegment &AValueList);

private:
    static void CaptionCell(const QString &ACaption, TQelSgCell &ACell);
    static void DataCell(TQelFrmModule &AModule, const TQelFrmLineParams &ALine,
                         const QString &ANumber, TQelSgCell &ACell);
    static void CommonSettings(const TQelFrmLineParams &ALine, const QString &ANumber,
                               TQelSgCell &ACell);
};
