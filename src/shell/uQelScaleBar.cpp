// This file contains TQelScaleBar (see uQelScaleBar.h).
#include "uQelScaleBar.h"

#include <QMouseEvent>

// Sets up a horizontal slider whose left double click only emits DoubleClicked; the value itself
// is left to the receiver.
TQelScaleBar::TQelScaleBar(QWidget *AParent) : QSlider(Qt::Horizontal, AParent)
{
    setRange(50, 400);
    setValue(100);
    setPageStep(10);
}

void TQelScaleBar::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
        emit DoubleClicked();
}
