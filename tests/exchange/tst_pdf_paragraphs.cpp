// Paragraphs and grid rows of the "pdf" module read back by poppler-utils:
// where the markup puts words, which Lato faces it embeds, justified lines
// and grid borders on a rendered page.
#include "uPdfTestTools.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QColor>
#include <gtest/gtest.h>
#include <set>

namespace {

using pdftest::TPdfWord;

constexpr double KZoom = 595.0 / 210.0;
constexpr double KLeft = 18 * KZoom;        // the default "l"
constexpr double KRight = 595 - 15 * KZoom; // the default "r"

class PdfParagraphsTest : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FFile = path(QStringLiteral("out.pdf"));
    }
    // Runs the lines between a start on the file and a stop; fails on an
    // error and checks the file with qpdf (unless told not to).
    void draw(const QString &ALines, bool ACheck = true)
    {
        const QString script = QStringLiteral("#pdf_start fn=") + FFile + u'\n' + ALines +
                               QStringLiteral("\n#pdf_stop");
        EXPECT_EQ(FRoot.run(script), QString()) << FRoot.Log->dump().toStdString();
        if (ACheck)
            pdftest::expectQpdfClean(FFile);
    }
    std::set<QString> embeddedFonts()
    {
        std::set<QString> names;
        for (const QString &line : pdftest::fonts(FFile))
            names.insert(line.section(u' ', 0, 0, QString::SectionSkipEmpty));
        return names;
    }

    qeltest::QslRoot FRoot;
    QString FFile;
};

double height(const TPdfWord &AWord)
{
    return AWord.YMax - AWord.YMin;
}

TEST_F(PdfParagraphsTest, MarkupTagsStyleAndPlaceTheirText)
{
    draw(QStringLiteral(
        "#pdf_multibb c=\"[[b] [b]x$CHR(lf)[a=c]Lefty$CHR(lf)Centred$CHR(lf)[s=20]Big$CHR(lf)"
        "Carried [d=0]$CHR(lf)After [s=abc]Ten$CHR(lf)Plain [tag]gone [d=x]$CHR(lf)Last\""));
    const QStringList lines = pdftest::text(FFile).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0).trimmed(), QStringLiteral("[b] x"));
    EXPECT_TRUE(pdftest::text(FFile).contains(QStringLiteral("Plain gone")));

    const std::vector<TPdfWord> words = pdftest::words(FFile);
    const auto at = [&](const char *AText) { return pdftest::word(words, QLatin1String(AText)); };
    // "[a=c]" leaves its own paragraph left, centres the ones after it.
    EXPECT_NEAR(at("Lefty").XMin, KLeft, 0.5);
    EXPECT_NEAR((at("Centred").XMin + at("Centred").XMax) / 2, (KLeft + KRight) / 2, 0.5);
    EXPECT_NEAR((at("Last").XMin + at("Last").XMax) / 2, (KLeft + KRight) / 2, 0.5);
    // The size carries over to later paragraphs; a size that is no number is 10.
    EXPECT_NEAR(height(at("Big")), 2 * height(at("Centred")), 0.5);
    EXPECT_NEAR(height(at("Carried")), height(at("Big")), 0.1);
    EXPECT_NEAR(height(at("Ten")), height(at("Centred")), 0.1);
    EXPECT_NEAR(height(at("Plain")), height(at("Centred")), 0.1);
    // Lines of 20 points are 24 high; the spacing of 5 points (half the size
    // of the command) goes after each, except after the line with "[d=0]".
    EXPECT_NEAR(at("Carried").YMin - at("Big").YMin, 24 + 5, 0.2);
    EXPECT_NEAR(at("After").YMin - at("Carried").YMin, 24, 0.2);
    // "[d=x]" keeps the command's spacing.
    EXPECT_NEAR(at("Last").YMin - at("Plain").YMin, 12 + 5, 0.2);
}

TEST_F(PdfParagraphsTest, WeightAndSlantTagsEmbedTheirLatoFaces)
{
    struct TCase {
        const char *Markup;
        std::set<QString> Faces;
    };
    const auto faces = [](std::initializer_list<const char *> ANames) {
        std::set<QString> names;
        for (const char *name : ANames)
            names.insert(QLatin1String(name));
        return names;
    };
    const TCase cases[] = {
        {"plain", faces({"Lato-Regular"})},        {"[b]x[/b]", faces({"Lato-Bold"})},
        {"[b=thin]x", faces({"Lato-Hairline"})},   {"[b=extralight]x", faces({"Lato-Thin"})},
        {"[b=light]x", faces({"Lato-Light"})},     {"[b=normal]x", faces({"Lato-Regular"})},
        {"[b=medium]x", faces({"Lato-Medium"})},   {"[b=semibold]x", faces({"Lato-Semibold"})},
        {"[b=bold]x", faces({"Lato-Bold"})},       {"[b=extrabold]x", faces({"Lato-Heavy"})},
        {"[b=black]x", faces({"Lato-Black"})},     {"[b=extrablack]x", faces({"Lato-Black"})},
        {"[i]x", faces({"Lato-Italic"})},          {"[i=italic]x", faces({"Lato-Italic"})},
        {"[i=oblique]x", faces({"Lato-Italic"})},  {"[i][b]x", faces({"Lato-BoldItalic"})},
        {"[b][i=upright]x", faces({"Lato-Bold"})}, {"[b][i][]x", faces({})},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Markup);
        draw(QStringLiteral("#pdf_multibb c=\"word ") + QLatin1String(c.Markup) + u'"',
             &c == &cases[0]);
        std::set<QString> expected = c.Faces;
        expected.insert(QStringLiteral("Lato-Regular")); // "word"
        EXPECT_EQ(embeddedFonts(), expected) << pdftest::fonts(FFile).join(u'\n').toStdString();
    }
}

