// This file contains the column layout of the PDF grid export: which grid
// columns go on which horizontal page, and where.  It knows no grid and no
// document, only widths and header spans, in millimetres.
//
// Columns are laid out left to right from the left margin; a column that
// does not fit the rest of the page starts the next horizontal page, and so
// does a header group (a column's largest header span) that does not fit
// the rest but fits an empty page: the group moves whole.  A page that
// holds no column yet takes the next column (or group) whatever its width,
// so no horizontal page stays empty.  Columns of width 1 mm or less are
// left out (GUID, link and button columns, and columns without right, come
// with width 0).
//
//     usable width 170 mm, widths 60, 60, 60 (spans 1, 1, 1):
//         page 1: 25-85, 85-145    page 2: 25-85
//     the same with a span of 2 on the second column:
//         page 1: 25-85            page 2: 25-85, 85-145
#pragma once

#include <vector>

// One column of the layout: the grid column, its horizontal page (from 1)
// and its extent on that page in millimetres from the left page edge.
struct TQelPdfGridColumn {
    int Index = 0;
    int Page = 1;
    float Left = 0;
    float Right = 0;
};

// What the layout needs of one grid column.
struct TQelPdfLayoutInput {
    float Width = 0; // millimetres; 0: left out
    int Span = 1;    // the largest span of its header cells, at least 1
};

struct TQelPdfGridLayout {
    std::vector<TQelPdfGridColumn> Columns; // in grid-column order
    int Pages = 1;                          // horizontal pages used
};

TQelPdfGridLayout QelPdfGridLayout(const std::vector<TQelPdfLayoutInput> &AColumns,
                                   float AMarginLeft, float AWidthUse);
