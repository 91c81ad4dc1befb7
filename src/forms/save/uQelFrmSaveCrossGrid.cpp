// This file contains the database saves of cross grids (see
// uQelFrmSaveCrossGrid.h).
#include "uQelFrmSaveCrossGrid.h"

#include "uQelCellNumbers.h"
#include "uQelCustomInterpreter.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelTypes.h"

namespace {

const QString CNoCrossTableOrKey = QStringLiteral("#xgriddata, Parameter t or k or lcol not set");

// Field names and the data line's key may differ in case, so SaveGroup finds its key column with
// this test rather than with ==.
bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A cell that was never created reads as empty text, so a group without a key cell is treated like
// one whose key cell is blank: as new.
QString CellText(const TQelSgCell *ACell)
{
    return ACell ? ACell->Text() : QString();
}

} // namespace

// One cell group: its first-level index and, in double cross grids, its
// position (-2 in single-level grids, where positions do not count).
struct TQelFrmSaveCrossGrid::TGroup {
    int X = 0;
    int XX = -2;
    // With XX at -2 the position is ignored: {1, -2} holds every column with XGridIndex 1, while
    // {1, 0} holds only those that also have XXGridIndex 0. Fixed columns (-1) belong to no group,
    // because SaveGroups counts groups from 0.
    bool Has(const TQelSgColumn &AColumn) const
    {
        return AColumn.XGridIndex == X && (XX == -2 || AColumn.XXGridIndex == XX);
    }
};

// Reads the data line and every column's definition line once, so that the row loops work from the
// plan and need no parameter lookups per cell.
TQelFrmSaveCrossGrid::TPlan
TQelFrmSaveCrossGrid::Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment, bool ATwoLevels)
{
    TPlan plan;
    plan.Segment = &ASegment;
    plan.TwoLevels = ATwoLevels;
    const QString &line = ASegment.DataLineP;
    plan.Table = AModule.FindParamStringLower(line, QStringLiteral("t"), QString());
    plan.Key = TQelFrmPageCommands::Exec(AModule).GetPrimaryKey(line, QString());
    plan.ColField = AModule.FindParamStringLower(
        line, ATwoLevels ? QStringLiteral("fxcol") : QStringLiteral("fcol"), QString());
    if (ATwoLevels)
        plan.PosField = AModule.FindParamStringLower(line, QStringLiteral("fxxcol"), QString());
    // PosField is not required here: with an empty one, SaveGroup writes no position value into
    // new records.
    if (plan.Table.isEmpty() || plan.Key.isEmpty() || plan.ColField.isEmpty())
        AModule.FInter->LogError(CNoCrossTableOrKey);
    plan.History = AModule.FindParamBoolean(line, QStringLiteral("hst"), true);
    plan.ConName = TQelFrmSaveRecord::SegmentConnection(ASegment);
    // Starts at index 1 because table 0 is the one SaveGroups writes group by group.
    if (!ATwoLevels)
        plan.Further = TQelFrmSaveRecord::Tables(AModule, ASegment, 1, plan.ConName);
    const TQelSimpleGrid *grid = ASegment.SimpleGrid();
    const TQelSgColumns *columns = grid ? &grid->Columns() : nullptr;
    // Without a grid the loop does not run: Columns stays empty and LastGroup stays -1, which
    // means no groups.
    for (int c = 0; columns && c < columns->Count(); ++c) {
        const TQelSgColumn &column = *columns->Items(c);
        TColumn info;
        info.F = AModule.FindParamStringLower(column.LineP, QStringLiteral("f"), QString());
        info.F1 = AModule.FindParamStringLower(column.LineP, QStringLiteral("f1"), QString());
        info.Nd = AModule.FindParamBoolean(column.LineP, QStringLiteral("nd"), false);
        info.Nd1 = AModule.FindParamBoolean(column.LineP, QStringLiteral("nd1"), false);
        // Pushed for every column without exception, so that an index into Columns is also the
        // grid's column index. SaveGroup relies on this; skipping a column here would shift the
        // settings of all later ones.
        plan.Columns.push_back(info);
        // Every group and position counts, also those of groups before the
        // last one with more positions than it.
        plan.LastGroup = std::max(plan.LastGroup, column.XGridIndex);
        plan.LastPosition = std::max(plan.LastPosition, column.XXGridIndex);
    }
    return plan;
}

// Writes the cell groups of all changed rows to table 0 first, then walks the changed rows again
// for each further table.
void TQelFrmSaveCrossGrid::SaveXGrid(TQelFrmModule &AModule, const TPlan &APlan,
                                     TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    SaveGroups(AModule, APlan, *grid, ARun);
    for (const TQelFrmSaveTable &table : APlan.Further)
        TQelFrmSaveRows::EachChangedRow(*grid, nullptr, [&](int ARow, TQelSgRow &ARowData) {
            SaveFurtherRow(AModule, APlan, table, ARow, ARowData, ARun);
        });
}

