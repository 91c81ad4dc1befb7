// This file contains the segment lines of the "frm" module and the lines
// that fill a segment: "#btns_btn" (a dock button) and "#text_line" (a memo
// line).
//
//   | line        | type        | further parameters (after the set-up)      |
//   |-------------|-------------|--------------------------------------------|
//   | #text_seg   | stText      | none                                       |
//   | #memo_seg   | stMemo      | z, ww, q and by source i, k, f, fn         |
//   | #vl_seg     | stValueList | fcc (raw), clt, whs, cc, w<i>, wst<i>      |
//   | #grd_seg    | stGrid      | hrc, frc, fcc (replaced), clt, sc, whs,    |
//   |             |             | acmd                                       |
//   | #xgrd_seg   | stXGrid     | hrc, frc, fcc (raw), clt, sc, whs, acmd    |
//   | #xxgrd_seg  | stXXGrid    | hrc, frc, fcc (raw), clt, sc               |
//   | #sgrd_seg   | stSGrid     | fcc (raw), hrc, frc (replaced), clt, whs,  |
//   |             |             | cc, w<i>, wst<i>                           |
//   | #btns_seg   | stButtons   | none                                       |
//
// A memo's sources: data (the stored memo of item "i" and reference "k"),
// link (the cell of field "f" in the value list "i", or the columns of
// field "f" in the grid "i"), file (the file "fn", read as "#text_open"
// reads a file without an encoding).
#pragma once

#include "uQelTypes.h"

#include <QString>

class TQelFrmModule;
class TQelPageSegment;
class TQelSgCell;

class TQelFrmSegmentCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // The set-up every segment line runs (the diagram, map and picture
    // lines too): a new segment of AType in the current category, with
    // name, rights, header, buttons, open state, heights and export
    // commands from the executing line.  It becomes the module's FLastSeg.
    // Without a current category logs "E" "<word>: no category".
    static TQelPageSegment &AddSegment(TQelFrmModule &AModule, TQelPageSegmentType AType);
    // The data tables of the save from the executing line: each non-empty
    // "t", "t1" .. "t9" becomes DataTable [i], its key (GetPrimaryKey of
    // "k" + the same suffix) DataKey [i].
    static void KeepDataTables(TQelFrmModule &AModule, TQelPageSegment &ASegment);

    static void TextSeg(TQelFrmModule &AModule);
    static void MemoSeg(TQelFrmModule &AModule);
    static void VlSeg(TQelFrmModule &AModule);
    static void GrdSeg(TQelFrmModule &AModule);
    static void XGrdSeg(TQelFrmModule &AModule);
    static void XXGrdSeg(TQelFrmModule &AModule);
    static void SGrdSeg(TQelFrmModule &AModule);
    static void BtnsSeg(TQelFrmModule &AModule);
    static void BtnsBtn(TQelFrmModule &AModule);
    static void TextLine(TQelFrmModule &AModule);

    // The link of a memo or picture segment to ASource: in a value list the
    // first data cell of field AField (rows in order, cells by column; no
    // row or cell is made) gets ASegment and is answered; in a grid every
    // column of that field gets ASegment and the columns HasLinkedColumns.
    // ASegment takes ASource's connection name first. Nil unless a value
    // list cell was linked.
    static TQelSgCell *LinkToSource(TQelPageSegment &ASegment, TQelPageSegment &ASource,
                                    const QString &AField);

private:
    struct TGridParams;
    static void ApplyGridParams(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                const TGridParams &AParams);
    static void AddFixedColumns(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void MemoFromData(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void MemoFromLink(TQelFrmModule &AModule, TQelPageSegment &ASegment);
    static void MemoFromFile(TQelFrmModule &AModule, TQelPageSegment &ASegment);
};
