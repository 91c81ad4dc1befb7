// This file contains TQelGridMouse, the mouse on a grid's desk:
//
//   | event        | action                                                 |
//   |--------------|--------------------------------------------------------|
//   | double click | selects the cell without events, opens the editor; the |
//   |              | release that follows is ignored (the editor stays)     |
//   | left down    | remembers the cell; on a header's right edge (< 3) the |
//   |              | column sizing starts                                   |
//   | move         | split cursor over header edges; hover cell and hints   |
//   | up           | commits the page's editors; sizing (min 5, stretch 0); |
//   |              | selection, toggles, button, link, drag-drop; header    |
//   |              | sort                                                   |
#pragma once

#include "uQelTypes.h"

#include <QPointF>

class QMouseEvent;
class TQelSgCell;
class TQelSimpleGridWidget;

class TQelGridMouse {
public:
    explicit TQelGridMouse(TQelSimpleGridWidget &AGrid) : FGrid(AGrid) {}
    void Press(QMouseEvent *AEvent);
    void DoubleClick(QMouseEvent *AEvent);
    void Move(QMouseEvent *AEvent);
    void Release(QMouseEvent *AEvent);
    void Leave();
    const TQelSgCell *HoverCell() const { return FHoverCell; }
    bool ColumnSizing() const { return FColumnSizing; }
    // The row lists change: no cell pointer may stay.
    void Forget();

private:
    bool NearRightEdge(TQelGridRowType AType, int ACol, int ARow, double AX) const;
    void ReleaseOnCell(TQelGridRowType AType, int ACol, int ARow);
    void ClickDisplayCell(int ACol, int ARow);
    void EndSizing(double AX);

    TQelSimpleGridWidget &FGrid;
    const TQelSgCell *FHoverCell = nullptr; // compared only
    TQelGridRowType FDownType = rtNone;
    int FDownCol = -1;
    int FDownRow = -1;
    QPointF FDownPoint; // design units
    bool FColumnSizing = false;
    bool FIgnoreRelease = false;
};
