// This file contains the database saves of cross grids (see
// uQelFrmSaveCrossGrid.h).
#include "uQelFrmSaveCrossGrid.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelFrmModule.h"
#include "uQelCustomInterpreter.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTypes.h"
#include "uStringIniFile.h"

namespace {

const QString CNoCrossTableOrKey = QStringLiteral("#xgriddata, Parameter t or k or lcol not set");

bool SameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A missing cell reads as empty text, so a missing key cell counts as a blank key in SaveGroup.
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
    bool Has(const TQelSgColumn &AColumn) const
    {
        // Group {1, -2} takes every column with XGridIndex 1, group {1, 0} only those that also
        // have XXGridIndex 0. Columns shared by the whole row have XGridIndex -1 and match no
        // group, since the callers count from 0.
        return AColumn.XGridIndex == X && (XX == -2 || AColumn.XXGridIndex == XX);
    }
};

// Reads all settings of the save from the segment's line and its columns without writing a record.
// The plan keeps a pointer to the segment, so the segment must outlive it.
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
    // The position field is optional: it is not part of the check below, and SaveGroup writes no
    // position value when it is empty.
    if (ATwoLevels)
        plan.PosField = AModule.FindParamStringLower(line, QStringLiteral("fxxcol"), QString());
    if (plan.Table.isEmpty() || plan.Key.isEmpty() || plan.ColField.isEmpty())
        AModule.FInter->LogError(CNoCrossTableOrKey);
    plan.History = AModule.FindParamBoolean(line, QStringLiteral("hst"), true);
    plan.ConName = ASegment.GetQelConName(0);
    if (plan.ConName.isEmpty())
        plan.ConName = QStringLiteral("default");
    QelRequireDataMain().RequireQelDbCon(plan.ConName);
    // Table 0 is the main table, so further tables start at 1, and only single-level grids have
    // them. A blank name is skipped but the others keep their index, because columns refer to it:
    // with table 1 blank and table 2 named, the one entry has index 2 and reads "hst2".
    for (int i = 1; !ATwoLevels && i < ASegment.GetDataTableCount(); ++i) {
        TTable table;
        table.Index = i;
        table.Name = ASegment.DataTables().at(i);
        if (table.Name.isEmpty())
            continue;
        table.Key = ASegment.DataKeys().value(i);
        table.History =
            AModule.FindParamBoolean(line, QStringLiteral("hst") + QString::number(i), true);
        plan.Further.push_back(table);
    }
    const TQelSimpleGrid *grid = ASegment.SimpleGrid();
    const TQelSgColumns *columns = grid ? &grid->Columns() : nullptr;
    for (int c = 0; columns && c < columns->Count(); ++c) {
        const TQelSgColumn &column = *columns->Items(c);
        TColumn info;
        info.F = AModule.FindParamStringLower(column.LineP, QStringLiteral("f"), QString());
        info.F1 = AModule.FindParamStringLower(column.LineP, QStringLiteral("f1"), QString());
        info.Nd = AModule.FindParamBoolean(column.LineP, QStringLiteral("nd"), false);
        info.Nd1 = AModule.FindParamBoolean(column.LineP, QStringLiteral("nd1"), false);
        // One entry for every grid column, without gaps, because SaveGroup looks up the entry by
        // the column's index. The columns must not change between Prepare and the save.
        plan.Columns.push_back(info);
        // Every group and position counts, also those of groups before the
        // last one with more positions than it.
        plan.LastGroup = std::max(plan.LastGroup, column.XGridIndex);
        plan.LastPosition = std::max(plan.LastPosition, column.XXGridIndex);
    }
    return plan;
}

// Saves the main table first, one record per changed group of a row, and then goes through the
// changed rows again for each further table. With a last group of 2, each changed row gets three
// SaveGroup calls.
void TQelFrmSaveCrossGrid::SaveXGrid(TQelFrmModule &AModule, const TPlan &APlan,
                                     TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    const int rows = grid->RowCount(rtData);
    for (int r = 0; r < rows; ++r) {
        const TQelSgRow *row = grid->RowIfAny(rtData, r);
        if (!row || !row->HasChanged())
            continue;
        bool taken = false;
        for (int j = 0; j <= APlan.LastGroup; ++j)
            taken = SaveGroup(AModule, APlan, r, TGroup{j, -2}, ARun) || taken;
        if (!taken)
            KeepUntakenCells(AModule, APlan, r, ARun);
    }
    for (const TTable &table : APlan.Further)
        for (int r = 0; r < rows; ++r) {
            const TQelSgRow *row = grid->RowIfAny(rtData, r);
            if (row && row->HasChanged())
                SaveFurtherRow(AModule, APlan, table, r, ARun);
        }
}

