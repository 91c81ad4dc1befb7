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
#include <array>
#include <map>
#include <memory>
#include <utility>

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
    // True when the text's advance is at most AWidth points.  A text of
    // printable Latin-1 characters is first bounded by the sum of its
    // characters' advances (kept per size and weight: without shaping and
    // kerning that is the run's advance); only a sum near AWidth, and any
    // other text, is measured.
    bool Fits(const QString &AText, double AWidth) const;
    // Draws the text as one run with its baseline starting at ABaseline.
    void Draw(QPainter &APainter, const QPointF &ABaseline, const QString &AText) const;

private:
    TQelPdfFontStyle FStyle;
    QFont FFont;
    std::unique_ptr<QFontMetricsF> FMetrics; // kept until the next Resolve
    // The advances of the Latin-1 characters by size and weight on the
    // device fonts were resolved on last (below 0: not measured yet), and
    // those of the resolved font.
    using TAdvances = std::array<float, 256>;
    mutable std::map<std::pair<float, bool>, TAdvances> FAdvanceCache;
    const QPaintDevice *FAdvanceDevice = nullptr; // not owned
    TAdvances *FAdvances = nullptr;               // into FAdvanceCache
};
