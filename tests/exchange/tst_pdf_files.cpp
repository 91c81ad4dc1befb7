// The files the "pdf" module writes, read back by poppler-utils and qpdf:
// page sizes, where text lands, the embedded fonts, and a rendered page of
// lines and shapes against the same figures drawn by QPainter.
#include "uPdfTestTools.h"
#include "uQStringPrint.h"
#include "uQelPdfModule.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

using pdftest::TPdfWord;

class PdfFilesTest : public qeltest::TempDirTest {
protected:
    TQelPdfModule &module()
    {
        return dynamic_cast<TQelPdfModule &>(*FRoot.Root->GetModule(QStringLiteral("pdf")));
    }
    // Runs the script with "F" standing for the file; fails on an error.
    void run(const QString &AScript)
    {
        QString script = AScript;
        script.replace(QStringLiteral("fn=F"), QStringLiteral("fn=") + FFile);
        EXPECT_EQ(FRoot.run(script), QString()) << FRoot.Log->dump().toStdString();
    }
    void SetUp() override
    {
        TempDirTest::SetUp();
        FFile = path(QStringLiteral("out.pdf"));
    }

    qeltest::QslRoot FRoot;
    QString FFile;
};

TEST_F(PdfFilesTest, PagesHaveTheirOrientationsAndSizes)
{
    run(QStringLiteral("#pdf_start fn=F\n#pdf_text c=portrait"));
    module().SetLandscape(true); // as the export does between pages
    module().PdfNewPage();
    run(QStringLiteral("#pdf_text c=landscape\n#logi [$PDF_YMM()]\n#pdf_stop"));
    pdftest::expectQpdfClean(FFile);
    EXPECT_EQ(pdftest::pageSizes(FFile), (std::vector<QSizeF>{{595, 842}, {842, 595}}));
    EXPECT_EQ(FRoot.Log->texts(QStringLiteral("I")), QStringList{QStringLiteral("[19,23]")});

    run(QStringLiteral("#pdf_start fn=F pal=Y\n#pdf_newpage\n#pdf_stop"));
    pdftest::expectQpdfClean(FFile);
    EXPECT_EQ(pdftest::pageSizes(FFile), (std::vector<QSizeF>{{842, 595}, {842, 595}}));
}

// Positions in points: the page is 595 wide, a millimetre 595/210 points;
// the defaults l=18 and r=15 mm give the text area 51 to 552.5.
TEST_F(PdfFilesTest, TextLinesLandWhereTheirAlignmentSays)
{
    run(QStringLiteral("#pdf_start fn=F\n"
                       "#pdf_text c=Right a=r\n"
                       "#pdf_text c=12,5 a=d2\n"
                       "#pdf_text c=1234,5 a=d2\n"
                       "#pdf_text c=12,5000 a=d4\n"
                       "#pdf_text c=7 a=d4\n"
                       "#pdf_text c=Centre a=c\n"
                       "#pdf_texto c=Left a=el\n"
                       "#pdf_text c=Same l=100\n"
                       "#pdf_text c=Next\n"
                       "#pdf_coldef cc=2\n"
                       "#pdf_texto c=Column0r a=r l=0 r=0\n"
                       "#pdf_newcol\n"
                       "#pdf_text c=Column1 l=0\n"
                       "#pdf_text c=Column1r a=r l=0 r=0\n"
                       "#pdf_stop"));
    pdftest::expectQpdfClean(FFile);
    const std::vector<TPdfWord> words = pdftest::words(FFile);
    const auto at = [&](const char *AText) { return pdftest::word(words, QLatin1String(AText)); };
    const double zoom = 595.0 / 210.0;

    EXPECT_NEAR(at("Right").XMax, 550.5, 0.5); // 2 points before 552.5
    EXPECT_NEAR(at("12,5").XMax, at("1234,5").XMax, 0.5);
    EXPECT_NEAR(at("12,5000").XMax, 550.5, 0.5);
    EXPECT_LT(at("7").XMax, 550.5 - 10); // "7,0000" would end there
    EXPECT_NEAR((at("Centre").XMin + at("Centre").XMax) / 2, (51 + 552.5) / 2, 0.5);
    EXPECT_NEAR(at("Left").XMin, 18 * zoom, 0.5);
    EXPECT_NEAR(at("Same").XMin, 100 * zoom, 0.5);
    EXPECT_NEAR(at("Same").YMax, at("Left").YMax, 0.01); // one baseline
    EXPECT_NEAR(at("Next").YMax - at("Same").YMax, 12, 0.01);
    EXPECT_NEAR(at("Column0r").XMax, 291.83 - 2, 0.5);
    EXPECT_NEAR(at("Column1").XMin, 311.67, 0.5);
    EXPECT_NEAR(at("Column1r").XMax, 552.5 - 2, 0.5);
    EXPECT_EQ(at("Column1").Page, 1);
    // Column 1 begins where the columns were defined, on the line after "Next".
    EXPECT_NEAR(at("Column1").YMax - at("Next").YMax, 12, 0.01);
}

