// This file contains the pen of the "pdf" module's lines and shapes (its
// draw paint) and of the seat plans' fill paints: a colour, a stroke width
// and a style.  Lines are always stroked; shapes follow the style (fill:
// the brush alone).
#pragma once

#include <QColor>

enum TQelPdfDrawStyle { dsStroke, dsFill, dsStrokeAndFill };

struct TQelPdfPen {
    QColor Color = Qt::black;
    float Width = 0; // points; 0 is the hairline
    TQelPdfDrawStyle Style = dsStroke;
};
