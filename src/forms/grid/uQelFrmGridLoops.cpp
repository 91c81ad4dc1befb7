// This file contains "#grd_dub" and "#grd_loop" (see uQelFrmGridLoops.h).
#include "uQelFrmGridLoops.h"

#include "uQelFrmGridRows.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"

#include <QCoreApplication>
#include <set>
#include <vector>

namespace {

// Walks the rows of a grid segment, either to find the first repeated key or to run a command per
// row. Both commands read their parameters from the executing line first, then publish the current
// row through an int guard. The guard must be set before anything is evaluated for that row, and
// it also keeps a second walk of the same kind off the same grid.
const QString CDubTooManyKeys = QStringLiteral("#grd_dub - cnt is more than 9");
const QString CLoopAborted = QStringLiteral("#grd_loop, loop by user aborted");
const QString CKeyEnd = QStringLiteral("~@~");
constexpr int KMaxKeys = 9;

} // namespace

// The condition is fetched without replacement because Passes replaces it again for each row;
// replaced here, a call such as $GVAL would be frozen before the first row. An sc of -1 means no
// selection column.
TQelFrmRowTest TQelFrmRowTest::FromLine(TQelFrmModule &AModule, bool AGrid)
{
    TQelFrmRowTest test;
    test.Grid = AGrid;
    test.OnlyChanged = AModule.FindParamBooleanReplaced(QStringLiteral("ocr"), false);
    test.SelectionColumn = AModule.FindParamIntegerReplaced(QStringLiteral("sc"), -1);
    test.Condition = AModule.FindParamString(QStringLiteral("ccnd"), QStringLiteral("Y"));
    return test;
}

// The condition is parsed last, only for rows the other two tests let through, and the guard must
// already name the row.
bool TQelFrmRowTest::Passes(TQelCustomInterpreter &AExec, const TQelSgRow &ARow) const
{
    if (Grid && OnlyChanged && !ARow.HasChanged())
        return false;
    if (SelectionColumn >= 0) {
        // A row without a cell in that column fails like one whose cell reads false.
        const TQelSgCell *cell = ARow.CellIfAny(SelectionColumn);
        if (!cell || !StrToBoolJN(cell->Text()))
            return false;
    }
    if (FConstant)
        return *FConstant;
    const bool passes = AExec.ParseBoolStatement(AExec.ReplaceFunctions(Condition));
    // Without a $ there is no function to replace, so ccnd=N is parsed for one row and then
    // rejects the later ones from FConstant.
    if (!Condition.contains(u'$'))
        FConstant = passes;
    return passes;
}

void TQelFrmGridLoops::GrdDub(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("#grd_dub")));
    if (!target || !target.IsGridType())
        return;
    const TQelFrmRowTest test = TQelFrmRowTest::FromLine(AModule, true);
    const int keyCount = AModule.FindParamIntegerReplaced(QStringLiteral("cnt"), 0);
    if (keyCount > KMaxKeys)
        AModule.Inter()->LogError(CDubTooManyKeys);
    std::vector<int> keys;
    for (int k = 1; k <= keyCount; ++k) {
        // A column number wins over a field name: f1 is looked up only when col1 is absent or -1.
        int col = AModule.FindParamIntegerReplaced(QStringLiteral("col%1").arg(k), -1);
        if (col == -1)
            col = target.Grid->Columns().FieldName2Ix(
                AModule.FindParamStringReplaced(QStringLiteral("f%1").arg(k), QString()));
        keys.push_back(col);
    }
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    bool duplicate = false;
    // With the guard in use no row is scanned, and n is still set, to N.
    if (target.Segment->CountRow == -1) {
        TQelFrmRowGuard guard(target.Segment->CountRow);
        std::set<QString> seen;
        for (int r = 0; r < target.Grid->RowCount(rtData) && !duplicate; ++r) {
            guard.Set(r);
            const TQelSgRow *row = target.Grid->RowIfAny(rtData, r);
            if (!row || !test.Passes(exec, *row))
                continue;
            QString key;
            for (const int col : keys)
                key += target.CellText(col, r) + CKeyEnd;
            // The set refuses a key it already holds. The loop then ends, so d1 to d9 take the
            // texts of the first repeating row and stay untouched when no key repeats.
            duplicate = !seen.insert(key).second;
            if (duplicate)
                for (int k = 0; k < keyCount; ++k)
                    exec.SetVarOrValue(QStringLiteral("d%1").arg(k + 1),
                                       target.CellText(keys[size_t(k)], r));
        }
    }
    exec.SetVarOrValue(QStringLiteral("n"), BoolToYN(duplicate));
}

