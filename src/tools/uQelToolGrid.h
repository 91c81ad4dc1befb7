// This file contains TQelToolGrid, the grid of the developer tools' pages: the
// program's own grid outside any page, read-only text columns with
// captions, filled from rows of texts, telling which row was selected or
// double-clicked.  Its columns and cells are those of the read-only text
// grids (uQelTextGrid.h).
#pragma once

#include "uQelSimpleGridWidget.h"

#include <QStringList>
#include <functional>
#include <vector>

class TQelToolGrid : public TQelSimpleGridWidget {
public:
    // Columns with these captions, each AWidth wide (design units).
    TQelToolGrid(QWidget *AParent, const QStringList &ACaptions, double AWidth = 150);

    // Replaces the rows (each a text per column).
    void SetRows(const std::vector<QStringList> &ARows);
    int DataRowCount() const;
    QString Text(int ACol, int ARow);
    // The number of data rows; a row not yet written holds empty texts.
    void SetDataRowCount(int ACount);
    void SetText(int ACol, int ARow, const QString &AText);
    void SetColumnWidth(int ACol, double AWidth);
    // Lays out and repaints after the rows were written one by one.
    void RowsWritten();

    void SetSelectedRow(int AValue) override;

    std::function<void(int ARow)> OnRowSelected;
    std::function<void(int ARow)> OnRowDoubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
};