// Tries every pair of group and position: a last group of 1 and a last position of 2 give six
// calls per changed row. Pairs that a smaller group does not have contain no changed cell, so
// SaveGroup returns false for them.
void TQelFrmSaveCrossGrid::SaveXXGrid(TQelFrmModule &AModule, const TPlan &APlan,
                                      TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    for (int r = 0; r < grid->RowCount(rtData); ++r) {
        const TQelSgRow *row = grid->RowIfAny(rtData, r);
        if (!row || !row->HasChanged())
            continue;
        bool taken = false;
        for (int j = 0; j <= APlan.LastGroup; ++j)
            for (int k = 0; k <= APlan.LastPosition; ++k)
                taken = SaveGroup(AModule, APlan, r, TGroup{j, k}, ARun) || taken;
        if (!taken)
            KeepUntakenCells(AModule, APlan, r, ARun);
    }
}

// Saves one cell group of a row as one record. True means the group was dealt with, even if its
// cells were only kept; false means it had no changed cell or no field to write. The caller uses
// this to find rows whose changes no group took. The row must exist.
bool TQelFrmSaveCrossGrid::SaveGroup(TQelFrmModule &AModule, const TPlan &APlan, int ARow,
                                     const TGroup &AGroup, TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid &grid = *APlan.Segment->SimpleGrid();
    TQelSgRow &row = *grid.RowIfAny(rtData, ARow);
    const TQelSgColumns &columns = grid.Columns();
    const int count = columns.Count();

    // The group test: a key column and a changed cell among its columns.
    using R = TQelFrmSaveRecord;
    const QString what = QStringLiteral("row %1 of table %2").arg(ARow).arg(APlan.Table);
    int keyColumn = -1;
    std::vector<TQelSgCell *> changedCells;
    for (int c = 0; c < count; ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        // The early exit relies on columns being ordered by group: a column of this group behind
        // one with a higher index would not be seen.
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
    if (changedCells.empty())
        return false;
    if (keyColumn < 0) { // "k" names none of the group's columns
        R::LogNotSaved(AModule, what, QStringLiteral("no key column"));
        ARun.Keep(changedCells);
        return true;
    }

    QString key = CellText(row.CellIfAny(keyColumn));
    // A blank key, also one made of spaces only, marks a group that has no record yet.
    const bool isNew = key.trimmed().isEmpty();
    TStringIniFile record;
    R::Template(record, APlan.Table, APlan.Key, APlan.History);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(isNew));
    QString first, second; // the cross values of a new group
    bool hasFirst = false, hasSecond = false;
    int written = 0;
    TQelSgCell *madeKey = nullptr; // the key cell of a new group
    std::vector<TQelSgCell *> cells;
    for (int c = 0; c < count; ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        // This pass is wider than the group test: it also takes the shared columns with XGridIndex
        // -1. A changed shared cell thus goes into the record of each group of the row that is
        // written.
        if (column.CellDataQuelle != dqSQL ||
            (column.XGridIndex != -1 && column.XGridIndex != AGroup.X))
            continue;
        const TColumn &info = APlan.Columns.at(size_t(c));
        TQelSgCell *cell = row.CellIfAny(c);
        if (cell)
            cells.push_back(cell);
        if (!APlan.TwoLevels) {
            // In a single-level grid the cross value of a new group is the header text of the
            // first column whose "f1" names the cross field. "nd1" excludes a column from this.
            if (isNew && !hasFirst && info.F1 == APlan.ColField && !info.Nd1) {
                first = CellText(grid.CellIfAny(rtHeader, c, 0));
                hasFirst = true;
            }
        } else if (isNew) {
            // With two levels the first cross value comes from a data cell of the row and only the
            // position value from the header.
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
        // A new record gets all its fields, changed or not, while an existing one gets only the
        // changed ones. Columns of other positions are left out, but shared columns belong to
        // every position.
        if ((isNew || (cell && cell->HasChanged())) && !column.CellFieldName().isEmpty() &&
            !info.Nd && inPosition) {
            record.WriteString(R::CData, column.CellFieldName(),
                               QelCellSavedText(column.CellType(), CellText(cell)));
            ++written;
        }
        // Runs after the general write above, so the new GUID takes the place of a blank key text
        // written there.
        if (isNew && c == keyColumn) {
            key = NewGuidString();
            madeKey = row.GetCell(c);
            madeKey->SetText(key);
            record.WriteString(R::CData, column.CellFieldName(), key);
        }
    }
    // Empties the key cell again if no record comes of it. Otherwise the next save would find a
    // key there and treat the group as an existing record.
    const auto takeBack = [madeKey] {
        if (madeKey)
            madeKey->SetText(QString());
    };
    // Reached when the changed cells lie in columns that may not be written, such as those with
    // "nd".
    if (written == 0) {
        takeBack();
        return false;
    }
    record.WriteString(R::CAdditional, QStringLiteral("kv"), key);
    // Written after the cell loop, so the cross values win over a cell text stored under the same
    // field. Existing records keep theirs.
    if (isNew && hasFirst && !first.isEmpty())
        record.WriteString(R::CData, APlan.ColField, first);
    if (isNew && hasSecond && !second.isEmpty())
        record.WriteString(R::CData, APlan.PosField, second);
    // A failed write takes the new key back at once. After a successful one the run gets the same
    // step, because the whole run can still be rolled back.
    if (!R::Write(AModule, ARun, record, APlan.ConName, what, cells))
        takeBack();
    else if (madeKey)
        ARun.OnTakeBack(takeBack);
    return true;
}

// Handles a changed row that no group took, for instance when only a shared column was edited.
// Only main-table cells outside the groups are logged and kept; cells of further tables are left
// to SaveFurtherRow.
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
        if (cell && cell->HasChanged() && column.XGridIndex == -1 && column.CellDataQIndex == 0)
            cells.push_back(cell);
    }
    if (cells.empty())
        return;
    TQelFrmSaveRecord::LogNotSaved(AModule,
                                   QStringLiteral("row %1 of table %2").arg(ARow).arg(APlan.Table),
                                   QStringLiteral("no changed cell group"));
    ARun.Keep(cells);
}

