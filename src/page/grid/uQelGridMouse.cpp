// This file contains the mouse on the grid's desk (see uQelGridMouse.h).
#include "uQelGridMouse.h"

#include "uQelGridEditors.h"
#include "uQelPage.h"
#include "uQelSimpleGridWidget.h"

#include <QMouseEvent>
#include <QPointer>

namespace {

// In design units, since mouse positions are divided by the scale factor first: at factor 2 the
// edge zone is 6 pixels wide.
constexpr double CEdgeDistance = 3;
constexpr double CMinColumnWidth = 5;

// True for segment types other than the three grid kinds. ClickDisplayCell uses it to read a
// link's command from the cell instead of the column.
bool IsStructured(TQelPageSegmentType AType)
{
    return AType != stGrid && AType != stXGrid && AType != stXXGrid;
}

// The click on a toggled cell, by the cell's own type.
void Toggle(TQelSgCell &ACell)
{
    switch (ACell.CellType()) {
    case ctBool:
    case ctBool2:
        ACell.ToggleBool();
        break;
    case ctTodo:
        ACell.ToggleTodo();
        break;
    case ctRadio:
        ACell.ToggleRadio();
        break;
    case ctTriPlus:
        ACell.ToggleTriPlus();
        break;
    case ctTriEx:
        ACell.ToggleTriEx();
        break;
    default:
        break;
    }
}

} // namespace

// FIgnoreRelease is kept, so the release after a double click is still ignored when the rows
// changed in between.
void TQelGridMouse::Forget()
{
    FHoverCell = nullptr;
    FDownType = rtNone;
    FDownCol = FDownRow = -1;
    FColumnSizing = false;
}

bool TQelGridMouse::NearRightEdge(TQelGridRowType AType, int ACol, int ARow, double AX) const
{
    if (AType != rtHeader)
        return false;
    const TQelSgCell *cell = FGrid.Grid().CellIfAny(rtHeader, ACol, ARow);
    const QRectF rect = FGrid.Painter().DisplayRect(cell);
    // Counts from inside the cell only. With the right edge at 100, an x of 98 is near, 97 is not
    // because the distance is exactly 3, and 101 lies outside.
    return cell && !rect.isEmpty() && rect.right() - AX < CEdgeDistance && rect.right() >= AX;
}

void TQelGridMouse::DoubleClick(QMouseEvent *AEvent)
{
    TQelGridRowType type;
    int col, row;
    if (!FGrid.Mouse2Cell(AEvent->position(), type, col, row) || type != rtDisplayData)
        return;
    FGrid.SetSelectionDirect(col, row);
    FGrid.Editors().ShowEdit(false);
    // Set only if an editor really opened; its release would otherwise commit and close it at
    // once. Where none opened, the release takes the normal way.
    FIgnoreRelease = FGrid.Editors().Visible() != ecNone;
}

// Only notes where the left button went down. Selecting, clicking and sorting wait for Release,
// which compares its own cell with this one.
void TQelGridMouse::Press(QMouseEvent *AEvent)
{
    TQelGridRowType type;
    int col, row;
    if (!FGrid.Mouse2Cell(AEvent->position(), type, col, row) || AEvent->button() != Qt::LeftButton)
        return;
    const double factor = FGrid.ScaleFactor();
    FDownType = type;
    FDownCol = col;
    FDownRow = row;
    FDownPoint = AEvent->position() / factor;
    if (NearRightEdge(type, col, row, FDownPoint.x())) {
        FColumnSizing = true;
        FGrid.Desk()->setCursor(Qt::SplitHCursor);
    }
}

void TQelGridMouse::Move(QMouseEvent *AEvent)
{
    TQelGridRowType type;
    int col, row;
    if (!FGrid.Mouse2Cell(AEvent->position(), type, col, row)) {
        Leave();
        return;
    }
    const double x = AEvent->position().x() / FGrid.ScaleFactor();
    // During sizing the split cursor stays, even when the pointer is away from the edge.
    if (!FColumnSizing)
        FGrid.Desk()->setCursor(NearRightEdge(type, col, row, x) ? Qt::SplitHCursor
                                                                 : Qt::ArrowCursor);
    TQelSgCell *cell = FGrid.Grid().CellIfAny(type, col, row);
    // Tooltip and hint events are handled once per change of cell, not on each mouse movement.
    if (cell == FHoverCell)
        return;
    FHoverCell = cell;
    const QString hint = cell ? cell->Hint() : QString();
    FGrid.setToolTip(hint);
    TQelPage *page = FGrid.Grid().Parents.Page;
    if (!page)
        return;
    if (!hint.isEmpty() && page->OnHintMouseEnter)
        page->OnHintMouseEnter(&FGrid);
    else if (hint.isEmpty() && page->OnHintMouseLeave)
        page->OnHintMouseLeave(&FGrid);
}

// Also called by Move when the pointer is over no cell. The leave event is raised only if a cell
// was hovered before, so repeated calls raise it once.
void TQelGridMouse::Leave()
{
    if (!FColumnSizing)
        FGrid.Desk()->setCursor(Qt::ArrowCursor);
    const bool had = FHoverCell != nullptr;
    FHoverCell = nullptr;
    FGrid.setToolTip(QString());
    TQelPage *page = FGrid.Grid().Parents.Page;
    if (had && page && page->OnHintMouseLeave)
        page->OnHintMouseLeave(&FGrid);
}

