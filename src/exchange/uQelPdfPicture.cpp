// This file contains the pictures of the "pdf" module (see uQelPdfPicture.h).
#include "uQelPdfPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Decodes picture files and draws images into rectangles of the page. QelPdfReadPicture takes the
// size from the header, asks the caller how large the picture will be drawn and lets the decoder
// scale down to that. QelPdfDrawPicture applies the same limit again to its own rectangle, which
// also covers images decoded at full size.
constexpr qint64 KMaxPixels = 100'000'000;
constexpr int KAllocationLimitMiB = 512;
constexpr double KMaxPixelsPerInch = 300;
constexpr double KPointsPerInch = 72;

// The pixels at most 300 pixels an inch over ADrawn points, in each axis.
QSize cappedPixels(const QSize &APixels, const QSizeF &ADrawn)
{
    // 144 points are 2 inches and allow 600 pixels: 900 are reduced, 400 stay as they are. The
    // lower limit of 1 keeps an empty rectangle from asking for a size of 0.
    const double maxWidth =
        std::max(1.0, std::abs(ADrawn.width()) / KPointsPerInch * KMaxPixelsPerInch);
    const double maxHeight =
        std::max(1.0, std::abs(ADrawn.height()) / KPointsPerInch * KMaxPixelsPerInch);
    return QSize(int(std::ceil(std::min<double>(APixels.width(), maxWidth))),
                 int(std::ceil(std::min<double>(APixels.height(), maxHeight))));
}

} // namespace

TQelPdfPicture QelPdfReadPicture(const QString &APath, const TQelPdfDrawnSize &ADrawnSize)
{
    TQelPdfPicture picture;
    const QFileInfo info(APath);
    if (!info.isFile())
        return picture;
    // From here on each early return means unreadable, unless the size check says otherwise.
    picture.Status = psUnreadable;
    // A static setting of Qt: it holds for every QImageReader in the process.
    QImageReader::setAllocationLimit(KAllocationLimitMiB);
    QImageReader reader(APath);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return picture;
    const QSize size = reader.size();
    // Multiplied in 64 bits, as the product of two int sides can overflow. Without a size in the
    // header only the allocation limit applies.
    if (size.isValid() && qint64(size.width()) * qint64(size.height()) > KMaxPixels) {
        picture.Status = psTooLarge;
        return picture;
    }
    picture.Jpeg = reader.format() == "jpeg" || reader.format() == "jpg";
    // The Rotate90 bit is also part of the 270 degree and mirrored quarter turns. The reader
    // reports and scales the size before turning, so a stored 4000 x 3000 becomes 3000 x 4000 here
    // and is swapped back for setScaledSize.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    picture.Size = turned ? size.transposed() : size;
    if (ADrawnSize && size.isValid()) {
        const QSize capped = cappedPixels(picture.Size, ADrawnSize(picture.Size));
        if (capped != picture.Size)
            reader.setScaledSize(turned ? capped.transposed() : capped);
    }
    picture.Image = reader.read();
    if (!size.isValid())
        picture.Size = picture.Image.size();
    if (!picture.Image.isNull())
        picture.Status = psRead;
    return picture;
}

QSizeF QelPdfImageSize(float AWidth, float AHeight, const QSize &AImage, float AZoom)
{
    double w = double(AWidth), h = double(AHeight);
    const double imageWidth = std::max(1, AImage.width());
    const double imageHeight = std::max(1, AImage.height());
    // The order matters: with both 0 the width is set first and the height then follows from it. A
    // width of 200 for a 400 x 300 image gives a height of 150.
    if (w == 0 && h == 0)
        w = 100 * double(AZoom);
    if (h == 0)
        h = w * double(AImage.height()) / imageWidth;
    if (w == 0)
        w = h * double(AImage.width()) / imageHeight;
    return QSizeF(w, h);
}

void QelPdfDrawPicture(QPainter &APainter, const TQelPdfPicture &APicture, const QRectF &ARect)
{
    if (APicture.Image.isNull())
        return;
    // A rectangle with a negative width or height is turned upright, so the picture is not
    // mirrored.
    const QRectF rect = ARect.normalized();
    QImage image = APicture.Image;
    const QSize capped = cappedPixels(image.size(), rect.size());
    if (capped != image.size())
        image = image.scaled(capped, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    APainter.save();
    APainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    APainter.setRenderHint(QPainter::LosslessImageRendering, !APicture.Jpeg);
    APainter.drawImage(rect, image);
    APainter.restore();
}

void QelPdfDrawSharpImage(QPainter &APainter, const QImage &AImage, const QRectF &ARect)
{
    APainter.save();
    APainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    APainter.setRenderHint(QPainter::LosslessImageRendering, true);
    APainter.drawImage(ARect.normalized(), AImage);
    APainter.restore();
}

void QelPdfDrawPictureFile(QPainter &APainter, const QString &APath, const QRectF &ARect)
{
    // The rectangle is fixed, so the picture's own pixel size does not matter to the answer.
    const TQelPdfPicture picture =
        QelPdfReadPicture(APath, [&](const QSize &) { return ARect.size(); });
    if (picture.Status == psRead)
        QelPdfDrawPicture(APainter, picture, ARect);
}
