// This file contains what the spreadsheet and PDF exports of pages and
// segments share: the page and segment behind the objects the interpreter
// hands over, the walk over a page's segments in page order, the grid of a
// segment, and the flag that marks a running export.
//
// A segment's export command may change the page it is exported from (a
// "#page" line clears it): the walk reads the divisions, categories and
// segments anew at every step and ends when the page is gone, so it never
// reaches a freed segment.
#pragma once

#include "uQelTypes.h"

#include <functional>

class QObject;
class TQelPage;
class TQelPageSegment;
class TQelSimpleGrid;

// The page behind AObject; nil for any other object.
TQelPage *QelExportPage(QObject *AObject);
// The segment behind AObject (a segment's Object()); nil for any other.
TQelPageSegment *QelExportSegment(QObject *AObject);

// Calls AVisit for every segment of every category of every primary
// division of the page, in page order.
void QelEachPageSegment(TQelPage &APage, const std::function<void(TQelPageSegment &)> &AVisit);

// What an export walks: it hands each segment to the visitor, in order.
using TQelSegmentWalk = std::function<void(const std::function<void(TQelPageSegment &)> &)>;
// The walk over the segments of the page behind AObject, or over the
// segment behind AObject alone; empty for any other object.
TQelSegmentWalk QelPageWalk(QObject *AObject);
TQelSegmentWalk QelSegmentWalk(QObject *AObject);

// The grid model of a value-list, grid, cross-grid, double cross-grid or
// structured-grid segment; nil for any other segment (and a placeholder
// body).
TQelSimpleGrid *QelSegmentGrid(TQelPageSegment &ASegment);
// Value list, grid, cross grid and double cross grid (the PDF export's
// grids); the spreadsheet export takes structured grids too.
bool QelIsPdfGridType(TQelPageSegmentType AType);
bool QelIsXlsGridType(TQelPageSegmentType AType);

// Sets a module's export flag while it lives; the flag goes back also
// when the export fails.
class TQelExportScope {
public:
    explicit TQelExportScope(bool &AFlag) : FFlag(AFlag), FWas(AFlag) { FFlag = true; }
    ~TQelExportScope() { FFlag = FWas; }
    TQelExportScope(const TQelExportScope &) = delete;
    TQelExportScope &operator=(const TQelExportScope &) = delete;

private:
    bool &FFlag;
    bool FWas;
};
