// This file contains the selection moves and the keys of a grid widget:
//
//   | key                     | action                                      |
//   |-------------------------|---------------------------------------------|
//   | Tab / Shift+Tab, Right  | next / prior enterable cell (wraps rows)    |
//   | Left                    | prior enterable cell                        |
//   | Up / Down               | one row; with Ctrl the column fill          |
//   | PageUp / PageDown       | the records shown on the desk               |
//   | Home / End              | horizontal bar to its start / end and the   |
//   |                         | first / last enterable cell of the row;     |
//   |                         | with Ctrl the vertical bar (the page's      |
//   |                         | without an own bar) and the first/last row  |
//   | Ctrl+plus / Ctrl+minus  | the column fill (main keyboard)             |
//   | F2                      | the editor with the cell's text             |
//   | Ctrl+C, Ctrl+Shift+C    | the cell's text, the displayed rows         |
//   | characters, Space, Enter| by the column's type (toggles or the editor)|
//
// Every row change goes through the widget's row setter.
#pragma once

#include <QString>

class QKeyEvent;
class TQelSimpleGridWidget;

// +1 for the main keyboard's plus key, -1 for its minus key (either as
// typed or shifted on a German layout), 0 for any other key.
int QelIsMainPlusMinus(const QKeyEvent *AEvent);
bool QelIsCellEnterable(TQelSimpleGridWidget &AGrid, int ACol, int ARow);
bool QelSelectNextRow(TQelSimpleGridWidget &AGrid);
bool QelSelectPriorRow(TQelSimpleGridWidget &AGrid);
void QelSelectNextCell(TQelSimpleGridWidget &AGrid);
void QelSelectPriorCell(TQelSimpleGridWidget &AGrid);
void QelScrollSelectedColIntoView(TQelSimpleGridWidget &AGrid);
void QelKeepRowInPageView(TQelSimpleGridWidget &AGrid, bool ADown);
// The column fill of the Ctrl key AEvent (Up, Down, plus, minus).
void QelFillColumnValues(TQelSimpleGridWidget &AGrid, const QKeyEvent *AEvent);
// The grid's key press (dialog keys, then characters): true when used.
bool QelGridKeyPress(TQelSimpleGridWidget &AGrid, QKeyEvent *AEvent);
// The rows shown as tab-separated lines (header rows first, visible columns).
QString QelGridRowsText(TQelSimpleGridWidget &AGrid);