void TQelFrmSaveCrossGrid::SaveXXGrid(TQelFrmModule &AModule, const TPlan &APlan,
                                      TQelFrmSaveRun &ARun)
{
    if (const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid())
        SaveGroups(AModule, APlan, *grid, ARun);
}

void TQelFrmSaveCrossGrid::SaveGroups(TQelFrmModule &AModule, const TPlan &APlan,
                                      const TQelSimpleGrid &AGrid, TQelFrmSaveRun &ARun)
{
    // Single-level groups have the one position -2 (positions do not count).
    const int firstPosition = APlan.TwoLevels ? 0 : -2;
    const int lastPosition = APlan.TwoLevels ? APlan.LastPosition : -2;
    TQelFrmSaveRows::EachChangedRow(AGrid, nullptr, [&](int ARow, TQelSgRow &) {
        bool taken = false;
        // With LastGroup 2 and LastPosition 1 a row of a double cross grid gets 3 x 2 = 6 calls, a
        // single-level row 3. SaveGroup stands to the left of || so that it runs for every group;
        // with "taken" first, the groups after the first taken one would be skipped.
        for (int j = 0; j <= APlan.LastGroup; ++j)
            for (int k = firstPosition; k <= lastPosition; ++k)
                taken = SaveGroup(AModule, APlan, ARow, TGroup{j, k}, ARun) || taken;
        if (!taken)
            KeepUntakenCells(AModule, APlan, ARow, ARun);
    });
}

// Works in two passes: the first looks for a changed cell and the key column, the second fills the
// record. True means the group was dealt with, which includes a group kept for lack of a key
// column and a record that Write refused; false means there was nothing to write, which leaves the
// row's fixed cells to KeepUntakenCells.
bool TQelFrmSaveCrossGrid::SaveGroup(TQelFrmModule &AModule, const TPlan &APlan, int ARow,
                                     const TGroup &AGroup, TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid &grid = *APlan.Segment->SimpleGrid();
    TQelSgRow &row = *grid.RowIfAny(rtData, ARow);
    const TQelSgColumns &columns = grid.Columns();
    const int count = columns.Count();

    // The group test: a key column and a changed cell among its columns.
    const QString what = TQelFrmSaveRows::RowOfTable(ARow, APlan.Table);
    int keyColumn = -1;
    std::vector<TQelSgCell *> changedCells;
    for (int c = 0; c < count; ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        // Relies on columns standing in ascending XGridIndex order: the scan ends at the first
        // column of a higher group.
        if (column.XGridIndex > AGroup.X)
            break;
        if (!AGroup.Has(column))
            continue;
        TQelSgCell *cell = row.CellIfAny(c);
        if (SameText(column.CellFieldName(), APlan.Key))
            keyColumn = c;
        if (cell && cell->HasChanged())
            changedCells.push_back(cell);
    }
    // Changed fixed cells are not in this list, so a row where only a fixed cell changed writes no
    // group.
    if (changedCells.empty())
        return false;
    if (keyColumn < 0) { // "k" names none of the group's columns
        TQelFrmSaveRows::LogNotSaved(AModule, what, QStringLiteral("no key column"));
        ARun.Keep(changedCells);
        return true;
    }

    QString key = CellText(row.CellIfAny(keyColumn));
    // A key of blanks only counts as no key, too.
    const bool isNew = key.trimmed().isEmpty();
    TQelFrmSaveRecord record(APlan.Table, APlan.Key, APlan.History, isNew);
    QString first, second; // the cross values of a new group
    bool hasFirst = false, hasSecond = false;
    int written = 0;
    TQelSgCell *madeKey = nullptr; // the key cell of a new group
    std::vector<TQelSgCell *> cells;
    // This pass takes the fixed columns along with the group's own, since each group's record
    // repeats the fixed fields.
    for (int c = 0; c < count; ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (column.CellDataQuelle != dqSQL ||
            (column.XGridIndex != -1 && column.XGridIndex != AGroup.X))
            continue;
        const TColumn &info = APlan.Columns.at(size_t(c));
        TQelSgCell *cell = row.CellIfAny(c);
        if (cell)
            cells.push_back(cell);
        if (!APlan.TwoLevels) {
            // The first matching column decides, even if its header is empty; the field is then
            // left out further down. In the header file's example sale_id is passed over for its
            // nd1=Y, and amount supplies the month.
            if (isNew && !hasFirst && info.F1 == APlan.ColField && !info.Nd1) {
                first = CellText(grid.CellIfAny(rtHeader, c, 0));
                hasFirst = true;
            }
        } else if (isNew) {
            // In double cross grids the first-level value is a cell of the row itself, while the
            // position value below comes from header row 0.
            if (!hasFirst && info.F == APlan.ColField) {
                first = CellText(cell);
                hasFirst = true;
            }
            if (!hasSecond && column.XXGridIndex == AGroup.XX && !APlan.PosField.isEmpty() &&
                info.F1 == APlan.PosField) {
                second = CellText(grid.CellIfAny(rtHeader, c, 0));
                hasSecond = true;
            }
        }
        const bool inPosition =
            !APlan.TwoLevels || column.XGridIndex == -1 || column.XXGridIndex == AGroup.XX;
        if (record.Takes(cell) && !column.CellFieldName().isEmpty() && !info.Nd && inPosition) {
            record.SetField(column.CellFieldName(),
                            QelCellSavedText(column.CellType(), CellText(cell)));
            // Counts only fields taken from cells. The made key and the cross values do not count,
            // so a new group whose changed cells are all "nd" ends with 0 and writes no record.
            ++written;
        }
        // The key goes into the cell as well as the record, so that the grid knows the record once
        // it is written. GetCell is used because the key cell may not exist yet.
        if (isNew && c == keyColumn) {
            key = NewGuidString();
            madeKey = row.GetCell(c);
            madeKey->SetText(key);
            record.SetField(column.CellFieldName(), key);
        }
    }
    // Captures the pointer by value because ARun may call it long after this method has returned.
    // It does nothing for a group that already had a key.
    const auto takeBack = [madeKey] {
        if (madeKey)
            madeKey->SetText(QString());
    };
    // The made key must go before leaving, otherwise the next save would find a key and treat the
    // group as an existing record.
    if (written == 0) {
        takeBack();
        return false;
    }
    // Set after the loop because a new group's key is only made inside it.
    record.SetKeyValue(key);
    if (isNew && hasFirst && !first.isEmpty())
        record.SetField(APlan.ColField, first);
    if (isNew && hasSecond && !second.isEmpty())
        record.SetField(APlan.PosField, second);
    // A refused record loses its made key at once; a written one registers the removal with the
    // run, in case the save is rolled back later.
    if (!record.Write(AModule, ARun, APlan.ConName, what, cells))
        takeBack();
    else if (madeKey)
        ARun.OnTakeBack(takeBack);
    return true;
}

