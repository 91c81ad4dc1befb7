// This file contains the read-only text grids of the SQL tools: a grid
// widget of the page engine whose columns and cells only show texts, and
// the few operations the tools fill and read it with.  The header row
// holds the captions; data rows count from 0.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TQelSimpleGrid;
class TQelSimpleGridWidget;

// A new read-only text grid in AParent (owned by it).
TQelSimpleGridWidget *QelNewToolGrid(QWidget *AParent);
// Escape on any grid below AWindow without an open editor runs AEscape (a
// grid keeps the key for itself, so the window's own Escape would never
// come).  Grids made later are not covered.
void QelGridsPassEscape(QWidget *AWindow, const std::function<void()> &AEscape);

// Removes every column and row.
void QelToolGridClear(TQelSimpleGrid &AGrid);
// Appends a read-only text column with that caption and width.
void QelToolGridAddColumn(TQelSimpleGrid &AGrid, const QString &ACaption, double AWidth);
// Gives the grid these columns (captions and widths, read-only text); a
// grid that has as many columns keeps them and its rows, so that filling
// it again reuses its cells.
void QelToolGridSetColumns(TQelSimpleGrid &AGrid, const QStringList &ACaptions,
                           const QList<double> &AWidths);
// The caption of column ACol; empty outside the columns.
QString QelToolGridCaption(const TQelSimpleGrid &AGrid, int ACol);
// The text of a data cell; empty for a cell that was never written.
QString QelToolGridText(const TQelSimpleGrid &AGrid, int ACol, int ARow);
void QelToolGridSetText(TQelSimpleGrid &AGrid, int ACol, int ARow, const QString &AText);
int QelToolGridColumnCount(const TQelSimpleGrid &AGrid);
int QelToolGridRowCount(const TQelSimpleGrid &AGrid);
// The header line and then one line per row, each as its cell texts.
QList<QStringList> QelToolGridLines(const TQelSimpleGrid &AGrid);
