// This file contains the frame of the owner-drawn bodies (see
// uQelDeskFrame.h).
#include "uQelDeskFrame.h"

#include "uQelScale.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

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
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QScrollBar *bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setFocusPolicy(Qt::NoFocus);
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

double TQelDeskFrame::HorzBarDesignHeight() const
{
    return horizontalScrollBar()->sizeHint().height() / ScaleFactor();
}
