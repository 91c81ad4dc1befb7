// This file contains the database save of a value list (see
// uQelFrmSaveValueList.h).
#include "uQelFrmSaveValueList.h"

#include "uQelCellNumbers.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRows.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelStringList.h"

namespace {

// Saves a value list in two phases: Prepare checks the parameters and reads the tables, then
// SaveValueList writes one record per table. Before the first table the linked memos hand their
// text to their cells, because SaveTable looks at cells only. The plan points at the segment,
// which must outlive it.
const QString CNoValueListTableOrKey = QStringLiteral("#vldata, Parameter t or k not set");

} // namespace

TQelFrmSaveValueList::TPlan TQelFrmSaveValueList::Prepare(TQelFrmModule &AModule,
                                                          TQelPageSegment &ASegment)
{
    using R = TQelFrmSaveRecord;
    TPlan plan;
    plan.Segment = &ASegment;
    R::RequireTableAndKey(AModule, ASegment, CNoValueListTableOrKey);
    const QString conName = R::SegmentConnection(ASegment);
    plan.Tables = R::Tables(AModule, ASegment, 0, conName);
    return plan;
}

void TQelFrmSaveValueList::TakeLinkedMemos(TQelPageSegment &ASegment)
{
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    TQelFrmSaveRows::EachCell(*grid, [](TQelSgCell &ACell) {
        const TQelPageSegment *memo = ACell.LinkedSegment();
        // An unchanged memo is left out, since SetTextChange would otherwise turn its cell into a
        // change and cause a write.
        if (memo && memo->HasChanged())
            ACell.SetTextChange(memo->Lines().join(u'\n'), true, false, false);
    });
}

void TQelFrmSaveValueList::SaveValueList(TQelFrmModule &AModule, const TPlan &APlan,
                                         TQelFrmSaveRun &ARun)
{
    // Has to come before the tables: a list whose only change sits in a memo would otherwise find
    // no changed cell and write nothing.
    TakeLinkedMemos(*APlan.Segment);
    for (const TQelFrmSaveTable &table : APlan.Tables)
        SaveTable(AModule, *APlan.Segment, table, ARun);
}

void TQelFrmSaveValueList::SaveTable(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                     const TQelFrmSaveTable &ATable, TQelFrmSaveRun &ARun)
{
    const TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    const int i = ATable.Index;
    TQelFrmRecordCells cells;
    TQelFrmSaveRows::EachCell(*grid, [&](TQelSgCell &ACell) {
        if (TQelFrmRecordCells::Counts(ACell, i))
            cells.Add(&ACell);
    });
    if (!cells.HasChange())
        return;

    TQelFrmSaveRecord record(ATable, cells.Insert());
    TQelMultiLineFields multiLine;
    for (const TQelSgCell *cell : cells.Cells) {
        if (!record.Takes(cell))
            continue;
        if (cell->Password())
            record.MaskField(cell->YFieldName());
        if (cell->CellType() == ctMemo) {
            // A memo goes in twice, as lines under the lower-case field name and as whole text in
            // the record.
            multiLine.insert(cell->DataFieldName().toLower(), QelSplitLines(cell->Text()));
            record.SetField(cell->DataFieldName(), cell->Text());
        } else {
            record.SetField(cell->YFieldName(), QelCellSavedText(cell->CellType(), cell->Text()));
        }
    }
    // Walks the whole grid again and not just the gathered cells, so a key cell that Counts left
    // out for this table still supplies the key.
    TQelFrmSaveRows::EachCell(*grid, [&](TQelSgCell &ACell) {
        if (ACell.DataFieldName() == ATable.Key)
            record.SetKey(ACell.YFieldName(), ACell.Text());
    });
    // Tables above 0 have keys of their own and leave the segment's key value alone.
    if (i == 0 && record.HasKey())
        ASegment.DataKeyValue = record.KeyValue();
    record.Write(AModule, ARun, ATable.ConName, QStringLiteral("table %1").arg(ATable.Name),
                 cells.Cells, multiLine.isEmpty() ? nullptr : &multiLine);
}
