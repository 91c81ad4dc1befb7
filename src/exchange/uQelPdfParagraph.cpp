// This file contains the "pdf" module's paragraph (see uQelPdfParagraph.h).
#include "uQelPdfParagraph.h"

#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// A size of zero or less is raised to 0.01 because Qt refuses such point sizes, and a weight of
// 1000 becomes 900. The returned copy takes the device's resolution, so lines are measured as they
// will be drawn.
QFont runFont(const TQelPdfRun &ARun, const QPaintDevice &ADevice)
{
    QFont font(QStringLiteral("Lato"));
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setKerning(false);
    font.setPointSizeF(qreal(std::max(ARun.Size, 0.01f)));
    font.setWeight(QFont::Weight(std::clamp(ARun.Weight, 100, 900)));
    font.setItalic(ARun.Italic);
    return QFont(font, &ADevice);
}

Qt::Alignment qtAlignment(TQelPdfParagraphAlign AAlign)
{
    switch (AAlign) {
    case paRight:
        return Qt::AlignRight;
    case paCenter:
        return Qt::AlignHCenter;
    case paJustify:
        return Qt::AlignJustify;
    case paLeft:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

// An empty text still yields one run, so its size sets the height of the empty paragraph.
std::vector<TQelPdfRun> QelPdfPlainRuns(const QString &AText, float ASize, const QColor &AColor)
{
    TQelPdfRun run;
    run.Text = AText;
    run.Size = ASize;
    run.Color = AColor;
    return {run};
}

TQelPdfParagraph::TQelPdfParagraph(const std::vector<TQelPdfRun> &ARuns,
                                   TQelPdfParagraphAlign AAlign, float AWidth,
                                   const QPaintDevice &ADevice)
    : FLayout(std::make_unique<QTextLayout>())
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TQelPdfRun &run : ARuns) {
        QTextLayout::FormatRange range;
        // Ranges count positions in the joined text: runs "ab" and "cde" give 0 length 2 and 2
        // length 3. The line break replacement below swaps one character for one, so they stay
        // valid.
        range.start = int(text.size());
        range.length = int(run.Text.size());
        range.format.setFont(runFont(run, ADevice));
        range.format.setForeground(run.Color);
        formats << range;
        text += run.Text;
    }
    // Line breaks of the text break lines of the paragraph.
    text.replace(u'\n', QChar::LineSeparator);
    // The first run's font is the layout's base font and gives a paragraph without text its line
    // height; an empty list falls back to a default run.
    const TQelPdfRun first = ARuns.empty() ? TQelPdfRun() : ARuns.front();
    FLayout->setFont(runFont(first, ADevice));
    FLayout->setText(text);
    FLayout->setFormats(formats);
    QTextOption option(qtAlignment(AAlign));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FLayout->setTextOption(option);
    FLayout->setCacheEnabled(true);

    const qreal width = qreal(std::max(AWidth, 1.0f));
    qreal y = 0;
    FLayout->beginLayout();
    for (QTextLine line = FLayout->createLine(); line.isValid(); line = FLayout->createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    FLayout->endLayout();
    FHeight = float(y);
}

TQelPdfParagraph::~TQelPdfParagraph() = default;

int TQelPdfParagraph::LineCount() const
{
    return FLayout->lineCount();
}

// Line positions are relative to the paragraph, so one layout can be painted at several places.
void TQelPdfParagraph::Paint(QPainter &APainter, const QPointF &ATopLeft) const
{
    FLayout->draw(&APainter, ATopLeft);
}
