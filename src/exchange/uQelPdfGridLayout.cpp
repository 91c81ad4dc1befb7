// This file contains the column layout of the PDF grid export (see
// uQelPdfGridLayout.h).
#include "uQelPdfGridLayout.h"

#include <algorithm>

// Places the columns in one pass, carrying the next left edge, the width still free and whether
// the page already holds a column.
TQelPdfGridLayout QelPdfGridLayout(const std::vector<TQelPdfLayoutInput> &AColumns,
                                   float AMarginLeft, float AWidthUse)
{
    TQelPdfGridLayout layout;
    float x = AMarginLeft;
    float remaining = AWidthUse;
    bool pageUsed = false;
    const size_t count = AColumns.size();
    for (size_t j = 0; j < count; ++j) {
        const float width = AColumns[j].Width;
        if (width <= 1)
            continue;
        const size_t end = std::min(count, j + size_t(std::max(1, AColumns[j].Span)));
        float group = 0;
        for (size_t g = j; g < end; ++g)
            group += AColumns[g].Width > 1 ? AColumns[g].Width : 0;
        // A group as wide as the page or wider is not moved whole: with 170 usable and widths 60,
        // 100, 100, a span of 2 on the second leaves it on page 1, and only the third moves on.
        const bool groupMoves = group > remaining && group < AWidthUse;
        if (pageUsed && (groupMoves || width > remaining)) {
            ++layout.Pages;
            x = AMarginLeft;
            remaining = AWidthUse;
        }
        layout.Columns.push_back(TQelPdfGridColumn{int(j), layout.Pages, x, x + width});
        remaining -= width;
        x += width;
        pageUsed = true;
    }
    return layout;
}