TEST_F(PdfFilesTest, TextsExtractAsWrittenInLato)
{
    run(QStringLiteral("#setvar n=twice z=$CHR(36)UPP(abc)\n"
                       "#pdf_start fn=F\n"
                       "#pdf_text c=\"Office Fett\"\n"
                       "#pdf_text c=\"Größe 12 € – Ærø\"\n"
                       "#pdf_text c=$VAR(twice)\n"
                       "#pdf_text cn=$VAR(twice)\n"
                       "#pdf_font b=Y i=Y cl=red\n"
                       "#pdf_text c=\"Office Fett\"\n"
                       "#pdf_stop"));
    pdftest::expectQpdfClean(FFile);
    const QStringList lines = pdftest::text(FFile).split(u'\n', Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString &line : lines)
        trimmed << line.trimmed();
    EXPECT_EQ(trimmed.mid(0, 5),
              (QStringList{QStringLiteral("Office Fett"), QStringLiteral("Größe 12 € – Ærø"),
                           QStringLiteral("ABC"), QStringLiteral("$UPP(abc)"),
                           QStringLiteral("Office Fett")}));
    QStringList embedded;
    for (const QString &line : pdftest::fonts(FFile)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        if (columns.size() > 5 && columns.at(columns.size() - 5) == u"yes")
            embedded << columns.first();
    }
    embedded.sort();
    EXPECT_EQ(embedded, (QStringList{QStringLiteral("Lato-Bold"), QStringLiteral("Lato-Regular")}))
        << pdftest::fonts(FFile).join(u'\n').toStdString();
}

