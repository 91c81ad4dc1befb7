// Benchmark of the "pdf" module, three parts, each against bare QPainter on
// a QPdfWriter with the same font doing the same drawing:
// (1) text lines: 200 pages of 60 "#pdf_text" lines (a third left, a third
//     right-aligned, a third aligned by "d2"), the points measured with
//     QFontMetricsF; goal at most 1.5 times;
// (2) the same 200 pages with 30 lines and a 4-column "#pdf_grow" table of
//     12 rows (plain cell texts) against drawText lines, drawText(QRectF,
//     Qt::TextWordWrap) cells and drawLine borders; goal at most 1.5 times;
// (3) 1,000 "#pdf_createbarcode" lines (half Code 128, half QR, 400 x 200
//     pixels, 20 a page) against bare ZBarcode_Encode and
//     ZBarcode_Buffer_Vector drawn into the same image; goal at most 1.3.
// Prints both times (processor time of the thread, the best of three runs),
// their ratio and the file sizes.
#include "uBenchClock.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <zint.h>

namespace {

// Both sides of parts (1) and (2) loop over this page count, and part (1) derives its rate from
// CPages * CLines = 200 * 60 = 12,000 lines. At 12 points a line, the last baseline of a page lies
// at 42.5 + 59 * 12 = 750.5 points, inside the height of 842.
const int CPages = 200;
const int CLines = 60;
const int CRuns = 3;

// Line i of a page: its text and alignment (0 left, 1 right, 2 "d2").
QString LineText(int APage, int ALine)
{
    switch (ALine % 3) {
    case 0:
        return QStringLiteral("Position %1 of page %2: Artikel Nummer %3")
            .arg(ALine)
            .arg(APage)
            .arg(APage * 97 + ALine);
    case 1:
        return QStringLiteral("Summe %1,%2 EUR").arg(APage * 13 + ALine).arg(ALine % 10);
    default:
        return QStringLiteral("%1,%2").arg(APage * 1000 + ALine * 7).arg(ALine % 100);
    }
}

// A bare PDF of A4 portrait pages at 72 dots per inch, and Lato 10 as the
// module sets it.
struct TBarePdf {
    // Members are built in the order File, Writer, Painter and destroyed in reverse, so the writer
    // never outlives its file nor the painter its writer. The file must be open before
    // Painter.begin, which starts the PDF output.
    explicit TBarePdf(const QString &AFile) : File(AFile), Writer(&File)
    {
        File.open(QIODevice::WriteOnly);
        // At 72 dots per inch one device unit is one point, so the callers can pass coordinates in
        // points without scaling.
        Writer.setResolution(72);
        // With zero margins the painter's origin is the corner of the paper, so the offsets of 18
        // mm and 15 mm count from its edge.
        Writer.setPageLayout(QPageLayout(
            QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF()));
        Painter.begin(&Writer);
    }
    QFont Lato()
    {
        QFont base(QStringLiteral("Lato"));
        base.setHintingPreference(QFont::PreferNoHinting);
        base.setStyleStrategy(QFont::PreferNoShaping);
        base.setKerning(false);
        base.setPointSizeF(10);
        // Binding the font to the writer resolves its 10 points at the writer's resolution instead
        // of the screen's.
        return QFont(base, &Writer);
    }
    void Finish()
    {
        // Ending the painter writes out the rest of the PDF, so the file may only be closed after
        // it. The callers run this before they stop the clock, which puts the finishing of the
        // document into the bare time.
        Painter.end();
        File.close();
    }
    QFile File;
    QPdfWriter Writer;
    QPainter Painter;
};

// Assembles the whole script first and starts the clock only around ExecuteCode, so building the
// command strings is not counted. The two other QSL functions work the same way.
double QslSeconds(TQelInterpreter &ARoot, const QString &AFile)
{
    static const char *const alignments[3] = {"", " a=r", " a=d2"};
    QStringList code;
    code << QStringLiteral("#pdf_start fn=") + AFile;
    for (int p = 0; p < CPages; ++p) {
        if (p > 0)
            code << QStringLiteral("#pdf_newpage");
        for (int i = 0; i < CLines; ++i) {
            // The two-argument arg fills both places in one pass, so a percent sign inside the
            // line's text could not be taken for a placeholder.
            code << QStringLiteral("#pdf_text c=\"%1\"%2")
                        .arg(LineText(p, i), QLatin1String(alignments[i % 3]));
        }
    }
    code << QStringLiteral("#pdf_stop");
    const double start = ThreadSeconds();
    ARoot.ExecuteCode(code);
    return ThreadSeconds() - start;
}

// The module's figures: left edge 18 mm, right margin 15 mm on 595 points,
// the first baseline at 15 mm, a line 12 points.
double BareSeconds(const QString &AFile)
{
    // Points per millimetre on a page 210 mm wide, about 2.833. The left edge becomes 51 points
    // and the usable width 595 - 42.5 - 51 = 501.5 points.
    const double zoom = 595.0 / 210.0;
    const double left = 18 * zoom;
    const double width = 595 - 15 * zoom - left;
    const double start = ThreadSeconds();
    TBarePdf pdf(AFile);
    QPdfWriter &writer = pdf.Writer;
    QPainter &painter = pdf.Painter;
    const QFont font = pdf.Lato();
    // Measured against the writer, so that the advances are in the same units as the drawing
    // positions.
    const QFontMetricsF metrics(font, &writer);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int p = 0; p < CPages; ++p) {
        if (p > 0)
            writer.newPage();
        double y = 15 * zoom;
        for (int i = 0; i < CLines; ++i) {
            const QString text = LineText(p, i);
            double x = left;
            if (i % 3 == 1) {
                x += width - 2 - metrics.horizontalAdvance(text);
            } else if (i % 3 == 2) {
                // Lines up the commas by reserving room for two decimals whatever the text has:
                // "1014,2" starts where "1014,20" would. LineText puts a comma into each text of
                // this kind, so the index is valid.
                const qsizetype comma = text.indexOf(u',');
                x +=
                    width - 2 - metrics.horizontalAdvance(text.left(comma) + QStringLiteral(",00"));
            }
            painter.drawText(QPointF(x, y), text);
            y += 12;
        }
    }
    pdf.Finish();
    return ThreadSeconds() - start;
}

