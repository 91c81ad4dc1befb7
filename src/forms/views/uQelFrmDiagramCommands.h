// This file contains the diagram lines of the "frm" module: "#dia_seg" (a
// diagram segment), "#dia_col" (a column of its diagram) and "#dia_data"
// (its rows, from a grid segment of the page or from a statement).
//
//     #dia_seg n=sales y=bar pos=bottom ho=250
//     #dia_col f=day y=date                  column 0: the x values
//     #dia_col f=amount c=Amount cl=red al=0,5
//     #sql select day, amount from sales where year = :year
//     #dia_data q=sql year=2024              one row per record, then Prepare
//
// A grid source ("q=grid j=<segment>") takes each diagram column from the
// grid column its field names, or from the column of that number
// ("3" and "x3" are the fourth): every data row of the grid, filtered ones
// too, becomes a diagram row.  Dates and numbers of cell texts are read by
// the German rules (a number that is no number is 0); an x text or field
// that is no date leaves its row out, with one "W" line per command.  A
// statement source takes SQL buffer 1 and binds every ":name" to the line
// parameter of that name; field values are never replaced.
//
// "#dia_data" adds rows to those there are; a key that a row has already
// ends the command, the rows before it stay.  Then it joins the diagram to
// the diagram segment "ld" (when that is another one), prepares the ranges
// and recalculates the segment's height.
//
// Errors ("E", ending the command, before any row is added):
//   #dia_col: no diagram segment                  the current segment is none
//   #dia_data: no diagram segment                 (without "i")
//   #dia_data: segment <i> is no diagram          (also for a name none has)
//   #dia_data: no grid segment <j>
//   #dia_data: the diagram has no columns
//   #dia_data: column <f> not in grid <j>
//   #dia_data: field "<f>" not found
//   #dia_data: duplicate x value <key>            (rows before it stay)
//   empty SQL statement
//   Connection not found: <db>
// A diagram segment without the diagram's data behind its body (no body
// registered) takes its heights and nothing else.
#pragma once

#include "uQelValues.h"

class QString;
class TQelFrmModule;
class TQelPageSegment;

class TQelFrmDiagramCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void DiaSeg(TQelFrmModule &AModule);
    static void DiaCol(TQelFrmModule &AModule);
    static void DiaData(TQelFrmModule &AModule);

private:
    struct TLoad; // the target and what the rows need (see the .cpp)

    // The segment "#dia_data" fills: "i", else the current segment.
    static TQelPageSegment &TargetSegment(TQelFrmModule &AModule);
    static void LoadFromGrid(TQelFrmModule &AModule, TLoad &ALoad);
    static void LoadFromSql(TQelFrmModule &AModule, TLoad &ALoad);
    static void RequireColumns(TQelFrmModule &AModule, const TLoad &ALoad);
    // The cells of a new row under AKey (or under the key of the day ADay,
    // its cell 0 the day); a key that a row has ends the command.
    static double *NewRow(TQelFrmModule &AModule, TLoad &ALoad, const QString &AKey);
    static double *NewDayRow(TQelFrmModule &AModule, TLoad &ALoad, TDateTime ADay);
    static void Join(TQelFrmModule &AModule, TLoad &ALoad);
};
