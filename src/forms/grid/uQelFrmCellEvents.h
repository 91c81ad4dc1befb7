// This file contains the form builder's handlers of the page's cell events
// and the grid check "$GRD_CHECK".
//
//   | page event   | handler                                               |
//   |--------------|-------------------------------------------------------|
//   | AfterEdit    | PageAfterEdit: tree node of a value list, the change  |
//   |              | command, the page's formulas, the tree repaint        |
//   | OnCellCalc   | PageCellCalc: a cell's formula and colour formula     |
//   | OnCellButton | PageCellButton: the column's command in a new level   |
//
//   $GRD_CHECK(segment, column, mode, condition)    gives "Y" or "N"
//
// The column is an index (decimal or hexadecimal, from 0) or a field name
// (every column of that name, in column order); the modes are "a"/"all",
// "cc"/"cellchanged", "rc"/"rowchanged" and "rs"/"rowselected".  Every
// "$CELL$" of the condition stands for the cell's text; the condition is
// split into its operators first, so a cell's text is always one operand.
// The grid's CheckRow names the row under test and, after "N", the row
// that failed.
#pragma once

#include <QString>
#include <QStringList>

class TQelFrmModule;
class TQelPage;
struct TQelPageParents;

class TQelFrmCellEvents {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void Bind(TQelFrmModule &AModule, TQelPage &APage);
    static void Unbind(TQelPage &APage);

    // The page's AfterEdit is unbound while this runs (the commands' own
    // cell changes raise no further events) and bound again on every way
    // out.  A failing change command reaches the caller: the edit's
    // recalculation and repaint are skipped; FChangeRow/FChangeCol are -1
    // again all the same.
    static void PageAfterEdit(TQelFrmModule &AModule, const TQelPageParents &AParents,
                              QString &AText, bool &AAbort, const QString &ACommand, bool AChanged);
    // AText becomes the replaced formula; the replaced colour formula goes
    // to the cell.  FCellCalcGrid, FGridDataRow and FGridDataCol name the
    // cell while this runs and are nil, -1 and -1 afterwards.
    static void PageCellCalc(TQelFrmModule &AModule, const TQelPageParents &AParents,
                             QString &AText, bool &AAbort, const QString &ACommand, bool AChanged);
    static void PageCellButton(TQelFrmModule &AModule, const TQelPageParents &AParents);

    static QString GrdCheck(TQelFrmModule &AModule, const QStringList &AParams);

private:
    static void UpdateTreeNode(TQelFrmModule &AModule, const TQelPageParents &AParents);
    static void RunChangeCommand(TQelFrmModule &AModule, const TQelPageParents &AParents);
};