void TQelGridMouse::EndSizing(double AX)
{
    TQelSimpleGrid &grid = FGrid.Grid();
    if (FDownCol < 0 || FDownCol >= grid.Columns().Count())
        return;
    TQelSgColumn *column = grid.Columns().Items(FDownCol);
    // The column grows by the distance dragged. A column 80 wide, pressed at 100 and released at
    // 130, becomes 80 + 130 - 100 = 110; released at 10 it would be -10 and is held at 5.
    column->SetWidth(std::max(CMinColumnWidth, column->CalcedRect.width() + AX - FDownPoint.x()));
    column->SetStretch(0);
    FGrid.GridLayout();
    TQelPage *page = grid.Parents.Page;
    if (page && page->OnResizeCell && grid.RowCount(rtDisplayData) > 0) {
        // Without a selected row the event names the cell in row 0; the row count was tested just
        // before.
        const int row = std::max(0, FGrid.SelectedRow());
        if (TQelSgCell *cell = grid.Cells(rtDisplayData, FDownCol, row))
            page->OnResizeCell(cell->Parents());
    }
}

void TQelGridMouse::ClickDisplayCell(int ACol, int ARow)
{
    // Changing the selection can run page code that destroys the grid, so the guard is tested
    // after each of the two steps.
    QPointer<TQelSimpleGridWidget> alive(&FGrid);
    FGrid.SetSelectedRow(ARow);
    if (!alive)
        return;
    FGrid.SetSelectedCol(ACol);
    if (!alive)
        return;
    TQelSimpleGrid &grid = FGrid.Grid();
    // The selection change may also have left fewer rows than there were at the click.
    if (ARow >= grid.RowCount(rtDisplayData))
        return;
    TQelSgCell *cell = grid.Cells(rtDisplayData, ACol, ARow);
    TQelPage *page = grid.Parents.Page;
    // Pressed on one cell and released on another: reported as a drag if the press was on a data
    // cell, and in no case a toggle, button or link click.
    if (FDownType != rtDisplayData || FDownCol != ACol || FDownRow != ARow) {
        if (FDownType == rtDisplayData && page && page->OnPageDragDropCell) {
            TQelSgCell *from = grid.Cells(rtDisplayData, FDownCol, FDownRow);
            if (from)
                page->OnPageDragDropCell(from->Parents(), cell->Parents());
        }
        return;
    }
    const TQelPageCellType type = cell->CellType();
    if (QelCellIsToggled(type)) {
        Toggle(*cell);
        // A toggle can set off page code too, so the guard is asked before painting.
        if (alive)
            FGrid.Repaint();
    } else if (type == ctButton) {
        if (page && page->OnCellButton)
            page->OnCellButton(cell->Parents());
    } else if (type == ctLink && page) {
        TQelSgColumn *column = grid.Columns().Items(ACol);
        // A read-only link gets an empty command, yet LinkClick is still called with the cell's
        // text.
        QString command;
        if (IsStructured(grid.SegmentType()))
            command = cell->ReadOnly() ? QString() : cell->Command();
        else
            command = column->CellReadOnly ? QString() : column->CellCommand;
        page->LinkClick(cell->Parents(), command, cell->Text());
    }
}

// A header sorts only if press and release hit the same header cell; dragging from one header to
// another does nothing.
void TQelGridMouse::ReleaseOnCell(TQelGridRowType AType, int ACol, int ARow)
{
    if (AType == rtDisplayData) {
        ClickDisplayCell(ACol, ARow);
    } else if (AType == rtHeader && FDownType == rtHeader && FDownCol == ACol && FDownRow == ARow) {
        TQelSimpleGrid &grid = FGrid.Grid();
        // The selection stays on its record, wherever the sort puts it.
        const TQelSgRow *selected =
            FGrid.SelectedRow() >= 0 ? grid.RowIfAny(rtDisplayData, FGrid.SelectedRow()) : nullptr;
        grid.Columns().Items(ACol)->ToggleSort();
        grid.SortRows(grid.Columns().SortStack());
        // The row is found again by its address, which is compared and not followed. The column of
        // the selection stays the same.
        if (selected)
            for (int r = 0; r < grid.RowCount(rtDisplayData); ++r)
                if (grid.RowIfAny(rtDisplayData, r) == selected) {
                    FGrid.SetSelectionDirect(FGrid.SelectedCol(), r);
                    FGrid.SetKeyChange(); // and in view
                    break;
                }
        FGrid.Repaint();
    }
}

void TQelGridMouse::Release(QMouseEvent *AEvent)
{
    if (FIgnoreRelease) {
        // The release of a double click that opened the editor.
        FIgnoreRelease = false;
        return;
    }
    QPointer<TQelSimpleGridWidget> alive(&FGrid);
    if (!FGrid.hasFocus())
        FGrid.setFocus();
    // Open edits are settled before the click takes effect, because it may select, toggle or sort
    // cells whose new text is not stored yet. With a page this covers the page's other editors as
    // well.
    if (TQelPage *page = FGrid.Grid().Parents.Page)
        page->HideAllEdits();
    else
        FGrid.HideEdit(true);
    if (!alive)
        return;
    if (FGrid.Editors().Visible() != ecNone) {
        // A refused value: the click does not go on.
        Forget();
        return;
    }
    const bool left = AEvent->button() == Qt::LeftButton;
    // A release that ends a sizing is not passed on as a click, so it does not sort the header it
    // started on.
    if (FColumnSizing) {
        EndSizing(AEvent->position().x() / FGrid.ScaleFactor());
        FGrid.Desk()->setCursor(Qt::ArrowCursor);
    } else {
        TQelGridRowType type;
        int col, row;
        if (FGrid.Mouse2Cell(AEvent->position(), type, col, row))
            ReleaseOnCell(type, col, row);
    }
    // The click may have removed the grid, so the guard is tested before these members are
    // written.
    if (alive && left) {
        FDownType = rtNone;
        FDownCol = FDownRow = -1;
        FColumnSizing = false;
    }
}
