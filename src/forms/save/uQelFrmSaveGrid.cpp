// This file contains the database save of a grid segment (see
// uQelFrmSaveGrid.h).
#include "uQelFrmSaveGrid.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSelectedRowHold.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

namespace {

const QString CNoGridTableOrKey = QStringLiteral("#grddata, Parameter t or k not set");

// The sources whose cells are written and may be the key.
bool Written(const TQelSgColumn &AColumn)
{
    return AColumn.CellDataQuelle == dqSQL || AColumn.CellDataQuelle == dqY ||
           AColumn.CellDataQuelle == dqThread;
}

} // namespace

// Settles table, key and connection for every data table before SaveGrid starts writing.
TQelFrmSaveGrid::TPlan TQelFrmSaveGrid::Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    TQelFrmSaveRecord::RequireTableAndKey(AModule, ASegment, CNoGridTableOrKey);
    plan.Tables = TQelFrmSaveRecord::Tables(AModule, ASegment, 0, QString());
    for (TQelFrmSaveTable &table : plan.Tables) {
        // Table 0 reads "db" and table 1 "db1", so db1=archive sends only table 1's records to
        // "archive".
        table.ConName = AModule.FindParamStringReplaced(
            ASegment.DataLineP, QStringLiteral("db") + table.Suffix(), QStringLiteral("default"));
        // A parameter that is present but comes out empty falls back to the default connection,
        // too.
        if (table.ConName.isEmpty())
            table.ConName = QStringLiteral("default");
        // Checked for all tables here, so that a wrong name for a later table stops the save
        // before the first table is written.
        QelRequireDataMain().RequireQelDbCon(table.ConName);
    }
    return plan;
}

void TQelFrmSaveGrid::SaveGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    // Has to stay a named local: it holds the selection until the method is left, also when a
    // write throws.
    TQelFrmSelectedRowHold hold(*APlan.Segment->Grid());
    // Table by table, not row by row: all changed rows of table 0 are written before the first
    // record of table 1.
    for (const TQelFrmSaveTable &table : APlan.Tables) {
        const auto saveRow = [&](int ARow, TQelSgRow &ARowData) {
            SaveGridRow(AModule, *grid, table, ARow, ARowData, ARun);
        };
        TQelFrmSaveRows::EachChangedRow(*grid, &AModule.FGridSaveRow, saveRow);
    }
}

void TQelFrmSaveGrid::SaveGridRow(TQelFrmModule &AModule, const TQelSimpleGrid &AGrid,
                                  const TQelFrmSaveTable &ATable, int ARow, TQelSgRow &ARowData,
                                  TQelFrmSaveRun &ARun)
{
    const TQelSgColumns &columns = AGrid.Columns();
    const int i = ATable.Index;
    // Collects the row's cells that count for this table; a row changed only in table 1's columns
    // therefore makes no record for table 0.
    const TQelFrmRecordCells cells = TQelFrmRecordCells::OfRow(ARowData, columns, i);
    if (!cells.HasChange())
        return;

    TQelFrmSaveRecord record(ATable, cells.Insert());
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (!Written(column))
            continue;
        const TQelSgCell *cell = ARowData.CellIfAny(c);
        const QString text = cell ? cell->Text() : QString();
        const QString field = column.GetCellYFieldName();
        if (TQelFrmRecordCells::Counts(column, i) && record.Takes(cell))
            record.SetField(field, QelCellSavedText(column.CellType(), text));
        // Runs for unchanged cells as well, since an update needs its key. Either of the column's
        // two field names may match the key, and the text goes in without the conversion used for
        // data fields.
        if (!column.CellNoData && (column.CellFieldName() == ATable.Key || field == ATable.Key))
            record.SetKey(field, text);
    }
    // The row carries the key of table 0 only; without the index test, the city_id of table 1
    // would replace person_id. It is set before the write, whatever the outcome of that write.
    if (i == 0 && record.HasKey())
        ARowData.DataKeyValue = record.KeyValue();
    record.Write(AModule, ARun, ATable.ConName, TQelFrmSaveRows::RowOfTable(ARow, ATable.Name),
                 cells.Cells);
}
