// This file contains the body of a diagram segment (see uQelDiagramBody.h).
#include "uQelDiagramBody.h"

#include "uQelDiaPainter.h"
#include "uQelPage.h"
#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// Shows a diagram in a scrolling desk widget, turning Qt events into calls on FGeometry and
// painting the scene it returns. Paint lays out the desk, renders the chart into an image only
// when the cache key has changed, and draws the read-out over it afresh each time. Mouse, bar and
// resize handlers change FGeometry and leave the drawing to a later paint. After a paint,
// FollowJoined hands the view on to the joined diagram.
TQelPageParents BodyParents(const TQelPageParents &AParents)
{
    TQelPageParents parents;
    parents.CreateFrom(AParents);
    return parents;
}

} // namespace

// The fields stand for what goes into the cached chart image. Anything new that alters the picture
// needs a field here and a value in Paint, or the old image stays on screen.
bool TQelDiagramBody::TCacheKey::operator==(const TCacheKey &AOther) const
{
    return Stamp == AOther.Stamp && Generation == AOther.Generation && Type == AOther.Type &&
           Size == AOther.Size && Scale == AOther.Scale && FontColor == AOther.FontColor &&
           Background == AOther.Background;
}

TQelDiagramBody::TQelDiagramBody(TQelPageSegment &ASegment, QWidget *AParent)
    : TQelDiagramBody(ASegment.Parents, AParent)
{
}

// FGeometry takes a reference to the diagram, so FDiagram has to be declared, and thus built,
// before it.
TQelDiagramBody::TQelDiagramBody(const TQelPageParents &AParents, QWidget *AParent)
    : TQelDeskFrame(AParent), FParents(BodyParents(AParents)),
      FDiagram(std::make_unique<TQelDiagram>(AParents)), FGeometry(*FDiagram)
{
    Init();
}

void TQelDiagramBody::Init()
{
    FDiagram->View = this;
    // Without tracking, Qt reports moves only while a button is held, and the read-out would not
    // follow a hovering mouse.
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ShowBars();
}

TQelDiagramBody::~TQelDiagramBody()
{
    // Other bodies reach this one through View and test it first; clearing it keeps them from a
    // widget that is being destroyed.
    FDiagram->View = nullptr;
}

void TQelDiagramBody::SegmentGone()
{
    // Resize and JoinedChange test Segment and Page before use, so the widget can outlive its
    // segment.
    FParents = TQelPageParents();
}

QRectF TQelDiagramBody::DeskRect() const
{
    return QRectF(0, 0, DeskDesignWidth(), DeskDesignHeight());
}

QPointF TQelDiagramBody::DeskPoint(const QPointF &APos) const
{
    // Widget pixels to desk units: at scale 1.5, pixel 300 is desk position 200.
    return APos / ScaleFactor();
}

void TQelDiagramBody::Zoom0()
{
    FGeometry.ResetZoom();
    Layout();
    ShowBars();
}

void TQelDiagramBody::Layout()
{
    const TQelDiaTextMeasure measure(DesignFont());
    FGeometry.Layout(DeskRect(), measure);
}

void TQelDiagramBody::Repaint()
{
    viewport()->update();
}

void TQelDiagramBody::JoinedChange(bool ADateRangeChanged)
{
    ShowBars();
    viewport()->update();
    if (ADateRangeChanged && FParents.Page)
        FParents.Page->AddTimerTask(QStringLiteral("repaint"));
}

// ---- bars ---------------------------------------------------------------------------

void TQelDiagramBody::ShowBar(QScrollBar *ABar, const TQelDiaScrollBar &AModel)
{
    // Setting range and value emits signals; blocked, they cannot be taken for scrolling by the
    // user.
    const QSignalBlocker blocker(ABar);
    const double whole = AModel.Max - AModel.Min;
    // Turns a figure into its share of the whole, in BarSteps. With Min 100, Max 200, Viewport 25
    // and Value 150 the range ends at 0.75 of BarSteps, the page is 0.25 and the slider stands at
    // 0.5. An empty whole gives 0 instead of a division by zero.
    const auto steps = [whole](double AFigure) {
        return whole > 0 ? int(std::lround(std::clamp(AFigure / whole, 0.0, 1.0) * BarSteps)) : 0;
    };
    ABar->setRange(0, steps(AModel.Max - AModel.Viewport - AModel.Min));
    ABar->setPageStep(std::max(1, steps(AModel.Viewport)));
    ABar->setSingleStep(std::max(1, BarSteps / 100));
    ABar->setValue(steps(AModel.Value - AModel.Min));
    ABar->setEnabled(AModel.Enabled);
}

