// This file contains the row of a structured grid's node (see
// uQelFrmStructuredGridRow.h).
#include "uQelFrmStructuredGridRow.h"

#include "uQelFrmGridRowFill.h"
#include "uQelFrmLineParams.h"
#include "uQelFrmModule.h"
#include "uQelFrmValueListFill.h"
#include "uQelFrmValueListLines.h"
#include "uQelInterpreter.h"
#include "uQelSimpleGrid.h"

namespace {

const QString CFieldMissing = QStringLiteral("#sgrd_data, f \"%1\" not found");

} // namespace

void TQelFrmStructuredGridRow::Emit(TQelFrmModule &AModule, TQelSimpleGrid &AGrid,
                                    const TQelFrmLineParams &ANode,
                                    const TQelRowFillRecord &ARecord)
{
    // The index is one past the last data row, and asking for that row appends it. The count must
    // be read anew for each call, as earlier nodes may have added rows for the same record.
    TQelSgRow &row = *AGrid.Rows(rtData, AGrid.RowCount(rtData));
    row.LineP = ANode.Line();
    row.SGridZeile = ANode.Line();
    // Only the first letter counts: "a", "add" and "W" all mark an additional row.
    const QString additional = ANode.ReplacedLower(u"u");
    row.IsAdditionalRow = additional.startsWith(u'a') || additional.startsWith(u'w');
    // The same rules serve all cells of the row, so they are worked out once before the loop.
    TQelLineCellRules rules;
    rules.ReadOnly = ANode.BooleanReplaced(u"ro", false);
    rules.ColorCommandNode = true;
    rules.ColorCommand = ANode.Replaced(u"ccc");
    rules.ArpAndRof = false;
    const int columns = AGrid.Columns().Count();
    for (int col = 0; col < columns; ++col) {
        TQelSgCell &cell = *row.GetCell(col);
        // Must come before CellValue, which reads the field names, type and source that are set
        // here.
        TQelFrmValueListLines::ConfigureCell(AModule, ANode, col, cell, rules);
        CellValue(AModule, cell, ARecord);
    }
}

void TQelFrmStructuredGridRow::CellValue(TQelFrmModule &AModule, TQelSgCell &ACell,
                                         const TQelRowFillRecord &ARecord)
{
    // Text and hint are looked up separately: a caption cell without a data field can still get a
    // hint from the record.
    const QString field = ACell.DataFieldName();
    if (!field.isEmpty()) {
        const int index = ARecord.FieldIndex(field);
        if (index >= 0)
            ACell.SetText(TQelFrmValueListFill::FieldText(ARecord, index, ACell.CellType()));
        else if (ACell.DataQuelle() != dqThread)
            AModule.Inter()->LogError(CFieldMissing.arg(field));
    }
    const QString hintField = ACell.DataHintFieldName();
    if (!hintField.isEmpty()) {
        const int index = ARecord.FieldIndex(hintField);
        // When the record has no such field, the name itself becomes the hint, so h2=note then
        // shows "note".
        ACell.SetHint(index >= 0 ? ARecord.Text(index) : hintField);
    }
}
