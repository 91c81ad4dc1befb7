// This file contains the row fill and the join fill (see uQelFrmGridRowFill.h).
#include "uQelFrmGridRowFill.h"

#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelFrmLookupHelper.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QTime>
#include <algorithm>

namespace {

const QString CRowFieldMissing = QStringLiteral("#grd_data / #xgrd_data, f \"%1\" not found");
const QString CJoinFieldMissing = QStringLiteral("#grddata, f \"%1\" not found");

bool TakesPart(const TQelSgColumn &AColumn, int AXGridIndex, int AXXGridIndex)
{
    return !AColumn.IsMapSpecCol &&
           (AColumn.XGridIndex == -1 || AColumn.XGridIndex == AXGridIndex) &&
           (AColumn.XXGridIndex == -1 || AColumn.XXGridIndex == AXXGridIndex);
}

// The read-only rule of a field value: the text with "Y" appended is true
// by the J/N rule, so an empty value counts as read-only.
bool ReadOnlyValue(const QString &AText)
{
    return StrToBoolJN(AText.left(1) + u'Y');
}

// Adds the text to a list kept sorted and without duplicates.
void AddSorted(QStringList &AList, const QString &AText)
{
    const auto at = std::lower_bound(AList.begin(), AList.end(), AText);
    if (at == AList.end() || *at != AText)
        AList.insert(at, AText);
}

} // namespace

// --- the record ----------------------------------------------------------------

int TQelRowFillRecord::FieldIndex(const QString &AName) const
{
    const auto found = FIndexes.constFind(AName);
    if (found != FIndexes.constEnd())
        return found.value();
    const int index = FDataset.FieldIndex(AName);
    FIndexes.insert(AName, index);
    return index;
}

QString TQelRowFillRecord::Text(int AIndex) const
{
    return FDataset.Eof() ? QString() : FDataset.AsString(AIndex);
}

QDateTime TQelRowFillRecord::DateTime(int AIndex) const
{
    return FDataset.Eof() ? QDateTime() : QelFieldDateTime(FDataset.Value(AIndex));
}

// --- the row fill --------------------------------------------------------------

bool TQelFrmGridRowFill::IsDataColumn(const TQelSgColumn &AColumn)
{
    return !AColumn.CellFieldName().isEmpty() &&
           (AColumn.CellDataQuelle == dqSQL || AColumn.CellDataQuelle == dqY);
}

void TQelFrmGridRowFill::FillGridRow(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                     const TQelRowFillRecord &ARecord, int &ARow, int AXGridIndex,
                                     int AXXGridIndex, bool AIncRow)
{
    const TQelSegmentDataRow target = QelSegmentDataRow(ASegment, ARow);
    if (!target.Row)
        return;
    for (int i = 0; i < target.Columns->Count(); ++i) {
        TQelSgColumn &column = *target.Columns->Items(i);
        if (!TakesPart(column, AXGridIndex, AXXGridIndex))
            continue;
        TQelSgCell &cell = *target.Row->GetCell(i);
        FieldToCellText(AModule, column, cell, ARecord, ARow);
        CellExtras(AModule, ASegment, column, cell, ARecord);
    }
    if (AIncRow)
        ++ARow;
}

void TQelFrmGridRowFill::FieldToCellText(TQelFrmModule &AModule, TQelSgColumn &AColumn,
                                         TQelSgCell &ACell, const TQelRowFillRecord &ARecord,
                                         int ARow)
{
    const TQelPageCellType type = AColumn.CellType();
    ACell.SetCellType(type);
    if (IsDataColumn(AColumn)) {
        const int index = ARecord.FieldIndex(AColumn.CellFieldName());
        if (index >= 0) {
            QString text;
            if (QelCellHasTime(type))
                text = DateCellText(ARecord.DateTime(index), type);
            else if (type == ctCurrInt)
                text = CentsToCurr(ARecord.Text(index));
            else
                text = ARecord.Text(index);
            ACell.SetText(AColumn.CellCommand.isEmpty()
                              ? text
                              : ConvertColumnValue(text, AColumn.CellCommand));
        } else if (ARow == 0) {
            AModule.Inter()->LogError(CRowFieldMissing.arg(AColumn.CellFieldName()));
        }
    } else if (!AColumn.CellCommand.isEmpty()) {
        ACell.SetCommand(AColumn.CellCommand);
        if (type == ctButton)
            ACell.SetText(FixedText(AModule, AColumn));
    } else {
        ACell.SetText(FixedText(AModule, AColumn));
    }
    if (!AColumn.CellColorCommand.isEmpty() || !ACell.CellColorCommand().isEmpty())
        ACell.SetCellColorCommand(AColumn.CellColorCommand);
    ApplyNullValue(AModule, AColumn, ACell);
}

