// This file contains TQelPdfParagraph, one paragraph of the "pdf" module:
// runs of Lato text (weight, slant, size, colour) wrapped to a width at
// word boundaries, else anywhere, with an alignment (justified: every line
// but the last), painted at its top-left corner.
//
//     TQelPdfParagraph paragraph(runs, paJustify, 400, module.Device());
//     paragraph.Height();                      the sum of its line heights
//     paragraph.Paint(painter, QPointF(51, y));
//
// Line heights include the leading: a line of 10 points is 12 points high;
// an empty paragraph is one line high.  Weights take Lato's faces (100
// Hairline to 900 Black; 1000 is Black too).  Fonts are resolved on the
// document's device, without hinting and shaping (see uQelPdfFont.h).
#pragma once

#include "uQelPdfMarkup.h"

#include <QPointF>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

class TQelPdfParagraph {
public:
    TQelPdfParagraph(const std::vector<TQelPdfRun> &ARuns, TQelPdfParagraphAlign AAlign,
                     float AWidth, const QPaintDevice &ADevice);
    ~TQelPdfParagraph();
    TQelPdfParagraph(const TQelPdfParagraph &) = delete;
    TQelPdfParagraph &operator=(const TQelPdfParagraph &) = delete;

    float Height() const { return FHeight; }
    int LineCount() const;
    void Paint(QPainter &APainter, const QPointF &ATopLeft) const;

private:
    std::unique_ptr<QTextLayout> FLayout;
    float FHeight = 0;
};

// One run of plain text in one size and colour (weight 400, upright).
std::vector<TQelPdfRun> QelPdfPlainRuns(const QString &AText, float ASize, const QColor &AColor);
