// This file contains the database save of a value list (see
// uQelFrmSaveValueList.h).
#include "uQelFrmSaveValueList.h"

#include "dmMain.h"
#include "uQelCellNumbers.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRecord.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelStringList.h"
#include "uStringIniFile.h"

namespace {

// Saves a value list, where the cells of the whole list together form one record per data table.
// Prepare builds the plan of tables that share a single connection. SaveValueList first copies
// edited memos into their cells and then lets SaveTable gather, fill and write the record of each
// table. EachCell is the common walk over the grid and Counts decides which cells belong to a
// table. Memos must be taken over before any table is examined, or their edits would not be seen
// as changes.
const QString CNoTableOrKey = QStringLiteral("#vldata, Parameter t or k not set");

// Every data cell of the list, rows top down, columns left to right.
template <class TVisit>
void EachCell(const TQelSimpleGrid &AGrid, TVisit AVisit)
{
    for (int r = 0; r < AGrid.RowCount(rtData); ++r) {
        const TQelSgRow *row = AGrid.RowIfAny(rtData, r);
        // Testing row in the loop condition skips rows that do not exist without ending the outer
        // walk.
        for (int c = 0; row && c < row->Count(); ++c)
            if (TQelSgCell *cell = row->CellIfAny(c))
                AVisit(*cell);
    }
}

// A cell that belongs to the record of data table AIndex.
bool Counts(const TQelSgCell &ACell, int AIndex)
{
    return !ACell.YFieldName().isEmpty() && !ACell.NoData() && ACell.DataQIndex() == AIndex;
}

} // namespace

TQelFrmSaveValueList::TPlan TQelFrmSaveValueList::Prepare(TQelFrmModule &AModule,
                                                          TQelPageSegment &ASegment)
{
    TPlan plan;
    plan.Segment = &ASegment;
    if (ASegment.GetDataTable(0).isEmpty() || ASegment.GetDataKey(0).isEmpty())
        AModule.FInter->LogError(CNoTableOrKey);
    plan.ConName = ASegment.GetQelConName(0);
    if (plan.ConName.isEmpty())
        plan.ConName = QStringLiteral("default");
    QelRequireDataMain().RequireQelDbCon(plan.ConName);
    for (int i = 0; i < ASegment.GetDataTableCount(); ++i) {
        TTable table;
        table.Index = i;
        table.Name = ASegment.DataTables().at(i);
        // An unnamed table is left out, but later ones keep their position as Index, so the third
        // table still reads "hst2".
        if (table.Name.isEmpty())
            continue;
        // Gives an empty key when fewer keys than tables are defined.
        table.Key = ASegment.DataKeys().value(i);
        const QString suffix = i == 0 ? QString() : QString::number(i);
        table.History =
            AModule.FindParamBoolean(ASegment.DataLineP, QStringLiteral("hst") + suffix, true);
        plan.Tables.push_back(table);
    }
    return plan;
}

void TQelFrmSaveValueList::TakeLinkedMemos(TQelPageSegment &ASegment)
{
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    EachCell(*grid, [](TQelSgCell &ACell) {
        const TQelPageSegment *memo = ACell.LinkedSegment();
        // Only an edited memo replaces the cell's text; otherwise the cell stays untouched and is
        // not flagged by this step.
        if (memo && memo->HasChanged())
            ACell.SetTextChange(memo->Lines().join(u'\n'), true, false, false);
    });
}

void TQelFrmSaveValueList::SaveValueList(TQelFrmModule &AModule, const TPlan &APlan,
                                         TQelFrmSaveRun &ARun)
{
    TakeLinkedMemos(*APlan.Segment);
    for (const TTable &table : APlan.Tables)
        SaveTable(AModule, APlan, table, ARun);
}

// Builds and writes the record of one table in two passes over the cells: one finds out whether
// anything changed or was inserted, the next writes the fields. The key is searched separately
// afterwards.
void TQelFrmSaveValueList::SaveTable(TQelFrmModule &AModule, const TPlan &APlan,
                                     const TTable &ATable, TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = APlan.Segment->SimpleGrid();
    if (!grid)
        return;
    const int i = ATable.Index;
    std::vector<TQelSgCell *> cells;
    int changed = 0;
    int inserted = 0;
    EachCell(*grid, [&](TQelSgCell &ACell) {
        if (!Counts(ACell, i))
            return;
        cells.push_back(&ACell);
        changed += ACell.HasChanged() ? 1 : 0;
        inserted += ACell.Inserted() ? 1 : 0;
    });
    // Tables without a changed cell are not written, even if other tables of the same list are.
    if (changed == 0)
        return;

    using R = TQelFrmSaveRecord;
    TStringIniFile record;
    R::Template(record, ATable.Name, ATable.Key, ATable.History);
    TQelMultiLineFields multiLine;
    QStringList secret; // the password fields, masked in the confirmation
    for (const TQelSgCell *cell : cells) {
        // With no inserted cell the record is an update and carries changed fields only; one
        // inserted cell brings in all of them.
        if (inserted == 0 && !cell->HasChanged())
            continue;
        // Reached only for fields that go into the record, so an unchanged password in an update
        // is not listed.
        if (cell->Password())
            secret << cell->YFieldName();
        if (cell->CellType() == ctMemo) {
            // Memo text is passed twice, split into lines under the lower-case field name and as a
            // whole in Data.
            multiLine.insert(cell->DataFieldName().toLower(), QelSplitLines(cell->Text()));
            record.WriteString(R::CData, cell->DataFieldName(), cell->Text());
        } else {
            record.WriteString(R::CData, cell->YFieldName(),
                               QelCellSavedText(cell->CellType(), cell->Text()));
        }
    }
    QString keyField, keyValue;
    // This walk covers all cells rather than the table's own, so the key is found even if its cell
    // belongs to another table or is unchanged. The last match wins.
    EachCell(*grid, [&](TQelSgCell &ACell) {
        if (ACell.DataFieldName() != ATable.Key)
            return;
        keyValue = ACell.Text();
        keyField = ACell.YFieldName();
        record.WriteString(R::CData, keyField, keyValue);
        // The segment itself remembers the key of the first table; later tables leave it alone.
        if (i == 0)
            APlan.Segment->DataKeyValue = keyValue;
    });
    // If no cell matched, both name and value are empty and Write reports "no key column".
    record.WriteString(R::CAdditional, QStringLiteral("k"), keyField);
    record.WriteString(R::CAdditional, QStringLiteral("ins"), R::BoolText(inserted > 0));
    record.WriteString(R::CAdditional, QStringLiteral("kv"), keyValue);
    if (!secret.isEmpty())
        record.WriteString(R::CAdditional, QStringLiteral("pw"), secret.join(u','));
    // A null pointer tells Write that there are no multi-line fields. The map is local, which is
    // enough because it is used during this call.
    R::Write(AModule, ARun, record, APlan.ConName, QStringLiteral("table %1").arg(ATable.Name),
             cells, multiLine.isEmpty() ? nullptr : &multiLine);
}
