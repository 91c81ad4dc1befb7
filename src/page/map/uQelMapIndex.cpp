// This file contains the index of a map's row rectangles (see
// uQelMapIndex.h).
#include "uQelMapIndex.h"

#include "uQelMapGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A rectangle spanning more cells than this goes on the list of its own.
constexpr long long CLargeSpan = 64;
// Cells per side at most.
constexpr int CMaxSide = 2048;

// Comparisons with NaN are false, so such sizes fail as well. An unusable rectangle keeps its
// place in FRects, so row numbers still match, but it enters no cell and is never found.
bool Usable(const QRectF &ARect)
{
    return ARect.width() > 0 && ARect.height() > 0 && std::isfinite(ARect.left()) &&
           std::isfinite(ARect.top()) && std::isfinite(ARect.right()) &&
           std::isfinite(ARect.bottom());
}

} // namespace

void TQelMapRectIndex::Clear()
{
    FRects.clear();
    FStarts.clear();
    FItems.clear();
    FLarge.clear();
    // Zero columns mark the index as empty: CellSpan tests them before it divides by the cell
    // sizes, which are not reset.
    FCols = FRows = 0;
    FBounds = QRectF();
}

bool TQelMapRectIndex::CellSpan(const QRectF &ARect, int &AX0, int &AY0, int &AX1, int &AY1) const
{
    if (FCols == 0 || !Usable(ARect) || !ARect.intersects(FBounds))
        return false;
    const auto cell = [](double AValue, double AOrigin, double ASize, int ACount) {
        // Clamping puts parts outside the bounds into the edge cells, and also the far edge
        // itself: with bounds 0 .. 100 in 4 cells, the value 100 gives 4 and becomes 3.
        return int(std::clamp(std::floor((AValue - AOrigin) / ASize), 0.0, double(ACount - 1)));
    };
    AX0 = cell(ARect.left(), FBounds.left(), FCellWidth, FCols);
    AX1 = cell(ARect.right(), FBounds.left(), FCellWidth, FCols);
    AY0 = cell(ARect.top(), FBounds.top(), FCellHeight, FRows);
    AY1 = cell(ARect.bottom(), FBounds.top(), FCellHeight, FRows);
    return true;
}

void TQelMapRectIndex::Build(const std::vector<QRectF> &ARects)
{
    Clear();
    FRects = ARects;
    for (const QRectF &rect : FRects)
        if (Usable(rect))
            FBounds = FBounds.isNull() ? rect : FBounds.united(rect);
    if (FBounds.isNull())
        return;
    // About one cell per row: 10 rectangles give a side of 4, so 16 cells.
    const int side = std::clamp(int(std::ceil(std::sqrt(double(FRects.size())))), 1, CMaxSide);
    FCols = FRows = side;
    FCellWidth = std::max(FBounds.width() / side, 1e-9);
    FCellHeight = std::max(FBounds.height() / side, 1e-9);
    // Two passes: count per cell, then place (rows ascending in each cell).
    std::vector<std::uint32_t> counts(size_t(FCols) * size_t(FRows) + 1, 0);
    std::vector<char> large(FRects.size(), 0);
    const auto eachCell = [this](const QRectF &ARect, auto &&AWork) {
        int x0, y0, x1, y1;
        if (!CellSpan(ARect, x0, y0, x1, y1))
            return false;
        // Returns true without calling AWork, which tells Build to put the row on FLarge. A span
        // of 8 x 8 cells still goes into the grid, one of 9 x 8 does not.
        if ((long long)(x1 - x0 + 1) * (y1 - y0 + 1) > CLargeSpan)
            return true;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                AWork(size_t(y) * size_t(FCols) + size_t(x));
        return false;
    };
    // Counting one place further on makes the sums below the start of each cell: cells holding 2,
    // 0 and 1 rows give 0, 2, 0, 1 and then 0, 2, 2, 3, so cell k owns the items from FStarts[k]
    // up to FStarts[k + 1].
    for (size_t i = 0; i < FRects.size(); ++i)
        large[i] = eachCell(FRects[i], [&](size_t ACell) { ++counts[ACell + 1]; });
    for (size_t k = 1; k < counts.size(); ++k)
        counts[k] += counts[k - 1];
    // Copied before the second pass, which uses counts as write positions and moves them on.
    FStarts = counts;
    FItems.resize(counts.back());
    for (size_t i = 0; i < FRects.size(); ++i) {
        if (large[i]) {
            // Added in ascending order, which FirstAt needs to stop early.
            FLarge.push_back(std::int32_t(i));
            continue;
        }
        eachCell(FRects[i], [&](size_t ACell) { FItems[counts[ACell]++] = std::int32_t(i); });
    }
}

// Gives the lowest row number whose rectangle holds the point, or -1. The rows in a cell ascend,
// so the first hit there is the lowest of them.
int TQelMapRectIndex::FirstAt(QPointF APoint) const
{
    int best = -1;
    int x0, y0, x1, y1;
    // The point gets a tiny size because CellSpan refuses empty rectangles.
    if (CellSpan(QRectF(APoint, QSizeF(1e-9, 1e-9)), x0, y0, x1, y1)) {
        const size_t cell = size_t(y0) * size_t(FCols) + size_t(x0);
        for (std::uint32_t k = FStarts[cell]; k < FStarts[cell + 1]; ++k)
            if (QelMapRectHolds(FRects[size_t(FItems[k])], APoint)) {
                best = FItems[k];
                break;
            }
    }
    for (const std::int32_t row : FLarge) {
        // A large row can only win with a lower number: after a hit on row 5, large row 2 is still
        // tested and row 7 ends the search.
        if (best >= 0 && row > best)
            break;
        if (QelMapRectHolds(FRects[size_t(row)], APoint))
            return row;
    }
    return best;
}

std::vector<int> TQelMapRectIndex::Meeting(const QRectF &ARect) const
{
    std::vector<int> rows;
    int x0, y0, x1, y1;
    if (!CellSpan(ARect, x0, y0, x1, y1))
        return rows;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const size_t cell = size_t(y) * size_t(FCols) + size_t(x);
            for (std::uint32_t k = FStarts[cell]; k < FStarts[cell + 1]; ++k)
                if (FRects[size_t(FItems[k])].intersects(ARect))
                    rows.push_back(FItems[k]);
        }
    for (const std::int32_t row : FLarge)
        if (FRects[size_t(row)].intersects(ARect))
            rows.push_back(row);
    // A rectangle lying in several of the visited cells was added once for each, and sorting
    // brings those entries together for unique. Callers get each row once, in ascending order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
