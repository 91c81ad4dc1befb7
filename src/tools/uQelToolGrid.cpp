// This file contains the grid of the developer tools' pages (see
// uQelToolGrid.h).
#include "uQelToolGrid.h"

#include "uQelPageEvents.h"
#include "uQelSgColumns.h"
#include "uQelSimpleGrid.h"
#include "uQelTextGrid.h"

#include <QMouseEvent>

// The base class has to be built first because the columns go into its Grid(). The parents are
// empty since this grid belongs to no page.
TQelToolGrid::TQelToolGrid(QWidget *AParent, const QStringList &ACaptions, double AWidth)
    : TQelSimpleGridWidget(AParent, TQelPageParents(), stGrid)
{
    for (const QString &caption : ACaptions)
        QelToolGridAddColumn(Grid(), caption, AWidth);
}

void TQelToolGrid::SetRows(const std::vector<QStringList> &ARows)
{
    SetDataRowCount(int(ARows.size()));
    const int columns = QelToolGridColumnCount(Grid());
    // Every cell is written, also those the row has no text for, so that a refill leaves no old
    // text behind: with 3 columns and a row of 2 texts the third cell becomes empty. Texts beyond
    // the last column are ignored.
    for (int r = 0; r < int(ARows.size()); ++r)
        for (int c = 0; c < columns; ++c)
            SetText(c, r, c < ARows[r].size() ? ARows[r].at(c) : QString());
    RowsWritten();
}

int TQelToolGrid::DataRowCount() const
{
    return RowCount(rtData);
}

QString TQelToolGrid::Text(int ACol, int ARow)
{
    return QelToolGridText(Grid(), ACol, ARow);
}

void TQelToolGrid::SetDataRowCount(int ACount)
{
    Grid().SetRowCount(ACount);
}

void TQelToolGrid::SetText(int ACol, int ARow, const QString &AText)
{
    QelToolGridSetText(Grid(), ACol, ARow, AText);
}

void TQelToolGrid::SetColumnWidth(int ACol, double AWidth)
{
    Grid().Columns().Items(ACol)->SetWidth(AWidth);
}

void TQelToolGrid::RowsWritten()
{
    GridLayout();
    update();
}

void TQelToolGrid::SetSelectedRow(int AValue)
{
    // Compared before the base call, which changes the selection; afterwards the old row would be
    // lost. Selecting the same row again, or no row (-1), raises no event.
    const bool changed = AValue != SelectedRow();
    TQelSimpleGridWidget::SetSelectedRow(AValue);
    if (changed && OnRowSelected && AValue >= 0 && AValue < DataRowCount())
        QelPageEventEntry([&] { OnRowSelected(AValue); });
}

void TQelToolGrid::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // The base class handles the click first, and the event then reports the row that is selected
    // after it.
    TQelSimpleGridWidget::mouseDoubleClickEvent(AEvent);
    const int row = SelectedRow();
    if (OnRowDoubleClicked && row >= 0 && row < DataRowCount())
        QelPageEventEntry([&] { OnRowDoubleClicked(row); });
}
