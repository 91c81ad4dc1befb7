// This file contains the paint passes of a map (see uQelMapPainter.h).
#include "uQelMapPainter.h"

#include "uQelIconFont.h"
#include "uQelMapModel.h"
#include "uQelPicPainter.h"

#include <QPainter>
#include <cmath>

namespace {

// 72 dots per inch: a point of a font is a pixel of the bitmap.
constexpr int CDotsPerMeter72 = 2835;

// A device of 72 dots per inch to measure on.
const QImage &MeasureDevice()
{
    // One pixel is enough, as only the resolution matters for measuring: 2835 dots per metre *
    // 0.0254 is about 72 per inch. It has to agree with the marking PaintCopy gives the paint
    // bitmap, or measured widths would not fit the drawn text.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(CDotsPerMeter72);
        image.setDotsPerMeterY(CDotsPerMeter72);
        return image;
    }();
    return device;
}

QString CodePointText(char32_t ACodePoint)
{
    // A code point above U+FFFF takes two UTF-16 units, which a single QChar could not hold.
    return QString::fromUcs4(&ACodePoint, 1);
}

// The slot numbers must follow the order of KGlyphs, because FGlyphTexts and the cached widths are
// filled by that order. Any glyph that is neither ticked nor unticked falls into slot 2.
int GlyphSlot(char32_t AGlyph)
{
    return AGlyph == QelMapGlyphTicked ? 0 : AGlyph == QelMapGlyphUnticked ? 1 : 2;
}

const char32_t KGlyphs[3] = {QelMapGlyphTicked, QelMapGlyphUnticked, QelMapGlyphFixed};

} // namespace

// ---------------------------------------------------------------------------
// Faces
// ---------------------------------------------------------------------------

TQelMapTextMeasure::TQelMapTextMeasure(const QString &ACaptionFamily)
    : FCaptionFamily(ACaptionFamily)
{
    // All or nothing: if one of the three glyphs is unavailable, all three use the fallback text,
    // so the check states never mix two styles.
    FIconFont = true;
    for (const char32_t glyph : KGlyphs)
        FIconFont = FIconFont && QelIconAvailable(glyph);
    for (int i = 0; i < 3; ++i)
        FGlyphTexts[i] = FIconFont ? CodePointText(KGlyphs[i]) : QelIconFallbackText(KGlyphs[i]);
}

TQelMapTextMeasure::~TQelMapTextMeasure() = default;

// Looks first at the face last used for this kind, then in the map, and builds a face only when
// both miss. The map owns faces through unique_ptr and drops none, so a returned reference lives
// as long as this object.
const TQelMapTextMeasure::TFace &TQelMapTextMeasure::Face(double ASize, bool AIcon,
                                                          bool ABold) const
{
    const bool icon = AIcon && FIconFont;
    const auto key = std::make_tuple(ASize, icon, ABold);
    // The kind follows the request, not the font found. Drawing a row alternates between icon and
    // caption, and with one slot for each kind neither pushes the other out. Without the icon font
    // both kinds may share one map entry.
    const int kind = AIcon ? 0 : 1;
    if (FLastFace[kind] && FLastKey[kind] == key)
        return *FLastFace[kind];
    auto &slot = FFaces[key];
    if (!slot) {
        QFont font(FCaptionFamily);
        if (icon)
            font = QelIconFont(font);
        // QFont does not accept a point size of 0 or less, so such a size gets a 1 point face,
        // while its Unit stays 0 below.
        font.setPointSizeF(ASize > 0 ? ASize : 1);
        font.setBold(ABold);
        // The size is exact: no hinting bends it at small sizes.
        font.setHintingPreference(QFont::PreferNoHinting);
        slot = std::make_unique<TFace>(TFace{font, QFontMetricsF(font, &MeasureDevice()), 0});
        slot->Unit = ASize > 0 ? slot->Metrics.height() / 3 : 0;
    }
    FLastKey[kind] = key;
    FLastFace[kind] = slot.get();
    return *slot;
}

