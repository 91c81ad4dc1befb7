// This file contains the paint pass of the diagram: a scene
// (uQelDiaScene.h) drawn on any paint device in desk units (the caller has
// scaled the painter), the read-out drawn over it, and the text measure of
// a font that the geometry works with.
#pragma once

#include "uQelDiaGeometry.h"

#include <QFont>
#include <QFontMetricsF>

class QPainter;

class TQelDiaTextMeasure : public IQelDiaTextMeasure {
public:
    explicit TQelDiaTextMeasure(const QFont &AFont) : FMetrics(AFont) {}
    double TextWidth(const QString &AText) const override
    {
        return FMetrics.horizontalAdvance(AText);
    }
    double TextHeight(const QString &) const override { return FMetrics.height(); }

private:
    QFontMetricsF FMetrics;
};

// The bars, lines, axes and the legend of AScene; texts and axes in
// AFontColor, in AFont.
void QelPaintDiaScene(QPainter &APainter, const TQelDiaScene &AScene, TAlphaColor AFontColor,
                      const QFont &AFont);
// Texts (the read-out) in AFontColor.
void QelPaintDiaTexts(QPainter &APainter, const std::vector<TQelDiaText> &ATexts,
                      TAlphaColor AFontColor, const QFont &AFont);
