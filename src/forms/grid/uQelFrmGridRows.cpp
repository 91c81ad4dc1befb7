// This file contains the row commands "#grd_add", "#grd_ac", "#grd_pos" and
// "#grd_sort" (see uQelFrmGridRows.h).
#include "uQelFrmGridRows.h"

#include "uQelFrmGridRowFill.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

#include <QWidget>
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

const QString CAddNotFound = QStringLiteral("#grd_add - Segment not found");
const QString CAcNotFound = QStringLiteral("#grd_ac - Segment not found");
const QString CAcFieldNotFound = QStringLiteral("#grd_ac - field not found: ");
const QString CPosNotFound = QStringLiteral("#grd_pos - Segment not found");
const QString CPosTooMany = QStringLiteral("#grd_pos - more then 9 fields");
const QString CSortNotFound = QStringLiteral("#grd_sort - Segment not found");
const QString CUnknownPosition = QStringLiteral(" - unknown position: ");
constexpr int KMaxSearchFields = 9;

// A search field: the column and the value its cell must hold.
struct TSearchField {
    int Col;
    QString Value;
};

// "f_<AField>" of the executing line with its functions replaced, when the
// line has it.
bool FieldParam(TQelCustomInterpreter &AExec, const QString &AField, QString &AValue)
{
    QString raw;
    if (!AExec.FindParam(QStringLiteral("f_") + AField, raw))
        return false;
    AValue = AExec.ReplaceFunctions(raw);
    return true;
}

} // namespace

TQelFrmGridOf::TQelFrmGridOf(TQelPageSegment *ASegment)
    : Segment(ASegment), Body(ASegment ? ASegment->Grid() : nullptr),
      Grid(ASegment ? ASegment->SimpleGrid() : nullptr)
{
}

bool TQelFrmGridOf::IsGridType() const
{
    if (!Grid)
        return false;
    const TQelPageSegmentType type = Segment->SegmentType();
    return type == stGrid || type == stXGrid || type == stXXGrid;
}

int TQelFrmGridOf::SelectedDataRow() const
{
    const int shown = Body->SelectedRow();
    const TQelSgRow *row = shown >= 0 ? Grid->RowIfAny(rtDisplayData, shown) : nullptr;
    return row ? row->RowIndex : -1;
}

int TQelFrmGridOf::DisplayRowOf(int ARow) const
{
    const TQelSgRow *row = Grid->RowIfAny(rtData, ARow);
    for (int d = 0; row && d < Grid->RowCount(rtDisplayData); ++d)
        if (Grid->RowIfAny(rtDisplayData, d) == row)
            return d;
    return -1;
}

bool TQelFrmGridOf::CellIsTrue(int ACol, int ARow) const
{
    const TQelSgCell *cell = ACol >= 0 ? Grid->CellIfAny(rtData, ACol, ARow) : nullptr;
    return cell && StrToBoolJN(cell->Text());
}

QString TQelFrmGridOf::CellText(int ACol, int ARow) const
{
    const TQelSgCell *cell = ACol >= 0 ? Grid->CellIfAny(rtData, ACol, ARow) : nullptr;
    return cell ? cell->Text() : QString();
}

int TQelFrmGridOf::ColumnOf(const QString &AColumnOrField) const
{
    if (const std::optional<qint32> number = TryStrToInt(AColumnOrField))
        return *number;
    return Grid->Columns().FieldName2Ix(AColumnOrField);
}

