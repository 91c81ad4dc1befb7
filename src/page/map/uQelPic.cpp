// This file contains the picture body (see uQelPic.h).
#include "uQelPic.h"

#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelPicPainter.h"
#include "uQelPictureLoader.h"
#include "uQelScale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

// Shows one picture in a desk that can be zoomed and scrolled. A file name or a block of bytes
// leads to ShowPicture, which swaps the image, tells the view its size and decides whether to fit
// it. The mouse handlers change only FView, and paintEvent draws from FView and FBmpPaint.
// ShowBars carries the view to the scroll bars, and ScrollChanged carries a moved bar back to the
// view.
TQelPic::TQelPic(QWidget *AParent, const TQelPageParents &AParents) : TQelDeskFrame(AParent)
{
    FParents.CreateFrom(AParents);
    // Set after the copy, so whatever the copy brought here is replaced by this body.
    FParents.Pic = this;
    // The desk's style gives the background; the picture is drawn over it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setAutoFillBackground(true);
    SetScrollHorzVisible(true);
    SetScrollVertVisible(true);
    ShowBars();
}

TQelPic::~TQelPic() = default;

void TQelPic::SegmentGone()
{
    // Later resizes then pass a null segment instead of a dangling one. HandOverView hands
    // FParents to its handler, so it must run before this if the handler needs the segment.
    FParents = TQelPageParents();
    FParents.Pic = this;
}

void TQelPic::SetPictureFileName(const QString &AFileName)
{
    // Stored before loading, so the name is kept even when the loader throws.
    FPictureFileName = AFileName;
    QImage picture;
    try {
        picture = QelLoadPictureFile(AFileName);
    } catch (...) {
        // No picture of the row or file before stays in view.
        ShowPicture(QImage(), false);
        throw;
    }
    ShowPicture(std::move(picture), false);
}

void TQelPic::LoadFromBytes(const QByteArray &ABytes, const QString &AName)
{
    // The loader runs before ShowPicture is entered, so a throw leaves picture and view as they
    // were.
    ShowPicture(QelLoadPictureBytes(ABytes, AName), true);
}

void TQelPic::ShowPicture(QImage APicture, bool AFit)
{
    // Read before the move, which replaces the old picture and its size.
    const QSize before = FBmpPaint.size();
    FBmpPaint = std::move(APicture);
    // An 800x600 picture after another 800x600 one keeps the view. An empty picture counts as 0x0,
    // so after a failed load the next picture differs in size and is fitted unless a stored view
    // was restored.
    FView.SetPicture(FBmpPaint.width(), FBmpPaint.height());
    // A view made for a picture of another size would distort this one.
    if (AFit || (FBmpPaint.size() != before && !FView.RectLoaded()))
        FView.Zoom0();
    ShowBars();
    viewport()->update();
}

void TQelPic::Repaint()
{
    viewport()->update();
}

void TQelPic::SetScrollHorzVisible(bool AValue)
{
    FScrollHorzVisible = AValue;
    ShowBarAlways(true, AValue);
}

void TQelPic::SetScrollVertVisible(bool AValue)
{
    FScrollVertVisible = AValue;
    ShowBarAlways(false, AValue);
}

void TQelPic::Zoom0()
{
    FView.Zoom0();
    ShowBars();
}

void TQelPic::SetDestRect(double ALeft, double ATop, double ARight, double ABottom, double AHorzVal,
                          double AHorzVP, double AVertVal, double AVertVP, double AStretch)
{
    FView.SetDestRect(ALeft, ATop, ARight, ABottom, AHorzVal, AHorzVP, AVertVal, AVertVP, AStretch);
    ShowBars();
    viewport()->update();
}

void TQelPic::HandOverView()
{
    // Moved out and cleared before the call, so a handler that comes back here finds nothing to
    // run. The handler is used up even when no definition is set.
    TQelMapSaveRectEvent handler = std::move(FOnSaveRect);
    FOnSaveRect = nullptr;
    if (handler && !FDefinition.isEmpty())
        handler(FParents, FView.Stored(), FDefinition);
}

void TQelPic::ShowBars()
{
    // At 16 steps per pixel, a position of 10.25 pixels becomes step 164.
    ShowZoomBars(FView, BarSteps);
}

QPointF TQelPic::DeskPoint(const QMouseEvent *AEvent) const
{
    return AEvent->position() / ScaleFactor();
}

void TQelPic::Resize()
{
    ZoomResize(FView, FParents.Segment, BarSteps);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

void TQelPic::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([this] {
        QPainter painter(viewport());
        QelScalePainter(painter, this);
        QelPaintPicture(painter, FBmpPaint, FView);
    });
}

void TQelPic::resizeEvent(QResizeEvent *AEvent)
{
    TQelDeskFrame::resizeEvent(AEvent);
    QelPageEventEntry([this] { Resize(); });
}

void TQelPic::mousePressEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() == Qt::LeftButton)
            FView.LeftDown(DeskPoint(AEvent));
    });
}

void TQelPic::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        const bool ctrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
        // Bars and repaint are needed only when the gesture reports a change.
        if (FView.LeftUp(DeskPoint(AEvent), ctrl)) {
            ShowBars();
            viewport()->update();
        }
    });
}

void TQelPic::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        FView.DoubleClick();
        ShowBars();
        viewport()->update();
    });
}

void TQelPic::wheelEvent(QWheelEvent *AEvent)
{
    // The base class is not called, since it would scroll the bars; an ignored event goes on to
    // the parent widget.
    AEvent->ignore();
}

void TQelPic::ScrollChanged(bool AHorizontal)
{
    QelPageEventEntry([&] { ZoomBarMoved(FView, AHorizontal, BarSteps); });
}

void QelRegisterPicBody()
{
    // Qt's limit holds for the whole process, so it is set before the factory can make a body that
    // loads pictures.
    QelSetPictureAllocationLimit();
    QelSegmentBodies().Pic = [](TQelPageSegment &ASegment, QWidget *AParent) -> IQelSegmentPic * {
        return new TQelPic(AParent, ASegment.Parents);
    };
}
