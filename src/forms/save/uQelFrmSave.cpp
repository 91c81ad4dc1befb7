// This file contains "#save", "#cancel" and the page-wide save (see
// uQelFrmSave.h).
#include "uQelFrmSave.h"

#include "uQelFrmCancel.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveCrossGrid.h"
#include "uQelFrmSaveGrid.h"
#include "uQelFrmSaveMap.h"
#include "uQelFrmSaveMemo.h"
#include "uQelFrmSaveRest.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSaveRun.h"
#include "uQelFrmSaveStructuredGrid.h"
#include "uQelFrmSaveValueList.h"
#include "uQelFrmSaveXml.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"
#include "uQelSimpleGrid.h"

#include <QString>
#include <vector>

namespace {

const QString CNotAllSaved = QStringLiteral("#save: not all rows were saved");

enum TQelSaveRoutine {
    srNothing, // holds nothing a user typed: reset
    srGrid,    // the database saves
    srValueList,
    srMemo,
    srXGrid,
    srXXGrid,
    srSGrid,
    srMap,
    srGridRest, // JSON-fed: requests or "sc"
    srValueListRest,
    srGridXml, // XML-fed: "sc"
    srMissing  // no routine for its source and type: kept
};

// Chooses by type alone, for sources that are neither XML nor JSON. A type without a case ends as
// srMissing, so its edits are logged as not saved and its changed flag survives.
TQelSaveRoutine DatabaseRoutine(TQelPageSegmentType AType)
{
    switch (AType) {
    case stGrid:
        return srGrid;
    case stValueList:
        return srValueList;
    case stMemo:
        return srMemo;
    case stXGrid:
        return srXGrid;
    case stXXGrid:
        return srXXGrid;
    case stSGrid:
        return srSGrid;
    case stMap:
        return srMap;
    default:
        return srMissing;
    }
}

// The type is judged before the source, so a text segment is srNothing even when it is fed by
// JSON. A JSON-fed map is srMissing although maps have a database routine, because a segment is
// not written to a source other than its own.
TQelSaveRoutine RoutineOf(TQelFrmModule &AModule, const TQelPageSegment &ASegment)
{
    const TQelPageSegmentType type = ASegment.SegmentType();
    switch (type) {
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
        return type == stGrid ? srGridXml : srMissing;
    case dqJSON:
    case dqJSONThread:
        if (type != stGrid && type != stValueList)
            return srMissing;
        // Only asked for the two types that have a routine for JSON.
        if (!TQelFrmSaveRest::CanSave(AModule, ASegment))
            return srMissing;
        return type == stGrid ? srGridRest : srValueListRest;
    default:
        return DatabaseRoutine(type);
    }
}

// One changed segment with its routine and what the routine read before
// anything is written.
struct TQelSegmentSave {
    TQelPageSegment *Segment = nullptr; // not owned
    TQelSaveRoutine Routine = srNothing;
    TQelFrmSaveGrid::TPlan Grid;
    TQelFrmSaveValueList::TPlan ValueList;
    TQelFrmSaveCrossGrid::TPlan Cross;
    TQelFrmSaveStructuredGrid::TPlan Structured;
    TQelFrmSaveMap::TPlan Map;
};

// Fills only the plan that belongs to the chosen routine and leaves the others at their defaults.
// Memos and JSON-fed segments get no plan; RunSave hands their segment over directly. An exception
// here stops the save before any segment is written.
TQelSegmentSave PrepareSave(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TQelSegmentSave save;
    save.Segment = &ASegment;
    save.Routine = RoutineOf(AModule, ASegment);
    switch (save.Routine) {
    case srGrid:
        save.Grid = TQelFrmSaveGrid::Prepare(AModule, ASegment);
        break;
    case srValueList:
        save.ValueList = TQelFrmSaveValueList::Prepare(AModule, ASegment);
        break;
    case srXGrid:
    case srXXGrid:
        // Both cross grid types share one plan, and the last argument tells them apart: true for
        // srXXGrid, false for srXGrid.
        save.Cross = TQelFrmSaveCrossGrid::Prepare(AModule, ASegment, save.Routine == srXXGrid);
        break;
    case srSGrid:
        save.Structured = TQelFrmSaveStructuredGrid::Prepare(AModule, ASegment);
        break;
    case srMap:
        save.Map = TQelFrmSaveMap::Prepare(AModule, ASegment);
        break;
    case srGridXml:
        // Nothing is kept from this check. It runs here so that a refusal comes before the first
        // write.
        TQelFrmSaveXml::Check(AModule, ASegment);
        break;
    default:
        break;
    }
    return save;
}

// Expects the save that PrepareSave built: the routine decides which plan is read, and the others
// are empty.
void RunSave(TQelFrmModule &AModule, const TQelSegmentSave &ASave, TQelFrmSaveRun &ARun)
{
    TQelPageSegment &segment = *ASave.Segment;
    switch (ASave.Routine) {
    case srGrid:
        TQelFrmSaveGrid::SaveGrid(AModule, ASave.Grid, ARun);
        break;
    case srValueList:
        TQelFrmSaveValueList::SaveValueList(AModule, ASave.ValueList, ARun);
        break;
    case srMemo:
        TQelFrmSaveMemo::SaveMemo(AModule, segment, ARun);
        break;
    case srXGrid:
        TQelFrmSaveCrossGrid::SaveXGrid(AModule, ASave.Cross, ARun);
        break;
    case srXXGrid:
        TQelFrmSaveCrossGrid::SaveXXGrid(AModule, ASave.Cross, ARun);
        break;
    case srSGrid:
        TQelFrmSaveStructuredGrid::SaveSGrid(AModule, ASave.Structured, ARun);
        break;
    case srMap:
        TQelFrmSaveMap::SaveMap(AModule, ASave.Map, ARun);
        break;
    case srGridRest:
        TQelFrmSaveRest::SaveGridRest(AModule, segment, ARun);
        break;
    case srValueListRest:
        TQelFrmSaveRest::SaveValueListRest(AModule, segment, ARun);
        break;
    case srGridXml:
        // This routine is not given ARun, so its rows are not counted there and do not show in the
        // log of written rows.
        TQelFrmSaveXml::SaveGridXml(AModule, segment);
        break;
    case srMissing:
        // This is logged and not thrown, so the other changed segments are still saved.
        TQelFrmSaveRows::LogNotSaved(AModule, QStringLiteral("segment %1").arg(segment.SegmentName),
                                     QStringLiteral("no save routine"));
        break;
    case srNothing:
        break;
    }
}

// The segments whose changed flag is set, in page order.
std::vector<TQelPageSegment *> ChangedSegments(TQelPage &APage)
{
    // A memo edited alone changes the value list whose cell it is linked to:
    // the list writes it.
    APage.AllSegFunction([](TQelPageSegment *ASegment) {
        // Marking and collecting need separate walks: a value list can stand before its memo on
        // the page, and a single walk would have passed it before the memo marked it.
        if (ASegment->HasChanged() && ASegment->DataQuelle == dqLink && ASegment->LinkedCell)
            if (TQelPageSegment *list = ASegment->LinkedCell->Parents().Segment)
                list->SetHasChanged(true);
        return true;
    });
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
    // Called only once the whole run is committed; clearing the flags earlier would lose the edits
    // of a save that fails.
    ASegment.SetHasChanged(false);
    if (!ASegment.HasGridBody() || !ASegment.Grid())
        return;
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    for (int r = 0; r < grid->RowCount(rtData); ++r) {
        const TQelSgRow *row = grid->RowIfAny(rtData, r);
        // A data row that does not exist gives null, and the inner loop is then skipped without
        // creating it.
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

// The steps run in a fixed order: before-save command, page, after-save command, refresh. An
// exception from the page save leaves at once, so the after-save command never runs for a failed
// save.
void TQelFrmSave::Save(TQelFrmModule &AModule)
{
    if (!AModule.FPageBeforeSaveCommand.isEmpty())
        RunInNewLevel(AModule, AModule.FPageBeforeSaveCommand);
    SavePage(AModule);
    if (!AModule.FPageAfterSaveCommand.isEmpty())
        RunInNewLevel(AModule, AModule.FPageAfterSaveCommand);
    if (AModule.FGridRefreshAfterSave && AModule.FTree) {
        if (const TQelTreeNode *selected = AModule.FTree->Selected()) {
            // The command is copied into a local string first, so running it does not depend on
            // the node, which the command itself may replace.
            const QString command = selected->GetSelectionCommand();
            if (!command.isEmpty())
                RunInNewLevel(AModule, command);
        }
    }
    if (AModule.FPage)
        AModule.FPage->SetStatus();
}

// Works in two passes, preparing all changed segments and then writing them in page order within
// one run. If any write throws, the whole run is undone and the exception goes on to the caller.
void TQelFrmSave::SavePage(TQelFrmModule &AModule)
{
    if (!AModule.FPage)
        return;
    const std::vector<TQelPageSegment *> changed = ChangedSegments(*AModule.FPage);
    // Everything that can refuse the save is read before anything is written.
    std::vector<TQelSegmentSave> saves;
    saves.reserve(changed.size());
    for (TQelPageSegment *segment : changed)
        saves.push_back(PrepareSave(AModule, *segment));

    TQelFrmSaveRun run;
    try {
        for (const TQelSegmentSave &save : saves) {
            // Names the segment for the rows that follow, which the log at the end lists per
            // segment.
            run.BeginSegment(save.Segment->SegmentName);
            RunSave(AModule, save, run);
        }
        // The commit is inside the try block, so a failing commit is undone like a failing write.
        run.Commit();
    } catch (...) {
        // The changed flags have not been reset at this point, so the segments still count as
        // changed and the user can save again.
        run.RollbackBegun();
        run.TakeBack();
        throw;
    }
    // Segments without a routine keep their flag, as nothing of theirs was written. Those of
    // srNothing are reset too, or they would keep the page marked as changed.
    for (const TQelSegmentSave &save : saves)
        if (save.Routine != srMissing)
            ResetSaved(*save.Segment);
    // Must follow the reset, which clears the flags of whole segments and would otherwise wipe out
    // what is restored here for records that were not saved.
    run.RestoreKept();
    // What was written, for the "Log" page: rows per segment.
    for (const auto &[segment, rows] : run.Written())
        AModule.FInter->DoLog(QStringLiteral("I"),
                              QStringLiteral("#save: %1: %2 written")
                                  .arg(segment, rows == 1 ? QStringLiteral("1 row")
                                                          : QStringLiteral("%1 rows").arg(rows)));
    // Kept records do not undo the save: the other rows are already committed, and the user gets
    // this message as an error line.
    if (run.KeptRecords() > 0)
        AModule.FInter->LogError(CNotAllSaved);
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmSave::RegisterWords(TQelFrmModule &AModule)
{
    // Both words share SaveOrCancel and differ only in the flag they pass.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#save", wkExact, "#save",
         [](TQelFrmModule &M, int) { TQelFrmSave::SaveOrCancel(M, true); }},
        {"#cancel", wkExact, "#cancel",
         [](TQelFrmModule &M, int) { TQelFrmSave::SaveOrCancel(M, false); }},
    };
    AModule.RegisterWords(KRows);
}
