// This file contains what one paint of a diagram draws, worked out without
// any widget or device: the legend, the value lines with their labels, the
// date ticks with their labels, the bars and the polylines, all in desk
// units.  The geometry (uQelDiaGeometry.h) makes it, the painter
// (uQelDiaPainter.h) draws it in this order:
//
//   | list          | drawn as                                              |
//   |---------------|-------------------------------------------------------|
//   | ValueLines,   | thin lines in the text colour, each with its opacity; |
//   | Ticks         | the value axis first, then the date axis              |
//   | ValueLabels,  | texts in the text colour, flags and opacity each      |
//   | TickLabels    |                                                       |
//   | Bars          | filled rectangles over the axes, later ones over      |
//   |               | earlier ones                                          |
//   | Lines         | one polyline per series, its width and opacity; bars  |
//   |               | and lines clipped to PlotRect (above the date labels) |
//   | LegendBoxes,  | the series colour at full opacity, the captions       |
//   | LegendTexts   |                                                       |
#pragma once

#include "uQelColors.h"

#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <vector>

struct TQelDiaText {
    QRectF Rect;
    QString Text;
    int Flags = 0; // Qt::Alignment
    double Opacity = 1;
};

struct TQelDiaLine {
    QLineF Line;
    double Opacity = 1;
};

struct TQelDiaBox {
    QRectF Rect;
    TAlphaColor Color = 0;
    double Opacity = 1;
};

struct TQelDiaPolyline {
    QPolygonF Points;
    TAlphaColor Color = 0;
    double Opacity = 1;
    double Width = 1;
};

struct TQelDiaScene {
    std::vector<TQelDiaBox> Bars;
    std::vector<TQelDiaPolyline> Lines;
    std::vector<TQelDiaLine> ValueLines; // value axis: main lines and grid
    std::vector<TQelDiaLine> Ticks;      // date axis
    std::vector<TQelDiaText> ValueLabels;
    std::vector<TQelDiaText> TickLabels;
    std::vector<TQelDiaBox> LegendBoxes;
    std::vector<TQelDiaText> LegendTexts;
    QRectF PlotRect; // Bars and Lines are clipped to it (none: not clipped)
};