void TQelFrmSaveCrossGrid::KeepUntakenCells(TQelFrmModule &AModule, const TPlan &APlan, int ARow,
                                            TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid &grid = *APlan.Segment->SimpleGrid();
    const TQelSgRow &row = *grid.RowIfAny(rtData, ARow);
    const TQelSgColumns &columns = grid.Columns();
    std::vector<TQelSgCell *> cells;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        TQelSgCell *cell = row.CellIfAny(c);
        // Fixed cells of further tables are left out, since they do not belong to a group's
        // record.
        if (cell && cell->HasChanged() && column.XGridIndex == -1 && column.CellDataQIndex == 0)
            cells.push_back(cell);
    }
    // A row whose changes all belong to further tables, or to cells of a group, logs nothing here.
    if (cells.empty())
        return;
    TQelFrmSaveRows::LogNotSaved(AModule, TQelFrmSaveRows::RowOfTable(ARow, APlan.Table),
                                 QStringLiteral("no changed cell group"));
    ARun.Keep(cells);
}

// Writes one record for one row and one further table; rows in which no cell of that table changed
// are passed over.
void TQelFrmSaveCrossGrid::SaveFurtherRow(TQelFrmModule &AModule, const TPlan &APlan,
                                          const TQelFrmSaveTable &ATable, int ARow,
                                          TQelSgRow &ARowData, TQelFrmSaveRun &ARun)
{
    const TQelSgColumns &columns = APlan.Segment->SimpleGrid()->Columns();
    const TQelFrmRecordCells cells = TQelFrmRecordCells::OfRow(ARowData, columns, ATable.Index);
    if (!cells.HasChange())
        return;

    TQelFrmSaveRecord record(ATable, cells.Insert());
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (column.CellDataQuelle != dqSQL && column.CellDataQuelle != dqY)
            continue;
        const TQelSgCell *cell = ARowData.CellIfAny(c);
        if (TQelFrmRecordCells::Counts(column, ATable.Index) && record.Takes(cell))
            record.SetField(column.CellFieldName(), CellText(cell));
        // Stands outside the test for taken cells: the key is needed to find the record even when
        // its own cell has not changed.
        if (column.CellFieldName() == ATable.Key)
            record.SetKey(column.GetCellYFieldName(), CellText(cell));
    }
    record.Write(AModule, ARun, ATable.ConName, TQelFrmSaveRows::RowOfTable(ARow, ATable.Name),
                 cells.Cells);
}