// --- (2) text lines with a grid table -------------------------------------------------

const int CTableLines = 30;
const int CTableRows = 12;
const int CTableColumns = 4;
const double CCellWidthMm = 40;
const double CRowHeightMm = 10;

QString CellText(int APage, int ARow, int AColumn)
{
    return QStringLiteral("Zelle %1/%2 Seite %3").arg(ARow).arg(AColumn).arg(APage);
}

double QslTableSeconds(TQelInterpreter &ARoot, const QString &AFile)
{
    QStringList code;
    code << QStringLiteral("#pdf_start fn=") + AFile;
    for (int p = 0; p < CPages; ++p) {
        if (p > 0)
            code << QStringLiteral("#pdf_newpage");
        for (int i = 0; i < CTableLines; ++i)
            code << QStringLiteral("#pdf_text c=\"%1\"").arg(LineText(p, i));
        // Repeats CTableColumns and CCellWidthMm as literals; a change to either constant has to
        // be made here too, or the two sides draw different tables.
        code << QStringLiteral("#pdf_gdef cc=4 cw1=40 cw2=40 cw3=40 cw4=40");
        for (int r = 0; r < CTableRows; ++r) {
            QString row = QStringLiteral("#pdf_grow");
            for (int c = 1; c <= CTableColumns; ++c)
                row += QStringLiteral(" c%1=\"%2\"").arg(c).arg(CellText(p, r, c));
            code << row;
        }
        code << QStringLiteral("#pdf_gend");
    }
    code << QStringLiteral("#pdf_stop");
    const double start = ThreadSeconds();
    ARoot.ExecuteCode(code);
    return ThreadSeconds() - start;
}

