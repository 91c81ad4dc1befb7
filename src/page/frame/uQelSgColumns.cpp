// This file contains the columns of a grid: the field-name index, the sort
// stack and the column layout.
#include "uQelSgColumns.h"

#include "uQelSimpleGrid.h"

#include <algorithm>

namespace {

// Owns a grid's columns in order and works out where each lies in the header. Columns are found by
// lower-cased field name through an index of raw pointers, while a column's position is searched
// for on request rather than stored in it. Renaming updates the index and removal rebuilds it.
// Cell types, header captions, removals and the sort stack are passed on to the grid when there is
// one. The layout reads widths, stretch values and the line type, and leaves its rectangles in the
// columns.
constexpr double LineHeight = 22;

} // namespace

// ---------------------------------------------------------------------------
// TQelSgColumn
// ---------------------------------------------------------------------------

TQelSgColumn::TQelSgColumn(TQelSgColumns &ACollection) : FCollection(ACollection)
{
    Parents.CreateFrom(ACollection.Parents);
    Parents.Column = this;
}

int TQelSgColumn::Index() const
{
    return FCollection.IndexOf(this);
}

void TQelSgColumn::SetCellFieldName(const QString &AValue)
{
    // The old name must still be in place here: IndexName needs it to find the entry to drop.
    QString lower = AValue.toLower();
    FCollection.IndexName(FCellFieldName, lower, this);
    FCellFieldName = lower;
}

void TQelSgColumn::SetCellType(TQelPageCellType AValue)
{
    if (AValue == FCellType)
        return;
    FCellType = AValue;
    if (TQelSimpleGrid *grid = Parents.SimpleGrid)
        grid->SetColumnCellType(Index(), AValue);
}

void TQelSgColumn::SetNullValue(TQelNullValueAction AAction, const QString &AValue)
{
    CellNullValueAction = AAction;
    CellNullValue = AValue;
}

void TQelSgColumn::ToggleSort()
{
    // Read first, because ClearSort resets this column too. An unsorted column starts with down,
    // then alternates between up and down.
    TQelSortDirection before = SortDirection;
    FCollection.ClearSort();
    SortDirection = before == sdDown ? sdUp : sdDown;
    FCollection.AddSortStack(Index(), SortDirection);
}

// ---------------------------------------------------------------------------
// TQelSgColumns
// ---------------------------------------------------------------------------

TQelSgColumns::TQelSgColumns(const TQelPageParents &AParents)
{
    Parents.CreateFrom(AParents);
    Parents.Columns = this;
}

int TQelSgColumns::IndexOf(const TQelSgColumn *AColumn) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AColumn)
            return int(i);
    return -1;
}

TQelSgColumn *TQelSgColumns::Add()
{
    // The column joins the list only after its constructor has run; until then its Index() is -1.
    FItems.push_back(std::make_unique<TQelSgColumn>(*this));
    return FItems.back().get();
}

TQelSgColumn *TQelSgColumns::AddColumn(const QString &AFieldName, const QString &ACaption,
                                       const QString &AHint, bool AReadOnly, bool AVisible,
                                       double AWidth, double AStretch)
{
    TQelSgColumn *column = Add();
    column->SetCellFieldName(AFieldName);
    if (TQelSimpleGrid *grid = Parents.SimpleGrid) {
        TQelSgCell *caption = grid->Cells(rtHeader, Count() - 1, 0);
        caption->SetText(ACaption);
        caption->SetHint(AHint);
    }
    column->CellReadOnly = AReadOnly;
    column->SetWidth(AWidth);
    column->SetStretch(AStretch);
    // A width of 0 or less hides the column whatever AVisible says. Hidden columns lose width and
    // stretch, so the layout gives them no room.
    column->CellVisible = AVisible && AWidth > 0;
    if (!column->CellVisible) {
        column->SetWidth(0);
        column->SetStretch(0);
    }
    column->XGridIndex = -1;
    column->XXGridIndex = -1;
    column->CellDataQuelle = dqSQL;
    return column;
}

void TQelSgColumns::IndexName(const QString &AOld, const QString &ANew, TQelSgColumn *AColumn)
{
    auto old = FFieldNames.find(AOld);
    // With duplicate names the entry may belong to another column, which must stay findable.
    if (old != FFieldNames.end() && old->second == AColumn)
        FFieldNames.erase(old);
    FFieldNames.emplace(ANew, AColumn); // an existing entry keeps its column
}

void TQelSgColumns::RebuildIndex()
{
    FFieldNames.clear();
    for (const auto &column : FItems)
        FFieldNames.emplace(column->CellFieldName(), column.get());
}

int TQelSgColumns::FieldName2Ix(const QString &AFieldName) const
{
    TQelSgColumn *column = FieldName2Col(AFieldName);
    return column ? IndexOf(column) : -1;
}

TQelSgColumn *TQelSgColumns::FieldName2Col(const QString &AFieldName) const
{
    auto found = FFieldNames.find(AFieldName.toLower());
    return found == FFieldNames.end() ? nullptr : found->second;
}

void TQelSgColumns::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    if (TQelSimpleGrid *grid = Parents.SimpleGrid)
        grid->RemoveColumnCells(AIndex);
    FItems.erase(FItems.begin() + AIndex);
    // The index still holds a pointer to the freed column. Rebuilding drops it and lets a later
    // column of the same name take over the entry.
    RebuildIndex();
}

void TQelSgColumns::ClearJoinLists()
{
    for (const auto &column : FItems) {
        column->JoinList.clear();
        column->HintJoinList.clear();
        column->JoinReadOnly = false;
    }
}

