// This file contains the frame of the owner-drawn bodies (see
// uQelDeskFrame.h).
#include "uQelDeskFrame.h"

#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelZoomView.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A bar's figure (picture pixels) as steps of Qt's bar, within its range.
int StepsOf(double AFigure, int ABarSteps)
{
    // Written as a negated test so that NaN ends at 0 too, along with zero and negative figures.
    if (!(AFigure > 0))
        return 0;
    // The figure is capped before multiplying so the product fits an int: at 100000 steps the cap
    // is 21474, which gives at most 2147400000. ABarSteps must not be 0.
    const double most = double(std::numeric_limits<int>::max() / ABarSteps);
    return int(std::lround(std::min(AFigure, most) * ABarSteps));
}

void ShowZoomBar(QScrollBar *ABar, const TQelZoomBar &AModel, int ABarSteps)
{
    // Without the blocker, setting range or value could emit valueChanged, and ScrollChanged would
    // hand the rounded figure back to the body as if the user had moved the bar.
    const QSignalBlocker blocker(ABar);
    // The value is the viewport's near edge, so it ends one viewport before the maximum: with
    // Maximum 400, Viewport 100 and 10 steps the range is 0 to 3000 and the page 1000. The range
    // comes before the value because Qt clamps a value to the current range.
    ABar->setRange(0, StepsOf(AModel.Maximum - AModel.Viewport, ABarSteps));
    ABar->setPageStep(std::max(1, StepsOf(AModel.Viewport, ABarSteps)));
    ABar->setSingleStep(ABarSteps);
    ABar->setValue(StepsOf(AModel.Value, ABarSteps));
    ABar->setEnabled(AModel.Enabled);
}

} // namespace

TQelDeskFrame::TQelDeskFrame(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    setFrameShape(QFrame::NoFrame);
    // The desk hands the focus to the frame (its focus proxy), so the frame
    // is the one that holds it; setting the desk's own policy would set the
    // frame's.
    viewport()->setFocusProxy(this);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setObjectName(QStringLiteral("pushpanel2"));
    viewport()->setAutoFillBackground(false);
    // Qt no longer clears the desk before a paint, so the body's paint has to cover all of the
    // exposed area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // An empty range keeps an as-needed bar hidden until the body sets a real one.
        bar->setRange(0, 0);
    }
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ScrollChanged(false); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { ScrollChanged(true); });
}

double TQelDeskFrame::ScaleFactor() const
{
    return QelScaleOf(this);
}

// Undoes the panel's scale on the font size. A font set in pixels reports a point size of -1 and
// takes the second branch, which rounds to whole pixels and keeps at least 1: 15 pixels at factor
// 1.25 become 12.
QFont TQelDeskFrame::DesignFont() const
{
    QFont design = font();
    const double factor = ScaleFactor();
    if (design.pointSizeF() > 0)
        design.setPointSizeF(design.pointSizeF() / factor);
    else
        design.setPixelSize(std::max(1, int(std::lround(design.pixelSize() / factor))));
    return design;
}

double TQelDeskFrame::DeskDesignWidth() const
{
    return viewport()->width() / ScaleFactor();
}

double TQelDeskFrame::DeskDesignHeight() const
{
    return viewport()->height() / ScaleFactor();
}

double TQelDeskFrame::FrameDesignWidth() const
{
    return width() / ScaleFactor();
}

// Uses the size hint, not the current height, so the figure does not depend on whether the bar is
// shown or laid out.
double TQelDeskFrame::HorzBarDesignHeight() const
{
    return horizontalScrollBar()->sizeHint().height() / ScaleFactor();
}

void TQelDeskFrame::ShowZoomBars(const TQelZoomView &AView, int ABarSteps)
{
    ShowZoomBar(horizontalScrollBar(), AView.HorzBar(), ABarSteps);
    ShowZoomBar(verticalScrollBar(), AView.VertBar(), ABarSteps);
}

void TQelDeskFrame::ShowBarAlways(bool AHorizontal, bool AShown)
{
    const Qt::ScrollBarPolicy policy = AShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (AHorizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}

// The reverse of StepsOf: value 250 at 100 steps becomes 2.5. The cast before the division keeps
// the fraction.
void TQelDeskFrame::ZoomBarMoved(TQelZoomView &AView, bool AHorizontal, int ABarSteps)
{
    const QScrollBar *bar = AHorizontal ? horizontalScrollBar() : verticalScrollBar();
    AView.SetBarValue(AHorizontal, double(bar->value()) / ABarSteps);
    viewport()->update();
}

// The segment's height is settled first, so that the desk size read afterwards is the one that
// height leaves. The bars come last because their figures are taken from the resized view.
// ASegment may be null for a body without a segment.
void TQelDeskFrame::ZoomResize(TQelZoomView &AView, TQelPageSegment *ASegment, int ABarSteps)
{
    if (ASegment)
        ASegment->GridCalcHeight();
    AView.Resize(DeskDesignWidth(), DeskDesignHeight());
    ShowZoomBars(AView, ABarSteps);
}
