// This file contains TQelMapRectIndex, the index of a map's row rectangles
// (picture pixels) in list order: which row a point hits first, and which
// rows meet a rectangle. MapRefresh builds it in the same pass that draws
// the rows, so that a hit test or a redraw around one row costs the rows
// near it, not the row count.
//
// The rectangles are sorted into a grid of cells over their common bounds
// (about one cell per rectangle); a rectangle that would span many cells is
// kept on a short list of its own that every query reads. Empty rectangles
// (a row of size 0) are never hit and never meet anything.
#pragma once

#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <vector>

class TQelMapRectIndex {
public:
    // ARects[i] is the rectangle of row i.
    void Build(const std::vector<QRectF> &ARects);
    void Clear();
    int Count() const { return int(FRects.size()); }
    const QRectF &Rect(int AIndex) const { return FRects[size_t(AIndex)]; }

    // The first row whose rectangle holds APoint (QelMapRectHolds), -1 for
    // none.
    int FirstAt(QPointF APoint) const;
    // The rows whose rectangles meet ARect, ascending.
    std::vector<int> Meeting(const QRectF &ARect) const;

private:
    // The cells a rectangle spans; false when it is empty or outside.
    bool CellSpan(const QRectF &ARect, int &AX0, int &AY0, int &AX1, int &AY1) const;

    std::vector<QRectF> FRects;
    QRectF FBounds;
    int FCols = 0;
    int FRows = 0;
    double FCellWidth = 1;
    double FCellHeight = 1;
    // The rows of cell k are FItems[FStarts[k] .. FStarts[k + 1]), ascending.
    std::vector<std::uint32_t> FStarts;
    std::vector<std::int32_t> FItems;
    std::vector<std::int32_t> FLarge; // rows spanning many cells, ascending
};
