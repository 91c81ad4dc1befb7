// This file contains TQelSideSplitter (see uQelSideSplitter.h).
#include "uQelSideSplitter.h"

#include <QMouseEvent>
#include <algorithm>

// Turns mouse drags into Resized signals without resizing the panel itself. A left press records
// the start, moves report widths measured from it, and a release or double click ends the drag.
TQelSideSplitter::TQelSideSplitter(QWidget *ATarget, QWidget *AParent)
    : QWidget(AParent), FTarget(ATarget)
{
    setCursor(Qt::SplitHCursor);
    setFixedWidth(5);
}

void TQelSideSplitter::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    FDragging = true;
    FStartX = int(AEvent->globalPosition().x());
    // A hidden panel counts as width 0, so dragging can open it from nothing.
    FStartWidth = FTarget->isVisible() ? FTarget->width() : 0;
}

void TQelSideSplitter::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (!FDragging)
        return;
    // From width 200 pressed at x=500, moving to x=300 gives 0, which is raised to FMinSize.
    int w = FStartWidth + int(AEvent->globalPosition().x()) - FStartX;
    emit Resized(std::max(w, FMinSize));
}

void TQelSideSplitter::mouseReleaseEvent(QMouseEvent *)
{
    FDragging = false;
}

void TQelSideSplitter::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    FDragging = false;
    if (AEvent->button() == Qt::LeftButton)
        emit DoubleClicked();
}
