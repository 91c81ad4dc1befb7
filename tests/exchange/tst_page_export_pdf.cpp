// The PDF export of a page read back by poppler-utils and qpdf: columns
// per horizontal page, a header group moved whole, page numbers, rows 14.4
// and 12 points apart, captions and grouped amounts as shown, texts cut to
// their column, bold header rows, page sizes; and a rendered page to look
// at.
#include "uPageExportTest.h"
#include "uPdfTestTools.h"
#include "uQStringPrint.h"
#include "uQelSimpleGrid.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qeltest;
using pdftest::TPdfWord;

namespace {

constexpr double KZoom = 595.0 / 210.0; // points per millimetre, portrait

class PageExportPdf : public PageExportTest {
protected:
    // Exports the page into out.pdf; checks it with qpdf.
    QString Export()
    {
        const QString file = path(QStringLiteral("out.pdf"));
        Services.SaveAnswers = {file};
        EXPECT_EQ(Run({QStringLiteral("#page_pdf")}), QString()) << Log->dump().toStdString();
        EXPECT_EQ(Services.Opened, QStringList{file});
        pdftest::expectQpdfClean(file);
        return file;
    }
    // The words of the header row and the first data row of a portrait
    // page, top down and left to right, as "text@x" with x the left edge
    // in millimetres from the page's left edge, rounded.
    static QStringList TopRows(const std::vector<TPdfWord> &AWords, int APage)
    {
        std::vector<TPdfWord> top;
        for (const TPdfWord &w : AWords)
            if (w.Page == APage && w.YMin < 55)
                top.push_back(w);
        std::sort(top.begin(), top.end(), [](const TPdfWord &A, const TPdfWord &B) {
            return qRound(A.YMin) != qRound(B.YMin) ? A.YMin < B.YMin : A.XMin < B.XMin;
        });
        QStringList placed;
        for (const TPdfWord &w : top)
            placed << w.Text + u'@' + QString::number(qRound(w.XMin / KZoom));
        return placed;
    }
    static bool OnPage(const std::vector<TPdfWord> &AWords, int APage, const QString &AText)
    {
        return std::any_of(AWords.begin(), AWords.end(),
                           [&](const TPdfWord &w) { return w.Page == APage && w.Text == AText; });
    }
};

// Widths: 200 pixels give 64 mm, 100 pixels 35 mm, a hidden column 6 mm;
// the usable width is 170 mm from 25 mm.  "Group" spans the third and
// fourth column (70 mm), which no longer fit beside the first two (42 mm
// left): both move to the second horizontal page; the GUID column is left
// out.  Every vertical page is printed once per horizontal page, each with
// its header rows and its own number.
TEST_F(PageExportPdf, ColumnsSplitOverHorizontalPagesAndAGroupMovesWhole)
{
    ASSERT_EQ(
        Run({"#frm y=page", "#page", "#page_prim", "#page_cat", "#grd_seg n=Wide",
             "#grd_col f=a w=200 c1=Alpha", "#grd_col f=b w=200 c1=Beta",
             "#grd_col f=c w=100 c1=Group cs1=2", "#grd_col f=d w=100",
             "#grd_col f=g y=guid c1=Key", "#grd_col f=h w=0 c1=H", "#grd_col f=l y=link c1=Link",
             "#grd_col f=k y=button c1=Button", "#page_ready"}),
        QString())
        << Log->dump().toStdString();
    QList<QStringList> rows;
    for (int r = 0; r < 70; ++r) {
        const QString n = QString::number(r);
        rows << QStringList{"a" + n,    "b" + n, "c" + n,    "d" + n,
                            "GUID" + n, "h" + n, "LINK" + n, "BUTTON" + n};
    }
    Fill(Grid(QStringLiteral("Wide")), rows);
    const QString file = Export();
    EXPECT_EQ(pdftest::pageSizes(file), (std::vector<QSizeF>(4, QSizeF(595, 842))));
    const std::vector<TPdfWord> all = pdftest::words(file);

    EXPECT_EQ(TopRows(all, 1), (QStringList{"Alpha@25", "Beta@89", "a0@25", "b0@89"}));
    EXPECT_EQ(TopRows(all, 2), (QStringList{"Group@25", "H@95", "c0@25", "d0@60", "h0@95"}));
    // 62 rows fill a portrait page; the next vertical page starts with row
    // 62 on both horizontal pages.
    EXPECT_TRUE(OnPage(all, 1, "a61"));
    EXPECT_FALSE(OnPage(all, 1, "a62"));
    EXPECT_TRUE(OnPage(all, 2, "d61"));
    EXPECT_EQ(TopRows(all, 3), (QStringList{"Alpha@25", "Beta@89", "a62@25", "b62@89"}));
    // "h62" does not fit the 6 mm of the hidden column: it is cut.
    EXPECT_EQ(TopRows(all, 4), (QStringList{"Group@25", "H@95", "c62@25", "d62@60", "h6@95"}));
    for (const TPdfWord &w : all)
        for (const char *leftOut : {"GUID", "Key", "LINK", "Link", "BUTTON", "Button"})
            EXPECT_FALSE(w.Text.startsWith(QLatin1String(leftOut))) << w.Text.toStdString();

    // The page numbers, size 8: baseline 10 points above the bottom edge,
    // ending 12 points from the right one.
    for (int page = 1; page <= 4; ++page) {
        const QString number = QString::number(page);
        auto it = std::find_if(all.begin(), all.end(), [&](const TPdfWord &w) {
            return w.Page == page && w.Text == number && w.YMin > 800;
        });
        ASSERT_NE(it, all.end()) << page;
        EXPECT_NEAR(it->XMax, 595 - 12, 0.6) << page;
        EXPECT_GT(it->YMax, 832);
        EXPECT_LT(it->YMax, 835);
        EXPECT_LT(it->YMin, 832 - 5);
    }
}

// Each grid segment begins on a new page in the orientation of its "pal".
TEST_F(PageExportPdf, SegmentsBeginOnANewPageInTheirOrientation)
{
    ASSERT_EQ(Run({"#frm y=page", "#page", "#page_prim", "#page_cat", "#grd_seg n=Upright",
                   "#grd_col f=a c1=Upright", "#grd_seg n=Wide pal=Y", "#grd_col f=a c1=Wide",
                   "#grd_seg n=Again", "#grd_col f=a c1=Again", "#page_ready"}),
              QString());
    const QString file = Export();
    EXPECT_EQ(pdftest::pageSizes(file), (std::vector<QSizeF>{{595, 842}, {842, 595}, {595, 842}}));
    const std::vector<TPdfWord> all = pdftest::words(file);
    EXPECT_EQ(pdftest::word(all, "Wide").Page, 2);
    EXPECT_EQ(pdftest::word(all, "Again").Page, 3);
}

// With the defaults after a document start (size 10, line height 12):
// header rows advance 14.4 points, data rows 12; the header rows are bold.
TEST_F(PageExportPdf, HeaderRowsAreBoldAndRowsAreSpacedByTheLineHeight)
{
    ASSERT_EQ(Run({"#frm y=page", "#page", "#page_prim", "#page_cat", "#grd_seg n=Rows hrc=2",
                   "#grd_col f=a c1=Head1 c2=Head2", "#page_ready"}),
              QString());
    Fill(Grid(QStringLiteral("Rows")), {{"row0"}, {"row1"}, {"row2"}});
    const QString file = Export();
    const std::vector<TPdfWord> all = pdftest::words(file);
    const double head1 = pdftest::word(all, "Head1").YMax;
    EXPECT_NEAR(pdftest::word(all, "Head2").YMax - head1, 14.4, 0.05);
    EXPECT_NEAR(pdftest::word(all, "row0").YMax - head1, 28.8, 0.05);
    EXPECT_NEAR(pdftest::word(all, "row1").YMax - pdftest::word(all, "row0").YMax, 12, 0.05);
    EXPECT_NEAR(pdftest::word(all, "row2").YMax - pdftest::word(all, "row1").YMax, 12, 0.05);
    const QStringList fonts = pdftest::fonts(file);
    EXPECT_TRUE(fonts.filter("Bold").size() == 1) << fonts.join(u'\n').toStdString();
    EXPECT_EQ(fonts.size(), 2) << fonts.join(u'\n').toStdString();
}

// The rows as shown (sorted, filtered), their display texts (lookup
// captions, grouped amounts), each cut to the characters that fit its
// column, a header to its group; a landscape page by "pal".
TEST_F(PageExportPdf, ShownTextsAreCutToTheirColumns)
{
    ASSERT_EQ(
        Run({"#frm y=page", "#page", "#page_prim", "#page_cat", "#text2 B=Berlin", "#text2 K=Köln",
             "#grd_seg n=Shown pal=Y", "#grd_col f=t y=lookup ld=tvl2 w=60 c1=Town",
             "#grd_col f=i y=int a=r w=60 c1=Int", "#grd_col f=c y=curr a=d2 w=60 c1=Curr",
             "#grd_col f=n w=20 c1=Donaudampfschifffahrtsgesellschaft cs1=2", "#grd_col f=m w=60",
             "#page_ready"}),
        QString());
    TQelSimpleGrid &grid = Grid(QStringLiteral("Shown"));
    Fill(grid, {{"K", "1", "2", "Donaudampfschifffahrt", "m0"},
                {"B", "1234", "1234,5", "Kapitän", "m1"},
                {"X", "5", "6", "hidden by the filter", "m2"}});
    // Shown: the second row, then the first; the third is filtered out.
    grid.SetFilteredRows({grid.Rows(rtData, 1), grid.Rows(rtData, 0)});
    const QString file = Export();
    EXPECT_EQ(pdftest::pageSizes(file), (std::vector<QSizeF>{{842, 595}}));
    const std::vector<TPdfWord> all = pdftest::words(file);
    QStringList texts;
    for (const TPdfWord &w : all)
        texts << w.Text;
    EXPECT_TRUE(texts.contains("Berlin")) << texts.join(u' ').toStdString();
    EXPECT_TRUE(texts.contains("Köln"));
    const QString layout = pdftest::text(file);
    EXPECT_TRUE(layout.contains("1 234 ")) << layout.toStdString();
    EXPECT_TRUE(layout.contains("1 234,50"));
    EXPECT_FALSE(texts.contains("B"));
    EXPECT_FALSE(texts.contains("m2"));
    EXPECT_LT(pdftest::word(all, "m1").YMin, pdftest::word(all, "m0").YMin);

    // Landscape columns from 15 mm: 23.4 mm for 60 pixels, 11.8 mm for 20;
    // the narrow column ends at 97 mm, its header group at 120.4 mm.
    const double zoom = 842.0 / 297.0;
    const QStringList donau = texts.filter(QRegularExpression("^Donau"));
    ASSERT_EQ(donau.size(), 2) << texts.join(u' ').toStdString();
    const TPdfWord header = pdftest::word(all, donau.at(0));
    const TPdfWord cut = pdftest::word(all, donau.at(1));
    EXPECT_NEAR(cut.XMin, 85.2 * zoom, 0.1);
    EXPECT_LE(cut.XMax, 97 * zoom + 0.01);
    EXPECT_TRUE(QStringLiteral("Donaudampfschifffahrt").startsWith(cut.Text) &&
                cut.Text.size() < 21)
        << cut.Text.toStdString();
    EXPECT_LE(header.XMax, 120.4 * zoom + 0.01);
    EXPECT_TRUE(QStringLiteral("Donaudampfschifffahrtsgesellschaft").startsWith(header.Text) &&
                header.Text.size() > cut.Text.size() && header.Text.size() < 34)
        << header.Text.toStdString();
}

// Columns and segments without right and invisible value-list cells are
// not printed; a value list prints its visible cells.
TEST_F(PageExportPdf, NothingTheUserMayNotSeeIsPrinted)
{
    Services.Admin = false;
    ASSERT_EQ(Run({"#rights n=frm r_staff=w", "#rights n=secret r_other=w", "#frm y=page", "#page",
                   "#page_prim", "#page_cat", "#grd_seg n=Open", "#grd_col f=a c1=Shown",
                   "#grd_col f=b r=secret c1=SecretColumn", "#grd_seg n=Closed r=secret pc=1",
                   "#grd_col f=a c1=ClosedSegment", "#vl_seg n=Card w1=100 w2=100",
                   "#vl_line c1=Pin z2=4711 pw2=Y", "#vl_line c1=Hidden z2=SecretCell r2=secret",
                   "#cmd_clear #pdf_text c=NeverDrawn", "#page_ready"}),
              QString())
        << Log->dump().toStdString();
    Fill(Grid(QStringLiteral("Open")), {{"a1", "SecretValue"}});
    const QString text = pdftest::text(Export());
    for (const char *secret :
         {"SecretColumn", "SecretValue", "ClosedSegment", "NeverDrawn", "SecretCell", "4711"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    for (const char *shown : {"Shown", "a1", "Pin", "****", "Hidden"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
}

// A page of the export as a user sees it, for a look.
TEST_F(PageExportPdf, ARenderedPageShowsTheGrid)
{
    ASSERT_EQ(
        Run({"#frm y=page", "#page", "#page_prim", "#page_cat", "#text2 B=Berlin", "#text2 K=Köln",
             "#text2 M=München", "#grd_seg n=Orders hrc=2", "#grd_col f=no w=60 c1=Order c2=No",
             "#grd_col f=name w=200 c1=Customer cs1=2 c2=Name",
             "#grd_col f=town y=lookup ld=tvl2 w=100 c2=Town",
             "#grd_col f=day y=date w=90 c1=Dates c2=Ordered",
             "#grd_col f=sum y=curr a=d2 w=90 c1=Amount c2=EUR", "#page_ready"}),
        QString());
    QList<QStringList> rows;
    const QStringList names = {"Anna Adler", "Bernd Bauer", "Clara Christ",
                               "Donaudampfschifffahrtsgesellschaft mbH"};
    for (int r = 0; r < 70; ++r)
        rows << QStringList{QString::number(1000 + r), names.at(r % 4), QString("BKM").at(r % 3),
                            QStringLiteral("%1.03.2024").arg(r % 28 + 1, 2, 10, QChar('0')),
                            QString::number(r * 1234 + 5) + ",5"};
    Fill(Grid(QStringLiteral("Orders")), rows);
    const QString file = Export();
    const QImage page = pdftest::renderPage(file, 1);
    ASSERT_FALSE(page.isNull());
    pdftest::saveArtifact(page, QStringLiteral("page_export_pdf.png"));
    EXPECT_EQ(page.size(), QSize(595, 842));
}

} // namespace