void TQelFrmGridLoops::GrdLoop(TQelFrmModule &AModule)
{
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("#grd_loop")));
    if (!target || !target.IsGridType() || target.Grid->LoopRow != -1)
        return;
    const QString command = AModule.FindParamStringReplaced(QStringLiteral("er"), QString());
    const QString con =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    const bool trans = AModule.FindParamBooleanReplaced(QStringLiteral("ert"), false);
    const bool noException = AModule.FindParamBooleanReplaced(QStringLiteral("nex"), false);
    const int selectionColumn = AModule.FindParamIntegerReplaced(QStringLiteral("sc"), -1);
    const QString comma = AModule.FindParamStringReplaced(QStringLiteral("nkomma"), QString());
    const bool shown = AModule.FindParamBooleanReplaced(QStringLiteral("ov"), false);
    const bool processMessages = AModule.FindParamBooleanReplaced(QStringLiteral("ap"), false);
    TQelInterpreter &root = *AModule.Inter();
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelSimpleGrid &grid = *target.Grid;
    const TQelGridRowType rows = shown ? rtDisplayData : rtData;
    TQelFrmRowGuard guard(grid.LoopRow);
    // The count is read anew on each pass, so rows that the command adds or removes move the end.
    for (int i = 0; i < grid.RowCount(rows); ++i) {
        // With three rows the variable reads comma, comma, empty; the position in the walk
        // decides, whether or not sc selects the row.
        if (!comma.isEmpty())
            root.SetVariable(comma, i + 1 < grid.RowCount(rows) ? QStringLiteral(",") : QString());
        const TQelSgRow *row = grid.RowIfAny(rows, i);
        if (!row)
            break;
        // Has to precede the selection test, which reads LoopRow. With ov=Y and data row 4 sorted
        // to the top, pass i=0 sets LoopRow to 4, not 0.
        guard.Set(shown ? row->RowIndex : i);
        if (selectionColumn < 0 || target.CellIsTrue(selectionColumn, grid.LoopRow))
            exec.EachRow(con, command, QStringLiteral("#grd_loop"), trans, noException);
        // Tested after the row command, so the current row is finished first; the guard frees
        // LoopRow on this return.
        if (root.ProgressAborted()) {
            root.DoLog(QStringLiteral("I"), CLoopAborted);
            return;
        }
        // Events handled here can start further commands; LoopRow is still set, so a second loop
        // over this grid returns at once.
        if (processMessages)
            QCoreApplication::processEvents();
    }
}

// ---- The words this unit answers ---------------------------------------------

#define QEL_GRD_DUB_SYNOPSIS                                                                       \
    "i=SEGMENT cnt=N [col1..col9=COL|f1..f9=FIELD] [ocr=Y|N] [sc=COL] [ccnd=CONDITION] "           \
    "[n=TARGET] [d1..d9=TARGET] [cnd=CONDITION]"
#define QEL_GRD_LOOP_SYNOPSIS                                                                      \
    "i=SEGMENT er=CMD [db=CON] [ert=Y|N] [nex=Y|N] [sc=COL] [nkomma=VARIABLE] [ov=Y|N] [ap=Y|N]"

void TQelFrmGridLoops::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_dub", wkExact, "#grd_dub " QEL_GRD_DUB_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmGridLoops::GrdDub(M); }},
        {"#grid_dub", wkExact, "#grid_dub (as #grd_dub)",
         [](TQelFrmModule &M, int) { TQelFrmGridLoops::GrdDub(M); }},
        {"#grd_loop", wkExact, "#grd_loop " QEL_GRD_LOOP_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmGridLoops::GrdLoop(M); }},
        {"#grid_loop", wkExact, "#grid_loop (as #grd_loop)",
         [](TQelFrmModule &M, int) { TQelFrmGridLoops::GrdLoop(M); }},
    };
    AModule.RegisterWords(KRows);
}

#undef QEL_GRD_DUB_SYNOPSIS
#undef QEL_GRD_LOOP_SYNOPSIS