double BareTableSeconds(const QString &AFile)
{
    const double zoom = 595.0 / 210.0;
    const double left = 18 * zoom;
    const double start = ThreadSeconds();
    TBarePdf pdf(AFile);
    QPdfWriter &writer = pdf.Writer;
    QPainter &painter = pdf.Painter;
    const QFont font = pdf.Lato();
    painter.setFont(font);
    const double cell = CCellWidthMm * zoom, rowHeight = CRowHeightMm * zoom, margin = zoom;
    for (int p = 0; p < CPages; ++p) {
        if (p > 0)
            writer.newPage();
        double y = 15 * zoom;
        painter.setPen(Qt::black);
        for (int i = 0; i < CTableLines; ++i) {
            painter.drawText(QPointF(left, y), LineText(p, i));
            y += 12;
        }
        // Each row draws its top and left border and each cell its right one; the bottom border
        // follows once after the last row. That makes 12 * (2 + 4) + 1 = 73 lines a page, with no
        // shared edge drawn twice.
        for (int r = 0; r < CTableRows; ++r) {
            painter.drawLine(QPointF(left, y), QPointF(left + CTableColumns * cell, y));
            painter.drawLine(QPointF(left, y), QPointF(left, y + rowHeight));
            for (int c = 1; c <= CTableColumns; ++c) {
                const double x = left + (c - 1) * cell;
                // The rectangle form places the text from its top, unlike the point form above,
                // where y is the baseline.
                painter.drawText(QRectF(x + margin, y + margin, cell - 2 * margin, rowHeight),
                                 Qt::TextWordWrap, CellText(p, r, c));
                painter.drawLine(QPointF(x + cell, y), QPointF(x + cell, y + rowHeight));
            }
            y += rowHeight;
        }
        painter.drawLine(QPointF(left, y), QPointF(left + CTableColumns * cell, y));
    }
    pdf.Finish();
    return ThreadSeconds() - start;
}

// --- (3) barcodes ----------------------------------------------------------------------

const int CBarcodes = 1000;
const int CBarcodesPerPage = 20;

QString BarcodeData(int AIndex)
{
    // The index makes each text different, so no barcode repeats within a run. Index 13 gives 13 *
    // 7919 = 102947 and thus "ART-13-2947"; the largest product, for 999, still fits an int.
    return QStringLiteral("ART-%1-%2").arg(AIndex).arg(AIndex * 7919 % 100000);
}

// Column and row of barcode i on its page: 4 across, 5 down, 50 x 25 mm.
QPointF BarcodeSpot(int AIndex)
{
    // Millimetres, in steps of 50 across and 55 down. Barcode 27 has spot 7, column 3 of row 1,
    // and lands at (160, 70).
    const int spot = AIndex % CBarcodesPerPage;
    return QPointF(10 + 50 * (spot % 4), 15 + 55 * (spot / 4));
}

double QslBarcodeSeconds(TQelInterpreter &ARoot, const QString &AFile)
{
    QStringList code;
    code << QStringLiteral("#pdf_start fn=") + AFile;
    for (int i = 0; i < CBarcodes; ++i) {
        if (i > 0 && i % CBarcodesPerPage == 0)
            code << QStringLiteral("#pdf_newpage");
        const QPointF spot = BarcodeSpot(i);
        // Odd indexes are QR and even ones Code 128, as in BareBarcodeSeconds. The first arg call
        // fills %1 and %2 together, and the chained ones then fill %3 and %4.
        code << QStringLiteral("#pdf_createbarcode typ=%1 z=%2 sx=400 sy=200 x=%3 y=%4 w=45")
                    .arg(i % 2 ? QStringLiteral("qr") : QStringLiteral("code_128"), BarcodeData(i))
                    .arg(spot.x())
                    .arg(spot.y());
    }
    code << QStringLiteral("#pdf_stop");
    const double start = ThreadSeconds();
    ARoot.ExecuteCode(code);
    return ThreadSeconds() - start;
}

