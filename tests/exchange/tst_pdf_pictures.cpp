// Pictures and barcodes of the "pdf" module read back by poppler-utils and
// zbar: what the barcodes decode to, how images are stored, and pictures
// large, turned and with alpha.
#include "uPdfTestTools.h"
#include "uQelPdfModule.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using pdftest::TPdfImage;

// Each test builds a "pdf" script, draws it into one PDF and checks what outside tools read back
// from that file: the images stored, a rendered page or the barcodes decoded. draw() wraps the
// script lines in a start and a stop and hands back the error text, so a test can expect success
// or one exact message. The script root and the file name last for the whole test, so a second
// draw() replaces the first document under the same name. The last test skips draw(), because it
// must call the module between start and stop.
class PdfPicturesTest : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FFile = path(QStringLiteral("out.pdf"));
    }
    // Runs the lines between a start on the file and a stop; "D/" stands
    // for the test's folder.  Answers the run's error text.
    QString draw(const QString &ALines)
    {
        QString lines = ALines;
        // "fn=D/bar.png" becomes the folder's path followed by "/bar.png". The replacement hits
        // "D/" anywhere in the lines, so barcode data must not contain it. FFile is joined on
        // afterwards and stays untouched.
        lines.replace(QStringLiteral("D/"), FDir->path() + u'/');
        const QString error = FRoot.run(QStringLiteral("#pdf_start fn=") + FFile + u'\n' + lines +
                                        QStringLiteral("\n#pdf_stop"));
        // After an error there may be no finished document, so qpdf looks at the file only when
        // the run succeeded. The caller judges the error text.
        if (error.isEmpty())
            pdftest::expectQpdfClean(FFile);
        return error;
    }

    qeltest::QslRoot FRoot;
    QString FFile;
};

TEST_F(PdfPicturesTest, BarcodesDecodeFromTheRenderedPage)
{
    struct TCase {
        // Decoded is a line as zbarimg prints it, symbology and data with a colon between. It can
        // differ from Data: "eanx" gets 12 digits and reads back with the check digit 1 added, and
        // the brackets of "[01]" are not part of what "ean128" encodes.
        const char *Typ, *Data, *Decoded;
    };
    const TCase cases[] = {
        {"code_128", "Hello128", "CODE-128:Hello128"},
        {"qr", "https://example.org/qr", "QR-Code:https://example.org/qr"},
        {"eanx", "400638133393", "EAN-13:4006381333931"},
        {"code_39", "ABC39", "CODE-39:ABC39"},
        {"code_93", "ABC93", "CODE-93:ABC93"},
        {"code_bar", "A123456B", "Codabar:A123456B"},
        {"c25_inter", "123456", "I2/5:123456"},
        {"ean128", "[01]12345678901231", "CODE-128:0112345678901231"},
    };
    QString lines;
    int i = 0;
    for (const TCase &c : cases) {
        // Two columns 90 mm apart and rows 45 mm apart leave white space around each 60 x 30 mm
        // code, which the decoder needs. Barcode 5, for example, lies at x = 20 + 90 * 1 = 110 and
        // y = 20 + 45 * 2 = 110.
        lines += QStringLiteral("#pdf_createbarcode typ=%1 z=\"%2\" sx=600 sy=300 w=60 h=30 "
                                "x=%3 y=%4\n")
                     .arg(QLatin1String(c.Typ), QLatin1String(c.Data))
                     .arg(20 + 90 * (i % 2))
                     .arg(20 + 45 * (i / 2));
        ++i;
    }
    ASSERT_EQ(draw(lines), QString());
    const QString prefix = path(QStringLiteral("page"));
    // With -singlefile pdftoppm adds no page number to the name, so the picture is exactly prefix
    // + ".png".
    pdftest::runTool(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), FFile, prefix});
    const QString out = pdftest::runTool(QStringLiteral("zbarimg"),
                                         {QStringLiteral("-q"), prefix + QStringLiteral(".png")});
    QStringList decoded = out.split(u'\n', Qt::SkipEmptyParts);
    // The decoder reports codes in an order of its own, so both lists are sorted before they are
    // compared.
    decoded.sort();
    QStringList expected;
    for (const TCase &c : cases)
        expected << QLatin1String(c.Decoded);
    expected.sort();
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(pdftest::text(FFile).trimmed(), QString()); // no human-readable text
}

