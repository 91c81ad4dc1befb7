// This file contains the cross-grid lines that make columns from data:
// "#xgrd_xcol" and "#xxgrd_xcol" keep a first-level column template,
// "#xxgrd_xxcol" a second-level one (the segment lines empty the lists),
// and "#xgrd_xdata" / "#xxgrd_xdata" run the column statement of SQL
// buffer 1 and make the columns, each template through DefineColumn with
// the current record and the column's cross indexes:
//
//     #xgrd_seg hrc=2
//     #xgrd_col f=customer c1=Customer          fixed column (-1, -1)
//     #xgrd_xcol f=amount c1= f1=month c2=EUR   template 1
//     #xgrd_xcol f=qty c1= f1=month c2=Qty      template 2
//     #sql select month from months order by month
//     #xgrd_xdata                               records 2024-01, 2024-02:
//                                               amount (0), qty (0),
//                                               amount (1), qty (1)
//
// "#xxgrd_xdata k=FIELD" opens a group whenever the key field changes from
// one record to the next (the statement's order is the script's): the
// first-level templates run once per group with (group, -1), the
// second-level ones for every record with (group, position).  Records with
// an empty key before the first group get (-1, -1), like fixed columns.
// The executing line's own column parameters (cnd, c, oc, cy, the null
// values, jy) apply to every column it makes: "cnd=N" opens the statement
// and makes none.
#pragma once

#include <memory>

class TQelDataset;
class TQelFrmModule;
class QString;

class TQelFrmCrossGridColumns {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    // "#xgrd_xcol" and "#xxgrd_xcol": the line's parameter text becomes a
    // first-level template.
    static void XCol(TQelFrmModule &AModule);
    // "#xxgrd_xxcol": a second-level template.
    static void XXCol(TQelFrmModule &AModule);
    static void XData(TQelFrmModule &AModule);
    static void XXData(TQelFrmModule &AModule);

private:
    // The column statement, opened; nullptr when the user skipped it.  A
    // page without a grid segment fails before the statement is taken.
    static std::shared_ptr<TQelDataset> OpenColumnStatement(TQelFrmModule &AModule);
    static void RelayColumns(TQelFrmModule &AModule);
};
