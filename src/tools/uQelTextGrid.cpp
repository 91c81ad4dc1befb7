// This file contains the read-only text grids (see uQelTextGrid.h).
#include "uQelTextGrid.h"

#include "uQelGridEditors.h"
#include "uQelShellGuard.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <QKeyEvent>
#include <utility>

TQelSimpleGridWidget *QelNewToolGrid(QWidget *AParent)
{
    TQelPageParents parents;
    return new TQelSimpleGridWidget(AParent, parents, stGrid);
}

namespace {

// Hands Escape of its grid to the window while no editor is open.
class TQelGridEscape : public QObject {
public:
    // The grid is the parent, so the filter is deleted with it and FGrid stays valid for as long
    // as the filter gets events. Each filter holds its own copy of the action.
    TQelGridEscape(TQelSimpleGridWidget *AGrid, std::function<void()> AEscape)
        : QObject(AGrid), FGrid(AGrid), FEscape(std::move(AEscape))
    {
        AGrid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        // The type is tested first because the cast to QKeyEvent is valid only for key events.
        // Returning false passes the event on to the grid, so with an editor open Escape still
        // reaches it.
        if (AEvent->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(AEvent)->key() != Qt::Key_Escape ||
            FGrid->Editors().Visible() != ecNone)
            return false;
        QelShellGuard(FEscape);
        // The key counts as handled, so the grid itself does not see it.
        return true;
    }

private:
    TQelSimpleGridWidget *FGrid;
    std::function<void()> FEscape;
};

} // namespace

// Reaches the grids that exist at the time of the call, at any depth below the window; call it
// after they are built. After a second call the newer action runs alone, because Qt asks the last
// installed filter first and that one consumes the key.
void QelGridsPassEscape(QWidget *AWindow, const std::function<void()> &AEscape)
{
    for (QWidget *child : AWindow->findChildren<QWidget *>())
        if (auto *grid = dynamic_cast<TQelSimpleGridWidget *>(child))
            new TQelGridEscape(grid, AEscape); // owned by the grid
}

void QelToolGridClear(TQelSimpleGrid &AGrid)
{
    AGrid.SetRowCount(0);
    // Deletes from the last column down, so the indexes still to come do not shift.
    for (int col = AGrid.Columns().Count() - 1; col >= 0; --col)
        AGrid.Columns().Delete(col);
}

void QelToolGridAddColumn(TQelSimpleGrid &AGrid, const QString &ACaption, double AWidth)
{
    const int col = AGrid.Columns().Count();
    // The key comes from the current count, giving c0, c1, c2 in turn. The keys stay distinct as
    // long as columns are removed all together, as QelToolGridClear does.
    AGrid.Columns().AddColumn(QStringLiteral("c%1").arg(col), ACaption, QString(), true, true,
                              AWidth, 0);
}

// AWidths needs at least as many entries as ACaptions, since both are read by the same index.
void QelToolGridSetColumns(TQelSimpleGrid &AGrid, const QStringList &ACaptions,
                           const QList<double> &AWidths)
{
    // Another number of columns rebuilds the grid and drops its rows, so the caller has to fill it
    // again. With an equal number, say three captions for three columns, only captions and widths
    // change and the rows stay.
    if (AGrid.Columns().Count() != ACaptions.size()) {
        QelToolGridClear(AGrid);
        for (int col = 0; col < ACaptions.size(); ++col)
            QelToolGridAddColumn(AGrid, ACaptions.at(col), AWidths.at(col));
        return;
    }
    for (int col = 0; col < ACaptions.size(); ++col) {
        AGrid.Cells(rtHeader, col, 0)->SetText(ACaptions.at(col));
        AGrid.Columns().Items(col)->SetWidth(AWidths.at(col));
    }
}

QString QelToolGridCaption(const TQelSimpleGrid &AGrid, int ACol)
{
    // CellIfAny gives null where there is no cell, so a missing caption and an empty one both read
    // as an empty string.
    const TQelSgCell *cell = AGrid.CellIfAny(rtHeader, ACol, 0);
    return cell ? cell->Text() : QString();
}

QString QelToolGridText(const TQelSimpleGrid &AGrid, int ACol, int ARow)
{
    const TQelSgCell *cell = AGrid.CellIfAny(rtData, ACol, ARow);
    return cell ? cell->Text() : QString();
}

void QelToolGridSetText(TQelSimpleGrid &AGrid, int ACol, int ARow, const QString &AText)
{
    // The column is read-only, and so its cells.
    AGrid.Cells(rtData, ACol, ARow)->SetPlainText(AText);
}

int QelToolGridColumnCount(const TQelSimpleGrid &AGrid)
{
    return AGrid.Columns().Count();
}

int QelToolGridRowCount(const TQelSimpleGrid &AGrid)
{
    // Counts data rows only; the header row is not included, so data row indexes run from 0 to
    // this number less 1.
    return AGrid.RowCount(rtData);
}

// The captions come first, so data row r is at index r + 1: a grid of two columns and three rows
// gives four lists of two strings. Missing cells add empty strings, which keeps the lists equally
// long. A grid without columns or rows still gives one empty list.
QList<QStringList> QelToolGridLines(const TQelSimpleGrid &AGrid)
{
    QList<QStringList> lines;
    QStringList header;
    for (int col = 0; col < QelToolGridColumnCount(AGrid); ++col)
        header << QelToolGridCaption(AGrid, col);
    lines << header;
    for (int row = 0; row < QelToolGridRowCount(AGrid); ++row) {
        QStringList cells;
        for (int col = 0; col < QelToolGridColumnCount(AGrid); ++col)
            cells << QelToolGridText(AGrid, col, row);
        lines << cells;
    }
    return lines;
}
