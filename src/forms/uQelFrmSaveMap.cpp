// This file contains the database save of a map (see uQelFrmSaveMap.h).
#include "uQelFrmSaveMap.h"

#include "dmMain.h"
#include "uQelCustomInterpreter.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgColumns.h"
#include "uQelSgCell.h"
#include "uStringIniFile.h"

#include <vector>

namespace {

// Saves the changed data rows of a map segment, each as one upsert record for the segment's first
// data table. Prepare collects table, key, connection and history switch into a plan, SaveMap
// picks the changed rows, and SaveMapRow fills the record and gives it to
// TQelFrmSaveRecord::Write. The plan refers to the segment by pointer, so the segment has to stay
// alive until the save is done.
const QString CNoMapTableOrKey = QStringLiteral("#map_data, Parameter t or k not set");

// A column whose cells belong to the map's record.
bool CountedMapColumn(const TQelSgColumn &AColumn)
{
    return !AColumn.CellNoData && AColumn.CellDataQIndex == 0 &&
           !AColumn.GetCellYFieldName().isEmpty();
}

} // namespace

TQelFrmSaveMap::TPlan TQelFrmSaveMap::Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    plan.Table = ASegment.GetDataTable(0);
    plan.Key = ASegment.GetDataKey(0);
    if (plan.Table.isEmpty() || plan.Key.isEmpty())
        AModule.Inter()->LogError(CNoMapTableOrKey);
    // A map has one connection for its single table, so index 0 is used throughout and no numbered
    // parameters are read.
    plan.ConName = ASegment.GetQelConName(0);
    if (plan.ConName.isEmpty())
        plan.ConName = QStringLiteral("default");
    QelRequireDataMain().RequireQelDbCon(plan.ConName);
    // History is on unless the definition line's "hst" turns it off.
    plan.History = TQelFrmPageCommands::Exec(AModule).FindParamBoolean(ASegment.DataLineP,
                                                                       QStringLiteral("hst"), true);
    return plan;
}

void TQelFrmSaveMap::SaveMap(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun)
{
    IQelSegmentMap *map = APlan.Segment->Map();
    // SaveMapRow dereferences both the map and its columns without a test, so both are checked
    // here once.
    if (!map || !map->Columns())
        return;
    for (int r = 0; r < map->DataRowCount(); ++r) {
        TQelSgRow *row = map->DataRowIfAny(r);
        // The row's own flag is enough to send it; unlike the grid save, no count of changed cells
        // is required afterwards.
        if (row && row->HasChanged())
            SaveMapRow(AModule, APlan, *row, r, ARun);
    }
}

void TQelFrmSaveMap::SaveMapRow(TQelFrmModule &AModule, const TPlan &APlan, TQelSgRow &ARow,
                                int AIndex, TQelFrmSaveRun &ARun)
{
    IQelSegmentMap &map = *APlan.Segment->Map();
    const TQelSgColumns &columns = *map.Columns();
    // Counts inserted cells of the map's own record; a single one turns the record into an insert.
    // This has to be complete before the fields are written, because it decides whether unchanged
    // ones are included.
    int inserted = 0;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgCell *cell = ARow.CellIfAny(c);
        if (cell && cell->Inserted() && CountedMapColumn(*columns.Items(c)))
            ++inserted;
    }
    using R = TQelFrmSaveRecord;
    TStringIniFile record;
    R::Template(record, APlan.Table, APlan.Key, APlan.History);
    QString keyField, keyValue;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        // Columns from other sources are passed over entirely, so they can supply neither a value
        // nor the key.
        if (column.CellDataQuelle != dqSQL && column.CellDataQuelle != dqY)
            continue;
        const TQelSgCell *cell = ARow.CellIfAny(c);
        // A cell not made yet counts as empty text, which an insert still writes.
        const QString text = cell ? cell->Text() : QString();
        if (CountedMapColumn(column) && (inserted > 0 || (cell && cell->HasChanged())))
            record.WriteString(R::CData, column.CellFieldName(), text);
        // The key goes into the record whether or not it changed, and the row remembers its value.
        // With key "id" and text "12", the record ends up with "id" as "k" and "12" as "kv".
        if (column.CellFieldName() == APlan.Key && !column.CellNoData) {
            keyField = column.GetCellYFieldName();
            keyValue = text;
            ARow.DataKeyValue = text;
            record.WriteString(R::CData, keyField, keyValue);
        }
    }
    // Overrides the key name from Template; it is empty when no column matched the key, and Write
    // then gives "no key column" as the reason.
    record.WriteString(R::CAdditional, QStringLiteral("k"), keyField);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(inserted > 0));
    record.WriteString(R::CAdditional, QStringLiteral("kv"), keyValue);
    const QString checked = map.CheckedFieldName();
    // The check mark belongs to the row rather than to a cell, so it is added to each record as
    // "Y" or "N" when the map names a field for it.
    if (!checked.isEmpty())
        record.WriteString(R::CData, checked,
                           ARow.IsChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    if (!R::Write(AModule, ARun, record, APlan.ConName,
                  QStringLiteral("row %1 of table %2").arg(AIndex).arg(APlan.Table), {}))
        ARun.KeepRow(*APlan.Segment, ARow);
}
