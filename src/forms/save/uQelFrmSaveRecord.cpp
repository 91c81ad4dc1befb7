// This file contains the upsert records of the database saves and what
// they share (see uQelFrmSaveRecord.h).
#include "uQelFrmSaveRecord.h"

#include "dmMain.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSgCell.h"
#include "uQelSgColumns.h"

namespace {

QString BoolText(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

// Why a record wrote nothing; empty when it was written.
QString NotSavedReason(const QString &AKeyField, const QString &AKeyValue, bool AInsert,
                       bool AWritten, int ARowsAffected)
{
    // The key checks come first, so that a record refused for its key is logged with that reason
    // and not with the general "skipped".
    if (AKeyField.isEmpty())
        return QStringLiteral("no key column");
    if (AKeyValue.isEmpty())
        return QStringLiteral("empty key");
    if (!AWritten || ARowsAffected < 0)
        return QStringLiteral("skipped");
    // Zero affected rows is a failure only for an update: its key matched nothing. An insert with
    // 0 rows passes as written.
    if (!AInsert && ARowsAffected == 0)
        return QStringLiteral("no row with this key");
    return QString();
}

} // namespace

void TQelFrmRecordCells::Add(TQelSgCell *ACell)
{
    if (!ACell)
        return;
    // The two counts are independent: a cell both changed and inserted raises both. HasChange
    // decides whether there is a record at all, Insert which kind it is.
    Cells.push_back(ACell);
    Changed += ACell->HasChanged() ? 1 : 0;
    Inserted += ACell->Inserted() ? 1 : 0;
}

bool TQelFrmRecordCells::Counts(const TQelSgColumn &AColumn, int ATable)
{
    return !AColumn.CellNoData && AColumn.CellDataQIndex == ATable &&
           !AColumn.GetCellYFieldName().isEmpty();
}

bool TQelFrmRecordCells::Counts(const TQelSgCell &ACell, int ATable)
{
    return !ACell.YFieldName().isEmpty() && !ACell.NoData() && ACell.DataQIndex() == ATable;
}

TQelFrmRecordCells TQelFrmRecordCells::OfRow(const TQelSgRow &ARow, const TQelSgColumns &AColumns,
                                             int ATable)
{
    TQelFrmRecordCells cells;
    // Goes by the columns and not by the row's cells, so the cells end up in column order; a
    // counted column whose cell is not made yet gives nullptr, which Add drops.
    for (int c = 0; c < AColumns.Count(); ++c)
        if (Counts(*AColumns.Items(c), ATable))
            cells.Add(ARow.CellIfAny(c));
    return cells;
}

QString TQelFrmSaveTable::Suffix() const
{
    // Table 0 reads its flag from "hst", table 2 from "hst2".
    return Index == 0 ? QString() : QString::number(Index);
}

TQelFrmSaveRecord::TQelFrmSaveRecord(const QString &ATable, const QString &AKey, bool AHistory,
                                     bool AInsert)
    : FTemplateKey(AKey), FInsert(AInsert)
{
    FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("t"), ATable);
    // Only provisional: Write replaces "k" with the field that SetKey or SetKeyValue gave.
    FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("k"), AKey);
    FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("hst"), BoolText(AHistory));
    FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("ins"), BoolText(AInsert));
}

bool TQelFrmSaveRecord::Takes(const TQelSgCell *ACell) const
{
    // For an insert this is true for nullptr too, so a caller must not use the cell without its
    // own check.
    return FInsert || (ACell && ACell->HasChanged());
}

void TQelFrmSaveRecord::SetField(const QString &AField, const QString &AText)
{
    FRecord.WriteString(KQelUpsertData, AField, AText);
}

void TQelFrmSaveRecord::SetKey(const QString &AField, const QString &AValue)
{
    SetField(AField, AValue);
    FHasKey = true;
    FKeyField = AField;
    FKeyValue = AValue;
}

