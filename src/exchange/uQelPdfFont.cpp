// This file contains the "pdf" module's text font (see uQelPdfFont.h).
#include "uQelPdfFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace {

// Resolves a style into a device font, then measures and draws text with it. Resolve has to come
// first: it sets the style, font, metrics and advance table that TextWidth, Fits and Draw read.
// Fits fills the advance table as characters turn up, so repeated checks at one size and weight
// rarely need a full measurement.
const QString KFamily = QStringLiteral("Lato");

} // namespace

TQelPdfFont::TQelPdfFont() = default;
TQelPdfFont::~TQelPdfFont() = default;

QString TQelPdfFont::Resolve(const TQelPdfFontStyle &AStyle, const QPaintDevice &ADevice)
{
    FStyle = AStyle;
    QFont font(KFamily);
    font.setStyleHint(QFont::SansSerif); // the fallback without Lato
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Fits adds up single advances, which equals the run's width only without kerning and shaping.
    font.setKerning(false);
    if (AStyle.Size > 0)
        font.setPointSizeF(AStyle.Size);
    font.setBold(AStyle.Embolden);
    FFont = QFont(font, &ADevice);
    FMetrics = std::make_unique<QFontMetricsF>(FFont, &ADevice);
    // The key holds size and weight but no device, so advances measured on another device must go.
    if (FAdvanceDevice != &ADevice)
        FAdvanceCache.clear();
    FAdvanceDevice = &ADevice;
    const auto key = std::pair(AStyle.Size, AStyle.Embolden);
    auto advances = FAdvanceCache.find(key);
    if (advances == FAdvanceCache.end()) {
        TAdvances unknown;
        unknown.fill(-1);
        advances = FAdvanceCache.emplace(key, unknown).first;
    }
    // A std::map keeps its entries in place when others are added, so this pointer holds until the
    // cache is cleared.
    FAdvances = &advances->second;

    static bool warned = false;
    if (warned)
        return QString();
    const QString family = QFontInfo(FFont).family();
    if (family.compare(KFamily, Qt::CaseInsensitive) == 0)
        return QString();
    warned = true;
    return QStringLiteral("PDF font Lato not installed, ") + family + QStringLiteral(" used");
}

double TQelPdfFont::TextWidth(const QString &AText) const
{
    if (FStyle.Size <= 0 || !FMetrics)
        return 0;
    return FMetrics->horizontalAdvance(AText);
}

bool TQelPdfFont::Fits(const QString &AText, double AWidth) const
{
    // Rounding of the advances cannot reach this far.
    constexpr double slack = 0.5;
    if (FStyle.Size <= 0 || !FMetrics)
        return AWidth >= 0;
    double sum = 0;
    for (const QChar c : AText) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code > 0xFF)
            return TextWidth(AText) <= AWidth;
        float &advance = (*FAdvances)[code];
        if (advance < 0)
            advance = float(FMetrics->horizontalAdvance(c));
        sum += double(advance);
    }
    // With a width of 100, a sum of 99.2 fits and 100.6 does not; 99.8 is too close to call and
    // gets measured.
    if (sum + slack <= AWidth)
        return true;
    if (sum - slack > AWidth)
        return false;
    return TextWidth(AText) <= AWidth;
}

void TQelPdfFont::Draw(QPainter &APainter, const QPointF &ABaseline, const QString &AText) const
{
    if (FStyle.Size <= 0 || AText.isEmpty())
        return;
    // Setting the same font and pen again would make the painter send them
    // to the document anew for every run.
    if (APainter.font() != FFont)
        APainter.setFont(FFont);
    const QPen pen(FStyle.Color);
    if (APainter.pen() != pen)
        APainter.setPen(pen);
    if (FStyle.Skew == 0) {
        APainter.drawText(ABaseline, AText);
        return;
    }
    // Moving the origin to the baseline start before shearing keeps that point fixed; save and
    // restore keep the shear from later runs.
    APainter.save();
    APainter.translate(ABaseline);
    APainter.shear(FStyle.Skew, 0);
    APainter.drawText(QPointF(0, 0), AText);
    APainter.restore();
}
