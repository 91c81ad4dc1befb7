// This file contains the column lines of the "frm" module ("#grd_col",
// "#xgrd_col", "#xxgrd_col") and their one handler DefineColumn, which the
// cross-grid commands also call for each column they generate, and the
// form builder's primary-key function.
//
// A column line is read in two places: ALine (the column's own line, stored
// for generated columns) and the executing line.  For the command words
// both are the same line.  Read from the executing line: "cnd", "c", "oc",
// "cy", the null values and "jy"; everything else from ALine.
//
//   #grd_seg hrc=2 frc=1
//   #grd_col f=amount y=curr w=80 c1=Amount c2=EUR cs1=2 fc1="$SUM(1)" nv=0
//
// makes a currency column 80 wide with two header cells ("Amount" spanning
// two columns, "EUR") and a footer cell whose text is also its formula.
// Header texts ("c<n>") are replaced, footer texts ("fc<n>") raw.
#pragma once

#include <QString>

class TQelCustomInterpreter;
class TQelDataset;
class TQelFrmLineParams;
class TQelFrmModule;
class TQelSgCell;
class TQelSgColumn;
class TQelPageSegment;

class TQelFrmColumnCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // The command words: DefineColumn on the executing line, no record set.
    static void GrdCol(TQelFrmModule &AModule);

    // Adds a column to the current segment: to its map's columns in a map
    // segment, else to its grid's columns; logs "E" "<word>: no grid
    // segment" without either.  ADataSet, when given, stands on the record
    // whose fields "f<n>", "ff<n>", "h<n>" and "fh<n>" fill the header and
    // footer cells (a missing "f<n>"/"ff<n>" field raises the dataset's
    // field error; a missing hint field is ignored).  AXGridIndex and
    // AXXGridIndex are the cross records' numbers (-1 for plain columns).
    // Returns the new column, or nullptr when "cnd" was false.
    static TQelSgColumn *DefineColumn(TQelFrmModule &AModule, const QString &ALine,
                                      const TQelDataset *ADataSet, int AXGridIndex,
                                      int AXXGridIndex);

    // The key column of the line's data table: "k" + APostfix, else the
    // table of "t" + APostfix without schema and the default connection's id
    // suffix; empty without both.
    static QString GetPrimaryKey(TQelFrmModule &AModule, const QString &ALine,
                                 const QString &APostfix);

private:
    static void SetRights(TQelCustomInterpreter &AExec, const TQelFrmLineParams &ALine,
                          const TQelPageSegment &ASegment, TQelSgColumn &AColumn);
    static void SetNullValue(const TQelFrmLineParams &ALine, TQelSgColumn &AColumn);
    static void FillHeaderCell(const TQelFrmLineParams &ALine, const TQelDataset *ADataSet,
                               int ARow, TQelSgCell &ACell);
    static void FillFooterCell(const TQelFrmLineParams &ALine, const TQelDataset *ADataSet,
                               int ARow, TQelSgCell &ACell);
};
