// This file contains the helpers of the PDF tests: Debian's poppler-utils
// and qpdf read the files the "pdf" module writes (page sizes, words with
// their boxes, fonts, a rendered page), and a tolerant image comparison.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace pdftest {

// Runs a program with arguments; answers its standard output.  A program
// that fails (or does not finish within a minute) fails the calling test,
// its standard error in the message, and answers nothing.
QString runTool(const QString &AProgram, const QStringList &AArguments);

// "qpdf --check" finds no error in the file (a failed check fails the test).
void expectQpdfClean(const QString &AFile);

// The page sizes in points, page by page, as pdfinfo reports them.
std::vector<QSizeF> pageSizes(const QString &AFile);

// One word of "pdftotext -bbox": its text and box in points (y downwards).
struct TPdfWord {
    QString Text;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    int Page = 0; // from 1
};
std::vector<TPdfWord> words(const QString &AFile);
// The first word with the text; fails the test when there is none.
TPdfWord word(const std::vector<TPdfWord> &AWords, const QString &AText);

// The text of every page as pdftotext extracts it (layout kept).
QString text(const QString &AFile);

// The font lines of pdffonts (the header lines left out).
QStringList fonts(const QString &AFile);

// One image of "pdfimages -list": its kind ("image", "smask"), pixel size
// and encoding ("image" for Flate, "jpeg").
struct TPdfImage {
    int Page = 0;
    QString Type;
    int Width = 0, Height = 0;
    QString Encoding;
};
std::vector<TPdfImage> images(const QString &AFile);

// Page APage rendered by pdftoppm at 72 dots per inch (1 pixel a point).
QImage renderPage(const QString &AFile, int APage);

// The number of pixels of AActual whose colour lies, in some channel, more
// than ATolerance outside the colours of AExpected within one pixel around,
// and the other way round: edges may lie one pixel apart, and a pixel of an
// edge may be any blend of its neighbours.
int pixelsApart(const QImage &AActual, const QImage &AExpected, int ATolerance);

// Saves the image as build/tests/artifacts/<AName> for a look.
void saveArtifact(const QImage &AImage, const QString &AName);

} // namespace pdftest