TEST_F(PdfPicturesTest, EverySymbologyDrawsALosslessImage)
{
    struct TCase {
        const char *Typ, *Data;
    };
    const TCase cases[] = {
        {"code_11", "12345"},       {"c25_matrix", "12345"},     {"c25_iata", "12345"},
        {"c25_logic", "12345"},     {"c25_ind", "12345"},        {"code_39ex", "abc"},
        {"dp_leit", "12345678901"}, {"dp_ident", "12345678901"}, {"code_16k", "ABC16"},
        {"code_49", "ABC49"},       {"code_flat", "12345"},
    };
    // One page: barcode i 60 x 20 mm at (20, 15 + 22 i) mm.
    QString lines;
    int i = 0;
    for (const TCase &c : cases) {
        lines += QStringLiteral("#pdf_createbarcode typ=%1 z=%2 sx=300 sy=100 x=20 w=60 y=%3\n")
                     .arg(QLatin1String(c.Typ), QLatin1String(c.Data))
                     .arg(15 + 22 * i++);
    }
    ASSERT_EQ(draw(lines), QString());
    const std::vector<TPdfImage> drawn = pdftest::images(FFile);
    // The loop below pairs image k with cases[k], which holds only if every case drew exactly one
    // image.
    ASSERT_EQ(drawn.size(), std::size(cases));
    const QImage page = pdftest::renderPage(FFile, 1);
    // Pixels per millimetre, at one pixel a point on an A4 page 210 mm wide. The first barcode is
    // therefore searched from x = 56 to 225 and y = 42 to 97.
    const double zoom = 595.0 / 210;
    for (size_t k = 0; k < drawn.size(); ++k) {
        SCOPED_TRACE(cases[k].Typ);
        EXPECT_EQ(drawn[k].Width, 300);
        EXPECT_EQ(drawn[k].Encoding, QStringLiteral("image"));
        int dark = 0; // not blank
        const int top = int((15 + 22 * double(k)) * zoom);
        for (int y = top; y < top + int(20 * zoom); ++y)
            for (int x = int(20 * zoom); x < int(80 * zoom); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        EXPECT_GT(dark, 100);
    }
    // Without a type or sizes the defaults apply, and the image comes out 800 x 800. The new
    // document replaces the one with eleven barcodes, hence a single image.
    ASSERT_EQ(draw(QStringLiteral("#pdf_createbarcode z=x")), QString());
    const std::vector<TPdfImage> found = pdftest::images(FFile);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Width, 800);
    EXPECT_EQ(found[0].Height, 800);
    EXPECT_EQ(found[0].Encoding, QStringLiteral("image"));
}

// The ppi of an image drawn at a width in millimetres.
int ppi(int APixels, double AMillimetres)
{
    // 200 pixels over 100 mm give 50.8, rounded to 51; over 40 mm they give 127.
    return int(std::lround(APixels / (AMillimetres / 25.4)));
}

TEST_F(PdfPicturesTest, BarcodeFilesDrawAtTheirAspectRatio)
{
    ASSERT_EQ(draw(QStringLiteral(
                  "#pdf_createbarcode z=ABC sx=200 sy=100 fn=D/bar.png y=0 w=10\n"
                  "#pdf_createbarcode z=ABC sx=200 sy=100 rot=90 fn=D/turned.png y=0 w=10\n"
                  "#pdf_createbarcode z=ABC sx=200 sy=100 rot=180 fn=D/upside.png y=0 w=10\n"
                  "#pdf_insertpic fn=D/bar.png\n"
                  "#pdf_insertpic fn=D/bar.png h=20")),
              QString());
    EXPECT_EQ(QImage(path(QStringLiteral("bar.png"))).size(), QSize(200, 100));
    EXPECT_EQ(QImage(path(QStringLiteral("turned.png"))).size(), QSize(100, 200));
    const QImage turned(path(QStringLiteral("turned.png")));
    const QImage upside(path(QStringLiteral("upside.png")));
    const QImage bar(path(QStringLiteral("bar.png")));
    // A clockwise quarter turn takes (x, y) of the 200 x 100 image to (99 - y, x), so (0, 10)
    // lands on (89, 0). A turn the other way would put it elsewhere.
    EXPECT_EQ(turned.pixel(99 - 10, 0), bar.pixel(0, 10)); // clockwise
    EXPECT_EQ(upside.size(), QSize(200, 100));
    // Half a turn takes (x, y) to (199 - x, 99 - y): (3, 10) lands on (196, 89).
    EXPECT_EQ(upside.pixel(199 - 3, 99 - 10), bar.pixel(3, 10));
    const std::vector<TPdfImage> found = pdftest::images(FFile);
    // Three barcodes are drawn as well as written to files, and two pictures are inserted.
    ASSERT_EQ(found.size(), 5u);
    // pdfimages gives no sizes; the resolutions tell them: 100 mm and 40 mm.
    const QString list =
        pdftest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), FFile});
    // The spaces make the number match a whole column, not digits inside a longer number. The
    // second picture has only h=20, so the 2:1 shape must yield its 40 mm width.
    EXPECT_TRUE(list.contains(QStringLiteral(" %1 ").arg(ppi(200, 100)))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral(" %1 ").arg(ppi(200, 40)))) << list.toStdString();
}

