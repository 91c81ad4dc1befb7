// This file contains the paint passes of a map: the rows drawn on the
// picture (MapRefresh, in picture pixels) and the picture with the hint box
// drawn on the desk (in desk units; the caller has scaled the painter).
//
//   | pass          | what                                                |
//   |---------------|-----------------------------------------------------|
//   | DrawRows      | every display row in list order, each row's         |
//   |               | CheckboxRect set; the hit and redraw indexes built  |
//   | RedrawAround  | the background under one row's drawn area, then the |
//   |               | rows whose drawn areas meet it, in list order,      |
//   |               | clipped to it: the same pixels as a whole pass      |
//   | QelPaintMap.. | SrcRect into DestRect, smooth; the hint box         |
//
// Font sizes are picture pixels whatever the screen: the paint bitmap is
// marked 72 dots per inch, where a point is a pixel. Check glyphs are the
// regular face of the icon font; without the font a row shows the plain
// stand-in text of its glyph in the caption family.
#pragma once

#include "uQelMapGeometry.h"
#include "uQelMapIndex.h"
#include "uQelZoomView.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <array>
#include <map>
#include <memory>

class QPainter;
class TQelMapModel;
class TQelSgRow;

// The faces a map draws with, measured on its paint bitmap.
class TQelMapTextMeasure : public IQelMapTextMeasure {
public:
    struct TFace {
        QFont Font;
        QFontMetricsF Metrics;
        double Unit = 0; // text height of "Wy" / 3
    };

    explicit TQelMapTextMeasure(const QString &ACaptionFamily);
    ~TQelMapTextMeasure() override;

    double Unit(double ASize, bool AIcon) const override;
    double GlyphWidth(double ASize) const override;
    double CaptionWidth(const QString &ACaption, double ASize, bool ABold) const override;

    // AIcon: the icon face (or the stand-in's face without the font).
    const TFace &Face(double ASize, bool AIcon, bool ABold) const;
    // The text a check glyph is drawn as, and its width at ASize.
    const QString &GlyphText(char32_t AGlyph) const;
    double GlyphAdvance(char32_t AGlyph, double ASize) const;
    bool IconFont() const { return FIconFont; }

private:
    QString FCaptionFamily;
    bool FIconFont = false;
    QString FGlyphTexts[3];
    mutable std::map<std::tuple<double, bool, bool>, std::unique_ptr<TFace>> FFaces;
    // The faces asked for last, one per kind (icon, caption).
    mutable const TFace *FLastFace[2] = {nullptr, nullptr};
    mutable std::tuple<double, bool, bool> FLastKey[2];
    // The widths of the three glyphs at a size.
    mutable std::map<double, std::array<double, 3>> FGlyphWidths;
    mutable double FLastGlyphSize = -1;
    mutable std::array<double, 3> FLastGlyphWidths{};
};

class TQelMapPainter {
public:
    // ACaptionFamily: the default family captions are drawn in.
    explicit TQelMapPainter(const QString &ACaptionFamily);
    // Captions in another family from now on.
    void SetCaptionFamily(const QString &AFamily);

    // APaint: a copy of the background (made paintable and marked 72 dpi).
    static QImage PaintCopy(const QImage &ABack);
    // Draws every display row of AMap on APaint in list order. AStart: the
    // month of the calendars. Answers the days left out of the calendars
    // because their square index is negative.
    int DrawRows(QImage &APaint, TQelMapModel &AMap, const QDate &AStart);
    // Redraws around row ARow (check maps) after its glyph changed.
    void RedrawAround(QImage &APaint, const QImage &ABack, TQelMapModel &AMap, int ARow);
    // The first display row whose CheckboxRect holds the picture point, as
    // of the last DrawRows; -1 for none.
    int HitRow(QPoint APicture) const { return FHits.FirstAt(APicture); }
    const TQelMapRectIndex &DrawnAreas() const { return FDrawn; }
    const TQelMapTextMeasure &Measure() const { return *FMeasure; }

private:
    void DrawCheckRow(QPainter &APainter, TQelSgRow &ARow, double AScale, QRectF *ADrawn);
    int DrawCalendar(QPainter &APainter, TQelSgRow &ARow, const TQelMapModel &AMap,
                     const TQelMapMonth &AMonth, QRectF *ADrawn);
    void DrawCentred(QPainter &APainter, const TQelMapTextMeasure::TFace &AFace,
                     const QRectF &ARect, const QString &AText, double AWidth);

    QString FCaptionFamily;
    std::unique_ptr<TQelMapTextMeasure> FMeasure;
    TQelMapRectIndex FHits;
    TQelMapRectIndex FDrawn;
};

// The hint of the desk: the box (QelMapHintBox) and its text.
struct TQelMapHint {
    QRectF Box;
    QString Text;
};

// What the hint box of ARow needs, on the desk of AView; none (an empty
// box) without a hint text.
TQelMapHint QelMapHintOf(const TQelSgRow &ARow, const TQelZoomView &AView, const QFont &AFont);

// The desk: APaint's SrcRect into DestRect, smooth, then the hint box
// (yellow, the text centred in black) when AHint has one.
void QelPaintMapDesk(QPainter &APainter, const QImage &APaint, const TQelZoomView &AView,
                     const TQelMapHint &AHint, const QFont &AFont);