void TQelSgColumns::ClearSort()
{
    for (const auto &column : FItems)
        column->SortDirection = sdNone;
}

// Entries read "index=U" or "index=D", newest first, at most one per column. With "2=U", "0=D"
// stored, sorting column 0 up gives "0=U", "2=U"; sdNone only removes the column's entry.
void TQelSgColumns::AddSortStack(int AIndex, TQelSortDirection ASortDir)
{
    QString name = QString::number(AIndex);
    FSortStack.removeIf([&](const QString &AEntry) { return AEntry.section('=', 0, 0) == name; });
    if (ASortDir == sdUp)
        FSortStack.prepend(name + "=U");
    else if (ASortDir == sdDown)
        FSortStack.prepend(name + "=D");
    if (TQelSimpleGrid *grid = Parents.SimpleGrid)
        grid->SortRows(FSortStack);
}

// ---------------------------------------------------------------------------
// The column layout
// ---------------------------------------------------------------------------

namespace {

// Running state of one layout pass: X is the scrolled position, Sx the unscrolled one, F the right
// edge of the fixed columns, R the rightmost edge so far, L the line and N its column count.
struct TLayoutRun {
    double W, S, BarHeight;
    double X, Sx, T = 0, St = 0, F = 0, R = 0;
    int L = 0, N = 0;
};

} // namespace

TQelGridLayoutResult TQelSgColumns::GridHeaderLineBreak(double AGridWidth, double AScrollValue,
                                                        double AScrollBarHeight)
{
    TLayoutRun run{AGridWidth, AScrollValue, AScrollBarHeight, -AScrollValue, -AScrollValue};
    bool multi = LineType == ltMulti || LineType == ltMultiStretch;
    bool stretch = LineType == ltSingleStretch || LineType == ltMultiStretch;
    auto stretchLine = [&](int ALine) {
        double free = run.W - 5 - run.X - run.BarHeight;
        if (free < 3 || run.St < 3)
            return;
        // Stretch is granted in full if it fits, otherwise in proportion: 60 free for a total
        // stretch of 120 gives 0.5, so a column of width 100 and stretch 40 becomes 120 wide.
        double factor = free > run.St ? 1 : free / run.St;
        double x2 = -run.S, f2 = 0;
        for (int i = 0; i < Count(); ++i) {
            TQelSgColumn *column = Items(i);
            if (column->CalcedRow != ALine)
                continue;
            double top = column->CalcedRect.top(), bottom = column->CalcedRect.bottom();
            double nw = column->Width() + column->Stretch() * factor;
            if (i < FixedColsCount) {
                column->CalcedRect = QRectF(QPointF(f2, top), QPointF(f2 + nw + 1, bottom));
                f2 += nw;
            } else {
                column->CalcedRect = QRectF(QPointF(std::max(f2, x2), top),
                                            QPointF(std::max(f2, x2 + nw + 1), bottom));
            }
            x2 += nw;
        }
        run.R = 0;
        for (const auto &column : FItems)
            run.R = std::max(run.R, column->CalcedRect.right());
        run.St = 0;
    };
    for (int i = 0; i < Count(); ++i) {
        TQelSgColumn *column = Items(i);
        double w = column->Width();
        // Wrapped lines need room only for the widest column, a single line for the sum of all.
        run.T = multi ? std::max(run.T, w) : run.T + w;
        // The N test keeps a column wider than the grid from leaving an empty line before it.
        // Stretching comes before L and X move on, since it works on the finished line.
        if (multi && run.X + w > run.W && run.N > 0) {
            if (LineType == ltMultiStretch)
                stretchLine(run.L);
            ++run.L;
            run.X = -run.S;
            run.N = 0;
        }
        run.St += column->Stretch();
        // Cut at the grid's right edge: unscrolled widths 200, 150 and 80 in a grid of 300 get
        // 200, 100 and 0.
        double v = std::min(w, run.W - run.X);
        double top = run.L * LineHeight, bottom = top + LineHeight;
        if (i < FixedColsCount && !multi) {
            column->CalcedRect = QRectF(QPointF(run.F, top), QPointF(run.F + v + 1, bottom));
            run.F += v;
        } else {
            // Scrolling columns start no further left than the fixed ones end; one wholly scrolled
            // behind them shrinks to zero width.
            column->CalcedRect = QRectF(QPointF(std::max(run.F, run.X), top),
                                        QPointF(std::max(run.F, run.X + v + 1), bottom));
        }
        // Keeps the full width and ignores the scroll value, unlike CalcedRect.
        column->ScrollRect = QRectF(QPointF(run.Sx, top), QPointF(run.Sx + w, bottom));
        column->CalcedRow = run.L;
        run.X += v;
        run.Sx += w;
        run.R = std::max(run.R, column->CalcedRect.right());
        ++run.N;
    }
    if (stretch)
        stretchLine(run.L);
    TQelGridLayoutResult result;
    // Declared widths decide, not stretched ones: 200, 150 and 80 on a single line make 430, so a
    // grid of 300 gets a bar with maximum 480.
    result.ScrollBarVisible = run.T > run.W;
    if (result.ScrollBarVisible) {
        result.ScrollBarMax = run.T + 50;
        result.ScrollBarViewportSize = run.W;
    } else {
        result.ResetScrollBarValue = true;
    }
    FRowCount = run.L + 1;
    result.RowCount = FRowCount;
    result.HeaderPanelWidth = std::max(run.R + 26, 150.0);
    return result;
}