void TQelFrmGridOf::FocusAndRepaint() const
{
    QWidget *widget = Body->Widget();
    if (widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
    Body->Repaint();
}

int TQelFrmGridRows::RowPosition(TQelFrmModule &AModule, const TQelFrmGridOf &AGrid,
                                 const QString &ACaller)
{
    const QString word = AModule.FindParamStringReplacedLower(QStringLiteral("y"), "bottom");
    if (word == u"bottom")
        return INT_MAX;
    if (word == u"top")
        return 0;
    if (word == u"bsel" || word == u"asel") {
        const int selected = std::max(AGrid.SelectedDataRow(), 0);
        return word == u"bsel" ? selected : selected + 1;
    }
    AModule.Inter()->LogError(ACaller + CUnknownPosition + word);
}

void TQelFrmGridRows::FinishCell(TQelFrmModule &AModule, const TQelSgColumn &AColumn,
                                 TQelSgRow &ARow, int ACol)
{
    TQelSgCell &cell = *ARow.GetCell(ACol);
    if (QelCellHasLiveList(AColumn.CellType()) && !cell.LookupHelper())
        TQelFrmGridRowFill::GiveLiveLookup(AModule, AColumn, cell);
    TQelFrmGridRowFill::ApplyNullValue(AModule, AColumn, cell);
}

template <class TText, class TChanged>
void TQelFrmGridRows::FillRow(TQelFrmModule &AModule, TQelSimpleGrid &AGrid, TQelSgRow &ARow,
                              TText AText, TChanged AChanged)
{
    const bool paused = AModule.FPageCheckPause;
    auto resume = [&AModule, paused] {
        AModule.FPageCheckPause = paused;
        if (!paused && AModule.FPage)
            AModule.FPage->SetStatus();
    };
    AModule.FPageCheckPause = true;
    try {
        const TQelSgColumns &columns = AGrid.Columns();
        for (int c = 0; c < columns.Count(); ++c) {
            const TQelSgColumn &column = *columns.Items(c);
            TQelSgCell &cell = *ARow.GetCell(c);
            const QString old = cell.Text();
            const QString text = AText(column, old);
            if (AChanged(text, old))
                cell.SetTextChange(text, true, false, false);
            else
                cell.SetText(text);
            FinishCell(AModule, column, ARow, c);
        }
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

void TQelFrmGridRows::GrdAdd(TQelFrmModule &AModule)
{
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("#grd_add")));
    if (!target)
        AModule.Inter()->LogError(CAddNotFound);
    const int position = RowPosition(AModule, target, QStringLiteral("#grd_add"));
    const bool changed = AModule.FindParamBooleanReplaced(QStringLiteral("chg"), false);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelSgRow &row = *target.Grid->InsertRow(position);
    FillRow(
        AModule, *target.Grid, row,
        [&](const TQelSgColumn &AColumn, const QString &) {
            QString text;
            if (AColumn.CellFieldName().isEmpty())
                text = TQelFrmGridRowFill::FixedText(AModule, AColumn);
            else
                FieldParam(exec, AColumn.CellFieldName(), text);
            return text;
        },
        [changed](const QString &, const QString &) { return changed; });
    target.Segment->GridCalcHeight();
    const QString selectColumn = AModule.FindParamStringReplacedLower(QStringLiteral("sc"), "");
    if (const int col = selectColumn.isEmpty() ? -1 : target.ColumnOf(selectColumn); col >= 0)
        target.Body->SetSelectedCol(col);
    target.Body->SetSelectedRow(target.DisplayRowOf(row.RowIndex));
    target.FocusAndRepaint();
}

int TQelFrmGridRows::FindRow(TQelFrmModule &AModule, TQelSimpleGrid &AGrid, bool AIgnoreCase)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    std::vector<TSearchField> fields;
    for (int n = 1; n <= KMaxSearchFields; ++n) {
        const QString field =
            AModule.FindParamStringReplacedLower(QStringLiteral("fnd_%1").arg(n), QString());
        if (field.isEmpty())
            continue;
        const int col = AGrid.Columns().FieldName2Ix(field);
        if (col < 0)
            AModule.Inter()->LogError(CAcFieldNotFound + field);
        QString value;
        FieldParam(exec, field, value);
        fields.push_back({col, value});
    }
    const Qt::CaseSensitivity sensitivity = AIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < AGrid.RowCount(rtData); ++r) {
        bool all = true;
        for (const TSearchField &field : fields) {
            const TQelSgCell *cell = AGrid.CellIfAny(rtData, field.Col, r);
            if ((cell ? cell->Text() : QString()).compare(field.Value, sensitivity) != 0) {
                all = false;
                break;
            }
        }
        if (all)
            return r;
    }
    return -1;
}

