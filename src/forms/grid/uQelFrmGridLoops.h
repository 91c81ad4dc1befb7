// This file contains the row loops of the form builder over a grid
// segment, and the row test they share with the grid calculation:
//
//   #grd_dub i=SEGMENT cnt=N [col1..col9=COL | f1..f9=FIELD] [ocr=Y|N] [sc=COL]
//            [ccnd=CONDITION] [n=TARGET] [d1..d9=TARGET]
//   #grd_loop i=SEGMENT er=CMD|ern=CMD [db=CON] [ert=Y|N] [nex=Y|N] [sc=COL]
//            [nkomma=VARIABLE] [ov=Y|N] [ap=Y|N]
//
// Each loop has a guard that is -1 while it is idle: "#grd_dub" the
// segment's CountRow, "#grd_loop" the grid's LoopRow.  A loop sets its guard
// to the data row it works on, so that "$GVAL(g, f, calcrow)" and
// "$GVAL(g, f, looprow)" read that row, puts it back to -1 on every way
// out, and does nothing when it finds the guard in use (a loop inside the
// row command of a loop over the same grid).
//
// "#grd_dub" keys a row by the texts of its key cells, each followed by
// "~@~", so A|B and AB| differ:  rows A/1, B/2, A/1 with cnt=2  ->  n=Y,
// d1=A, d2=1.  "#grd_loop ov=Y" walks the rows as shown (after filter and
// sort); LoopRow is then the data row behind each shown row.
#pragma once

#include <QString>
#include <optional>

class TQelCustomInterpreter;
class TQelFrmModule;
class TQelSgRow;

// The row tests of the executing line: "ocr" only changed rows (grids), "sc"
// only rows whose cell in that column is true, "ccnd" a condition replaced
// anew for each row by the executing level.
struct TQelFrmRowTest {
    bool OnlyChanged = false;
    int SelectionColumn = -1;
    QString Condition;
    bool Grid = true; // false for map rows: "ocr" does not apply

    static TQelFrmRowTest FromLine(TQelFrmModule &AModule, bool AGrid);
    bool Passes(TQelCustomInterpreter &AExec, const TQelSgRow &ARow) const;

private:
    // A condition without functions reads the same for every row: its
    // value once read (the default "Y" over 100,000 rows).
    mutable std::optional<bool> FConstant;
};

// Sets a row guard for a scope and back to -1 on every way out.
class TQelFrmRowGuard {
public:
    explicit TQelFrmRowGuard(int &AGuard) : FGuard(AGuard) {}
    ~TQelFrmRowGuard() { FGuard = -1; }
    TQelFrmRowGuard(const TQelFrmRowGuard &) = delete;
    TQelFrmRowGuard &operator=(const TQelFrmRowGuard &) = delete;
    void Set(int ARow) { FGuard = ARow; }

private:
    int &FGuard;
};

class TQelFrmGridLoops {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void GrdDub(TQelFrmModule &AModule);
    static void GrdLoop(TQelFrmModule &AModule);
};