// The Part's figures, drawn once by the module and once here by QPainter on
// a white page of 595 x 842 pixels; pdftoppm renders one pixel a point.
TEST_F(PdfFilesTest, LinesAndShapesMatchTheirFigures)
{
    run(QStringLiteral("#pdf_start fn=F\n"
                       "#pdf_line\n"
                       "#pdf_drawdef w=2 cl=red\n"
                       "#pdf_line d=10 x1=20 x2=100\n"
                       "#pdf_drawdef cl=blue y=fill\n"
                       "#pdf_rect x=20 y=40 w=50 h=30\n"
                       "#pdf_drawdef cl=green w=3 y=stroke\n"
                       "#pdf_rect x=100 y=40 w=50 h=30 j=round rad=5\n"
                       "#pdf_drawdef cl=#00A5FF w=1 y=both\n"
                       "#pdf_rect x=20 y=100 w=60 h=40 j=circle\n"
                       "#pdf_rect x=150 y=100 w=-40 h=40 j=rectangle\n"
                       "#pdf_drawdef cl=navy y=fill w=4\n"
                       "#pdf_line x1=20 x2=20 y1=160 y2=200\n"
                       "#pdf_rect x=20 y=220 w=50 h=40 j=triangle\n"
                       "#pdf_drawdef cl=purple y=unknown w=2\n"
                       "#pdf_rect x=120 y=220 w=40 h=30 j=oval\n"
                       "#pdf_stop"));
    pdftest::expectQpdfClean(FFile);
    const QImage actual = pdftest::renderPage(FFile, 1);
    pdftest::saveArtifact(actual, QStringLiteral("pdf_shapes.png"));

    const double z = 595.0 / 210.0;
    QImage expected(595, 842, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    p.setRenderHint(QPainter::Antialiasing);
    const auto pen = [](const QColor &AColor, double AWidth) {
        QPen result(AColor, AWidth);
        result.setCapStyle(Qt::FlatCap);
        result.setJoinStyle(Qt::MiterJoin);
        return result;
    };
    const QColor orange(0xFF, 0xA5, 0x00);
    p.setPen(pen(Qt::black, 0)); // the hairline at 15 mm from 18 mm to 15 mm before the edge
    p.drawLine(QPointF(18 * z, 15 * z), QPointF(595 - 15 * z, 15 * z));
    p.setPen(pen(Qt::red, 2)); // 10 mm lower, from 20 mm to 100 mm before the edge
    p.drawLine(QPointF(20 * z, 25 * z), QPointF(595 - 100 * z, 25 * z));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::blue);
    p.drawRect(QRectF(20 * z, 40 * z, 50 * z, 30 * z));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(0, 128, 0), 3));
    p.drawRoundedRect(QRectF(100 * z, 40 * z, 50 * z, 30 * z), 5 * z, 5 * z);
    p.setPen(pen(orange, 1));
    p.setBrush(orange);
    p.drawEllipse(QRectF(20 * z, 100 * z, 60 * z, 40 * z));
    p.drawRect(QRectF(110 * z, 100 * z, 40 * z, 40 * z));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(0, 0, 128), 4)); // a line is stroked whatever the style
    p.drawLine(QPointF(20 * z, 160 * z), QPointF(595 - 20 * z, 200 * z));
    p.setPen(Qt::NoPen); // an unknown style keeps "fill"
    p.setBrush(QColor(128, 0, 128));
    p.drawEllipse(QRectF(120 * z, 220 * z, 40 * z, 30 * z));
    p.end();
    pdftest::saveArtifact(expected, QStringLiteral("pdf_shapes_expected.png"));

    EXPECT_EQ(pdftest::pixelsApart(actual, expected, 40), 0);
}

// A negative skew leans the glyphs to the right: the top of an upright
// stroke stands further right than its foot.
TEST_F(PdfFilesTest, ItalicTextLeansToTheRight)
{
    run(QStringLiteral("#pdf_start fn=F\n#pdf_sety y=40\n#pdf_font s=60 i=Y\n#pdf_texto c=I\n"
                       "#pdf_font s=60\n#pdf_texto c=I l=60\n#pdf_stop"));
    const QImage page = pdftest::renderPage(FFile, 1);
    pdftest::saveArtifact(page, QStringLiteral("pdf_italic.png"));
    const double baseline = 40 * 595.0 / 210.0;
    const auto leftmostInk = [&](int ARow, int AFrom, int ATo) {
        for (int x = AFrom; x < ATo; ++x) {
            if (qGray(page.pixel(x, ARow)) < 128)
                return x;
        }
        return -1;
    };
    const int foot = int(baseline) - 3, top = int(baseline) - 40;
    const int italicShift = leftmostInk(top, 40, 160) - leftmostInk(foot, 40, 160);
    const int uprightShift = leftmostInk(top, 160, 300) - leftmostInk(foot, 160, 300);
    EXPECT_NEAR(italicShift, 0.15 * (foot - top), 1.5);
    EXPECT_NEAR(uprightShift, 0, 1);
}

} // namespace