void TQelFrmSaveRecord::SetKeyValue(const QString &AValue)
{
    // Unlike SetKey this leaves the data section alone, so the key stands only in "kv". With an
    // empty template key HasKey is true, yet Write still reports "no key column".
    FHasKey = true;
    FKeyField = FTemplateKey;
    FKeyValue = AValue;
}

void TQelFrmSaveRecord::MaskField(const QString &AField)
{
    FMasked << AField;
}

bool TQelFrmSaveRecord::Write(TQelFrmModule &AModule, TQelFrmSaveRun &ARun, const QString &AConName,
                              const QString &AWhat, const std::vector<TQelSgCell *> &ACells,
                              const TQelMultiLineFields *AMultiLine)
{
    // Overwrites the template's key: a record built with "person_id" that never got a key has an
    // empty "k" from here on and is not written.
    FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("k"), FKeyField);
    FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("kv"), FKeyValue);
    if (!FMasked.isEmpty())
        FRecord.WriteString(KQelUpsertAdditional, QStringLiteral("pw"), FMasked.join(u','));
    TdataMain &dm = QelRequireDataMain();
    // Looked up before the join, so that an unknown connection name raises before the run takes
    // part in a transaction.
    const TQelDbCon &con = dm.RequireQelDbCon(AConName);
    // Must come before UpsertIni, so that the statement runs inside the run's transaction. A
    // record without a key field or value is going to be refused and joins nothing.
    if (!FKeyField.isEmpty() && !FKeyValue.isEmpty())
        ARun.Join(dm, AConName);
    // Being negative, it leads to "skipped" in NotSavedReason, which keeps a statement that never
    // ran apart from one that matched 0 rows.
    int rowsAffected = -2; // stays when no statement ran
    const bool written = dm.UpsertIni(
        FRecord, AConName, con.ProgChg + AModule.Inter()->CommandName(), rowsAffected, AMultiLine);
    const QString reason = NotSavedReason(FKeyField, FKeyValue, FInsert, written, rowsAffected);
    if (reason.isEmpty()) {
        // The table name is read back from the record because the constructor keeps it nowhere
        // else.
        ARun.RecordWritten(
            FRecord.ReadString(KQelUpsertAdditional, QStringLiteral("t"), QString()));
        return true;
    }
    TQelFrmSaveRows::LogNotSaved(AModule, AWhat, reason);
    ARun.Keep(ACells);
    return false;
}

void TQelFrmSaveRecord::RequireTableAndKey(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                           const QString &AMessage)
{
    if (ASegment.GetDataTable(0).isEmpty() || ASegment.GetDataKey(0).isEmpty())
        AModule.Inter()->LogError(AMessage);
}

QString TQelFrmSaveRecord::SegmentConnection(TQelPageSegment &ASegment)
{
    QString name = ASegment.GetQelConName(0);
    if (name.isEmpty())
        name = QStringLiteral("default");
    // Called only for its check; the connection itself is not needed here, the callers work with
    // the name.
    QelRequireDataMain().RequireQelDbCon(name);
    return name;
}

std::vector<TQelFrmSaveTable> TQelFrmSaveRecord::Tables(TQelFrmModule &AModule,
                                                        TQelPageSegment &ASegment, int AFirst,
                                                        const QString &AConName)
{
    std::vector<TQelFrmSaveTable> tables;
    for (int i = AFirst; i < ASegment.GetDataTableCount(); ++i) {
        TQelFrmSaveTable table;
        table.Index = i;
        // Index stays the position in the segment's list even when empty names are skipped:
        // "person", "", "address" gives the indexes 0 and 2, so the last table reads "hst2" and
        // not "hst1".
        table.Name = ASegment.DataTables().at(i);
        if (table.Name.isEmpty())
            continue;
        // A key list shorter than the table list gives an empty key here and no range error.
        table.Key = ASegment.DataKeys().value(i);
        table.ConName = AConName;
        table.History = AModule.FindParamBoolean(ASegment.DataLineP,
                                                 QStringLiteral("hst") + table.Suffix(), true);
        tables.push_back(table);
    }
    return tables;
}
