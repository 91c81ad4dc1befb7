// This file contains the selection moves and keys of the grid (see
// uQelGridMoves.h).
#include "uQelGridMoves.h"

#include "uQelClipboard.h"
#include "uQelComboHelper.h"
#include "uQelEdit.h"
#include "uQelGridEditors.h"
#include "uQelPage.h"
#include "uQelSimpleGridWidget.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <climits>

namespace {

// Null when no row or column is selected or the selection lies outside the displayed rows, so
// callers need just this one test.
TQelSgCell *SelectedCell(TQelSimpleGridWidget &AGrid)
{
    const int row = AGrid.SelectedRow(), col = AGrid.SelectedCol();
    TQelSimpleGrid &grid = AGrid.Grid();
    if (row < 0 || col < 0 || row >= grid.RowCount(rtDisplayData) || col >= grid.Columns().Count())
        return nullptr;
    return grid.Cells(rtDisplayData, col, row);
}

// The first (or last) enterable column of ARow; -1 for none.
int EdgeEnterableCol(TQelSimpleGridWidget &AGrid, int ARow, bool ALast)
{
    const int count = AGrid.Grid().Columns().Count();
    for (int i = 0; i < count; ++i) {
        // Counts from the right for ALast: with 4 columns, i = 0 to 3 gives 3, 2, 1, 0.
        const int col = ALast ? count - 1 - i : i;
        if (QelIsCellEnterable(AGrid, col, ARow))
            return col;
    }
    return -1;
}

// The common end of the moves by cell and by page. A negative ACol keeps the column, which
// PageMove uses.
void MoveTo(TQelSimpleGridWidget &AGrid, int ACol, int ARow)
{
    // Both values compare with the old row and must be taken before SetSelectedRow replaces it.
    const bool down = ARow > AGrid.SelectedRow();
    const bool rowChanged = ARow != AGrid.SelectedRow();
    AGrid.SetSelectedRow(ARow);
    if (ACol >= 0)
        AGrid.SetSelectedCol(ACol);
    AGrid.SetKeyChange();
    if (rowChanged)
        QelKeepRowInPageView(AGrid, down);
    QelScrollSelectedColIntoView(AGrid);
}

QString ClipText(const QString &AText)
{
    QString text = AText;
    // Tabs and line breaks separate fields and rows in QelGridRowsText, so inside a value each
    // becomes a space; a carriage return with a line feed gives two.
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

QString CellClipText(const TQelSgCell *ACell)
{
    // Password cells and absent cells give an empty text instead of being left out, so the fields
    // after them keep their column.
    return !ACell || ACell->Password() ? QString() : ClipText(ACell->GetDisplayText(true));
}

void CopyToClipboard(const QString &AText)
{
    TQelClipboard clipboard;
    clipboard.SetAsText(AText);
}

void PageMove(TQelSimpleGridWidget &AGrid, bool ADown)
{
    TQelSimpleGrid &grid = AGrid.Grid();
    const int rows = grid.RowCount(rtDisplayData);
    if (rows == 0 || AGrid.SelectedRow() < 0)
        return;
    // A page is the number of record slots less the header and footer rows: 20 slots with one of
    // each give a step of 18.
    int step = AGrid.RecordSlots() - grid.RowCount(rtHeader) - grid.RowCount(rtFooter);
    // Without a scroll bar of its own the grid is scrolled by the page, so the step is the number
    // of whole records that fit the page's height.
    if (!AGrid.VertBarShown())
        if (TQelPage *page = grid.Parents.Page)
            step = int(page->PageDesignHeight() /
                       (AGrid.LinesPerRecord() * TQelGridPainter::LineHeight));
    // A very low grid could give zero or less, and the keys would then stand still or run
    // backwards.
    step = std::max(1, step);
    // Stops at the ends: from row 5, a step of 18 upwards lands on row 0. If that is the present
    // row, MoveTo is not called.
    const int target = std::clamp(AGrid.SelectedRow() + (ADown ? step : -step), 0, rows - 1);
    if (target != AGrid.SelectedRow())
        MoveTo(AGrid, -1, target);
}

// Scrolls first, whether or not a row is selected, and then moves the selection to the outermost
// enterable column.
void HomeEnd(TQelSimpleGridWidget &AGrid, bool AEnd, bool ACtrl)
{
    TQelSimpleGrid &grid = AGrid.Grid();
    // Stands for the far end; it is clamped to the range of the bar before use.
    const int value = AEnd ? INT_MAX : 0;
    if (ACtrl) {
        if (AGrid.VertBarShown()) {
            QScrollBar *bar = AGrid.verticalScrollBar();
            bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
        } else if (TQelPage *page = grid.Parents.Page) {
            page->SetScrollTop(AEnd ? 1e9 : 0);
        }
    } else {
        QScrollBar *bar = AGrid.horizontalScrollBar();
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    }
    const int rows = grid.RowCount(rtDisplayData);
    if (rows == 0 || AGrid.SelectedRow() < 0)
        return;
    // Ctrl goes to the first or last row; without it the row stays and only the column changes.
    const int row = ACtrl ? (AEnd ? rows - 1 : 0) : AGrid.SelectedRow();
    const int col = EdgeEnterableCol(AGrid, row, AEnd);
    // A row without an enterable column leaves the selection alone, although the view has already
    // scrolled.
    if (col < 0)
        return;
    AGrid.SetSelectedRow(row);
    AGrid.SetSelectedCol(col);
    AGrid.SetKeyChange();
    QelScrollSelectedColIntoView(AGrid);
}

// The keys of a column whose cells are toggled: true for every key on such
// a column (the keys that are none of its own do nothing), false for every
// other column.
bool GlyphKey(TQelSimpleGridWidget &AGrid, TQelSgCell *ACell, TQelPageCellType AType, QChar AChar,
              bool AEnter)
{
    if (!QelCellIsToggled(AType))
        return false;
    const auto in = [&](const char *AChars) {
        // Enter arrives with a null character, which must not match a list.
        return !AChar.isNull() && QString::fromLatin1(AChars).contains(AChar);
    };
    switch (AType) {
    case ctBool:
    case ctBool2:
        // Space flips the value, while the letters and digits set it outright, so pressing one of
        // those twice changes nothing more.
        if (AChar == u' ')
            ACell->ToggleBool();
        else if (in("1JYjy"))
            ACell->SetBool(true);
        else if (in("0Nn"))
            ACell->SetBool(false);
        break;
    case ctRadio:
        // The one toggled type here that also reacts to Enter.
        if (AChar == u' ' || AEnter)
            ACell->ToggleRadio();
        break;
    case ctTodo:
        if (AChar == u' ')
            ACell->SetTodo(u' ');
        else if (in("AaCcRr"))
            ACell->SetTodo(AChar.toUpper());
        break;
    case ctTriPlus:
        // Each group of keys writes one symbol: +, P and p all store a plus.
        if (in("+Pp"))
            ACell->SetTextChange(QStringLiteral("+"), true, false, false);
        else if (in("-Mm"))
            ACell->SetTextChange(QStringLiteral("-"), true, false, false);
        else if (in("0Oo"))
            ACell->SetTextChange(QStringLiteral("0"), true, false, false);
        break;
    case ctTriEx:
        if (in("!AEae"))
            ACell->SetTextChange(QStringLiteral("!"), true, false, false);
        else if (in("0Oo"))
            ACell->SetTextChange(QStringLiteral("0"), true, false, false);
        else if (in("?FQfq"))
            ACell->SetTextChange(QStringLiteral("?"), true, false, false);
        break;
    default:
        break;
    }
    AGrid.Repaint();
    return true;
}

// The order decides who gets the key: a toggled column first, then Enter to open the editor, then
// a typed character. False hands the key back unused.
bool CharKey(TQelSimpleGridWidget &AGrid, QKeyEvent *AEvent)
{
    TQelSgCell *cell = SelectedCell(AGrid);
    // Keys do not open a read-only cell from here, but F2 and a double click go straight to
    // ShowEdit, which opens it for reading.
    if (!cell || cell->ReadOnly())
        return false;
    TQelSimpleGrid &grid = AGrid.Grid();
    TQelSgColumn *column = grid.Columns().Items(AGrid.SelectedCol());
    const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    const QString text = AEvent->text();
    // Stays null for keys that produce no text, or more than one character.
    const QChar c = text.size() == 1 && text.at(0).isPrint() ? text.at(0) : QChar();
    if (!enter && c.isNull())
        return false;
    if (GlyphKey(AGrid, cell, column->CellType(), c, enter))
        return true;
    if (enter) {
        AGrid.Editors().EditByReturn = !AEvent->isAutoRepeat();
        AGrid.Editors().ShowEdit(false);
        return true;
    }
    if (c == u' ')
        return false;
    const TQelPageCellType type =
        grid.SegmentType() == stValueList ? cell->CellType() : column->CellType();
    // False means that the character was dropped or has already become a date in the cell. The key
    // counts as used either way.
    if (AGrid.Editors().FilterChar(c, type, cell, false))
        AGrid.Editors().ShowEdit(true, QString(c));
    return true;
}

} // namespace

// Gives 1 for plus, -1 for minus and 0 for other keys. Number pad keys give 0 as well, so they
// start no column fill.
int QelIsMainPlusMinus(const QKeyEvent *AEvent)
{
    if (AEvent->modifiers() & Qt::KeypadModifier)
        return 0;
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    switch (AEvent->key()) {
    case Qt::Key_Plus:
        return 1;
    case Qt::Key_Minus:
        return -1;
    // Some keyboard layouts give an asterisk on the shifted plus key and an underscore on the
    // shifted minus key, so with Shift these count as plus and minus.
    case Qt::Key_Asterisk:
        return shift ? 1 : 0;
    case Qt::Key_Underscore:
        return shift ? -1 : 0;
    default:
        return 0;
    }
}

// Checks the bounds itself, so the cell searches below may pass a position beyond the edge and get
// false.
bool QelIsCellEnterable(TQelSimpleGridWidget &AGrid, int ACol, int ARow)
{
    TQelSimpleGrid &grid = AGrid.Grid();
    if (ACol < 0 || ACol >= grid.Columns().Count() || ARow < 0 ||
        ARow >= grid.RowCount(rtDisplayData))
        return false;
    TQelSgColumn *column = grid.Columns().Items(ACol);
    if (column->Width() <= 0)
        return false;
    // Outside a value list the column decides for all its rows; in a value list each cell has its
    // own visibility.
    if (grid.SegmentType() != stValueList)
        return column->CellVisible;
    const TQelSgCell *cell = grid.CellIfAny(rtDisplayData, ACol, ARow);
    return cell && cell->Visible() && AGrid.Painter().DisplayRect(cell).right() > 0;
}

bool QelSelectNextRow(TQelSimpleGridWidget &AGrid)
{
    const int row = AGrid.SelectedRow();
    // Covers the empty grid too, where the last row comes out as -1. With rows present, a
    // selection of -1 moves to row 0.
    if (row >= AGrid.Grid().RowCount(rtDisplayData) - 1)
        return false;
    // Works once: the flag is used up, the row stays, and the caller is still told true.
    if (AGrid.IgnoreNextRow) {
        AGrid.IgnoreNextRow = false;
        return true;
    }
    AGrid.SetSelectedRow(row + 1);
    AGrid.SetKeyChange();
    QelKeepRowInPageView(AGrid, true);
    return true;
}

bool QelSelectPriorRow(TQelSimpleGridWidget &AGrid)
{
    const int row = AGrid.SelectedRow();
    // Row 0 and a grid without a selection both end here.
    if (row <= 0)
        return false;
    AGrid.SetSelectedRow(row - 1);
    AGrid.SetKeyChange();
    QelKeepRowInPageView(AGrid, false);
    return true;
}

void QelSelectNextCell(TQelSimpleGridWidget &AGrid)
{
    TQelSimpleGrid &grid = AGrid.Grid();
    const int rows = grid.RowCount(rtDisplayData), cols = grid.Columns().Count();
    int row = AGrid.SelectedRow(), col = AGrid.SelectedCol();
    if (row < 0 || col < 0 || rows == 0 || cols == 0)
        return;
    // In a value list a cell that spans columns is passed as a whole: from column 2 with a span of
    // 3 the search goes on at column 5.
    int step = 1;
    if (grid.SegmentType() == stValueList)
        if (const TQelSgCell *cell = grid.CellIfAny(rtDisplayData, col, row))
            step = std::max(1, cell->ColSpan());
    if (row == rows - 1 && col == cols - 1)
        return;
    int c = col, r = row;
    // Runs along the row and on to column 0 of the next one until a cell can be entered. With 3
    // columns, column 2 of row 0 is followed by column 0 of row 1.
    do {
        c += step;
        if (c >= cols) {
            if (r == rows - 1)
                break;
            c = 0;
            ++r;
        }
    } while (!QelIsCellEnterable(AGrid, c, r));
    // When the search ran off the last row, c lies beyond the last column and fails this test, so
    // the selection stays.
    if (!QelIsCellEnterable(AGrid, c, r))
        return AGrid.Repaint();
    MoveTo(AGrid, c, r);
}

// The mirror of QelSelectNextCell, but one column at a time even in a value list. Running off row
// 0 leaves c at -1, which the final test rejects.
void QelSelectPriorCell(TQelSimpleGridWidget &AGrid)
{
    TQelSimpleGrid &grid = AGrid.Grid();
    const int cols = grid.Columns().Count();
    int row = AGrid.SelectedRow(), col = AGrid.SelectedCol();
    if (row < 0 || col < 0 || (row == 0 && col == 0))
        return;
    int c = col, r = row;
    do {
        --c;
        if (c < 0) {
            if (r == 0)
                break;
            c = cols - 1;
            --r;
        }
    } while (!QelIsCellEnterable(AGrid, c, r));
    if (!QelIsCellEnterable(AGrid, c, r))
        return AGrid.Repaint();
    MoveTo(AGrid, c, r);
}

void QelScrollSelectedColIntoView(TQelSimpleGridWidget &AGrid)
{
    TQelSgColumns &columns = AGrid.Grid().Columns();
    const int col = AGrid.SelectedCol();
    if (col >= 0 && col < columns.Count()) {
        const QRectF scroll = columns.Items(col)->ScrollRect;
        const double width = AGrid.DeskDesignWidth();
        // The right edge of the last fixed column, behind which a scrolled column would be hidden;
        // 0 without fixed columns.
        const double fixed = columns.FixedColsCount > 0 && columns.FixedColsCount <= columns.Count()
                                 ? columns.Items(columns.FixedColsCount - 1)->CalcedRect.right()
                                 : 0;
        QScrollBar *bar = AGrid.horizontalScrollBar();
        double v = bar->value();
        // With a width of 400, a column ending at 450 adds 50 to the scroll value. With fixed
        // columns up to 100, one starting at 60 takes 40 off.
        if (scroll.right() > width)
            v += scroll.right() - width;
        if (fixed > scroll.left())
            v -= fixed - scroll.left();
        v = std::max(0.0, v);
        // The bar moves, and the grid is laid out again, only for a difference of more than 1.
        if (std::abs(v - bar->value()) > 1) {
            bar->setValue(int(v));
            AGrid.GridLayout();
        }
    }
    AGrid.Repaint();
    // Reached whether or not anything scrolled.
    AGrid.RaiseSelectCell();
}

void QelKeepRowInPageView(TQelSimpleGridWidget &AGrid, bool ADown)
{
    AGrid.Repaint();
    TQelPage *page = AGrid.Grid().Parents.Page;
    TQelSgCell *cell = SelectedCell(AGrid);
    // Concerns a grid that scrolls with its page. The ancestor test is also needed by mapTo below,
    // which requires the content to be a parent of the desk.
    if (AGrid.VertBarShown() || !page || !cell || !page->Content()->isAncestorOf(&AGrid))
        return;
    const double scale = AGrid.ScaleFactor();
    // Mapped in pixels and divided by the scale, as the page's scroll position and the cell
    // rectangles are compared with it in design units.
    const double gridTop = AGrid.Desk()->mapTo(page->Content(), QPoint(0, 0)).y() / scale;
    const QRectF rect = AGrid.Painter().DisplayRect(cell);
    const double top = gridTop + rect.top();
    const double lines = AGrid.LinesPerRecord() * TQelGridPainter::LineHeight;
    const double offset =
        AGrid.Grid().Columns().Items(AGrid.SelectedCol())->CalcedRow * TQelGridPainter::LineHeight;
    const double position = page->ScrollTop(), height = page->PageDesignHeight();
    // Keeps the cell out of the outer fifths of the page. At a height of 600, moving up scrolls by
    // one record when the cell is less than 120 below the top edge, moving down when it is past
    // 480, each shifted by the column's line offset.
    if (!ADown && height * 0.2 > (top - position) - offset)
        page->SetScrollTop(position - lines);
    else if (ADown && (top - position) + offset > height * 0.8)
        page->SetScrollTop(position + lines);
}

// Copies the selected cell's text along its column; Shift covers many rows, and without it a
// single row is written.
void QelFillColumnValues(TQelSimpleGridWidget &AGrid, const QKeyEvent *AEvent)
{
    TQelSgCell *cell = SelectedCell(AGrid);
    if (!cell || cell->ReadOnly())
        return;
    TQelSimpleGrid &grid = AGrid.Grid();
    const int col = AGrid.SelectedCol();
    // Kept as a copy, because the selection may move before the value is written.
    const QString value = cell->Text();
    const TQelPageCellType type = grid.Columns().Items(col)->CellType();
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    const int plusMinus = QelIsMainPlusMinus(AEvent);
    const auto write = [&](int ARow, const QString &AText) {
        TQelSgCell *target = grid.Cells(rtDisplayData, col, ARow);
        // Read-only cells are passed over and the fill goes on behind them.
        if (!target || target->ReadOnly())
            return;
        if (QelCellHasLiveList(type) && !shift) {
            TQelComboHelper *list = nullptr;
            target->GetLookupHelper(list, true);
        }
        target->SetTextChange(AText, true, false, false);
    };
    const int row = AGrid.SelectedRow();
    // Starts with the selected row itself and runs to the last one.
    if (shift && AEvent->key() == Qt::Key_Down) {
        for (int r = row; r < grid.RowCount(rtDisplayData); ++r)
            write(r, value);
    } else if (shift && (AEvent->key() == Qt::Key_Up || plusMinus != 0)) {
        // Counts on upwards in integer columns: 10 in row 3 with plus writes 11, 12 and 13 into
        // rows 2, 1 and 0. A text that is no number counts as 0. With Up, or in other column
        // types, the value is repeated unchanged.
        qint64 number = value.trimmed().toLongLong();
        for (int r = row - 1; r >= 0; --r) {
            if (plusMinus != 0 && type == ctInt) {
                number += plusMinus;
                write(r, QString::number(number));
            } else {
                write(r, value);
            }
        }
    } else if (AEvent->key() == Qt::Key_Down) {
        // Moves first and then writes the old row's text into the newly selected row; at the last
        // row nothing is written.
        if (QelSelectNextRow(AGrid))
            write(AGrid.SelectedRow(), value);
    } else if (AEvent->key() == Qt::Key_Up) {
        if (QelSelectPriorRow(AGrid))
            write(AGrid.SelectedRow(), value);
    } else if (plusMinus != 0) {
        // Plus or minus without Shift writes the value back into the selected cell alone.
        write(row, value);
    }
    AGrid.Repaint();
}

QString QelGridRowsText(TQelSimpleGridWidget &AGrid)
{
    TQelSimpleGrid &grid = AGrid.Grid();
    QStringList lines;
    // Header rows come first, then the rows as displayed. Columns without width are left out of
    // both, so names and values stay lined up.
    for (const TQelGridRowType type : {rtHeader, rtDisplayData}) {
        for (int r = 0; r < grid.RowCount(type); ++r) {
            QStringList fields;
            for (int c = 0; c < grid.Columns().Count(); ++c)
                if (grid.Columns().Items(c)->Width() > 0)
                    fields << CellClipText(grid.CellIfAny(type, c, r));
            lines << fields.join(u'\t');
        }
    }
    return lines.join(u'\n');
}

// True means that the key was used. Keys which the switch does not settle fall through to the plus
// and minus test and then to CharKey.
bool QelGridKeyPress(TQelSimpleGridWidget &AGrid, QKeyEvent *AEvent)
{
    const bool ctrl = AEvent->modifiers() & Qt::ControlModifier;
    const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
    switch (AEvent->key()) {
    case Qt::Key_Tab:
        if (shift)
            QelSelectPriorCell(AGrid);
        else
            QelSelectNextCell(AGrid);
        return true;
    case Qt::Key_Backtab:
        QelSelectPriorCell(AGrid);
        return true;
    case Qt::Key_Left:
        QelSelectPriorCell(AGrid);
        return true;
    case Qt::Key_Right:
        QelSelectNextCell(AGrid);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (ctrl)
            QelFillColumnValues(AGrid, AEvent);
        else if (AEvent->key() == Qt::Key_Up)
            QelSelectPriorRow(AGrid);
        else
            QelSelectNextRow(AGrid);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        PageMove(AGrid, AEvent->key() == Qt::Key_PageDown);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        HomeEnd(AGrid, AEvent->key() == Qt::Key_End, ctrl);
        return true;
    // Used up without effect, so it goes no further.
    case Qt::Key_Escape:
        return true;
    case Qt::Key_F2:
        AGrid.Editors().ShowEdit(false);
        // ShowEdit has selected the whole text; this puts the caret at its end without a
        // selection, so typing appends. It is skipped when a combo or nothing opened.
        if (AGrid.Editors().Visible() == ecEdit)
            AGrid.Editors().Edit()->end(false);
        return true;
    case Qt::Key_C:
        // Ctrl+C copies the selected cell, Ctrl+Shift+C the headers and all displayed rows. A
        // plain C goes on as a typed character.
        if (ctrl) {
            CopyToClipboard(shift ? QelGridRowsText(AGrid) : CellClipText(SelectedCell(AGrid)));
            return true;
        }
        break;
    default:
        break;
    }
    // Has to come before the next test, which hands the remaining Ctrl combinations back unused.
    if (QelIsMainPlusMinus(AEvent) != 0 && ctrl) {
        QelFillColumnValues(AGrid, AEvent);
        return true;
    }
    if (ctrl)
        return false;
    return CharKey(AGrid, AEvent);
}
