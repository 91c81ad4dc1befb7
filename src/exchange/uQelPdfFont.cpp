// This file contains the "pdf" module's text font (see uQelPdfFont.h).
#include "uQelPdfFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

namespace {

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
    font.setKerning(false);
    if (AStyle.Size > 0)
        font.setPointSizeF(AStyle.Size);
    font.setBold(AStyle.Embolden);
    FFont = QFont(font, &ADevice);
    FMetrics = std::make_unique<QFontMetricsF>(FFont, &ADevice);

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

void TQelPdfFont::Draw(QPainter &APainter, const QPointF &ABaseline, const QString &AText) const
{
    if (FStyle.Size <= 0 || AText.isEmpty())
        return;
    APainter.setFont(FFont);
    APainter.setPen(FStyle.Color);
    if (FStyle.Skew == 0) {
        APainter.drawText(ABaseline, AText);
        return;
    }
    APainter.save();
    APainter.translate(ABaseline);
    APainter.shear(FStyle.Skew, 0);
    APainter.drawText(QPointF(0, 0), AText);
    APainter.restore();
}
