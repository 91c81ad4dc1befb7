// This file contains the cell fill of value lists (see uQelFrmValueListFill.h).
#include "uQelFrmValueListFill.h"

#include "uQelFrmGridRowFill.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelTree.h"

namespace {

const QString CFieldMissing = QStringLiteral("#vldata, f \"%1\" not found");

// The null-value parameters in the order they are tried.
enum TLineNullValue { lnInsertChange, lnChange, lnInsert, lnValue, lnNone };

// The first null-value parameter the line names for column ANumber, with
// its raw value (OUT); an empty value counts.
TLineNullValue LineNullValue(const QString &ALineP, int ANumber, QString &AValue)
{
    // The order of these rows is the priority: a line with both nv2=0 and nvc2=1 takes nvc2, so
    // its default counts as a change. Each name is looked up with the column number appended.
    static const struct {
        const char *Prefix;
        TLineNullValue Kind;
    } KOrder[] = {{"nvic", lnInsertChange}, {"nvc", lnChange}, {"nvi", lnInsert}, {"nv", lnValue}};
    const QString number = QString::number(ANumber);
    for (const auto &entry : KOrder)
        if (TQelCustomInterpreter::FindParamIn(ALineP, QLatin1String(entry.Prefix) + number,
                                               AValue))
            return entry.Kind;
    return lnNone;
}

} // namespace

QString TQelFrmValueListFill::FieldText(const TQelRowFillRecord &ARecord, int AIndex,
                                        TQelPageCellType AType)
{
    // Cell types with a time take the field as a date value, because their text depends on the
    // cell type and not on how the data layer writes the field.
    if (QelCellHasTime(AType))
        return TQelFrmGridRowFill::DateCellText(ARecord.DateTime(AIndex), AType);
    // The field holds hundredths, so a field text of 1250 stands for 12.50.
    if (AType == ctCurrInt)
        return CentsToCurr(ARecord.Text(AIndex));
    return ARecord.Text(AIndex);
}

void TQelFrmValueListFill::FillCell(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                    TQelSimpleGrid &AGrid, TQelSgCell &ACell, const QString &ALineP,
                                    const TQelRowFillRecord *ARecord)
{
    if (ARecord) {
        const QString field = ACell.DataFieldName();
        if (!field.isEmpty()) {
            const int index = ARecord->FieldIndex(field);
            // A missing field that is tolerated leaves the cell's earlier text in place, so the
            // null value below can still apply if that text is empty.
            if (index >= 0)
                ACell.SetText(FieldText(*ARecord, index, ACell.CellType()));
            else if (ACell.DataQuelle() != dqThread)
                AModule.Inter()->LogError(CFieldMissing.arg(field));
        }
        const QString hintField = ACell.DataHintFieldName();
        if (!hintField.isEmpty()) {
            const int index = ARecord->FieldIndex(hintField);
            ACell.SetHint(index >= 0 ? ARecord->Text(index) : hintField);
        }
        const QString readOnlyField = ACell.ReadOnlyFieldName();
        if (!readOnlyField.isEmpty()) {
            const int index = ARecord->FieldIndex(readOnlyField);
            // Without such a field the cell keeps the state its definition gave it. With one,
            // RightReadOnly wins over the record: a cell without the write right stays read-only
            // even when the field says no.
            if (index >= 0)
                ACell.SetReadOnly(ACell.RightReadOnly() ||
                                  StrToBoolJN(ARecord->Text(index).trimmed()));
        }
    }
    // This step also runs without a record, which is how a new record gets its defaults. Columns
    // count from 0 but parameter names from 1, so the cell of column 1 reads nv2.
    ApplyNullValue(ASegment, AGrid, ACell, ALineP, ACell.Col() + 1,
                   TQelFrmPageCommands::Exec(AModule), AModule.Tree(), *AModule.Inter());
}

void TQelFrmValueListFill::ApplyNullValue(TQelPageSegment &ASegment, TQelSimpleGrid &AGrid,
                                          TQelSgCell &ACell, const QString &ALineP, int ANumber,
                                          TQelCustomInterpreter &AExec, TQelTree *ATree,
                                          TQelInterpreter &ARoot)
{
    // Only the text is tested, so an empty field of an existing record takes the default just as a
    // new record does.
    if (!ACell.Text().isEmpty())
        return;
    QString raw;
    const TLineNullValue kind = LineNullValue(ALineP, ANumber, raw);
    if (kind == lnNone)
        return;
    // The value is replaced only here, after the cell proved empty and one parameter was chosen;
    // functions in the parameters passed over do not run through this call.
    const QString value = AExec.ReplaceFunctions(raw);
    // A change counts although the list is loading.
    if (kind == lnInsertChange || kind == lnChange)
        ACell.SetTextChange(value, true, true, false);
    else
        ACell.SetText(value);
    if (kind == lnInsertChange || kind == lnInsert) {
        ACell.SetInserted(true);
        AGrid.VlInsert = true;
        // This must follow the setting of the text above, since the cell's text is what goes to
        // the node as the key.
        HandOverKey(ASegment, ACell, ATree, ARoot);
    }
}

void TQelFrmValueListFill::HandOverKey(TQelPageSegment &ASegment, const TQelSgCell &ACell,
                                       TQelTree *ATree, TQelInterpreter &ARoot)
{
    TQelTreeNode *node = ATree ? ATree->Selected() : nullptr;
    if (!node || ACell.DataQIndex() != 0)
        return;
    const QString additional = QStringLiteral("Additional");
    const QString data = QStringLiteral("Data");
    const QString field = ACell.DataFieldName();
    // All conditions must hold, and names are compared without regard to case because DataCell
    // stores field names in lower case. The last condition keeps a key the node already has from
    // being overwritten.
    if (!field.isEmpty() &&
        node->GetTableName().compare(ASegment.GetDataTable(0), Qt::CaseInsensitive) == 0 &&
        node->Ini.ReadString(additional, QStringLiteral("k"), QString())
                .compare(field, Qt::CaseInsensitive) == 0 &&
        node->Ini.ReadString(data, field, QString()).isEmpty())
        node->Ini.WriteString(data, field, ACell.Text());
    // The node's data is sent even when nothing was written to it.
    ARoot.DebugNodeIni(&node->Ini);
}
