// This file contains TQelToolGrid, the grid of the developer tools' pages: the
// program's own grid outside any page, read-only text columns with
// captions, filled from rows of texts, telling which row was selected or
// double-clicked.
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

    void SetSelectedRow(int AValue) override;

    std::function<void(int ARow)> OnRowSelected;
    std::function<void(int ARow)> OnRowDoubleClicked;

protected:
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
};
