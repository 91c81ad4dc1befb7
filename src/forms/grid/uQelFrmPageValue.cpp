// This file contains "#page_val" (see uQelFrmPageValue.h).
#include "uQelFrmPageValue.h"

#include "uQelMap.h"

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
#include "uQelSimpleGridWidget.h"

#include <optional>
#include <vector>

namespace {

// The parameters that say what happens to a target cell.
struct TPageVal {
    QString Value;
    bool IfEmpty = false;
    bool Changed = true;
    bool SetValue = true;
    bool Select = false;
    bool AllColumns = false;
    bool IgnoreNextRow = false;

    // Sets the cell's text unless "ie" keeps it; false when it was kept.
    bool Write(TQelSgCell &ACell) const
    {
        if (IfEmpty && !ACell.Text().isEmpty())
            return false;
        if (Changed)
            ACell.SetTextChange(Value, true, false, false);
        else
            ACell.SetText(Value);
        return true;
    }
    // A target cell of a grid or value list, data row ARow.
    void GridCell(const TQelFrmGridOf &AGrid, int ACol, int ARow) const;
};

void TPageVal::GridCell(const TQelFrmGridOf &AGrid, int ACol, int ARow) const
{
    TQelSimpleGrid &grid = *AGrid.Grid;
    if (ACol < 0 || ACol >= grid.Columns().Count() || ARow < 0 || ARow >= grid.RowCount(rtData))
        return;
    TQelSgCell &cell = *grid.DataCells(ACol, ARow);
    if (IfEmpty && !cell.Text().isEmpty())
        return;
    if (SetValue || AllColumns)
        Write(cell);
    if (!Select)
        return;
    AGrid.Body->SetSelectedCol(ACol);
    AGrid.Body->SetSelectedRow(AGrid.DisplayRowOf(ARow));
    AGrid.FocusAndRepaint();
    if (auto *widget = dynamic_cast<TQelSimpleGridWidget *>(AGrid.Body))
        widget->IgnoreNextRow = IgnoreNextRow;
}

// The data rows a grid's "row" names.
std::vector<int> GridRows(const TQelFrmGridOf &AGrid, const QString &AWord)
{
    TQelSimpleGrid &grid = *AGrid.Grid;
    if (const std::optional<qint32> number = TryStrToInt(AWord); number && *number >= 0)
        return {*number};
    const QString word = AWord.toLower();
    if (word == u"sel")
        return {AGrid.SelectedDataRow()};
    if (word == u"looprow")
        return {grid.LoopRow};
    if (word == u"checkrow")
        return {grid.CheckRow};
    if (word == u"calcrow")
        return {AGrid.Segment->CountRow};
    std::vector<int> rows;
    const int selectionColumn = AGrid.Body->SelectionColumn();
    const bool chosen = word == u"allsel";
    if (word != u"all" && !(chosen && selectionColumn >= 0))
        return rows;
    for (int r = 0; r < grid.RowCount(rtData); ++r)
        if (!chosen || AGrid.CellIsTrue(selectionColumn, r))
            rows.push_back(r);
    return rows;
}

} // namespace

