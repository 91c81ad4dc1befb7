// This file contains "#save", "#cancel" and the page-wide save (see
// uQelFrmSave.h).
#include "uQelFrmSave.h"

#include "uQelFrmCancel.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveGrid.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QString>
#include <vector>

namespace {

const QString CNotAllSaved = QStringLiteral("#save: not all rows were saved");

// Decides three things in SavePage: whether a plan is prepared, which branch runs, and whether the
// changed flags are reset afterwards.
enum TQelSaveRoutine {
    srNothing, // holds nothing a user typed: reset
    srGrid,    // the database save of a grid
    srMissing  // no routine for its source and type yet: kept
};

// The segment type is tested before the data source. A text segment fed by JSON is therefore
// srNothing, while a grid fed by JSON is srMissing and a grid with a source not listed here is
// srGrid.
TQelSaveRoutine RoutineOf(const TQelPageSegment &ASegment)
{
    switch (ASegment.SegmentType()) {
    case stNone:
    case stText:
    case stButtons:
    case stDia:
    case stPic:
        return srNothing;
    default:
        break;
    }
    switch (ASegment.DataQuelle) {
    case dqXML:
    case dqXMLThread:
    case dqJSON:
    case dqJSONThread:
        return srMissing;
    default:
        return ASegment.SegmentType() == stGrid ? srGrid : srMissing;
    }
}

// The segments whose changed flag is set, in page order.
std::vector<TQelPageSegment *> ChangedSegments(TQelPage &APage)
{
    std::vector<TQelPageSegment *> changed;
    APage.AllSegFunction([&](TQelPageSegment *ASegment) {
        if (ASegment->HasChanged())
            changed.push_back(ASegment);
        return true;
    });
    return changed;
}

// After a save: the segment's changed flags (grid, cells; a map's rows)
// and the inserted flag of every data cell of a grid body.
void ResetSaved(TQelPageSegment &ASegment)
{
    ASegment.SetHasChanged(false);
    if (!ASegment.HasGridBody() || !ASegment.Grid())
        return;
    TQelSimpleGrid *grid = ASegment.Grid()->SimpleGrid();
    if (!grid)
        return;
    for (int r = 0; r < grid->RowCount(rtData); ++r) {
        // A missing row gives a null pointer, which ends the cell loop before its first pass.
        const TQelSgRow *row = grid->RowIfAny(rtData, r);
        for (int c = 0; row && c < row->Count(); ++c)
            row->CellIfAny(c)->SetInserted(false);
    }
}

} // namespace

void TQelFrmSave::SaveOrCancel(TQelFrmModule &AModule, bool ASave)
{
    if (ASave)
        Save(AModule);
    else
        TQelFrmCancel::Cancel(AModule);
}

void TQelFrmSave::RunInNewLevel(TQelFrmModule &AModule, const QString &ACommand)
{
    TQelInterpreterLevel::ExecInNewLevel(ACommand, &TQelFrmPageCommands::Exec(AModule),
                                         AModule.FInter);
}

// The steps depend on their order: the before-save command may still change what is saved, and the
// after-save command sees the finished save. SavePage rethrows its exceptions, so after a failed
// write neither the after-save command nor the refresh runs.
void TQelFrmSave::Save(TQelFrmModule &AModule)
{
    if (!AModule.FPageBeforeSaveCommand.isEmpty())
        RunInNewLevel(AModule, AModule.FPageBeforeSaveCommand);
    SavePage(AModule);
    if (!AModule.FPageAfterSaveCommand.isEmpty())
        RunInNewLevel(AModule, AModule.FPageAfterSaveCommand);
    // The refresh repeats the selection command of the selected tree node. Without a selection or
    // a command the page stays as it is.
    if (AModule.FGridRefreshAfterSave && AModule.FTree) {
        if (const TQelTreeNode *selected = AModule.FTree->Selected()) {
            const QString command = selected->GetSelectionCommand();
            if (!command.isEmpty())
                RunInNewLevel(AModule, command);
        }
    }
    if (AModule.FPage)
        AModule.FPage->SetStatus();
}

void TQelFrmSave::SavePage(TQelFrmModule &AModule)
{
    if (!AModule.FPage)
        return;
    const std::vector<TQelPageSegment *> changed = ChangedSegments(*AModule.FPage);
    // Everything that can refuse the save is read before anything is written.
    std::vector<TQelFrmSaveGrid::TPlan> plans;
    for (TQelPageSegment *segment : changed)
        if (RoutineOf(*segment) == srGrid)
            plans.push_back(TQelFrmSaveGrid::Prepare(AModule, *segment));

    TQelFrmSaveRun run;
    try {
        // Plans exist only for srGrid segments, in the order of the changed list, so this index
        // moves on only in that branch. With grid, text, grid the plans used are 0 and 1.
        size_t plan = 0;
        for (TQelPageSegment *segment : changed) {
            switch (RoutineOf(*segment)) {
            case srGrid:
                TQelFrmSaveGrid::SaveGrid(AModule, plans.at(plan++), run);
                break;
            case srMissing:
                AModule.FInter->DoLog(QStringLiteral("W"),
                                      QStringLiteral("#save: segment %1 not saved: no save routine")
                                          .arg(segment->SegmentName));
                break;
            case srNothing:
                break;
            }
        }
        // One commit after the last segment: an exception in any segment skips it and leads to the
        // rollback below.
        run.Commit();
    } catch (...) {
        run.RollbackBegun();
        throw;
    }
    // Flags are reset only once the commit is through. Segments without a routine keep theirs, so
    // the next save finds them again.
    for (TQelPageSegment *segment : changed)
        if (RoutineOf(*segment) != srMissing)
            ResetSaved(*segment);
    // Has to follow the resets, because ResetSaved clears a whole segment, including the cells
    // handed to Keep during the run.
    run.RestoreKept();
    // Reported after the commit, so the message does not undo the rows that were written.
    if (run.KeptRecords() > 0)
        AModule.FInter->LogError(CNotAllSaved);
}
