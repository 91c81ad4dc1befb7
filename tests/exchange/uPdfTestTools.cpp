// This file contains the PDF test helpers (see uPdfTestTools.h).
#include "uPdfTestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pdftest {

QString runTool(const QString &AProgram, const QStringList &AArguments)
{
    QProcess tool;
    tool.start(AProgram, AArguments);
    // waitForFinished also answers false when the program could not be started, so a tool that is
    // not installed ends here too. The exit code means something only after a normal exit, hence
    // the order of the tests.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        ADD_FAILURE() << AProgram.toStdString() << " " << AArguments.join(u' ').toStdString()
                      << " failed: " << tool.readAllStandardError().toStdString()
                      << tool.readAllStandardOutput().toStdString();
        return QString();
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void expectQpdfClean(const QString &AFile)
{
    // When runTool fails it answers an empty text, so the expectation below fails as well and the
    // test shows both messages.
    const QString out = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), AFile});
    EXPECT_TRUE(out.contains(QStringLiteral("No syntax or stream encoding errors")))
        << out.toStdString();
}

std::vector<QSizeF> pageSizes(const QString &AFile)
{
    // With a page range pdfinfo prints one numbered size line per page instead of a single one for
    // the document; pages after the 1000th are not reported. "Page    1 size: 595.28 x 841.89 pts"
    // becomes QSizeF(595.28, 841.89).
    const QString out =
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1000"), AFile});
    static const QRegularExpression line(
        QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    std::vector<QSizeF> sizes;
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto match = it.next();
        sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

std::vector<TPdfImage> images(const QString &AFile)
{
    const QString out = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), AFile});
    std::vector<TPdfImage> found;
    // Skips the heading and the dashed line below it. The columns are split at blanks and read by
    // position: page 0, type 2, width 3, height 4, encoding 8. The empty last line has fewer than
    // nine columns and drops out.
    for (const QString &line : out.split(u'\n').mid(2)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        if (columns.size() < 9)
            continue;
        found.push_back({columns.at(0).toInt(), columns.at(2), columns.at(3).toInt(),
                         columns.at(4).toInt(), columns.at(8)});
    }
    return found;
}

std::vector<TPdfWord> words(const QString &AFile)
{
    const QString out =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), AFile, QStringLiteral("-")});
    // The text group may stop at the first "<" because a "<" within a word arrives escaped as an
    // entity.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">"
        "([^<]*)</word>"));
    std::vector<TPdfWord> result;
    int page = 0;
    // Relies on pdftotext writing each page and word element on a line of its own. The counter
    // goes up at the page's opening line, before its words, so words of the first page get 1.
    for (const QString &line : out.split(u'\n')) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const auto match = word.match(line);
        if (!match.hasMatch())
            continue;
        TPdfWord w;
        w.XMin = match.captured(1).toDouble();
        w.YMin = match.captured(2).toDouble();
        w.XMax = match.captured(3).toDouble();
        w.YMax = match.captured(4).toDouble();
        w.Text = match.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        w.Page = page;
        result.push_back(w);
    }
    return result;
}

// Compares the whole word, case included, and takes the first hit in the order of the list.
// Without a hit the test goes on with an empty word whose Page is 0, which no word found on a page
// has.
TPdfWord word(const std::vector<TPdfWord> &AWords, const QString &AText)
{
    for (const TPdfWord &w : AWords) {
        if (w.Text == AText)
            return w;
    }
    ADD_FAILURE() << "no word " << AText.toStdString();
    return TPdfWord();
}

QString text(const QString &AFile)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), AFile, QStringLiteral("-")});
}

QStringList fonts(const QString &AFile)
{
    // A failed run gives an empty list here, and mid(2) of that is empty again.
    QStringList lines =
        runTool(QStringLiteral("pdffonts"), {AFile}).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

QImage renderPage(const QString &AFile, int APage)
{
    // The folder and the picture in it vanish when the function returns; the image has been loaded
    // into memory by then.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    const QString page = QString::number(APage);
    // With -singlefile pdftoppm adds no page number to the prefix, so the result is "page.png"
    // whatever page was asked for.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), page,
             QStringLiteral("-l"), page, QStringLiteral("-png"), QStringLiteral("-singlefile"),
             AFile, prefix});
    // One pixel format without alpha for every rendered page. If no picture was written the result
    // is a null image, whose size differs from that of any real one.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

namespace {

// True when each channel of APixel lies within ATolerance of the range the
// channels of AIn span in the 3 x 3 pixels around (X, Y): a pixel of an
// edge, blended from its neighbours, counts as there.
bool inNeighbourhood(QRgb APixel, const QImage &AIn, int AX, int AY, int ATolerance)
{
    // The range starts inverted, so the first pixel visited sets both ends. Neighbours outside the
    // image are skipped; the centre lies inside as long as both images have the same size.
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = AX + dx, y = AY + dy;
            if (x < 0 || y < 0 || x >= AIn.width() || y >= AIn.height())
                continue;
            const QRgb q = AIn.pixel(x, y);
            const int channels[3] = {qRed(q), qGreen(q), qBlue(q)};
            for (int c = 0; c < 3; ++c) {
                low[c] = qMin(low[c], channels[c]);
                high[c] = qMax(high[c], channels[c]);
            }
        }
    }
    const int channels[3] = {qRed(APixel), qGreen(APixel), qBlue(APixel)};
    for (int c = 0; c < 3; ++c) {
        // Each channel is judged by itself. If the neighbours' reds span 0 to 200 and the
        // tolerance is 10, a red of 205 passes and 211 fails.
        if (channels[c] < low[c] - ATolerance || channels[c] > high[c] + ATolerance)
            return false;
    }
    return true;
}

int pixelsWithoutMatch(const QImage &AFrom, const QImage &AIn, int ATolerance)
{
    int count = 0;
    for (int y = 0; y < AFrom.height(); ++y) {
        for (int x = 0; x < AFrom.width(); ++x)
            count += inNeighbourhood(AFrom.pixel(x, y), AIn, x, y, ATolerance) ? 0 : 1;
    }
    return count;
}

} // namespace

// Both directions are needed. A lone black dot that only AExpected has on white leaves every white
// pixel of AActual with a match, so the first pass counts 0; the second finds no black around the
// dot and counts 1. A pixel that differs both ways counts twice. Images of different size fail the
// test and give -1, so a caller's upper limit alone would not notice them.
int pixelsApart(const QImage &AActual, const QImage &AExpected, int ATolerance)
{
    if (AActual.size() != AExpected.size()) {
        ADD_FAILURE() << "image sizes differ";
        return -1;
    }
    return pixelsWithoutMatch(AActual, AExpected, ATolerance) +
           pixelsWithoutMatch(AExpected, AActual, ATolerance);
}

void saveArtifact(const QImage &AImage, const QString &AName)
{
    // The folder lies beside the test program, not in the current directory. An image of the same
    // name is overwritten.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    AImage.save(dir + u'/' + AName);
}

} // namespace pdftest