void TQelFrmGridRowFill::ApplyNullValue(TQelFrmModule &AModule, const TQelSgColumn &AColumn,
                                        TQelSgCell &ACell)
{
    if (AColumn.CellNullValueAction == nvNone || !ACell.Text().isEmpty())
        return;
    ACell.SetText(AModule.Inter()->ReplaceFunctions(AColumn.CellNullValue));
    switch (AColumn.CellNullValueAction) {
    case nvInsertChange:
        ACell.SetHasChanged(true);
        [[fallthrough]];
    case nvInsert:
        ACell.Row()->RowInserted = true;
        ACell.SetInserted(true);
        break;
    case nvChange:
        ACell.SetHasChanged(true);
        break;
    case nvNone:
    case nvValue:
        break;
    }
}

void TQelFrmGridRowFill::CellExtras(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                    TQelSgColumn &AColumn, TQelSgCell &ACell,
                                    const TQelRowFillRecord &ARecord)
{
    if (!AColumn.CellHintFieldName.isEmpty()) {
        const int index = ARecord.FieldIndex(AColumn.CellHintFieldName);
        ACell.SetHint(index >= 0 ? ConvertColumnValue(ARecord.Text(index), AColumn.CellCommand)
                                 : AColumn.CellHintFieldName);
    }
    if (!AColumn.CellReadOnlyFieldName.isEmpty()) {
        const int index = ARecord.FieldIndex(AColumn.CellReadOnlyFieldName);
        if (index >= 0 && ReadOnlyValue(ARecord.Text(index)))
            ACell.SetReadOnly(true);
    }
    if (QelCellHasLiveList(AColumn.CellType()))
        GiveLiveLookup(AModule, AColumn, ACell);
    if (ASegment.GetDataKey(AColumn.CellDataQIndex) == AColumn.CellFieldName())
        ACell.Row()->DataKeyValue = ACell.Text();
}

void TQelFrmGridRowFill::GiveLiveLookup(TQelFrmModule &AModule, const TQelSgColumn &AColumn,
                                        TQelSgCell &ACell)
{
    const QString command =
        AColumn.CellLookupHelper ? AColumn.CellLookupHelper->Command : QString();
    auto *helper = new TQelFrmComboHelper(false);
    helper->Command = command;
    AModule.AddGridObjectList(helper); // owned there from now on
    ACell.SetLookupHelper(helper);
}

QString TQelFrmGridRowFill::FixedText(TQelFrmModule &AModule, const TQelSgColumn &AColumn)
{
    if (AColumn.LineP.isEmpty())
        return QString();
    return AModule.Inter()->FindParamStringReplaced(AColumn.LineP, QStringLiteral("z"), QString());
}

QString TQelFrmGridRowFill::DateCellText(const QDateTime &AValue, TQelPageCellType AType)
{
    return QelDateCellText(AValue, AType != ctDateMin);
}

QString TQelFrmGridRowFill::JoinSum(const QStringList &AValues)
{
    qint64 raw = 0;
    for (const QString &value : AValues) {
        const qsizetype tilde = value.indexOf(u'~');
        const TQelCurrency amount =
            StrToCurrDef(tilde >= 0 ? value.left(tilde) : value, TQelCurrency{});
        if (__builtin_add_overflow(raw, amount.Raw, &raw))
            throw EQelError(QString::fromLatin1(SIntOverflow));
    }
    qint64 units = raw / TQelCurrency::Scale;
    const qint64 rest = raw % TQelCurrency::Scale;
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > TQelCurrency::Scale || (twice == TQelCurrency::Scale && units % 2 != 0))
        units += rest < 0 ? -1 : 1;
    return QString::number(units);
}

