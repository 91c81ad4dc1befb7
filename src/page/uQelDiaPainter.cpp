// This file contains the paint pass of the diagram (see uQelDiaPainter.h).
#include "uQelDiaPainter.h"

#include <QPainter>

namespace {

// Keeps the alpha byte, which QColor's plain QRgb constructor would drop: 0x80FF0000 gives
// half-transparent red.
QColor ColorOf(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

// Leaves the last line's opacity on the painter, so whatever is drawn next must set its own.
void PaintLines(QPainter &APainter, const std::vector<TQelDiaLine> &ALines, const QColor &AColor)
{
    APainter.setPen(QPen(AColor, 1));
    for (const TQelDiaLine &line : ALines) {
        APainter.setOpacity(line.Opacity);
        APainter.drawLine(line.Line);
    }
}

} // namespace

// Does not save the painter: the caller gets it back with this font and pen, and with opacity 1.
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

// The order is the stacking: bars cover value lines and ticks, polylines cover bars, and the
// legend lies on top.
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
    for (const TQelDiaBox &bar : AScene.Bars) {
        // Multiplies with the colour's own alpha: alpha 128 at opacity 0.5 paints at about a
        // quarter.
        APainter.setOpacity(bar.Opacity);
        APainter.fillRect(bar.Rect, ColorOf(bar.Color));
    }
    // Smooths slanted polylines only; it is switched off again before the legend boxes.
    APainter.setRenderHint(QPainter::Antialiasing, true);
    for (const TQelDiaPolyline &line : AScene.Lines) {
        APainter.setOpacity(line.Opacity);
        APainter.setPen(
            QPen(ColorOf(line.Color), line.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        APainter.drawPolyline(line.Points);
    }
    APainter.setRenderHint(QPainter::Antialiasing, false);
    // Legend boxes set no opacity themselves; without this, a last polyline at 0.3 would fade them
    // too.
    APainter.setOpacity(1);
    APainter.setPen(Qt::NoPen);
    for (const TQelDiaBox &box : AScene.LegendBoxes)
        APainter.fillRect(box.Rect, ColorOf(box.Color));
    QelPaintDiaTexts(APainter, AScene.LegendTexts, AFontColor, AFont);
    APainter.restore();
}
