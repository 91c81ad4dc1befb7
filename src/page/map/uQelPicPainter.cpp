// This file contains the paint pass of the picture body (see
// uQelPicPainter.h).
#include "uQelPicPainter.h"

#include <QPainter>

void QelPaintPicture(QPainter &APainter, const QImage &APicture, const TQelZoomView &AView)
{
    if (APicture.isNull() || !AView.HasPicture())
        return;
    APainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    APainter.drawImage(AView.DestRect().ToRectF(), APicture, AView.SrcRect());
}
