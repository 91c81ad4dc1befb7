// This file contains the database save of a structured grid (see
// uQelFrmSaveStructuredGrid.h).
#include "uQelFrmSaveStructuredGrid.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelCustomInterpreter.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSaveRun.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"

namespace {

// The rows of the record that starts at ARow: that row and the additional
// rows right after it.
std::vector<TQelSgRow *> RecordRows(const TQelSimpleGrid &AGrid, int ARow)
{
    // Stays empty when there is no row at ARow. The test r > ARow exempts the starting row from
    // the check for additional rows.
    std::vector<TQelSgRow *> rows;
    const int count = AGrid.RowCount(rtData);
    for (int r = ARow; r < count; ++r) {
        TQelSgRow *row = AGrid.RowIfAny(rtData, r);
        if (!row || (r > ARow && !row->IsAdditionalRow))
            break;
        rows.push_back(row);
    }
    return rows;
}

// With row 0 a record row, row 1 its changed additional row and row 2 an unchanged record row,
// this is true for 0 and false for 1 and 2, so the change in row 1 is saved once, through row 0.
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
        const QString &line = grid->RowIfAny(rtData, r)->SGridZeile;
        TRecord record;
        // The plan keeps the index and not the row, so rows must not be added or removed between
        // Prepare and SaveSGrid.
        record.Row = r;
        record.Table = AModule.FindParamStringReplaced(line, QStringLiteral("t"), QString());
        if (record.Table.isEmpty())
            continue;
        record.Key = exec.GetPrimaryKey(line, QString());
        record.ConName =
            AModule.FindParamStringReplaced(line, QStringLiteral("db"), QStringLiteral("default"));
        // The default passed above covers a missing "db"; this covers one that is there but empty
        // after replacement.
        if (record.ConName.isEmpty())
            record.ConName = QStringLiteral("default");
        // Checked while planning, so an unknown connection in a later record stops the save before
        // an earlier one is written.
        QelRequireDataMain().RequireQelDbCon(record.ConName);
        record.History = AModule.FindParamBoolean(line, QStringLiteral("hst"), true);
        plan.Records.push_back(record);
    }
    return plan;
}

void TQelFrmSaveStructuredGrid::SaveSGrid(TQelFrmModule &AModule, const TPlan &APlan,
                                          TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    // Moves on only when a planned row is met, so the plan's ascending row order has to match the
    // order in which EachRow visits the rows. Visited rows without a plan entry are passed over.
    size_t next = 0;
    TQelFrmSaveRows::EachRow(*grid, &AModule.FGridSaveRow, [&](int ARow) {
        if (next < APlan.Records.size() && APlan.Records[next].Row == ARow)
            SaveRecord(AModule, *grid, APlan.Records[next++], ARun);
    });
}

void TQelFrmSaveStructuredGrid::SaveRecord(TQelFrmModule &AModule, const TQelSimpleGrid &AGrid,
                                           const TRecord &ARecord, TQelFrmSaveRun &ARun)
{
    TQelFrmRecordCells cells;
    for (const TQelSgRow *row : RecordRows(AGrid, ARecord.Row))
        for (int c = 0; c < row->Count(); ++c)
            if (TQelSgCell *cell = row->CellIfAny(c); cell && !cell->NoData())
                cells.Add(cell);
    // Prepare goes by the flags of the rows, this by the cells: a row can be flagged although none
    // of its cells with data has a change to write.
    if (!cells.HasChange())
        return;

    TQelFrmSaveRecord record(ARecord.Table, ARecord.Key, ARecord.History, cells.Insert());
    for (const TQelSgCell *cell : cells.Cells) {
        const QString field = cell->DataFieldName();
        if (field.isEmpty())
            continue;
        // Decides which cells become columns of the upsert; the key below is taken whatever the
        // answer.
        if (record.Takes(cell)) {
            if (cell->Password())
                record.MaskField(field);
            record.SetField(field, QelCellSavedText(cell->CellType(), cell->Text()));
        }
        // Outside the test above, so that an unchanged key cell still names the record in an
        // update. With several key cells the last one is used, and its text goes in as it stands,
        // without the conversion for saved values.
        if (field == ARecord.Key)
            record.SetKey(field, cell->Text());
    }
    record.Write(AModule, ARun, ARecord.ConName,
                 TQelFrmSaveRows::RowOfTable(ARecord.Row, ARecord.Table), cells.Cells);
}
