// This file contains the database save of a structured grid (see
// uQelFrmSaveStructuredGrid.h).
#include "uQelFrmSaveStructuredGrid.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelFrmModule.h"
#include "uQelCustomInterpreter.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRun.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uStringIniFile.h"

namespace {

// The rows of the record that starts at ARow: that row and the additional
// rows right after it.
std::vector<TQelSgRow *> RecordRows(const TQelSimpleGrid &AGrid, int ARow)
{
    std::vector<TQelSgRow *> rows;
    const int count = AGrid.RowCount(rtData);
    for (int r = ARow; r < count; ++r) {
        TQelSgRow *row = AGrid.RowIfAny(rtData, r);
        // The first row is accepted whatever its kind; after it, a missing row or the next
        // ordinary row ends the record. With row 0 ordinary, 1 and 2 additional and 3 ordinary, a
        // start at 0 collects rows 0 to 2.
        if (!row || (r > ARow && !row->IsAdditionalRow))
            break;
        rows.push_back(row);
    }
    return rows;
}

// True only for an ordinary row whose record has a change somewhere, be it in the row itself or in
// one of its additional rows. Additional rows answer false, so a record is not found a second time
// through them.
bool StartsChangedRecord(const TQelSimpleGrid &AGrid, int ARow)
{
    const TQelSgRow *row = AGrid.RowIfAny(rtData, ARow);
    if (!row || row->IsAdditionalRow)
        return false;
    for (const TQelSgRow *member : RecordRows(AGrid, ARow))
        if (member->HasChanged())
            return true;
    return false;
}

} // namespace

// Collects one plan entry for each changed record that names a table, in ascending row order,
// which SaveSGrid depends on. Without a grid the plan is empty. Entries hold row numbers, so rows
// must not be added, removed or moved before the save.
TQelFrmSaveStructuredGrid::TPlan TQelFrmSaveStructuredGrid::Prepare(TQelFrmModule &AModule,
                                                                    TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    const TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return plan;
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    for (int r = 0; r < grid->RowCount(rtData); ++r) {
        if (!StartsChangedRecord(*grid, r))
            continue;
        // Table, key, connection and history come from the definition line of the record's first
        // row; lines of its additional rows are not consulted.
        const QString &line = grid->RowIfAny(rtData, r)->SGridZeile;
        TRecord record;
        record.Row = r;
        record.Table = AModule.FindParamStringReplaced(line, QStringLiteral("t"), QString());
        // A record without a "t" parameter has no target table and is left out of the plan.
        if (record.Table.isEmpty())
            continue;
        record.Key = exec.GetPrimaryKey(line, QString());
        record.ConName =
            AModule.FindParamStringReplaced(line, QStringLiteral("db"), QStringLiteral("default"));
        // A blank "db" parameter falls back to the default connection just like an absent one.
        if (record.ConName.isEmpty())
            record.ConName = QStringLiteral("default");
        QelRequireDataMain().RequireQelDbCon(record.ConName);
        record.History = AModule.FindParamBoolean(line, QStringLiteral("hst"), true);
        plan.Records.push_back(record);
    }
    return plan;
}

// Walks the grid rows and the planned records in step. Both run in ascending order, so one index
// into the plan is enough: with records at rows 0 and 4, next stays 1 while rows 1 to 3 pass by.
void TQelFrmSaveStructuredGrid::SaveSGrid(TQelFrmModule &AModule, const TPlan &APlan,
                                          TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    size_t next = 0;
    for (int r = 0; r < grid->RowCount(rtData); ++r) {
        // Updated for every row, including those that start no planned record.
        AModule.FGridSaveRow = r;
        if (next < APlan.Records.size() && APlan.Records[next].Row == r)
            SaveRecord(AModule, APlan, APlan.Records[next++], ARun);
    }
}

// Gathers the data cells of all rows in the record, builds one upsert record from them and writes
// it, or keeps the cells' flags when the key is missing.
void TQelFrmSaveStructuredGrid::SaveRecord(TQelFrmModule &AModule, const TPlan &APlan,
                                           const TRecord &ARecord, TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid &grid = *APlan.Segment->SimpleGrid();
    std::vector<TQelSgCell *> cells;
    int changed = 0;
    int inserted = 0;
    for (const TQelSgRow *row : RecordRows(grid, ARecord.Row))
        for (int c = 0; c < row->Count(); ++c) {
            TQelSgCell *cell = row->CellIfAny(c);
            // Cells marked as holding no data count neither as changes nor as fields.
            if (!cell || cell->NoData())
                continue;
            cells.push_back(cell);
            changed += cell->HasChanged() ? 1 : 0;
            inserted += cell->Inserted() ? 1 : 0;
        }
    // The plan looked at whole rows, so the change may lie solely in cells that were just skipped;
    // then there is nothing to write.
    if (changed == 0)
        return;

    using R = TQelFrmSaveRecord;
    TStringIniFile record;
    R::Template(record, ARecord.Table, ARecord.Key, ARecord.History);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(inserted > 0));
    bool hasKey = false;
    for (const TQelSgCell *cell : cells) {
        const QString field = cell->DataFieldName();
        // An insert takes each named field, an update only the changed ones.
        if (!field.isEmpty() && (inserted > 0 || cell->HasChanged()))
            record.WriteString(R::CData, field, QelCellSavedText(cell->CellType(), cell->Text()));
        if (!field.isEmpty() && field == ARecord.Key) {
            hasKey = true;
            // Written after the general case, so the key is present even if unchanged and carries
            // the cell's plain text rather than the converted one.
            record.WriteString(R::CData, field, cell->Text());
            record.WriteString(R::CAdditional, QStringLiteral("kv"), cell->Text());
        }
    }
    const QString what = QStringLiteral("row %1 of table %2").arg(ARecord.Row).arg(ARecord.Table);
    // Template has already stored the key name in "k", so Write could not notice that no cell
    // provides it. The check is therefore made here, with the same log entry and the same keeping
    // of flags.
    if (!hasKey) { // "k" names no field of the record's cells
        R::LogNotSaved(AModule, what, QStringLiteral("no key column"));
        ARun.Keep(cells);
        return;
    }
    R::Write(AModule, ARun, record, ARecord.ConName, what, cells);
}
