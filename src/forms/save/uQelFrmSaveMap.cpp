// This file contains the database save of a map (see uQelFrmSaveMap.h).
#include "uQelFrmSaveMap.h"

#include "uQelCustomInterpreter.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSaveRun.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgColumns.h"
#include "uQelSgCell.h"

namespace {

const QString CNoMapTableOrKey = QStringLiteral("#map_data, Parameter t or k not set");

} // namespace

// Collects table, key, connection and history flag, so that a missing setting shows up before any
// row is written.
TQelFrmSaveMap::TPlan TQelFrmSaveMap::Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    plan.Table = ASegment.GetDataTable(0);
    plan.Key = ASegment.GetDataKey(0);
    TQelFrmSaveRecord::RequireTableAndKey(AModule, ASegment, CNoMapTableOrKey);
    plan.ConName = TQelFrmSaveRecord::SegmentConnection(ASegment);
    plan.History = TQelFrmPageCommands::Exec(AModule).FindParamBoolean(ASegment.DataLineP,
                                                                       QStringLiteral("hst"), true);
    return plan;
}

void TQelFrmSaveMap::SaveMap(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun)
{
    // A segment without a map, or a map without columns, has nothing to save; SaveMapRow
    // dereferences both unchecked and depends on this test.
    IQelSegmentMap *map = APlan.Segment->Map();
    if (!map || !map->Columns())
        return;
    TQelFrmSaveRows::EachChangedRow(
        *map, [&](int AIndex, TQelSgRow &ARow) { SaveMapRow(AModule, APlan, ARow, AIndex, ARun); });
}

// Builds a single record for table 0 from the row's cells and its tick. The cells decide between
// insert and update, but they do not decide whether the row is written.
void TQelFrmSaveMap::SaveMapRow(TQelFrmModule &AModule, const TPlan &APlan, TQelSgRow &ARow,
                                int AIndex, TQelFrmSaveRun &ARun)
{
    IQelSegmentMap &map = *APlan.Segment->Map();
    const TQelSgColumns &columns = *map.Columns();
    // A row only ticked has no changed cell: every changed row is a record.
    const TQelFrmRecordCells cells = TQelFrmRecordCells::OfRow(ARow, columns, 0);
    TQelFrmSaveRecord record(APlan.Table, APlan.Key, APlan.History, cells.Insert());
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (column.CellDataQuelle != dqSQL && column.CellDataQuelle != dqY)
            continue;
        const TQelSgCell *cell = ARow.CellIfAny(c);
        const QString text = cell ? cell->Text() : QString();
        // An untaken cell adds no data field, yet the key test below still sees it, so an update
        // finds its key without a change to the key cell.
        if (TQelFrmRecordCells::Counts(column, 0) && record.Takes(cell))
            record.SetField(column.CellFieldName(), text);
        if (column.CellFieldName() == APlan.Key && !column.CellNoData)
            record.SetKey(column.GetCellYFieldName(), text);
    }
    // Without a key column the row keeps the DataKeyValue it had.
    if (record.HasKey())
        ARow.DataKeyValue = record.KeyValue();
    const QString checked = map.CheckedFieldName();
    // Written for every row, whether or not the tick was what changed. A row that was only ticked
    // thus gives a record with "Y" in this field and its key, and an unticked one gives "N".
    if (!checked.isEmpty())
        record.SetField(checked, ARow.IsChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    // The cell list is empty because a tick belongs to no cell. When the record is not written,
    // the row as a whole is kept instead, so that a change of the tick alone is not lost to the
    // next save.
    if (!record.Write(AModule, ARun, APlan.ConName,
                      TQelFrmSaveRows::RowOfTable(AIndex, APlan.Table), {}))
        ARun.KeepRow(*APlan.Segment, ARow);
}
