// This file contains the shared parts of the page exports (see
// uQelPageExports.h).
#include "uQelPageExports.h"

#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"

#include <QPointer>

// Turns interpreter objects into pages, segments and grids, and hands an export a walk it can run
// later. QelPageWalk and QelSegmentWalk give the same kind of callable, so one export loop serves
// a whole page or a single segment. For an object of another kind both give an empty function;
// calling that throws, so it must be tested first.
TQelPage *QelExportPage(QObject *AObject)
{
    return dynamic_cast<TQelPage *>(AObject);
}

TQelPageSegment *QelExportSegment(QObject *AObject)
{
    return TQelPageSegment::FromObject(AObject);
}

TQelSegmentWalk QelPageWalk(QObject *AObject)
{
    TQelPage *page = QelExportPage(AObject);
    if (!page)
        return {};
    // The walk keeps a plain pointer, so it must be started while the page still lives.
    return [page](const std::function<void(TQelPageSegment &)> &AVisit) {
        QelEachPageSegment(*page, AVisit);
    };
}

TQelSegmentWalk QelSegmentWalk(QObject *AObject)
{
    TQelPageSegment *segment = QelExportSegment(AObject);
    if (!segment)
        return {};
    return [segment](const std::function<void(TQelPageSegment &)> &AVisit) { AVisit(*segment); };
}

// The position (division, category, segment) moves on from the page as it
// is after each visit.
void QelEachPageSegment(TQelPage &APage, const std::function<void(TQelPageSegment &)> &AVisit)
{
    // Turns null when a visit deletes the page, which ends the loop before the page is read again.
    const QPointer<TQelPage> page(&APage);
    int d = 0, c = 0, s = 0;
    while (page) {
        TQelPagePrimaryDivs &divisions = *page->PrimaryDivs();
        if (d >= divisions.Count())
            return;
        TQelPageCategories &categories = *divisions.Items(d)->Categories();
        if (c >= categories.Count()) {
            ++d, c = 0, s = 0;
            continue;
        }
        TQelPageSegments &segments = *categories.Items(c)->Segments();
        if (s >= segments.Count()) {
            ++c, s = 0;
            continue;
        }
        // The index advances before the visit, and no reference taken above is used after it,
        // since the visit may free what they refer to.
        AVisit(*segments.Items(s++));
    }
}

bool QelIsPdfGridType(TQelPageSegmentType AType)
{
    return AType == stValueList || AType == stGrid || AType == stXGrid || AType == stXXGrid;
}

bool QelIsXlsGridType(TQelPageSegmentType AType)
{
    return QelIsPdfGridType(AType) || AType == stSGrid;
}

TQelSimpleGrid *QelSegmentGrid(TQelPageSegment &ASegment)
{
    if (!QelIsXlsGridType(ASegment.SegmentType()))
        return nullptr;
    return ASegment.SimpleGrid();
}
