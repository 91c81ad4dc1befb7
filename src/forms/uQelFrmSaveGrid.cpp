// This file contains the database save of a grid segment (see
// uQelFrmSaveGrid.h).
#include "uQelFrmSaveGrid.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRun.h"
#include "uQelFrmSelectedRowHold.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uStringIniFile.h"

namespace {

// Saves a grid segment's changed rows, with one upsert record per row and data table. Prepare
// turns the segment's definition into a plan holding each named table's key, connection and
// history switch. SaveGrid walks that plan table by table and passes changed rows to SaveGridRow,
// which builds the record and hands it to TQelFrmSaveRecord::Write. The plan only points to the
// segment, so the segment must outlive it.
const QString CNoTableOrKey = QStringLiteral("#grddata, Parameter t or k not set");

QString Suffix(int AIndex)
{
    return AIndex == 0 ? QString() : QString::number(AIndex);
}

// A column whose cells belong to the record of data table AIndex.
bool Counted(const TQelSgColumn &AColumn, int AIndex)
{
    return !AColumn.CellNoData && AColumn.CellDataQIndex == AIndex &&
           !AColumn.GetCellYFieldName().isEmpty();
}

// The sources whose cells are written and may be the key.
bool Written(const TQelSgColumn &AColumn)
{
    return AColumn.CellDataQuelle == dqSQL || AColumn.CellDataQuelle == dqY ||
           AColumn.CellDataQuelle == dqThread;
}

} // namespace

TQelFrmSaveGrid::TPlan TQelFrmSaveGrid::Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    if (ASegment.GetDataTable(0).isEmpty() || ASegment.GetDataKey(0).isEmpty())
        AModule.FInter->LogError(CNoTableOrKey);
    const QString &line = ASegment.DataLineP;
    for (int i = 0; i < ASegment.GetDataTableCount(); ++i) {
        TTable table;
        table.Index = i;
        table.Name = ASegment.DataTables().at(i);
        // Skipping an unnamed table leaves the numbering alone: with tables "person", "" and
        // "address", the last one keeps Index 2 and reads "db2" and "hst2".
        if (table.Name.isEmpty())
            continue;
        // A key list shorter than the table list yields an empty key here instead of an
        // out-of-range access.
        table.Key = ASegment.DataKeys().value(i);
        const QString suffix = Suffix(i);
        table.ConName = AModule.FindParamStringReplaced(line, QStringLiteral("db") + suffix,
                                                        QStringLiteral("default"));
        // The default passed above does not rule out an empty result, for example from a parameter
        // that is present but blank, so emptiness is tested again.
        if (table.ConName.isEmpty())
            table.ConName = QStringLiteral("default");
        QelRequireDataMain().RequireQelDbCon(table.ConName);
        table.History = AModule.FindParamBoolean(line, QStringLiteral("hst") + suffix, true);
        plan.Tables.push_back(table);
    }
    return plan;
}

void TQelFrmSaveGrid::SaveGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun)
{
    IQelSegmentGrid *body = APlan.Segment->Grid();
    TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    TQelFrmSelectedRowHold hold(*body);
    // Tables are the outer loop, so all rows of one table are handed over before the next table
    // starts.
    for (const TTable &table : APlan.Tables) {
        const int rows = grid->RowCount(rtData);
        for (int j = 0; j < rows; ++j) {
            // Set before the row is examined, so the module's current save row also advances over
            // rows that are not written.
            AModule.FGridSaveRow = j;
            const TQelSgRow *row = grid->RowIfAny(rtData, j);
            // This flag covers the whole row; SaveGridRow still checks whether any cell of this
            // particular table changed.
            if (row && row->HasChanged())
                SaveGridRow(AModule, APlan, table, j, ARun);
        }
    }
}

namespace {

// The cells of the record of data table AIndex in a row, with the counts of
// their changed and inserted flags; a cell not made yet holds nothing.
struct TQelRecordCells {
    std::vector<TQelSgCell *> Cells;
    int Changed = 0;
    int Inserted = 0;
};

TQelRecordCells RecordCells(const TQelSgRow &ARow, const TQelSgColumns &AColumns, int AIndex)
{
    TQelRecordCells record;
    for (int c = 0; c < AColumns.Count(); ++c) {
        // The index c addresses both the row's cell and its column, so the two must stay in the
        // same order.
        TQelSgCell *cell = ARow.CellIfAny(c);
        if (!cell || !Counted(*AColumns.Items(c), AIndex))
            continue;
        record.Cells.push_back(cell);
        record.Changed += cell->HasChanged() ? 1 : 0;
        record.Inserted += cell->Inserted() ? 1 : 0;
    }
    return record;
}

} // namespace

// Needs a row that exists, since the result of RowIfAny is dereferenced unchecked; SaveGrid tests
// this before calling.
void TQelFrmSaveGrid::SaveGridRow(TQelFrmModule &AModule, const TPlan &APlan, const TTable &ATable,
                                  int ARow, TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid &grid = *APlan.Segment->SimpleGrid();
    TQelSgRow &row = *grid.RowIfAny(rtData, ARow);
    const TQelSgColumns &columns = grid.Columns();
    const int i = ATable.Index;
    using R = TQelFrmSaveRecord;
    const TQelRecordCells cells = RecordCells(row, columns, i);
    // A row may be flagged because of another table's cells; without this exit it would produce a
    // needless record for this table.
    if (cells.Changed == 0)
        return;

    // One inserted cell makes the whole record an insert.
    const bool insert = cells.Inserted > 0;
    TStringIniFile record;
    R::Template(record, ATable.Name, ATable.Key, ATable.History);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(insert));
    QString keyField, keyValue;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (!Written(column))
            continue;
        const TQelSgCell *cell = row.CellIfAny(c);
        const QString text = cell ? cell->Text() : QString();
        const QString field = column.GetCellYFieldName();
        // An insert writes every field of this table, with empty text for cells not made yet,
        // while an update writes just the changed ones. If only "name" changed in the row with
        // person_id 7, Data receives "name" here and "person_id" from the key branch below.
        if (Counted(column, i) && (insert || (cell && cell->HasChanged())))
            record.WriteString(R::CData, field, QelCellSavedText(column.CellType(), text));
        // The key may match by either field name, and it is written even when unchanged because
        // the upsert needs it. If several columns match, the last one supplies the key.
        if (!column.CellNoData && (column.CellFieldName() == ATable.Key || field == ATable.Key)) {
            keyField = field;
            keyValue = text;
            // The row remembers the key of the first data table only; keys of further tables must
            // not overwrite it.
            if (i == 0)
                row.DataKeyValue = text;
            record.WriteString(R::CData, keyField, keyValue);
        }
    }
    // Replaces the key name set by Template with the field actually found. It stays empty when no
    // column matched, which Write reports as "no key column".
    record.WriteString(R::CAdditional, QStringLiteral("k"), keyField);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(insert));
    record.WriteString(R::CAdditional, QStringLiteral("kv"), keyValue);

    // The cells go along so that Write can keep their flags if the record is not written.
    R::Write(AModule, ARun, record, ATable.ConName,
             QStringLiteral("row %1 of table %2").arg(ARow).arg(ATable.Name), cells.Cells);
}