const QString &TQelMapTextMeasure::GlyphText(char32_t AGlyph) const
{
    return FGlyphTexts[GlyphSlot(AGlyph)];
}

double TQelMapTextMeasure::Unit(double ASize, bool AIcon) const
{
    return Face(ASize, AIcon, false).Unit;
}

// The three widths of a size are measured together and kept. Rows mostly drawn at one size are
// answered from the last-size fields without a map search.
double TQelMapTextMeasure::GlyphAdvance(char32_t AGlyph, double ASize) const
{
    if (ASize != FLastGlyphSize) {
        auto it = FGlyphWidths.find(ASize);
        if (it == FGlyphWidths.end()) {
            const TFace &face = Face(ASize, true, false);
            std::array<double, 3> widths{};
            for (int i = 0; i < 3; ++i)
                widths[size_t(i)] = face.Metrics.horizontalAdvance(FGlyphTexts[i]);
            it = FGlyphWidths.emplace(ASize, widths).first;
        }
        FLastGlyphSize = ASize;
        FLastGlyphWidths = it->second;
    }
    return FLastGlyphWidths[size_t(GlyphSlot(AGlyph))];
}

// The widest of the three glyphs, so the result does not depend on the check state and a layout
// based on it need not move when a row is ticked.
double TQelMapTextMeasure::GlyphWidth(double ASize) const
{
    double widest = 0;
    for (const char32_t glyph : KGlyphs)
        widest = std::max(widest, GlyphAdvance(glyph, ASize));
    return widest;
}