// Writes a row's cells of one further table as a single record. The first pass collects the
// table's cells and decides whether and how to save, the second fills the record.
void TQelFrmSaveCrossGrid::SaveFurtherRow(TQelFrmModule &AModule, const TPlan &APlan,
                                          const TTable &ATable, int ARow, TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid &grid = *APlan.Segment->SimpleGrid();
    const TQelSgRow &row = *grid.RowIfAny(rtData, ARow);
    const TQelSgColumns &columns = grid.Columns();
    std::vector<TQelSgCell *> cells;
    int changed = 0;
    int inserted = 0;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        TQelSgCell *cell = row.CellIfAny(c);
        if (!cell || column.CellNoData || column.CellDataQIndex != ATable.Index ||
            column.GetCellYFieldName().isEmpty())
            continue;
        cells.push_back(cell);
        changed += cell->HasChanged() ? 1 : 0;
        inserted += cell->Inserted() ? 1 : 0;
    }
    if (changed == 0)
        return;

    using R = TQelFrmSaveRecord;
    // One inserted cell makes the whole record an insert, and then unchanged cells are written
    // too. With three cells, one of them inserted and one changed, all three fields go into the
    // record; without the inserted one, only the changed field does.
    const bool insert = inserted > 0;
    TStringIniFile record;
    R::Template(record, ATable.Name, ATable.Key, ATable.History);
    QString keyField, keyValue;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (column.CellDataQuelle != dqSQL && column.CellDataQuelle != dqY)
            continue;
        const TQelSgCell *cell = row.CellIfAny(c);
        const bool counted = !column.CellNoData && column.CellDataQIndex == ATable.Index &&
                             !column.GetCellYFieldName().isEmpty();
        if (counted && (insert || (cell && cell->HasChanged())))
            record.WriteString(R::CData, column.CellFieldName(), CellText(cell));
        // The key may come from a column that belongs to another table, so this test does not
        // depend on "counted". The value is stored under the column's Y field name, which can
        // differ from its cell field name.
        if (column.CellFieldName() == ATable.Key) {
            keyField = column.GetCellYFieldName();
            keyValue = CellText(cell);
            record.WriteString(R::CData, keyField, keyValue);
        }
    }
    // Replaces the key name given to the template, so that "k" matches the field under which the
    // key value was stored above.
    record.WriteString(R::CAdditional, QStringLiteral("k"), keyField);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(insert));
    record.WriteString(R::CAdditional, QStringLiteral("kv"), keyValue);
    // No key is generated here, so there is nothing to take back and the result is not needed.
    R::Write(AModule, ARun, record, APlan.ConName,
             QStringLiteral("row %1 of table %2").arg(ARow).arg(ATable.Name), cells);
}
