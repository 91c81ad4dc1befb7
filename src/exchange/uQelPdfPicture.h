// This file contains the pictures of the "pdf" module: a picture file read
// with its orientation (EXIF) applied and its alpha kept, the size rule of
// the image rectangle, and an image drawn into a rectangle of the page.
//
//     TQelPdfPicture picture = QelPdfReadPicture(path, drawnSize);
//     if (picture.Status == psRead)
//         QelPdfDrawPicture(painter, picture, rect);   at most 300 pixels an
//                                                       inch, smoothed
//
// Given the size it will be drawn at, a picture is decoded at no more than
// 300 pixels an inch (JPEG decodes scaled down, cheaply).
//
// Formats: PNG, JPEG, GIF, BMP, ICO and, with Qt's image format plugins,
// WebP.  A picture above 100 megapixels by its header is not decoded;
// decoding may take up to 512 MiB.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

enum TQelPdfPictureStatus { psRead, psNotFound, psUnreadable, psTooLarge };

struct TQelPdfPicture {
    TQelPdfPictureStatus Status = psNotFound;
    QImage Image;
    QSize Size;        // pixels as the file holds them, orientation applied
    bool Jpeg = false; // stored as JPEG in the PDF as it came
};

// The picture; ADrawnSize, when given, answers the size in points that a
// picture of a pixel size will be drawn at.
using TQelPdfDrawnSize = std::function<QSizeF(const QSize &APixels)>;
TQelPdfPicture QelPdfReadPicture(const QString &APath, const TQelPdfDrawnSize &ADrawnSize = {});

// The size of the image rectangle in points from "w" and "h" in points:
// both 0 is 100 mm wide; one of them 0 follows the image's aspect ratio.
QSizeF QelPdfImageSize(float AWidth, float AHeight, const QSize &AImage, float AZoom);

// A picture scaled down to 300 pixels an inch as drawn, smoothed; lossless
// unless it was a JPEG.
void QelPdfDrawPicture(QPainter &APainter, const TQelPdfPicture &APicture, const QRectF &ARect);

// An image drawn unsmoothed and lossless (barcodes: sharp module edges).
void QelPdfDrawSharpImage(QPainter &APainter, const QImage &AImage, const QRectF &ARect);

// A picture file drawn into the rectangle; a file that cannot be read
// draws nothing.
void QelPdfDrawPictureFile(QPainter &APainter, const QString &APath, const QRectF &ARect);
