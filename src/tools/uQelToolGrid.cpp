// This file contains the grid of the developer tools' pages (see
// uQelToolGrid.h).
#include "uQelToolGrid.h"

#include "uQelPageEvents.h"
#include "uQelSgCell.h"

#include <QMouseEvent>

TQelToolGrid::TQelToolGrid(QWidget *AParent, const QStringList &ACaptions, double AWidth)
    : TQelSimpleGridWidget(AParent, TQelPageParents(), stGrid)
{
    for (int c = 0; c < ACaptions.size(); ++c) {
        TQelSgColumn *column = Grid().Columns().Add();
        column->SetWidth(AWidth);
        column->CellVisible = true;
        column->CellReadOnly = true;
        column->SetCellType(ctText);
        Grid().Cells(rtHeader, c, 0)->SetText(ACaptions.at(c));
    }
}

void TQelToolGrid::SetRows(const std::vector<QStringList> &ARows)
{
    Grid().SetRowCount(int(ARows.size()));
    const int columns = Grid().Columns().Count();
    for (int r = 0; r < int(ARows.size()); ++r)
        for (int c = 0; c < columns; ++c)
            Grid().DataCells(c, r)->SetText(c < ARows[r].size() ? ARows[r].at(c) : QString());
    GridLayout();
    update();
}

int TQelToolGrid::DataRowCount() const
{
    return RowCount(rtData);
}

QString TQelToolGrid::Text(int ACol, int ARow)
{
    return Grid().DataCells(ACol, ARow)->Text();
}

void TQelToolGrid::SetSelectedRow(int AValue)
{
    const bool changed = AValue != SelectedRow();
    TQelSimpleGridWidget::SetSelectedRow(AValue);
    if (changed && OnRowSelected && AValue >= 0 && AValue < DataRowCount())
        QelPageEventEntry([&] { OnRowSelected(AValue); });
}

void TQelToolGrid::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    TQelSimpleGridWidget::mouseDoubleClickEvent(AEvent);
    const int row = SelectedRow();
    if (OnRowDoubleClicked && row >= 0 && row < DataRowCount())
        QelPageEventEntry([&] { OnRowDoubleClicked(row); });
}