TEST_F(PdfPicturesTest, LargeJpegIsScaledDownAndStaysJpeg)
{
    QImage photo(6000, 4500, QImage::Format_Grayscale8);
    photo.fill(200);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is saved.
    QPainter(&photo).fillRect(0, 0, 3000, 2250, Qt::black);
    ASSERT_TRUE(photo.save(path(QStringLiteral("photo.jpg")), "jpeg", 80));
    ASSERT_EQ(draw(QStringLiteral("#pdf_insertpic fn=D/photo.jpg w=100")), QString());
    const std::vector<TPdfImage> found = pdftest::images(FFile);
    ASSERT_EQ(found.size(), 1u);
    // 100 mm are 3.937 inches, which makes 1181.1 pixels, rounded up.
    EXPECT_LE(found[0].Width, 1182); // 300 pixels an inch over 100 mm
    EXPECT_EQ(found[0].Encoding, QStringLiteral("jpeg"));
    EXPECT_LT(QFileInfo(FFile).size(), 500 * 1024);
}

TEST_F(PdfPicturesTest, PictureHeaderAbove100MegapixelsIsRefused)
{
    // A small JPEG whose frame header claims 12,000 x 9,000 pixels.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString name = path(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(small.save(name, "jpeg"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    // Without the marker the index would be -1 and the writes below would hit the wrong bytes.
    ASSERT_GT(frame, 0);
    // After the two marker bytes come two of length and one of precision, then height and width,
    // high byte first. 9000 is stored as 0x23 0x28 and 12000 as 0x2E 0xE0; together they claim 108
    // megapixels.
    bytes[frame + 5] = char(9000 >> 8);
    bytes[frame + 6] = char(9000 & 0xFF);
    bytes[frame + 7] = char(12000 >> 8);
    bytes[frame + 8] = char(12000 & 0xFF);
    // readAll() left the position at the end, where a write would append. From the start, the same
    // number of bytes overwrites the file exactly.
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_EQ(draw(QStringLiteral("#pdf_insertpic fn=D/huge.jpg")),
              QStringLiteral("Error: #pdf_insertpic, picture cannot be read: ") + name +
                  QStringLiteral(" (too large)"));
}

TEST_F(PdfPicturesTest, PicturesKeepOrientationAndAlpha)
{
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QImageWriter writer(path(QStringLiteral("turned.jpg")), "jpeg");
    // The pixels stay 40 x 20 in the file and only the metadata asks for the turn, so a reader
    // that ignores it would yield 40 x 20 below instead of 20 x 40.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(wide));
    QImage alpha(30, 30, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    QPainter(&alpha).fillRect(0, 0, 15, 30, QColor(255, 0, 0, 128)); // half through
    ASSERT_TRUE(alpha.save(path(QStringLiteral("alpha.png"))));
    // WebP support depends on an image plugin that may not be installed, so that part is optional.
    const bool webp = QImageWriter::supportedImageFormats().contains("webp");
    if (webp) {
        ASSERT_TRUE(alpha.save(path(QStringLiteral("alpha.webp")), "webp", 100));
    }
    ASSERT_EQ(draw(QStringLiteral("#pdf_insertpic fn=D/turned.jpg w=20\n"
                                  "#pdf_insertpic fn=D/turned.jpg w=1\n"
                                  "#pdf_insertpic fn=D/alpha.png w=30") +
                   (webp ? QStringLiteral("\n#pdf_insertpic fn=D/alpha.webp w=30") : QString())),
              QString());
    const std::vector<TPdfImage> found = pdftest::images(FFile);
    // Two JPEGs, then the PNG as an image followed by its soft mask. WebP adds another such pair,
    // which puts its mask at index 5.
    ASSERT_GE(found.size(), 4u);
    EXPECT_EQ(found[0].Width, 20);
    EXPECT_EQ(found[0].Height, 40);
    // 1 x 2 mm at 300 pixels an inch, decoded scaled and still upright.
    EXPECT_EQ(found[1].Width, 12);
    EXPECT_EQ(found[1].Height, 24);
    EXPECT_EQ(found[2].Encoding, QStringLiteral("image"));
    EXPECT_EQ(found[3].Type, QStringLiteral("smask"));
    if (webp) {
        ASSERT_EQ(found.size(), 6u);
        EXPECT_EQ(found[5].Type, QStringLiteral("smask"));
    }
    const QImage page = pdftest::renderPage(FFile, 1);
    pdftest::saveArtifact(page, QStringLiteral("pdf_pictures.png"));
}

TEST_F(PdfPicturesTest, PictureFromCodeDrawsNothingForAMissingFile)
{
    // The document stays open in FRoot between the two runs, so the direct call draws into it.
    ASSERT_EQ(FRoot.run(QStringLiteral("#pdf_start fn=") + FFile), QString());
    auto &module = dynamic_cast<TQelPdfModule &>(*FRoot.Root->GetModule(QStringLiteral("pdf")));
    module.PdfDrawPictureFile(path(QStringLiteral("missing.png")), QRectF(0, 0, 100, 100));
    ASSERT_EQ(FRoot.run(QStringLiteral("#pdf_stop")), QString());
    // The missing picture neither stops the document from being saved nor leaves an image in it.
    EXPECT_TRUE(pdftest::images(FFile).empty());
}

} // namespace
