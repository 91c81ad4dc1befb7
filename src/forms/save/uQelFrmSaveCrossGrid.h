// This file contains the database saves of cross grids.  The columns form
// cell groups by their XGridIndex (-1: the fixed columns, shared by every
// group); each group of a row is one record of the data line's table "t",
// keyed by the group's key column.
//
//     #xgrd_col f=customer c1=Id                      fixed
//     #xgrd_xcol f=sale_id c1= f1=month nd1=Y         the group's key
//     #xgrd_xcol f=amount y=currint c1= f1=month      header row 0: month
//     #xgrd_data t=sales k=sale_id fcol=month frow=customer
//
// A group is saved when it has a key column and a changed cell.  A group
// without a key is new: it gets a key (NewGuidString) in its key cell,
// every written field of its columns and the fixed ones, and the "fcol"
// field with the month its columns stand for (the header text of the
// first column whose "f1" is "fcol" and whose "nd1" is not set).  An update
// holds the group's changed cells and the changed fixed ones.  Columns
// with "nd" are never written; amounts go as whole hundredths.  Further
// data tables (t1..t9) get one record per changed row, as grid rows do.
//
// Double cross grids group by the pair (XGridIndex, XXGridIndex): a new
// group takes "fxcol" from its row's column whose "f" is "fxcol", and
// "fxxcol" from the header of its position column whose "f1" is "fxxcol".
//
// A key the save made goes back (the cell empty again) when its record is
// not written or the save rolls back; a changed fixed cell of table 0 in a
// row without a changed group keeps its flag ("no changed cell group").
#pragma once

#include "uQelFrmSaveRecord.h"

#include <QString>
#include <vector>

class TQelFrmModule;
class TQelFrmSaveRun;
class TQelPageSegment;
class TQelSgRow;
class TQelSimpleGrid;

class TQelFrmSaveCrossGrid {
public:
    // What the saves read of a column's definition line, as written.
    struct TColumn {
        QString F;        // "f", lower-cased
        QString F1;       // "f1", lower-cased
        bool Nd = false;  // "nd": never written
        bool Nd1 = false; // "nd1": its header is not the cross value
    };
    // What the saves need, read before anything is written.
    struct TPlan {
        TQelPageSegment *Segment = nullptr;    // not owned
        bool TwoLevels = false;                // a double cross grid
        QString ConName;                       // the segment's connection entry 0
        QString Table;                         // "t", lower-cased
        QString Key;                           // "k", else from "t"
        QString ColField;                      // "fcol" (double: "fxcol"), lower-cased
        QString PosField;                      // "fxxcol", lower-cased (double only)
        bool History = true;                   // "hst", as written
        std::vector<TQelFrmSaveTable> Further; // data tables 1 to 9 (single level only)
        std::vector<TColumn> Columns;          // by column index
        int LastGroup = -1;                    // the highest XGridIndex
        int LastPosition = -1;                 // the highest XXGridIndex
    };

    // "#xgriddata, Parameter t or k or lcol not set" without table, key or
    // "fcol" ("fxcol"); "Connection not found: <name>".
    static TPlan Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment, bool ATwoLevels);
    static void SaveXGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun);
    static void SaveXXGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun);

private:
    struct TGroup;
    // Every changed row's cell groups (double cross grids: each position of
    // each group); a row none of whose groups was taken keeps its changed
    // fixed cells.
    static void SaveGroups(TQelFrmModule &AModule, const TPlan &APlan, const TQelSimpleGrid &AGrid,
                           TQelFrmSaveRun &ARun);
    static bool SaveGroup(TQelFrmModule &AModule, const TPlan &APlan, int ARow,
                          const TGroup &AGroup, TQelFrmSaveRun &ARun);
    static void KeepUntakenCells(TQelFrmModule &AModule, const TPlan &APlan, int ARow,
                                 TQelFrmSaveRun &ARun);
    static void SaveFurtherRow(TQelFrmModule &AModule, const TPlan &APlan,
                               const TQelFrmSaveTable &ATable, int ARow, TQelSgRow &ARowData,
                               TQelFrmSaveRun &ARun);
};
