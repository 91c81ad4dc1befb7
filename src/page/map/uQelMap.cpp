// This file contains the body of a map segment (see uQelMap.h).
#include "uQelMap.h"

#include "uQelDataCache.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"

namespace {

// Made at the first call, so a maker can be set while other static objects are still being
// constructed, whatever their order.
TQelMapMaker &MapMaker()
{
    static TQelMapMaker maker;
    return maker;
}

} // namespace

TQelMap::TQelMap(const TQelPageParents &AParents, QWidget *AParent)
    : TQelDeskFrame(AParent), TQelMapModel(AParents)
{
    Parents.Map = this;
    TQelMapModel::Columns().Parents.Map = this;
    // The desk's style gives the background; the picture is drawn over it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setAutoFillBackground(true);
    SetScrollHorzVisible(true);
    SetScrollVertVisible(true);
    ShowBars();
}

TQelMap::~TQelMap() = default;

// Resets Parents to its defaults but for the map. The map is entered before the copy so that the
// columns get it too; their own Columns entry comes after it, since the copy would overwrite it.
void TQelMap::SegmentGone()
{
    Parents = TQelPageParents();
    Parents.Map = this;
    TQelSgColumns &columns = TQelMapModel::Columns();
    columns.Parents = Parents;
    columns.Parents.Columns = &columns;
}

void TQelMap::SetPictureFileName(const QString &AFileName)
{
    FPictureFileName = AFileName;
    FBmpBack = AFileName.isEmpty() ? QImage() : QelCachedBitmap(AFileName);
    FView.SetPicture(FBmpBack.width(), FBmpBack.height());
    MapRefresh();
    Zoom0();
}

void TQelMap::SetScrollHorzVisible(bool AValue)
{
    FScrollHorzVisible = AValue;
    ShowBarAlways(true, AValue);
}

void TQelMap::SetScrollVertVisible(bool AValue)
{
    FScrollVertVisible = AValue;
    ShowBarAlways(false, AValue);
}

void TQelMap::MapRefresh()
{
    // Qt shares the pixels until one of the images is drawn on, so drawing on FBmpPaint leaves
    // FBmpBack as it is.
    FBmpPaint = FBmpBack;
    viewport()->update();
}

void TQelMap::Zoom0()
{
    FView.Zoom0();
    ShowBars();
}

void TQelMap::SetDestRect(double ALeft, double ATop, double ARight, double ABottom, double AHorzVal,
                          double AHorzVP, double AVertVal, double AVertVP, double AStretch)
{
    // The stored stretch may be rounded to a whole number; the rectangle
    // holds the exact one.
    const double width = ARight - ALeft;
    // A picture 1000 pixels wide shown on a width of 300 gives 3.33, where the store may hold 3.
    // The stored value serves when there is no picture or the width is not positive, which also
    // avoids dividing by zero.
    const double stretch =
        FView.HasPicture() && width > 0 ? FView.SrcRect().width() / width : AStretch;
    FView.SetDestRect(ALeft, ATop, ARight, ABottom, AHorzVal, AHorzVP, AVertVal, AVertVP, stretch);
    ShowBars();
    viewport()->update();
}

void TQelMap::HandOverView()
{
    // Taken out and cleared before the call, so a second or nested HandOverView finds no handler.
    // Without a definition the handler is dropped uncalled.
    TQelMapSaveRectEvent handler = std::move(OnSaveRect);
    OnSaveRect = nullptr;
    if (handler && !Definition.isEmpty())
        handler(Parents, FView.Stored(), Definition);
}

void TQelMap::Resize()
{
    ZoomResize(FView, Parents.Segment, BarSteps);
}

void TQelMap::resizeEvent(QResizeEvent *AEvent)
{
    TQelDeskFrame::resizeEvent(AEvent);
    QelPageEventEntry([this] { Resize(); });
}

void TQelMap::ScrollChanged(bool AHorizontal)
{
    QelPageEventEntry([&] { ZoomBarMoved(FView, AHorizontal, BarSteps); });
}

void QelSetMapMaker(TQelMapMaker AMaker)
{
    MapMaker() = std::move(AMaker);
}

void QelRegisterMapBody()
{
    // The maker is looked up for each new body, so QelSetMapMaker may run before or after this and
    // affects only maps made later.
    QelSegmentBodies().Map = [](TQelPageSegment &ASegment, QWidget *AParent) -> IQelSegmentMap * {
        if (const TQelMapMaker &maker = MapMaker())
            return maker(ASegment, AParent);
        return new TQelMap(ASegment.Parents, AParent);
    };
}