void TQelDiagramBody::ShowBars()
{
    const Qt::ScrollBarPolicy horz =
        FDiagram->ScrollHorzVisible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const Qt::ScrollBarPolicy vert =
        FDiagram->ScrollVertVisible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != horz || verticalScrollBarPolicy() != vert) {
        // The queued call has this widget as its context, so Qt drops it if the widget is
        // destroyed first.
        if (FInPaint) {
            // A bar shown or hidden resizes the desk: not inside its paint.
            QMetaObject::invokeMethod(
                this, [this] { QelPageEventEntry([this] { ShowBars(); }); }, Qt::QueuedConnection);
        } else {
            setHorizontalScrollBarPolicy(horz);
            setVerticalScrollBarPolicy(vert);
        }
    }
    ShowBar(horizontalScrollBar(), FGeometry.HorzBar());
    ShowBar(verticalScrollBar(), FGeometry.VertBar());
}

void TQelDiagramBody::ScrollChanged(bool AHorizontal)
{
    QelPageEventEntry([&] {
        const QScrollBar *bar = AHorizontal ? horizontalScrollBar() : verticalScrollBar();
        const TQelDiaScrollBar &model = AHorizontal ? FGeometry.HorzBar() : FGeometry.VertBar();
        // The reverse of ShowBar: with Min 100 and Max 200, a bar at half of BarSteps gives 150.
        const double value = model.Min + double(bar->value()) * (model.Max - model.Min) / BarSteps;
        if (FGeometry.SetBarValue(AHorizontal, value))
            viewport()->update();
    });
}

// ---- paint --------------------------------------------------------------------------

void TQelDiagramBody::RenderChart(const IQelDiaTextMeasure &AMeasure, const TCacheKey &AKey)
{
    const qreal ratio = viewport()->devicePixelRatioF();
    // The image is sized in device pixels: a 400 x 300 viewport at ratio 2 needs 800 x 600. The
    // ratio set on the image lets the painter go on in widget units.
    const QSize size = viewport()->size() * ratio;
    if (FChart.size() != size)
        FChart = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FChart.setDevicePixelRatio(ratio);
    // The image is reused while its size stays the same, so the previous chart has to be wiped.
    FChart.fill(QColor::fromRgba(AKey.Background));
    QPainter painter(&FChart);
    QelScalePainter(painter, this);
    QelPaintDiaScene(painter, FGeometry.Scene(AMeasure), AKey.FontColor, DesignFont());
    // Stored only after the drawing; if that throws, the old key stays and does not vouch for a
    // half-drawn image.
    FChartKey = AKey;
    ++FRenderCount;
}

void TQelDiagramBody::Paint()
{
    ++FPaintCount;
    const TQelDiaTextMeasure measure(DesignFont());
    // Layout comes before the key, so that Stamp is read from the geometry about to be drawn.
    FGeometry.Layout(DeskRect(), measure);
    TCacheKey key;
    key.Stamp = FGeometry.Stamp();
    key.Generation = FDiagram->Generation();
    // Packs two enums into one number; legend positions run from 0 to 4, below the factor 8, so
    // pairs cannot collide. Bar (2) with bottom (2) gives 18.
    key.Type = int(FDiagram->DiaType) * 8 + int(FDiagram->LegendPos);
    key.Size = viewport()->size() * viewport()->devicePixelRatioF();
    key.Scale = ScaleFactor();
    key.FontColor = QelStyleColors().Text;
    key.Background = QelStyleColors().BackgroundColor;
    if (FChart.isNull() || !(key == FChartKey))
        RenderChart(measure, key);
    QPainter desk(viewport());
    // Drawn before QelScalePainter, because the image already holds the scaled chart; the read-out
    // after it is in desk units.
    desk.drawImage(QPointF(0, 0), FChart);
    QelScalePainter(desk, this);
    QelPaintDiaTexts(desk, FGeometry.ReadOut(), key.FontColor, DesignFont());
    ShowBars();
}

