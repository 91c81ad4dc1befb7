// This file contains the data lines of cross grids: "#xgrd_data" (alias
// "#xgrddata") fills a cross grid, "#xxgrd_data" (alias "#xxgrddata") a
// two-level one, from the data statement of SQL buffer 1 (taken and
// emptied, as written; every ":name" bound to the line parameter of that
// name).
//
// The statement is read in its own order (nothing is sorted for it): a
// record whose row field "frow" differs from the record before starts a
// new row, so the records of one row belong together.  Each record fills
// the fixed columns of its row and the cross columns whose first header
// row shows exactly its "fcol" value (and, two-level, the position whose
// first header row shows its "fxxcol" value within that group), through
// the grid row fill with those cross indexes:
//
//     columns   Customer | 2024-01: amount qty | 2024-02: amount qty
//     records   (C1, 2024-01, 10, 1)  (C1, 2024-02, 20, 2)  (C2, 2024-01, 5, 1)
//     rows      C1 | 10 1 | 20 2
//               C2 |  5 1 |
//
//   | no match                | x, xx  | fills                             |
//   |-------------------------|--------|-----------------------------------|
//   | fcol (one level)        | -1     | the fixed columns                 |
//   | fcol (two levels)       | -2, -2 | the fixed columns                 |
//   | fxxcol (two levels)     | x, -2  | the fixed and the group's columns |
//
// A later record of a row overwrites its fixed columns; "m" rows at most;
// "ocd" opens the category when a row was filled.  The columns are looked
// up by their header texts once per load.
#pragma once

class TQelDataset;
class TQelFrmModule;

class TQelFrmCrossGridData {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void XGrdData(TQelFrmModule &AModule);
    static void XXGrdData(TQelFrmModule &AModule);

private:
    struct TLoad; // what the line asks for (see the .cpp)
    class TColumnLookup;

    static void Run(TQelFrmModule &AModule, bool ATwoLevels);
    static void KeepSegmentProperties(TQelFrmModule &AModule, const TLoad &ALoad);
    static void CheckFields(TQelFrmModule &AModule, const TLoad &ALoad);
    // The rows from the statement; answers how many it filled.
    static int LoadRows(TQelFrmModule &AModule, const TLoad &ALoad);
    static int FillRows(TQelFrmModule &AModule, const TLoad &ALoad, TQelDataset &ADataset);
};
