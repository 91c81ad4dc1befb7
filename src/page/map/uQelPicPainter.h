// This file contains the paint pass of the picture body: the part of the
// picture the view names (SrcRect) drawn into the view's desk rectangle
// (DestRect), smoothly, in desk units (the caller has scaled the painter).
// Nothing else is drawn: the desk's style gives the background.
#pragma once

#include "uQelZoomView.h"

#include <QImage>

class QPainter;

void QelPaintPicture(QPainter &APainter, const QImage &APicture, const TQelZoomView &AView);