void TQelDiagramBody::FollowJoined()
{
    TQelDiagram *joined = FDiagram->JoinDiagram();
    // Skips a joined diagram without a widget, and one joined to itself, which would keep asking
    // itself for repaints.
    if (!joined || !joined->View || joined == FDiagram.get())
        return;
    const TQelDiaJoinResult result = FGeometry.JoinInto(joined->View->Geometry());
    // JoinedChange only schedules a paint, so two diagrams joined to each other do not recurse;
    // they settle once JoinInto reports no repaint.
    if (result.Repaint)
        joined->View->JoinedChange(result.DateRangeChanged);
}

void TQelDiagramBody::paintEvent(QPaintEvent *)
{
    FInPaint = true;
    QelPagePaintEntry([this] { Paint(); });
    FInPaint = false;
    // Runs after FInPaint is cleared and the viewport's painter is closed, with the geometry
    // freshly laid out.
    QelPagePaintEntry([this] { FollowJoined(); });
}

// ---- events -------------------------------------------------------------------------

void TQelDiagramBody::Resize()
{
    if (TQelPageSegment *segment = FParents.Segment)
        segment->GridCalcHeight();
    FGeometry.ResetZoom();
    if (FParents.Page) {
        // Set before the task is queued, so the category is in place when the task runs.
        FParents.Page->LastCatOpenClose = FParents.Category;
        FParents.Page->AddTimerTask(QStringLiteral("dia_zoom0"));
    }
}

void TQelDiagramBody::resizeEvent(QResizeEvent *AEvent)
{
    TQelDeskFrame::resizeEvent(AEvent);
    QelPageEventEntry([this] { Resize(); });
}

bool TQelDiagramBody::viewportEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Enter || AEvent->type() == QEvent::Leave) {
        QelPageEventEntry([&] {
            const bool enter = AEvent->type() == QEvent::Enter;
            // Only an Enter event is a QEnterEvent with a position; a Leave must not be cast.
            const QPointF pos = enter ? static_cast<QEnterEvent *>(AEvent)->position() : QPointF();
            FGeometry.SetMouse(enter, DeskPoint(pos));
            viewport()->update();
        });
    }
    return TQelDeskFrame::viewportEvent(AEvent);
}

void TQelDiagramBody::mousePressEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        // The gesture works on the desk as it is now (a paint may not
        // have run since the last resize or new data).
        Layout();
        FGeometry.LeftDown(DeskPoint(AEvent->position()));
    });
}

void TQelDiagramBody::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        const Qt::KeyboardModifiers keys = AEvent->modifiers();
        TQelDiaGesture gesture;
        gesture.Ctrl = keys.testFlag(Qt::ControlModifier);
        // Shift counts as Alt. The keys are read at release, so what was held at the press does
        // not matter.
        gesture.Alt = keys.testFlag(Qt::AltModifier) || keys.testFlag(Qt::ShiftModifier);
        if (FGeometry.LeftUp(DeskPoint(AEvent->position()), gesture))
            ShowBars();
        viewport()->update();
    });
}

void TQelDiagramBody::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        if (AEvent->button() != Qt::LeftButton)
            return;
        // Qt sends another release after a double click, so LeftUp follows this reset without a
        // new LeftDown.
        Zoom0();
        viewport()->update();
    });
}

void TQelDiagramBody::mouseMoveEvent(QMouseEvent *AEvent)
{
    QelPageEventEntry([&] {
        FGeometry.SetMouse(true, DeskPoint(AEvent->position()));
        viewport()->update();
    });
}

void TQelDiagramBody::wheelEvent(QWheelEvent *AEvent)
{
    // An ignored wheel event goes on to the parent widget, so the wheel does not move this desk's
    // own bars.
    AEvent->ignore();
}

void QelRegisterDiagramBody()
{
    // The body is created with AParent as its Qt parent, which then deletes it. Register before a
    // diagram segment asks for its body.
    QelSegmentBodies().Dia = [](TQelPageSegment &ASegment, QWidget *AParent) -> IQelSegmentDia * {
        return new TQelDiagramBody(ASegment, AParent);
    };
}
