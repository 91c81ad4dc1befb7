// The text font's fit test agrees with the measured advance at the edge,
// for Latin-1 texts (bounded by their characters' advances), texts with
// kerning pairs and ligature candidates, and texts beyond Latin-1 or with
// control characters (measured).
#include "uQelPdfFont.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

TEST(PdfFont, FitsAgreesWithTheMeasuredAdvance)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    for (const bool bold : {false, true}) {
        TQelPdfFont font;
        TQelPdfFontStyle style;
        style.Embolden = bold;
        font.Resolve(style, writer);
        for (const QString &text :
             {QStringLiteral("Donaudampfschifffahrt"), QStringLiteral("WAVE To AV"),
              QStringLiteral("fi fl ffi"), QStringLiteral("Ärger über Öl"),
              QStringLiteral("1 234,50"), QStringLiteral("a\tb"), QStringLiteral("Łódź"),
              QStringLiteral("日本"), QString()}) {
            SCOPED_TRACE(text.toStdString());
            const double width = font.TextWidth(text);
            EXPECT_TRUE(font.Fits(text, width + 0.01));
            if (!text.isEmpty()) {
                EXPECT_FALSE(font.Fits(text, width - 0.01));
            }
        }
    }
}

} // namespace
