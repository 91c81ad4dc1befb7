// This file contains the row filling from tree nodes (see uQelTreeGridFill.h).
#include "uQelTreeGridFill.h"

#include "uQelComboHelper.h"
#include "uQelCustomInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QObject>
#include <memory>

namespace {

// A caption list of a live-lookup cell, owned through the segment's panel
// (a Qt parent), so that it goes with the page.
class TQelOwnedComboHelper : public QObject {
public:
    explicit TQelOwnedComboHelper(QObject *AParent)
        : QObject(AParent), Helper(std::make_unique<TQelComboHelper>(false))
    {
    }
    // The cell gets only the bare pointer, so the helper must stay here for as long as the page's
    // cells use it.
    std::unique_ptr<TQelComboHelper> Helper;
};

void fillCell(TQelPageSegment &ASegment, TQelSgColumn &AColumn, TQelSgRow &ARow,
              const TQelTreeRowSource &ASource, TQelCustomInterpreter &AExecInter)
{
    TQelSgCell *cell = ARow.GetCell(AColumn.Index());
    cell->SetCellType(AColumn.CellType());
    const QString &field = AColumn.CellFieldName();
    // A column bound to another data source falls through to its command or its "z" text, even
    // though it names a field.
    if (!field.isEmpty() && AColumn.CellDataQuelle == ASource.Quelle) {
        QString value;
        // The result is not tested: when the path finds nothing, the cell is still set, from a
        // value that started out empty.
        ASource.Value(field, value);
        cell->SetPlainText(ConvertColumnValue(value, AColumn.CellCommand));
    } else if (!AColumn.CellCommand.isEmpty()) {
        cell->SetCommand(AColumn.CellCommand);
    } else {
        cell->SetPlainText(
            AExecInter.FindParamStringReplaced(AColumn.LineP, QStringLiteral("z"), QString()));
    }
    if (!AColumn.CellHintFieldName.isEmpty()) {
        QString hint;
        // A hint path that finds nothing is shown as the hint itself, so a column can also carry
        // fixed hint text.
        cell->SetHint(ASource.Value(AColumn.CellHintFieldName, hint) ? hint
                                                                     : AColumn.CellHintFieldName);
    }
    if (!AColumn.CellReadOnlyFieldName.isEmpty()) {
        QString value;
        // The cell is only ever switched to read-only here; a missing node or a value such as "0"
        // leaves its state alone.
        if (ASource.Value(AColumn.CellReadOnlyFieldName, value) && QelTreeValueReadOnly(value))
            cell->SetReadOnly(true);
    }
    if (QelCellHasLiveList(AColumn.CellType())) {
        auto *owned = new TQelOwnedComboHelper(ASegment.Panel());
        cell->SetLookupHelper(owned->Helper.get());
    }
    // This has to follow the filling above, because the row's key is the cell's text after
    // conversion, not the raw tree value. If several columns match, the last one wins.
    if (ASegment.GetDataKey(AColumn.CellDataQIndex) == field)
        ARow.DataKeyValue = cell->Text();
}

} // namespace

bool QelTreeValueReadOnly(const QString &AValue)
{
    // "true" needs its own comparison because it begins with none of the letters StrToBoolJN
    // accepts. So "", "1" and "TRUE" make a cell read-only, while "0" and "false" do not.
    return AValue.isEmpty() || StrToBoolJN(AValue) ||
           AValue.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void QelFetchTreeGridFields(TQelPageSegment &ASegment, const TQelTreeRowSource &ASource, int &ARow,
                            int AXGridIndex, int AXXGridIndex, bool AIncRow,
                            TQelCustomInterpreter &AExecInter)
{
    const TQelSegmentDataRow target = QelSegmentDataRow(ASegment, ARow);
    // Without a row the loop ends before Columns is touched.
    for (int i = 0; target.Row && i < target.Columns->Count(); ++i) {
        TQelSgColumn &column = *target.Columns->Items(i);
        // Both indexes must fit: a column with XGridIndex 2 and XXGridIndex -1 is filled for
        // AXGridIndex 2 and any AXXGridIndex.
        if ((column.XGridIndex == -1 || column.XGridIndex == AXGridIndex) &&
            (column.XXGridIndex == -1 || column.XXGridIndex == AXXGridIndex))
            fillCell(ASegment, column, *target.Row, ASource, AExecInter);
    }
    // The row number also advances when nothing was filled, so the caller's counting stays in step
    // with the nodes.
    if (AIncRow)
        ++ARow;
}
