// Benchmark of the "pdf" module's text lines: 200 pages of 60 "#pdf_text"
// lines (a third left, a third right-aligned, a third aligned by "d2") run
// as QSL lines, against the same strings at the same points drawn by bare
// QPainter::drawText on a QPdfWriter with the same font, the points
// measured with QFontMetricsF.  Prints both times (processor time of the
// thread, the best of three runs), their ratio (the goal is at most 1.5)
// and both file sizes.
#include "uBenchClock.h"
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
#include <cstdio>
#include <vector>

namespace {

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

double QslSeconds(TQelInterpreter &ARoot, const QString &AFile)
{
    static const char *const alignments[3] = {"", " a=r", " a=d2"};
    QStringList code;
    code << QStringLiteral("#pdf_start fn=") + AFile;
    for (int p = 0; p < CPages; ++p) {
        if (p > 0)
            code << QStringLiteral("#pdf_newpage");
        for (int i = 0; i < CLines; ++i) {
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
    const double zoom = 595.0 / 210.0;
    const double left = 18 * zoom;
    const double width = 595 - 15 * zoom - left;
    const double start = ThreadSeconds();
    QFile file(AFile);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont base(QStringLiteral("Lato"));
    base.setHintingPreference(QFont::PreferNoHinting);
    base.setStyleStrategy(QFont::PreferNoShaping);
    base.setKerning(false);
    base.setPointSizeF(10);
    const QFont font(base, &writer);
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
                const qsizetype comma = text.indexOf(u',');
                x += width - 2 - metrics.horizontalAdvance(text.left(comma) + QStringLiteral(",00"));
            }
            painter.drawText(QPointF(x, y), text);
            y += 12;
        }
    }
    painter.end();
    file.close();
    return ThreadSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QTemporaryDir dir;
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
    return 0;
}
