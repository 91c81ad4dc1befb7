// This file contains TTreeGridPage, a page on a hidden host with one
// category, whose grid segments hold the real grid model (TQelSimpleGrid)
// behind a body without a widget of its own, and whose map segments are
// the real map body.  It stays apart from the interpreter's headers, which
// name an event type as the page does.
#pragma once

#include "uQelTypes.h"

#include <QWidget>
#include <memory>

class TQelPageCategory;
class TQelPageSegment;
class TQelSgColumns;
class TQelSgRow;
class TQelSimpleGrid;

class TTreeGridPage {
public:
    TTreeGridPage();
    ~TTreeGridPage();
    TQelPageSegment &AddSegment(TQelPageSegmentType AType);
    static TQelSimpleGrid &GridOf(TQelPageSegment &ASegment);
    static TQelSgColumns &MapColumnsOf(TQelPageSegment &ASegment);
    // The number of data rows the map segment holds.
    static int MapRowCount(TQelPageSegment &ASegment);
    QWidget *Host() const { return FHost.get(); }

private:
    std::unique_ptr<QWidget> FHost;
    TQelPageCategory *FCategory = nullptr; // owned by the page
};
