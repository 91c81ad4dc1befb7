// This file contains the database save of a grid segment (see
// uQelFrmSaveGrid.h).
#include "uQelFrmSaveGrid.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uStringIniFile.h"

#include <QPointer>

namespace {

const QString CAdditional = QStringLiteral("Additional");
const QString CData = QStringLiteral("Data");
const QString CNoTableOrKey = QStringLiteral("#grddata, Parameter t or k not set");

QString Suffix(int AIndex)
{
    return AIndex == 0 ? QString() : QString::number(AIndex);
}

QString BoolText(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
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

// The grid's selected row is -1 while the save runs and comes back however
// the save ends.
class TQelSelectedRowHold {
public:
    explicit TQelSelectedRowHold(IQelSegmentGrid &AGrid)
        : FGrid(AGrid), FWidget(AGrid.Widget()), FRow(AGrid.SelectedRow())
    {
        FGrid.SetSelectedRow(-1);
    }
    ~TQelSelectedRowHold()
    {
        if (!FWidget)
            return;
        try {
            FGrid.SetSelectedRow(FRow);
        } catch (...) {
            // The selection's own handlers report what fails in them.
        }
    }
    TQelSelectedRowHold(const TQelSelectedRowHold &) = delete;
    TQelSelectedRowHold &operator=(const TQelSelectedRowHold &) = delete;

private:
    IQelSegmentGrid &FGrid;
    QPointer<QWidget> FWidget; // the grid goes with it
    int FRow;
};

} // namespace

TQelFrmSaveGrid::TPlan TQelFrmSaveGrid::Prepare(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    if (ASegment.GetDataTable(0).isEmpty() || ASegment.GetDataKey(0).isEmpty())
        AModule.FInter->LogError(CNoTableOrKey);
    TdataMain &dm = QelRequireDataMain();
    const QString &line = ASegment.DataLineP;
    for (int i = 0; i < ASegment.GetDataTableCount(); ++i) {
        TTable table;
        table.Index = i;
        table.Name = ASegment.DataTables().at(i);
        if (table.Name.isEmpty())
            continue;
        table.Key = ASegment.DataKeys().value(i);
        const QString suffix = Suffix(i);
        table.ConName = AModule.FindParamStringReplaced(line, QStringLiteral("db") + suffix,
                                                        QStringLiteral("default"));
        if (table.ConName.isEmpty())
            table.ConName = QStringLiteral("default");
        if (!dm.GetQelDbCon(table.ConName))
            throw EQelError(QelDataMsg::ConnectionNotFound.arg(table.ConName));
        table.History = AModule.FindParamBoolean(line, QStringLiteral("hst") + suffix, true);
        plan.Tables.push_back(table);
    }
    return plan;
}

void TQelFrmSaveGrid::SaveGrid(TQelFrmModule &AModule, const TPlan &APlan, TQelFrmSaveRun &ARun)
{
    IQelSegmentGrid *body = APlan.Segment->Grid();
    TQelSimpleGrid *grid = body ? body->SimpleGrid() : nullptr;
    if (!grid)
        return;
    TQelSelectedRowHold hold(*body);
    for (const TTable &table : APlan.Tables) {
        const int rows = grid->RowCount(rtData);
        for (int j = 0; j < rows; ++j) {
            AModule.FGridSaveRow = j;
            const TQelSgRow *row = grid->RowIfAny(rtData, j);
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
        TQelSgCell *cell = ARow.CellIfAny(c);
        if (!cell || !Counted(*AColumns.Items(c), AIndex))
            continue;
        record.Cells.push_back(cell);
        record.Changed += cell->HasChanged() ? 1 : 0;
        record.Inserted += cell->Inserted() ? 1 : 0;
    }
    return record;
}

// Why a record wrote nothing; empty when it was written.
QString NotSavedReason(const QString &AKeyField, const QString &AKeyValue, bool AInsert,
                       bool AWritten, int ARowsAffected)
{
    if (AKeyField.isEmpty())
        return QStringLiteral("no key column");
    if (AKeyValue.isEmpty())
        return QStringLiteral("empty key");
    if (!AWritten || ARowsAffected < 0)
        return QStringLiteral("skipped");
    if (!AInsert && ARowsAffected == 0)
        return QStringLiteral("no row with this key");
    return QString();
}

} // namespace

void TQelFrmSaveGrid::SaveGridRow(TQelFrmModule &AModule, const TPlan &APlan, const TTable &ATable,
                                  int ARow, TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid &grid = *APlan.Segment->Grid()->SimpleGrid();
    TQelSgRow &row = *grid.RowIfAny(rtData, ARow);
    const TQelSgColumns &columns = grid.Columns();
    const int i = ATable.Index;
    const TQelRecordCells cells = RecordCells(row, columns, i);
    if (cells.Changed == 0)
        return;

    const bool insert = cells.Inserted > 0;
    TStringIniFile record;
    record.WriteString(CAdditional, QStringLiteral("t"), ATable.Name);
    record.WriteString(CAdditional, QStringLiteral("k"), ATable.Key);
    record.WriteString(CAdditional, QStringLiteral("hst"), BoolText(ATable.History));
    record.WriteString(CAdditional, QStringLiteral("ins"), BoolText(insert));
    QString keyField, keyValue;
    for (int c = 0; c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        if (!Written(column))
            continue;
        const TQelSgCell *cell = row.CellIfAny(c);
        const QString text = cell ? cell->Text() : QString();
        const QString field = column.GetCellYFieldName();
        if (Counted(column, i) && (insert || (cell && cell->HasChanged())))
            record.WriteString(CData, field, QelCellSavedText(column.CellType(), text));
        if (!column.CellNoData && (column.CellFieldName() == ATable.Key || field == ATable.Key)) {
            keyField = field;
            keyValue = text;
            if (i == 0)
                row.DataKeyValue = text;
            record.WriteString(CData, keyField, keyValue);
        }
    }
    record.WriteString(CAdditional, QStringLiteral("k"), keyField);
    record.WriteString(CAdditional, QStringLiteral("ins"), BoolText(insert));
    record.WriteString(CAdditional, QStringLiteral("kv"), keyValue);

    TdataMain &dm = QelRequireDataMain();
    const TQelDbCon *con = dm.GetQelDbCon(ATable.ConName);
    if (!con)
        throw EQelError(QelDataMsg::ConnectionNotFound.arg(ATable.ConName));
    if (!keyField.isEmpty() && !keyValue.isEmpty())
        ARun.Join(dm, ATable.ConName);
    int rowsAffected = -2; // stays when no statement ran
    const bool written = dm.UpsertIni(record, ATable.ConName,
                                      con->ProgChg + AModule.FInter->CommandName(), rowsAffected);
    const QString reason = NotSavedReason(keyField, keyValue, insert, written, rowsAffected);
    if (reason.isEmpty())
        return;
    AModule.FInter->DoLog(QStringLiteral("W"),
                          QStringLiteral("#save: row %1 of table %2 not saved: %3")
                              .arg(ARow)
                              .arg(ATable.Name, reason));
    ARun.Keep(cells.Cells);
}
