// This file contains the state of one save (see uQelFrmSaveRun.h).
#include "uQelFrmSaveRun.h"

#include "dmMain.h"
#include "uQelPageSegment.h"
#include "uQelSgCell.h"

// Holds what one save must finish or undo. Join puts a connection's name into FBegun once its
// transaction runs, and Commit and RollbackBegun take it out, so the destructor rolls back just
// what is still listed. Keep and KeepRow note flags before the segments are reset, and RestoreKept
// sets them afterwards. The destructor does not run TakeBack; that stays with the caller.
TQelFrmSaveRun::~TQelFrmSaveRun()
{
    RollbackBegun();
}

void TQelFrmSaveRun::Join(TdataMain &ADm, const QString &AConName)
{
    const TQelDbCon *con = ADm.GetQelDbCon(AConName);
    // An open transaction that is not in FBegun belongs to someone else, so its name is not added
    // and Commit leaves it alone.
    if (!con || FBegun.contains(con->Name()) || con->InTransaction())
        return;
    ADm.StartTransaction(con->Name());
    FDm = &ADm;
    FBegun << con->Name();
}

void TQelFrmSaveRun::BeginSegment(const QString &AName)
{
    FSegment = AName;
}

void TQelFrmSaveRun::RecordWritten(const QString &ATable)
{
    // Only neighbours are merged: an unnamed segment writing orders, orders, items gives (orders,
    // 2), (items, 1).
    const QString name = FSegment.isEmpty() ? ATable : FSegment;
    if (FWritten.empty() || FWritten.back().first != name)
        FWritten.emplace_back(name, 0);
    ++FWritten.back().second;
}

void TQelFrmSaveRun::Commit()
{
    while (!FBegun.isEmpty()) {
        const QString name = FBegun.first();
        // A failing commit rolls that connection back itself.
        FBegun.removeFirst();
        FDm->Commit(name);
    }
}

void TQelFrmSaveRun::RollbackBegun() noexcept
{
    // The list is emptied first, so the destructor finds nothing to do after an explicit call.
    const QStringList begun = FBegun;
    FBegun.clear();
    for (const QString &name : begun) {
        try {
            FDm->Rollback(name);
        } catch (...) {
        }
    }
}

void TQelFrmSaveRun::Keep(const std::vector<TQelSgCell *> &ACells)
{
    for (TQelSgCell *cell : ACells)
        FKept.push_back({cell, cell->HasChanged(), cell->Inserted()});
    ++FKeptRecords;
}

void TQelFrmSaveRun::KeepRow(TQelPageSegment &ASegment, TQelSgRow &ARow)
{
    std::vector<TQelSgCell *> cells;
    for (int c = 0; c < ARow.Count(); ++c)
        if (TQelSgCell *cell = ARow.CellIfAny(c))
            cells.push_back(cell);
    Keep(cells);
    FKeptSegments.push_back(&ASegment);
    FKeptRows.push_back(&ARow);
}

void TQelFrmSaveRun::RestoreKept()
{
    for (TQelPageSegment *segment : FKeptSegments)
        segment->SetHasChanged(true);
    for (TQelSgRow *row : FKeptRows)
        row->SetHasChanged(true);
    for (const TKeptCell &kept : FKept) {
        if (kept.Changed)
            kept.Cell->SetHasChanged(true); // flags row, grid and segment again
        kept.Cell->SetInserted(kept.Inserted);
    }
}

void TQelFrmSaveRun::OnTakeBack(std::function<void()> AStep)
{
    FTakeBack.push_back(std::move(AStep));
}

void TQelFrmSaveRun::TakeBack() noexcept
{
    // Swapping the steps out keeps a second call from running them again.
    std::vector<std::function<void()>> steps;
    steps.swap(FTakeBack);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        try {
            (*step)();
        } catch (...) {
        }
    }
}