void TQelFrmGridRows::GrdAc(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("#grd_ac")));
    if (!target)
        AModule.Inter()->LogError(CAcNotFound);
    const bool ignoreCase = AModule.FindParamBooleanReplaced(QStringLiteral("ic"), true);
    const int found = FindRow(AModule, *target.Grid, ignoreCase);
    TQelSgRow *row = found >= 0 ? target.Grid->Rows(rtData, found) : nullptr;
    if (!row)
        row = target.Grid->InsertRow(RowPosition(AModule, target, QStringLiteral("#grd_ac")));
    const bool changed = AModule.FindParamBooleanReplaced(QStringLiteral("chg"), false);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelInterpreter &root = *AModule.Inter();
    FillRow(
        AModule, *target.Grid, *row,
        [&](const TQelSgColumn &AColumn, const QString &AOld) {
            QString text = AOld;
            QString raw;
            if (!AColumn.CellFieldName().isEmpty())
                FieldParam(exec, AColumn.CellFieldName(), text);
            else if (TQelCustomInterpreter::FindParamIn(AColumn.LineP, QStringLiteral("z"), raw))
                text = root.ReplaceFunctions(raw);
            return text;
        },
        [changed](const QString &ANew, const QString &AOld) { return changed || ANew != AOld; });
    target.Segment->GridCalcHeight();
    target.Body->Repaint();
}

void TQelFrmGridRows::GrdPos(TQelFrmModule &AModule)
{
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("#grd_pos")));
    if (!target)
        AModule.Inter()->LogError(CPosNotFound);
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    const TQelSgColumns &columns = target.Grid->Columns();
    std::vector<TSearchField> fields;
    for (int c = 0; c < columns.Count(); ++c) {
        QString value;
        const QString &field = columns.Items(c)->CellFieldName();
        if (field.isEmpty() || !FieldParam(exec, field, value))
            continue;
        if (int(fields.size()) == KMaxSearchFields)
            AModule.Inter()->LogError(CPosTooMany);
        fields.push_back({c, value});
    }
    const int count = target.Grid->RowCount(rtData);
    int found = 0;
    for (; found < count; ++found) {
        bool all = true;
        for (const TSearchField &field : fields)
            if (target.CellText(field.Col, found).compare(field.Value, Qt::CaseInsensitive) != 0) {
                all = false;
                break;
            }
        if (all)
            break;
    }
    exec.SetVarOrValue(QStringLiteral("res"), BoolToYN(found < count));
    exec.SetVarOrValue(QStringLiteral("row"), QString::number(found));
}

void TQelFrmGridRows::GrdSort(TQelFrmModule &AModule)
{
    const TQelFrmGridOf target(AModule.FindSegment(QStringLiteral("#grd_sort")));
    if (!target)
        AModule.Inter()->LogError(CSortNotFound);
    TQelSgColumns &columns = target.Grid->Columns();
    columns.ClearSort();
    const QString field = AModule.FindParamStringReplacedLower(QStringLiteral("f"), QString());
    if (field.isEmpty())
        return;
    const bool up = AModule.FindParamStringReplacedLower(QStringLiteral("y"), "u").startsWith(u'u');
    const TQelSortDirection direction = up ? sdUp : sdDown;
    const int col = columns.FieldName2Ix(field);
    if (col <= 0)
        return;
    columns.Items(col)->SortDirection = direction;
    columns.AddSortStack(col, direction);
    target.Body->Repaint();
}

// ---- The words this unit answers ---------------------------------------------

#define QEL_GRD_ADD_SYNOPSIS "i=SEGMENT [y=bottom|top|bsel|asel] [chg=Y|N] [f_FIELD=VALUE]"

void TQelFrmGridRows::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_add", wkExact, "#grd_add " QEL_GRD_ADD_SYNOPSIS " [sc=COL]",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdAdd(M); }},
        {"#grdadd", wkExact, "#grdadd (as #grd_add)",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdAdd(M); }},
        {"#grd_ac", wkExact,
         "#grd_ac " QEL_GRD_ADD_SYNOPSIS " [fnd_1..fnd_9=FIELD] [ic=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdAc(M); }},
        {"#grid_ac", wkExact, "#grid_ac (as #grd_ac)",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdAc(M); }},
        {"#grd_pos", wkExact, "#grd_pos i=SEGMENT [f_FIELD=VALUE] [res=TARGET] [row=TARGET]",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdPos(M); }},
        {"#grid_pos", wkExact, "#grid_pos (as #grd_pos)",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdPos(M); }},
        {"#grd_sort", wkExact, "#grd_sort i=SEGMENT f=FIELD [y=u|d]",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdSort(M); }},
        {"#grid_sort", wkExact, "#grid_sort (as #grd_sort)",
         [](TQelFrmModule &M, int) { TQelFrmGridRows::GrdSort(M); }},
    };
    AModule.RegisterWords(KRows);
}

#undef QEL_GRD_ADD_SYNOPSIS