// A paragraph that reaches past the margin: the first lines at the foot of
// page 1, the rest at the top of page 2, every word once and in order.
TEST_F(PdfParagraphsTest, SplitParagraphContinuesOnTheNextPage)
{
    QStringList numbers;
    for (int i = 1; i <= 120; ++i)
        numbers << QStringLiteral("w%1").arg(i);
    draw(QStringLiteral("#pdf_sety y=265\n#pdf_multi c=\"") + numbers.join(u' ') + u'"');
    QStringList found;
    int lastPage = 0;
    for (const TPdfWord &word : pdftest::words(FFile)) {
        found << word.Text;
        EXPECT_GE(word.Page, lastPage);
        lastPage = word.Page;
        if (word.Page == 1) {
            EXPECT_GT(word.YMin, 265 * KZoom - 1);
            EXPECT_LT(word.YMax, 842 - 20 * KZoom);
        }
    }
    EXPECT_EQ(found, numbers);
    EXPECT_EQ(pdftest::word(pdftest::words(FFile), QStringLiteral("w1")).Page, 1);
    EXPECT_EQ(pdftest::word(pdftest::words(FFile), QStringLiteral("w120")).Page, 2);
}

TEST_F(PdfParagraphsTest, CellsCarrySizeWithinAndAlignmentAcrossCells)
{
    draw(QStringLiteral("#pdf_gdef cc=3 cw1=60 cw2=60 cw3=60 h=30\n"
                        "#pdf_grow c1=\"[s=20]Big$CHR(lf)Still[a=r]$CHR(lf)Right\" "
                        "c2=Small c3=Left a3=l"));
    const std::vector<TPdfWord> words = pdftest::words(FFile);
    const auto at = [&](const char *AText) { return pdftest::word(words, QLatin1String(AText)); };
    const double cell = 60 * KZoom, margin = KZoom;
    EXPECT_NEAR(at("Big").XMin, KLeft + margin, 0.5);
    EXPECT_NEAR(height(at("Still")), height(at("Big")), 0.1);
    EXPECT_NEAR(height(at("Small")), height(at("Big")) / 2, 0.5);
    EXPECT_NEAR(at("Big").YMin, 15 * KZoom + margin, 1.0);
    EXPECT_NEAR(at("Right").XMax, KLeft + cell - margin, 0.5);
    EXPECT_NEAR(at("Small").XMax, KLeft + 2 * cell - margin, 0.5); // the row's alignment
    EXPECT_NEAR(at("Left").XMin, KLeft + 2 * cell + margin, 0.5);
}

// The rendered page: every justified line but the last reaches the right
// edge; the grid's borders are lines at the column edges.
TEST_F(PdfParagraphsTest, JustifiedLinesAndGridBordersOnThePage)
{
    const QString lorem = QStringLiteral(
        "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
        "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure.");
    draw(QStringLiteral("#pdf_multi a=j c=\"") + lorem +
         QStringLiteral("\"\n#pdf_sety y=60\n#pdf_gdef cc=3 cw1=40 cw2=60 cw3=30\n"
                        "#pdf_grow c1=Name c2=Wert c3=x a3=r\n#pdf_grow cs1=2 c1=Both\n"
                        "#pdf_grow\n#pdf_gend"));
    const QImage page = pdftest::renderPage(FFile, 1);
    pdftest::saveArtifact(page, QStringLiteral("pdf_justified_grid.png"));
    const auto dark = [&](int AX, int AY) { return qGray(page.pixel(AX, AY)) < 128; };

    // Text bands from 15 mm down to the grid: the rightmost dark pixel of each.
    std::vector<int> rightEdges;
    bool inBand = false;
    for (int y = int(15 * KZoom); y < int(55 * KZoom); ++y) {
        int right = -1;
        for (int x = 0; x < page.width(); ++x)
            if (dark(x, y))
                right = x;
        if (right >= 0 && !inBand)
            rightEdges.push_back(right);
        else if (right >= 0)
            rightEdges.back() = std::max(rightEdges.back(), right);
        inBand = right >= 0;
    }
    ASSERT_GE(rightEdges.size(), 3u);
    for (size_t i = 0; i + 1 < rightEdges.size(); ++i)
        EXPECT_NEAR(rightEdges[i], KRight, 2.5) << "line " << i;
    EXPECT_LT(rightEdges.back(), KRight - 50);

    // Borders: columns 40, 60 and 30 mm from 18 mm on, three rows of 10 mm;
    // the second row spans the first two columns.
    const int top = int(60 * KZoom);
    const auto verticalAt = [&](double AX, double AFromMm) {
        const int y = top + int((AFromMm + 5) * KZoom);
        return dark(int(std::lround(AX)), y) || dark(int(AX), y);
    };
    const double edges[] = {KLeft, KLeft + 40 * KZoom, KLeft + 100 * KZoom, KLeft + 130 * KZoom};
    for (double mm : {0.0, 20.0})
        for (double x : edges)
            EXPECT_TRUE(verticalAt(x, mm)) << x << " at " << mm;
    EXPECT_FALSE(verticalAt(edges[1], 10)); // inside the span
    for (int row = 0; row <= 3; ++row) {
        const int y = top + int(std::lround(row * 10 * KZoom));
        EXPECT_TRUE(dark(int(KLeft + 20 * KZoom), y) || dark(int(KLeft + 20 * KZoom), y - 1) ||
                    dark(int(KLeft + 20 * KZoom), y + 1))
            << "row line " << row;
    }
}

} // namespace
