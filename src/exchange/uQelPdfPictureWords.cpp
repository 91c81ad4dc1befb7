// This file contains the picture and barcode words of the "pdf" module
// (see uQelPdfModule.h): "#pdf_insertpic" draws a picture file,
// "#pdf_createbarcode" a barcode rendered into a bitmap.  Every parameter
// is read before anything is drawn.
#include "uOsStuff.h"
#include "uQelAtomicFile.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelPdfBarcode.h"
#include "uQelPdfModule.h"
#include "uQelPdfPicture.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

namespace {

// Gets an image from a picture file or from the barcode renderer and draws it into a rectangle
// sized by QelPdfImageSize. Both words read their parameters, ask CanDraw, check what they got and
// only then change FY. A picture without a usable "y" is placed at FY and moves it past its
// height; a barcode moves FY by "d" alone.
constexpr int KMaxBitmapSide = 10000;
constexpr qint64 KMaxBitmapPixels = 25'000'000;
constexpr int KMaxPrimaryBytes = 127;

// The bitmap in the format its file name's extension names.
QByteArray encodedBitmap(const QImage &ABitmap, const QString &AFileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer has no file name, so the format has to be passed. A suffix that QImageWriter does
    // not support makes write fail and ends in the error below.
    QImageWriter writer(&buffer, QFileInfo(AFileName).suffix().toLower().toLatin1());
    if (!writer.write(ABitmap))
        throw EQelError(QStringLiteral("Cannot create file \"") + AFileName +
                        QStringLiteral("\". ") + writer.errorString());
    return bytes;
}

} // namespace

// Without a document this does nothing and reports no error.
void TQelPdfModule::PdfDrawPictureFile(const QString &AFileName, const QRectF &ARect)
{
    if (FDocument)
        QelPdfDrawPictureFile(*Painter(), QelLocalPath(AFileName), ARect);
}

// --- "#pdf_insertpic" --------------------------------------------------------------------

void TQelPdfModule::CmdInsertPic(TQelPdfModule &AModule, int)
{
    if (AModule.Condition())
        AModule.InsertPicture();
}

void TQelPdfModule::InsertPicture()
{
    const QString word = QStringLiteral("#pdf_insertpic");
    const QString fileName = ParamText("fn", QString());
    const float offset = ParamMm(word, "d", 0);
    const float marginBottom = ParamMm(word, "mb", 20) * FZoom;
    const float w = ParamMm(word, "w", 0);
    const float h = ParamMm(word, "h", 0);
    const float x = ParamMm(word, "x", 0);
    // Asked apart from the value, because a missing "y" and a negative one both mean placing the
    // picture at FY.
    const bool hasY = HasParam("y");
    const float y = ParamMm(word, "y", -1);
    if (!CanDraw(word))
        return;
    // Used for decoding and again for the final rectangle, so the picture is decoded for the size
    // at which it is drawn.
    const auto drawnSize = [&](const QSize &APixels) {
        return QelPdfImageSize(w * FZoom, h * FZoom, APixels, FZoom);
    };
    const TQelPdfPicture picture =
        QelPdfReadPicture(fileName.isEmpty() ? QString() : QelLocalPath(fileName), drawnSize);
    if (picture.Status != psRead) {
        const QString reason = picture.Status == psNotFound ? QStringLiteral("file not found")
                               : picture.Status == psTooLarge
                                   ? QStringLiteral("too large")
                                   : QStringLiteral("not a readable picture");
        Fail(word + QStringLiteral(", picture cannot be read: ") + fileName + QStringLiteral(" (") +
             reason + u')');
    }
    // "d" moves FY even when "y" gives the picture a fixed place.
    FY += offset * FZoom;
    const QSizeF size = drawnSize(picture.Size);
    float top = y * FZoom;
    // Only a picture placed at FY can start a new column. With a page of 842, a margin of 57, FY
    // at 700 and a height of 100, 800 is past 785. The top is taken after the step, so it is the
    // new column's position.
    if (!hasY || y < 0) {
        if (FY + float(size.height()) > float(FPageSize.height()) - marginBottom)
            PdfNewColumn();
        top = FY;
        FY += float(size.height());
    }
    QelPdfDrawPicture(*Painter(), picture, QRectF(QPointF(qreal(x * FZoom), qreal(top)), size));
}