QImage BareBarcode(int ASymbology, const QByteArray &AData)
{
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = ASymbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    // Adds the flag to the options ZBarcode_Create has set, instead of replacing them.
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(AData.constData()),
                    int(AData.size()));
    ZBarcode_Buffer_Vector(symbol, 0);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Each axis has its own scale, so the symbol fills the 400 x 200 image whatever its
    // proportions; a square QR code comes out twice as wide as high.
    const double sx = 400 / double(symbol->vector->width),
                 sy = 200 / double(symbol->vector->height);
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        // Rounds both edges and takes the difference, so that neighbouring bars meet without gap
        // or overlap. At a scale of 1.5, a bar from 1 to 2 covers pixels 2 to 3 and the next
        // starts at 3, while a rounded width of 2 would run into it.
        const int x0 = int(std::lround(r->x * sx)), y0 = int(std::lround(r->y * sy));
        painter.fillRect(QRect(x0, y0, int(std::lround((r->x + r->width) * sx)) - x0,
                               int(std::lround((r->y + r->height) * sy)) - y0),
                         Qt::black);
    }
    // The painter must let go of the image before it is returned. The rectangles belong to the
    // symbol, so it is deleted only after the loop.
    painter.end();
    ZBarcode_Delete(symbol);
    return image;
}

double BareBarcodeSeconds(const QString &AFile)
{
    const double zoom = 595.0 / 210.0;
    const double start = ThreadSeconds();
    TBarePdf pdf(AFile);
    QPdfWriter &writer = pdf.Writer;
    QPainter &painter = pdf.Painter;
    // Without this hint the PDF output may compress the images as lossy JPEG, which would blur the
    // bars and change the work and file size being compared.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    for (int i = 0; i < CBarcodes; ++i) {
        if (i > 0 && i % CBarcodesPerPage == 0)
            writer.newPage();
        const QImage image =
            BareBarcode(i % 2 ? BARCODE_QRCODE : BARCODE_CODE128, BarcodeData(i).toUtf8());
        const QPointF spot = BarcodeSpot(i) * zoom;
        // 45 x 22.5 mm keeps the image's ratio of 2:1.
        painter.drawImage(QRectF(spot, QSizeF(45 * zoom, 22.5 * zoom)), image);
    }
    pdf.Finish();
    return ThreadSeconds() - start;
}

// The best of CRuns runs of both forms; prints them and their ratio.
template <typename TBare, typename TQsl>
void Compare(const char *AName, double ACount, const char *AUnit, TBare ABare, TQsl AQsl,
             const QString &ABareFile, const QString &AQslFile)
{
    // Starts above any real time, so the first run replaces it. The sides alternate within each
    // round, which spreads slow phases of the machine over both. Every run overwrites its file, so
    // the sizes printed are those of the last run.
    double bare = 1e9, qsl = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, ABare(ABareFile));
        qsl = std::min(qsl, AQsl(AQslFile));
    }
    std::printf("%-22s bare %8.0f %s/s (%.3f s, %lld bytes)  QSL %8.0f %s/s (%.3f s, %lld "
                "bytes)  ratio %.2f\n",
                AName, ACount / bare, AUnit, bare, QFileInfo(ABareFile).size(), ACount / qsl, AUnit,
                qsl, QFileInfo(AQslFile).size(), qsl / bare);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    // Has to come before the QApplication, which chooses its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QTemporaryDir dir;
    // One interpreter serves all runs of the three parts, so its creation is in none of the times.
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("bench"));
    const QString bareFile = dir.filePath(QStringLiteral("bare.pdf"));
    const QString qslFile = dir.filePath(QStringLiteral("qsl.pdf"));
    double bare = 1e9, qsl = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, BareSeconds(bareFile));
        qsl = std::min(qsl, QslSeconds(*root, qslFile));
    }
    const double lines = double(CPages) * CLines;
    std::printf("bare QPainter   %8.0f lines/s (%.3f s)  file %lld bytes\n", lines / bare, bare,
                QFileInfo(bareFile).size());
    std::printf("QSL #pdf_text   %8.0f lines/s (%.3f s)  file %lld bytes   ratio %.2f\n",
                lines / qsl, qsl, QFileInfo(qslFile).size(), qsl / bare);
    Compare(
        "lines and #pdf_grow", double(CPages), "pages", BareTableSeconds,
        [&](const QString &AFile) { return QslTableSeconds(*root, AFile); }, bareFile, qslFile);
    Compare(
        "#pdf_createbarcode", double(CBarcodes), "codes", BareBarcodeSeconds,
        [&](const QString &AFile) { return QslBarcodeSeconds(*root, AFile); }, bareFile, qslFile);
    return 0;
}
