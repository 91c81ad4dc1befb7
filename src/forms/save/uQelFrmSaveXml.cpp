// This file contains the save of an XML-fed grid (see uQelFrmSaveXml.h).
#include "uQelFrmSaveXml.h"

#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmSave.h"
#include "uQelFrmSaveRest.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSelectedRowHold.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

namespace {

// The grid's LoopRow is the saved row while the save runs and -1 again
// however it ends.
class TQelLoopRowHold {
public:
    explicit TQelLoopRowHold(TQelSimpleGrid &AGrid) : FGrid(AGrid) {}
    // Resetting to -1 restores the earlier value, because Check refuses a grid whose LoopRow is
    // anything else.
    ~TQelLoopRowHold() { FGrid.LoopRow = -1; }
    TQelLoopRowHold(const TQelLoopRowHold &) = delete;
    TQelLoopRowHold &operator=(const TQelLoopRowHold &) = delete;

private:
    TQelSimpleGrid &FGrid; // not owned
};

} // namespace

void TQelFrmSaveXml::Check(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    QString command;
    if (!TQelCustomInterpreter::FindParamIn(ASegment.DataLineP, QStringLiteral("sc"), command) ||
        command.isEmpty())
        AModule.FInter->LogError(QStringLiteral("#save, XML, sc not set"));
    const TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (grid && grid->LoopRow != -1)
        throw EQelError(QStringLiteral("#save, XML, LoopRow is not -1"));
}

void TQelFrmSaveXml::SaveGridXml(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    // Must run before the guard below exists: if Check threw with the guard in place, its
    // destructor would reset the LoopRow of the loop that is still running.
    Check(AModule, ASegment);
    TQelFrmSelectedRowHold selected(*ASegment.Grid());
    // Declared after the selection guard and so destroyed before it: LoopRow is -1 again by the
    // time the selection returns.
    TQelLoopRowHold loop(*grid);
    const auto saveRow = [&](int ARow, TQelSgRow &ARowData) {
        // Set before "sc" is read, so that both the replacement in it and the command see this
        // row.
        grid->LoopRow = ARow;
        const QString command =
            AModule.FindParamStringReplaced(ASegment.DataLineP, QStringLiteral("sc"), QString());
        TQelFrmSave::RunInNewLevel(AModule, command);
        // Reached only when the command did not throw. If row 3 fails, rows saved before it stay
        // settled and row 3 keeps its flags.
        TQelFrmSaveRest::Settle(ARowData);
    };
    TQelFrmSaveRows::EachChangedRow(*grid, &AModule.FGridSaveRow, saveRow);
}