// --- "#pdf_createbarcode" ----------------------------------------------------------------

void TQelPdfModule::CmdCreateBarcode(TQelPdfModule &AModule, int)
{
    if (AModule.Condition())
        AModule.CreateBarcode();
}

void TQelPdfModule::CreateBarcode()
{
    const QString word = QStringLiteral("#pdf_createbarcode");
    const QString typ = QelLower(ParamText("typ", QStringLiteral("code_128")));
    const QByteArray primary = ParamText("prim", QString()).toUtf8();
    const QByteArray data = ParamText("z", QString()).toUtf8();
    const int sx = ParamInt(word, "sx", 800);
    const int sy = ParamInt(word, "sy", 800);
    const float degrees = ParamNumber(word, "rot", 0, 0, 270);
    // ParamNumber only checks the range, so 45 gets as far as this test. Comparing floats exactly
    // works because these whole numbers have exact values.
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)
        Fail(word + QStringLiteral(", value out of range: rot"));
    const QString fileName = ParamText("fn", QString());
    const float offset = ParamMm(word, "d", 0);
    ParamMm(word, "mb", 20); // read, as every line reads it; it places nothing
    const float w = ParamMm(word, "w", 0);
    const float h = ParamMm(word, "h", 0);
    const float x = ParamMm(word, "x", 0);
    const bool hasY = HasParam("y");
    const float y = ParamMm(word, "y", 0);
    if (!CanDraw(word))
        return;

    // An unknown type is replaced by the default with a warning, whereas a known type that this
    // system cannot render fails the line.
    int symbology = QelPdfBarcodeSymbology(typ);
    if (symbology < 0) {
        FInter->DoLog(QStringLiteral("W"), word + QStringLiteral(", unknown typ ") + typ +
                                               QStringLiteral(", code_128 used"));
        symbology = QelPdfDefaultBarcodeSymbology();
    }
    if (!QelPdfBarcodeAvailable(symbology))
        Fail(word + QStringLiteral(", typ not available on this system: ") + typ);
    // Counts UTF-8 bytes, not characters: an umlaut takes two.
    if (primary.size() > KMaxPrimaryBytes)
        Fail(word + QStringLiteral(", prim longer than 127 bytes"));
    // Both sides and their product are limited: 5000 x 5000 just passes, 10000 x 10000 does not.
    // The sides are tested before the product, which is formed in 64 bits.
    if (sx < 1 || sx > KMaxBitmapSide || sy < 1 || sy > KMaxBitmapSide ||
        qint64(sx) * qint64(sy) > KMaxBitmapPixels)
        Fail(word + QStringLiteral(", bitmap size out of range: ") + IntToStr(sx) +
             QStringLiteral(" x ") + IntToStr(sy));

    QString warning;
    // "sx" and "sy" are the size before turning; the rectangle further down uses the size of the
    // turned bitmap.
    const QImage bitmap = QelPdfTurnBitmap(
        QelPdfRenderBarcode(symbology, primary, data, QSize(sx, sy), warning), double(degrees));
    if (!warning.isEmpty())
        FInter->DoLog(QStringLiteral("W"), warning);
    // The file is written before anything is drawn, so a failure here leaves the page and FY as
    // they were.
    if (!fileName.isEmpty()) {
        const QByteArray bytes = encodedBitmap(bitmap, fileName);
        try {
            // The error is thrown again with the file name as the line gave it, in the same
            // wording as a failed encoding.
            QelWriteFileAtomic(QelLocalPath(fileName), bytes);
        } catch (const EQelFileReplaceError &error) {
            throw EQelError(QStringLiteral("Cannot create file \"") + fileName +
                            QStringLiteral("\". ") + error.Reason());
        }
    }
    FY += offset * FZoom;
    // Here "y" counts whenever it is given, negative values included. There is no test against the
    // page's bottom, and FY does not move past the barcode.
    const float top = hasY ? y * FZoom : FY;
    const QSizeF size = QelPdfImageSize(w * FZoom, h * FZoom, bitmap.size(), FZoom);
    QelPdfDrawSharpImage(*Painter(), bitmap, QRectF(QPointF(qreal(x * FZoom), qreal(top)), size));
}