// --- the join fill -------------------------------------------------------------

void TQelFrmGridRowFill::FillJoinRows(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                      TQelDataset &ADataset, const QString &AKeyField, int &ARow)
{
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid || ADataset.IsEmpty())
        return;
    const int keyIndex = ADataset.FieldByName(AKeyField);
    TQelSgColumns &columns = grid->Columns();
    columns.ClearJoinLists();
    TQelRowFillRecord record(ADataset);
    QString groupKey;
    for (int r = 0; r < ADataset.RecordCount(); ++r) {
        const QString key = ADataset.TextAt(r, keyIndex);
        if (key != groupKey) {
            if (!groupKey.isEmpty())
                EmitJoin(AModule, ASegment, ARow);
            groupKey = key;
        }
        ADataset.SetRecNo(r); // the record reads the current row
        CollectJoin(columns, record, ARow, AModule);
    }
    EmitJoin(AModule, ASegment, ARow);
}

void TQelFrmGridRowFill::CollectJoin(TQelSgColumns &AColumns, const TQelRowFillRecord &ARecord,
                                     int ARow, TQelFrmModule &AModule)
{
    for (int i = 0; i < AColumns.Count(); ++i) {
        TQelSgColumn &column = *AColumns.Items(i);
        if (IsDataColumn(column)) {
            const int index = ARecord.FieldIndex(column.CellFieldName());
            if (index >= 0)
                AddSorted(column.JoinList, ARecord.Text(index));
            else if (ARow == 0)
                AModule.Inter()->LogError(CJoinFieldMissing.arg(column.CellFieldName()));
            if (!column.CellHintFieldName.isEmpty()) {
                const int hint = ARecord.FieldIndex(column.CellHintFieldName);
                AddSorted(column.HintJoinList,
                          hint >= 0 ? ARecord.Text(hint) : column.CellHintFieldName);
            }
        }
        if (!column.CellReadOnlyFieldName.isEmpty()) {
            const int index = ARecord.FieldIndex(column.CellReadOnlyFieldName);
            if (index >= 0 && ReadOnlyValue(ARecord.Text(index)))
                column.JoinReadOnly = true;
        }
    }
}

void TQelFrmGridRowFill::EmitJoin(TQelFrmModule &AModule, TQelPageSegment &ASegment, int &ARow)
{
    TQelSimpleGrid &grid = *ASegment.SimpleGrid();
    TQelSgColumns &columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TQelSgColumn &column = *columns.Items(i);
        TQelSgCell &cell = *grid.DataCells(i, ARow);
        // Joined cells show amounts and dates as their column does.
        cell.SetCellType(column.CellType());
        if (IsDataColumn(column)) {
            cell.SetText(column.JoinType == jtSum
                             ? JoinSum(column.JoinList)
                             : ConvertColumnValue(column.JoinList.join(QStringLiteral(", ")),
                                                  column.CellCommand));
        } else if (!column.CellCommand.isEmpty()) {
            cell.SetCommand(column.CellCommand);
        } else {
            cell.SetText(FixedText(AModule, column));
        }
        if (!column.CellColorCommand.isEmpty() || !cell.CellColorCommand().isEmpty())
            cell.SetCellColorCommand(column.CellColorCommand);
        ApplyNullValue(AModule, column, cell);
        if (!column.CellHintFieldName.isEmpty())
            cell.SetHint(column.HintJoinList.join(u'\n').trimmed());
        if (QelCellHasLiveList(column.CellType()))
            GiveLiveLookup(AModule, column, cell);
        cell.SetReadOnly(column.JoinReadOnly);
    }
    ++ARow;
    columns.ClearJoinLists();
}
