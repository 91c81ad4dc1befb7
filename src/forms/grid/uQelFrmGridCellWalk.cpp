// This file contains the cell walk of the grid cell tests (see
// uQelFrmGridCellWalk.h).
#include "uQelFrmGridCellWalk.h"

#include "uQelFrmGridRows.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <optional>
#include <vector>

namespace {

// Runs a caller's test over selected cells of a grid and stops at the first failure. Parameters
// are checked first, then the columns are resolved, APrepare runs, and the loops go column by
// column through the data rows, filtered by TWalkMode. CheckRow on the grid is the state shared
// with the test and with whoever asks afterwards which row failed.
const QString CWrongSegmentType = QStringLiteral("Wrong segment type");

enum TWalkMode { wmAll, wmCellChanged, wmRowChanged, wmRowSelected, wmUnknown };

TWalkMode WalkModeOf(const QString &AMode)
{
    if (AMode == u"a" || AMode == u"all")
        return wmAll;
    if (AMode == u"cc" || AMode == u"cellchanged")
        return wmCellChanged;
    if (AMode == u"rc" || AMode == u"rowchanged")
        return wmRowChanged;
    if (AMode == u"rs" || AMode == u"rowselected")
        return wmRowSelected;
    return wmUnknown;
}

} // namespace

QString QelGridCellWalk(TQelFrmModule &AModule, const QStringList &AParams,
                        const TQelCellWalkTexts &ATexts,
                        const std::function<bool(const QString &ACellText)> &ATest,
                        const std::function<void()> &APrepare)
{
    TQelInterpreter &root = *AModule.Inter();
    if (AParams.size() < 4)
        root.LogError(ATexts.TooFewParams);
    TQelPage &page = TQelFrmPageCommands::RequirePage(AModule);
    TQelPageSegment *segment = page.PrimaryDivs()->FindSegmentByName(AParams[0]);
    if (!segment)
        root.LogError(ATexts.SegmentNotFound + AParams[0]);
    const TQelFrmGridOf target(segment);
    if (!target.IsGridType())
        root.LogError(CWrongSegmentType);
    const QString modeWord = AParams[2].toLower();
    const TWalkMode mode = WalkModeOf(modeWord);
    if (mode == wmUnknown)
        root.LogError(ATexts.UnknownMode + modeWord);
    TQelSimpleGrid &grid = *target.Grid;
    std::vector<int> columns;
    // A number from 0 up is an index; a negative one is looked up as a field name like any other
    // text.
    if (const std::optional<qint32> index = TryStrToInt(AParams[1]); index && *index >= 0) {
        columns.push_back(*index);
    } else {
        const TQelSgColumns &all = grid.Columns();
        for (int c = 0; c < all.Count(); ++c)
            if (all.Items(c)->CellFieldName().compare(AParams[1], Qt::CaseInsensitive) == 0)
                columns.push_back(c);
    }
    if (APrepare)
        APrepare();
    // The selection is a position among the displayed rows, while the walk counts data rows, so
    // the row objects are compared and not their indexes. Without a selection no row matches and
    // the answer is "Y".
    const TQelSgRow *selected = nullptr;
    if (mode == wmRowSelected && target.Body->SelectedRow() >= 0)
        selected = grid.RowIfAny(rtDisplayData, target.Body->SelectedRow());
    for (const int col : columns) {
        for (int r = 0; r < grid.RowCount(rtData); ++r) {
            TQelSgRow *row = grid.Rows(rtData, r);
            if ((mode == wmRowChanged && !row->HasChanged()) ||
                (mode == wmRowSelected && row != selected))
                continue;
            const TQelSgCell *cell = grid.DataCells(col, r);
            if (mode == wmCellChanged && !cell->HasChanged())
                continue;
            // Set before the test, which may read it, and left standing when the test fails.
            grid.CheckRow = r;
            if (!ATest(cell->Text()))
                return QStringLiteral("N");
        }
    }
    // Also reached when no column matched or there are no rows: nothing tested means "Y".
    grid.CheckRow = -1;
    return QStringLiteral("Y");
}
