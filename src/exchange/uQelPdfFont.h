// This file contains the text font of the "pdf" module: its five values
// as "#pdf_font" sets them (TQelPdfFontStyle) and the font resolved on the
// document's writer, which measures and draws text runs (TQelPdfFont).
//
// The typeface is Lato (its bold face for "embolden"); glyphs Lato lacks
// come from the system's fallback (DejaVu).  Fonts are resolved on the
// writer, never on the screen, without hinting and without shaping: shaped
// runs get ligatures that the PDF cannot map back to their letters (a text
// extractor reads "Fe" for "Fett").  The skew is a shear about the start of
// the run's baseline: x' = x + skew * y, so a negative skew leans right as
// y grows downwards.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <memory>

class QFontMetricsF;
class QPainter;
class QPaintDevice;

struct TQelPdfFontStyle {
    float Size = 10;          // points; 0 draws nothing and measures 0
    QColor Color = Qt::black; // opaque
    float Skew = 0;           // horizontal shear per unit of y
    bool Embolden = false;    // the bold face
};

class TQelPdfFont {
public:
    TQelPdfFont();
    ~TQelPdfFont();
    TQelPdfFont(const TQelPdfFont &) = delete;
    TQelPdfFont &operator=(const TQelPdfFont &) = delete;

    // Resolves AStyle on ADevice.  Answers, once per process, the warning
    // text "PDF font Lato not installed, <family> used" when Lato is not
    // there; else the empty text.
    QString Resolve(const TQelPdfFontStyle &AStyle, const QPaintDevice &ADevice);
    const TQelPdfFontStyle &Style() const { return FStyle; }
    const QFont &Font() const { return FFont; }
    // The advance of the text in points, measured on the device.
    double TextWidth(const QString &AText) const;
    // Draws the text as one run with its baseline starting at ABaseline.
    void Draw(QPainter &APainter, const QPointF &ABaseline, const QString &AText) const;

private:
    TQelPdfFontStyle FStyle;
    QFont FFont;
    std::unique_ptr<QFontMetricsF> FMetrics; // kept until the next Resolve
};