double TQelMapTextMeasure::CaptionWidth(const QString &ACaption, double ASize, bool ABold) const
{
    return Face(ASize, false, ABold).Metrics.horizontalAdvance(ACaption);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

TQelMapPainter::TQelMapPainter(const QString &ACaptionFamily)
    : FCaptionFamily(ACaptionFamily), FMeasure(std::make_unique<TQelMapTextMeasure>(ACaptionFamily))
{
}

void TQelMapPainter::SetCaptionFamily(const QString &AFamily)
{
    if (AFamily == FCaptionFamily)
        return;
    FCaptionFamily = AFamily;
    // A new measure drops all cached faces and widths, which belong to the old family; references
    // obtained from Face end here. The hit and redraw indexes stay as they were until the next
    // DrawRows.
    FMeasure = std::make_unique<TQelMapTextMeasure>(AFamily);
}

QImage TQelMapPainter::PaintCopy(const QImage &ABack)
{
    QImage paint = ABack.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // convertToFormat returns an image sharing ABack's pixels when the format already matches. The
    // detach gives the copy its own pixels, so drawing on it cannot reach the background that
    // RedrawAround restores from.
    if (paint.constBits() == ABack.constBits())
        paint.detach();
    paint.setDotsPerMeterX(CDotsPerMeter72);
    paint.setDotsPerMeterY(CDotsPerMeter72);
    return paint;
}

void TQelMapPainter::DrawCentred(QPainter &APainter, const TQelMapTextMeasure::TFace &AFace,
                                 const QRectF &ARect, const QString &AText, double AWidth)
{
    if (AText.isEmpty())
        return;
    const QFontMetricsF &m = AFace.Metrics;
    // drawText takes the baseline, not the top. With a centre of 100, 50, a width of 20, ascent 12
    // and descent 4, the text starts at x 90 with its baseline at 50 - 8 + 12 = 54.
    const QPointF at(ARect.center().x() - AWidth / 2,
                     ARect.center().y() - (m.ascent() + m.descent()) / 2 + m.ascent());
    APainter.setFont(AFace.Font);
    APainter.drawText(at, AText);
}

void TQelMapPainter::DrawCheckRow(QPainter &APainter, TQelSgRow &ARow, double AScale,
                                  QRectF *ADrawn)
{
    const double size = ARow.FontSize() * AScale;
    const TQelMapRowLayout layout = QelMapCheckRowLayout(
        QPointF(ARow.Pos()), size, ARow.FontBold(), ARow.Caption(), ARow.CaptionPos, *FMeasure);
    // Both rectangles are handed out before the size test, so a row too small to draw does not
    // keep the rectangles of an earlier pass.
    ARow.CheckboxRect = layout.CheckboxRect;
    *ADrawn = layout.Drawn;
    // Written as a negation so that NaN also stops here.
    if (!(size > 0))
        return;
    APainter.setPen(QColor::fromRgba(ARow.FontColor()));
    const char32_t glyph = QelMapGlyph(ARow.CanCheck(), ARow.IsChecked());
    // The glyph is drawn in the regular face even for a bold row; FontBold affects the caption
    // only.
    DrawCentred(APainter, FMeasure->Face(size, true, false), layout.CheckboxRect,
                FMeasure->GlyphText(glyph), FMeasure->GlyphAdvance(glyph, size));
    if (ARow.CaptionPos == lpNone || ARow.Caption().isEmpty())
        return;
    DrawCentred(APainter, FMeasure->Face(size, false, ARow.FontBold()), layout.CaptionRect,
                ARow.Caption(), layout.CaptionWidth);
}

int TQelMapPainter::DrawCalendar(QPainter &APainter, TQelSgRow &ARow, const TQelMapModel &AMap,
                                 const TQelMapMonth &AMonth, QRectF *ADrawn)
{
    const double size = ARow.FontSize() * AMap.FontSizeScale;
    const QPointF at(ARow.Pos());
    const TQelMapRowLayout layout =
        QelMapCalendarLayout(at, AMap.MonthCalendarSize, size, ARow.FontBold(), ARow.Caption(),
                             ARow.CaptionPos, *FMeasure);
    ARow.CheckboxRect = layout.CheckboxRect;
    *ADrawn = layout.Drawn;
    // A week fills the calendar's width: a size of 700 gives day squares of side 100.
    const double e = AMap.MonthCalendarSize / 7;
    APainter.setPen(QColor::fromRgba(QelMapCalendarOutline));
    APainter.setBrush(Qt::NoBrush);
    for (int i = AMonth.FirstIndex; i < AMonth.FirstIndex + AMonth.Length; ++i)
        APainter.drawRect(QelMapDaySquare(at, e, i));
    int skipped = 0;
    for (const QString &day : ARow.JoinList) {
        // A negative index has no square, and MonthColors would raise on it, so the day is counted
        // and left out. The count goes back through DrawRows to its caller.
        const int t = QelMapDayIndex(AMonth, day);
        if (t < 0) {
            ++skipped;
            continue;
        }
        const QPoint cell = QelMapDayColorCell(t);
        // Filled after the outlines, so an opaque colour covers the part of the outline that lies
        // inside the square.
        APainter.fillRect(QelMapDaySquare(at, e, t),
                          QColor::fromRgba(AMap.MonthColors(cell.x(), cell.y())));
    }
    if (!layout.CaptionRect.isNull() && size > 0) {
        APainter.setPen(QColor::fromRgba(ARow.FontColor()));
        DrawCentred(APainter, FMeasure->Face(size, false, ARow.FontBold()), layout.CaptionRect,
                    ARow.Caption(), layout.CaptionWidth);
    }
    return skipped;
}

int TQelMapPainter::DrawRows(QImage &APaint, TQelMapModel &AMap, const QDate &AStart)
{
    const int count = AMap.RowCount(rtDisplayData);
    // Both lists have one entry per display row in the same order, so an index found later in
    // FHits or FDrawn is directly a row number.
    std::vector<QRectF> hits(static_cast<size_t>(count));
    std::vector<QRectF> drawn(static_cast<size_t>(count));
    int skipped = 0;
    {
        QPainter painter(&APaint);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const TQelMapMonth month = QelMapMonthOf(AStart);
        for (int i = 0; i < count; ++i) {
            TQelSgRow &row = *AMap.DisplayRow(i);
            if (AMap.MapType == mtMonthCalendar)
                skipped += DrawCalendar(painter, row, AMap, month, &drawn[size_t(i)]);
            else
                DrawCheckRow(painter, row, AMap.FontSizeScale, &drawn[size_t(i)]);
            hits[size_t(i)] = row.CheckboxRect;
        }
    }
    // Both indexes come from the same pass. If a row raises while being drawn, this point is not
    // reached and the previous indexes remain.
    FHits.Build(hits);
    FDrawn.Build(drawn);
    return skipped;
}

// Relies on the areas of the last DrawRows and does not update them. It therefore suits a changed
// glyph; a row that moved or got another caption or size needs a whole DrawRows.
void TQelMapPainter::RedrawAround(QImage &APaint, const QImage &ABack, TQelMapModel &AMap, int ARow)
{
    if (ARow < 0 || ARow >= FDrawn.Count() || AMap.MapType != mtCheck)
        return;
    // Rounded outwards to whole pixels, so that antialiased edges are erased too: x from 10.4 to
    // 20.2 becomes 10 to 21.
    const QRect area = FDrawn.Rect(ARow).toAlignedRect().intersected(APaint.rect());
    if (area.isEmpty())
        return;
    const int count = AMap.RowCount(rtDisplayData);
    QPainter painter(&APaint);
    // Source replaces the pixels, alpha included. With SourceOver, a translucent background would
    // let the old glyph show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), ABack, area);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Neighbouring rows may reach beyond the area. Without the clip their antialiased edges
    // outside it would be blended a second time over pixels that were not erased.
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QRectF drawn;
    // Meeting answers in ascending order, which keeps the stacking of overlapping rows. The index
    // may still know rows that the map has since lost, hence the test against count.
    for (const int i : FDrawn.Meeting(QRectF(area)))
        if (i < count)
            DrawCheckRow(painter, *AMap.DisplayRow(i), AMap.FontSizeScale, &drawn);
}

// ---------------------------------------------------------------------------
// Desk
// ---------------------------------------------------------------------------

TQelMapHint QelMapHintOf(const TQelSgRow &ARow, const TQelZoomView &AView, const QFont &AFont)
{
    TQelMapHint hint;
    // The stretch is a divisor below, so zero, negative and NaN values end here with an empty
    // hint.
    if (ARow.Hint().isEmpty() || !(AView.Stretch() > 0))
        return hint;
    const QRectF box = ARow.CheckboxRect;
    // Converts picture pixels to desk units, rounding to a whole pixel first: with Left 10 and
    // Stretch 2, x 100.4 becomes 10 + 100 / 2 = 60.
    const auto desk = [&AView](double AX, double AY) {
        return QPointF(AView.DestRect().Left + std::round(AX) / AView.Stretch(),
                       AView.DestRect().Top + std::round(AY) / AView.Stretch());
    };
    // Only the width and height are used. AFont should be the font later given to QelPaintMapDesk,
    // or the text will not match its box.
    const QRectF text = QFontMetricsF(AFont).boundingRect(QRectF(), Qt::AlignCenter, ARow.Hint());
    hint.Text = ARow.Hint();
    hint.Box =
        QelMapHintBox(desk(box.right(), box.bottom()), desk(box.left(), box.top()), text.width(),
                      text.height(), QSizeF(AView.DeskWidth(), AView.DeskHeight()));
    return hint;
}

void QelPaintMapDesk(QPainter &APainter, const QImage &APaint, const TQelZoomView &AView,
                     const TQelMapHint &AHint, const QFont &AFont)
{
    // The painter may arrive with another opacity. This value, and the pen and font set for a
    // hint, remain set on return.
    APainter.setOpacity(1);
    QelPaintPicture(APainter, APaint, AView);
    if (AHint.Text.isEmpty())
        return;
    APainter.fillRect(AHint.Box, QColor::fromRgba(0xFFFFFF00));
    APainter.setPen(QColor::fromRgba(0xFF000000));
    APainter.setFont(AFont);
    APainter.drawText(AHint.Box, Qt::AlignCenter, AHint.Text);
}
