// This file contains the primary divisions of a page: bands across the page
// (pkPage, pkDashHor) or, on a vertical dashboard (pkDashVert), columns.
//
// A band's Size is its height, a column's its width. On pkPage an autosize
// band is as high as its tallest category (at least 38); on pkDashHor the
// bands share the page height (ResizeHorz):
//
//   all autosize:  Size_i * free / sum(Size)   (in proportion)
//   some autosize: free / n each, the others keep their Size
//   (free = page height - the Sizes of the bands without autosize)
#pragma once

#include "uQelControls.h"
#include "uQelPageParents.h"

#include <memory>
#include <vector>

class TQelPageCategories;

class TQelPagePrimaryDiv {
public:
    explicit TQelPagePrimaryDiv(TQelPagePrimaryDivs &ACollection);
    ~TQelPagePrimaryDiv();
    TQelPagePrimaryDiv(const TQelPagePrimaryDiv &) = delete;
    TQelPagePrimaryDiv &operator=(const TQelPagePrimaryDiv &) = delete;

    TQelPageParents Parents;
    bool IsVertical() const { return FIsVertical; }
    TQelPanel *Panel() const { return FPanel; } // owned (freed later)
    bool AutoSize = false;
    double Size() const { return FSize; }
    TQelPageCategories *Categories() const { return FCategories.get(); }
    QString LineP;

    // Sets Size and the panel's width (column) or height (band) and runs the
    // categories' autosize; the current value changes nothing.
    void SetSize(double AValue);
    // pkPage and AutoSize only: the largest category height, at least 38.
    void CalcHeight();
    // The same after the content of one category changed: only that
    // category is measured again (a segment that grows line by line must
    // not measure every segment of the division at each line).
    void CalcHeight(TQelPageCategory *AChanged);

private:
    bool FIsVertical;
    TQelPanel *FPanel;
    double FSize = 0;
    std::unique_ptr<TQelPageCategories> FCategories;
    std::vector<double> FCategoryHeights; // each category's height at the last CalcHeight
};

class TQelPagePrimaryDivs {
public:
    explicit TQelPagePrimaryDivs(TQelPage *APage);
    ~TQelPagePrimaryDivs();
    TQelPageParents Parents;

    TQelPagePrimaryDiv *Add();
    int Count() const { return int(FItems.size()); }
    TQelPagePrimaryDiv *Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    // Frees every division (their widgets later).
    void Clear();
    // The first segment in page order whose SegmentName equals ASegmentName
    // without regard to case; nullptr when there is none.
    TQelPageSegment *FindSegmentByName(const QString &ASegmentName) const;
    // The height sharing of a pkDashHor page.
    void ResizeHorz();

private:
    std::vector<std::unique_ptr<TQelPagePrimaryDiv>> FItems;
};