void TQelFrmPageValue::PageVal(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelPage *page = AModule.Page();
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("i"), QString());
    TQelPageSegment *segment = page ? page->PrimaryDivs()->FindSegmentByName(name) : nullptr;
    if (!segment)
        return;
    TPageVal val;
    val.Value = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    val.IfEmpty = AModule.FindParamBooleanReplaced(QStringLiteral("ie"), false);
    val.Changed = AModule.FindParamBooleanReplaced(QStringLiteral("chg"), true);
    const QString kind = AModule.FindParamStringReplacedLower(QStringLiteral("y"), "val");
    val.SetValue = kind.contains(QStringLiteral("val"));
    val.Select = kind.contains(QStringLiteral("sel"));
    val.AllColumns = kind.contains(QStringLiteral("allcol"));
    val.IgnoreNextRow = AModule.FindParamBooleanReplaced(QStringLiteral("inr"), false);
    const QString field = AModule.FindParamStringReplaced(QStringLiteral("f"), QString());
    const TQelFrmGridOf grid(segment);
    switch (segment->SegmentType()) {
    case stText:
    case stMemo: {
        const bool filled = segment->Memo() && !segment->Memo()->toPlainText().isEmpty();
        if ((val.IfEmpty && filled) || !val.SetValue)
            break;
        segment->SetLinkedText(val.Value);
        if (val.Changed)
            segment->MemoChanged();
        break;
    }
    case stValueList: {
        if (!grid)
            break;
        int col = AModule.FindParamIntegerReplaced(QStringLiteral("col"), -1);
        int row = AModule.FindParamIntegerReplaced(QStringLiteral("row"), -1);
        if (col < 0 || row < 0) {
            col = row = -1;
            for (int r = 0; r < grid.Grid->RowCount(rtData) && row < 0; ++r)
                for (int c = 0; c < grid.Grid->Columns().Count() && row < 0; ++c) {
                    const TQelSgCell *cell = grid.Grid->CellIfAny(rtData, c, r);
                    if (cell && cell->DataFieldName().compare(field, Qt::CaseInsensitive) == 0) {
                        col = c;
                        row = r;
                    }
                }
        }
        val.GridCell(grid, col, row);
        break;
    }
    case stGrid:
    case stXGrid:
    case stXXGrid: {
        if (!grid)
            break;
        std::vector<int> columns;
        const TQelSgColumns &all = grid.Grid->Columns();
        const int col = AModule.FindParamIntegerReplaced(QStringLiteral("col"), -1);
        if (col != -1 && !val.AllColumns)
            columns.push_back(col);
        for (int c = 0; c < all.Count() && (val.AllColumns || columns.empty()); ++c)
            if (all.Items(c)->CellFieldName().compare(field, Qt::CaseInsensitive) == 0)
                columns.push_back(c);
        const QString rowWord = AModule.FindParamStringReplaced(QStringLiteral("row"), QString());
        for (const int r : GridRows(grid, rowWord))
            for (const int c : columns)
                val.GridCell(grid, c, r);
        break;
    }
    case stMap: {
        IQelSegmentMap *map = segment->Map();
        TQelSgColumns *mapColumns = map ? map->Columns() : nullptr;
        if (!mapColumns)
            break;
        int col = AModule.FindParamIntegerReplaced(QStringLiteral("col"), -1);
        for (int c = 0; c < mapColumns->Count() && col < 0; ++c)
            if (mapColumns->Items(c)->CellFieldName().compare(field, Qt::CaseInsensitive) == 0)
                col = c;
        // "click" names the row the user is ticking (its change command runs).
        const QString rowWord = AModule.FindParamStringReplaced(QStringLiteral("row"), QString());
        const TQelMap *model = map->AsMap();
        const int row = rowWord.compare(QStringLiteral("click"), Qt::CaseInsensitive) == 0
                            ? (model ? model->ClickRow : -1)
                            : AModule.FindParamIntegerReplaced(QStringLiteral("row"), -1);
        TQelSgRow *mapRow = row >= 0 ? map->DataRowIfAny(row) : nullptr;
        if (mapRow && col >= 0 && col < mapColumns->Count())
            val.Write(*mapRow->GetCell(col));
        break;
    }
    case stPic:
        if (segment->Pic())
            segment->Pic()->SetPictureFileName(val.Value);
        break;
    default:
        break;
    }
    QString header;
    if (AModule.FindParam(QStringLiteral("c"), header))
        segment->SetHeader(TQelFrmPageCommands::Exec(AModule).ReplaceFunctions(header));
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("sr"), false))
        return;
    if (grid)
        grid.Body->Repaint();
    else if (segment->Dia())
        segment->Dia()->Repaint();
    else if (segment->Pic())
        segment->Pic()->Repaint();
    else if (segment->Map() && segment->Map()->Widget())
        segment->Map()->Widget()->update();
}

// ---- The words this unit answers ---------------------------------------------

#define QEL_PAGE_VAL_SYNOPSIS                                                                      \
    "i=SEGMENT [z=VALUE] [f=FIELD|col=COL] [row=N|sel|looprow|checkrow|calcrow|all|allsel] "       \
    "[y=val|sel|allcol] [ie=Y|N] [chg=Y|N] [inr=Y|N] [c=HEADER] [sr=Y|N] [cnd=CONDITION]"

void TQelFrmPageValue::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#page_val", wkExact, "#page_val " QEL_PAGE_VAL_SYNOPSIS,
         [](TQelFrmModule &M, int) { TQelFrmPageValue::PageVal(M); }},
        {"#grid_val", wkExact, "#grid_val (as #page_val)",
         [](TQelFrmModule &M, int) { TQelFrmPageValue::PageVal(M); }},
        {"#grd_val", wkExact, "#grd_val (as #page_val)",
         [](TQelFrmModule &M, int) { TQelFrmPageValue::PageVal(M); }},
    };
    AModule.RegisterWords(KRows);
}

#undef QEL_PAGE_VAL_SYNOPSIS
