// This file contains the paint pass of the diagram (see uQelDiaPainter.h).
#include "uQelDiaPainter.h"

#include <QPainter>
#include <algorithm>

namespace {

QColor ColorOf(TAlphaColor AColor)
{
    // The alpha byte is kept; a QColor built straight from the number would be opaque.
    return QColor::fromRgba(AColor);
}

// The pen is one desk unit wide and scales with the painter. The last line's opacity stays set on
// return, so whatever paints next must set its own.
void PaintLines(QPainter &APainter, const std::vector<TQelDiaLine> &ALines, const QColor &AColor)
{
    APainter.setPen(QPen(AColor, 1));
    for (const TQelDiaLine &line : ALines) {
        APainter.setOpacity(line.Opacity);
        APainter.drawLine(line.Line);
    }
}

// Qt strokes a wide polyline as one outline whose scanlines cross every
// segment: pieces of this many points cost a fraction of that.
constexpr int CPiece = 64;

void StrokePieces(QPainter &APainter, const TQelDiaPolyline &ALine)
{
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.setPen(
        QPen(ColorOf(ALine.Color), ALine.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const int count = int(ALine.Points.size());
    // One point gives the loop below no segment; the round cap makes it a dot as wide as the line.
    if (count == 1)
        APainter.drawPoint(ALine.Points[0]);
    // Neighbouring pieces share a point, so the line has no gaps: 100 points are drawn as 0 .. 63
    // and 63 .. 99. With 64 points the next start, 63, fails the test, so no piece of a single
    // point follows.
    for (int i = 0; i + 1 < count; i += CPiece - 1)
        APainter.drawPolyline(ALine.Points.constData() + i, std::min(CPiece, count - i));
    APainter.setRenderHint(QPainter::Antialiasing, false);
}

// A line below full opacity is stroked on a layer and laid on with its
// opacity, so that the pieces' joints do not darken.
void PaintPolyline(QPainter &APainter, const TQelDiaPolyline &ALine)
{
    QPaintDevice *device = APainter.device();
    if (ALine.Opacity >= 1 || !device) {
        APainter.setOpacity(ALine.Opacity);
        StrokePieces(APainter, ALine);
        return;
    }
    const qreal ratio = device->devicePixelRatioF();
    QImage layer(QSize(device->width(), device->height()) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter onLayer(&layer);
        // Strokes land on the layer where direct ones would. The clip is not copied; APainter's
        // own still applies when the layer is drawn.
        onLayer.setTransform(APainter.transform());
        StrokePieces(onLayer, ALine);
    }
    APainter.save();
    // The layer is already in device coordinates; the transform would otherwise act twice.
    APainter.resetTransform();
    APainter.setOpacity(ALine.Opacity);
    APainter.drawImage(QPointF(0, 0), layer);
    APainter.restore();
}

} // namespace

void QelPaintDiaTexts(QPainter &APainter, const std::vector<TQelDiaText> &ATexts,
                      TAlphaColor AFontColor, const QFont &AFont)
{
    APainter.setFont(AFont);
    APainter.setPen(ColorOf(AFontColor));
    for (const TQelDiaText &text : ATexts) {
        APainter.setOpacity(text.Opacity);
        APainter.drawText(text.Rect, text.Flags | Qt::TextSingleLine, text.Text);
    }
    APainter.setOpacity(1);
}

void QelPaintDiaScene(QPainter &APainter, const TQelDiaScene &AScene, TAlphaColor AFontColor,
                      const QFont &AFont)
{
    APainter.save();
    const QColor font = ColorOf(AFontColor);
    PaintLines(APainter, AScene.ValueLines, font);
    QelPaintDiaTexts(APainter, AScene.ValueLabels, AFontColor, AFont);
    PaintLines(APainter, AScene.Ticks, font);
    QelPaintDiaTexts(APainter, AScene.TickLabels, AFontColor, AFont);
    APainter.setPen(Qt::NoPen);
    // The plot clip must not reach the legend; the restore after the lines lifts it.
    APainter.save();
    // An empty clip rectangle would hide every bar and line, so none is set then.
    if (!AScene.PlotRect.isEmpty())
        APainter.setClipRect(AScene.PlotRect, Qt::IntersectClip);
    for (const TQelDiaBox &bar : AScene.Bars) {
        APainter.setOpacity(bar.Opacity);
        APainter.fillRect(bar.Rect, ColorOf(bar.Color));
    }
    for (const TQelDiaPolyline &line : AScene.Lines)
        PaintPolyline(APainter, line);
    APainter.restore();
    APainter.setOpacity(1);
    APainter.setPen(Qt::NoPen);
    // A box's Opacity is not read here; only its colour's alpha counts.
    for (const TQelDiaBox &box : AScene.LegendBoxes)
        APainter.fillRect(box.Rect, ColorOf(box.Color));
    QelPaintDiaTexts(APainter, AScene.LegendTexts, AFontColor, AFont);
    APainter.restore();
}
