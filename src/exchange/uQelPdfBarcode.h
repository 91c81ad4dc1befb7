// This file contains the barcodes of the "pdf" module: a "typ" word as a
// zint symbology, and a symbol encoded by zint and drawn into a white
// bitmap of a given size, turned clockwise by an angle.
//
//     const int id = QelPdfBarcodeSymbology(QStringLiteral("qr"));
//     QString warning;
//     QImage bitmap = QelPdfRenderBarcode(id, {}, "text", QSize(800, 800), warning);
//     bitmap = QelPdfTurnBitmap(bitmap, 90);
//
// The symbol fills the bitmap in x and y, without its text and without
// quiet zones; module edges lie on whole pixels, drawn without smoothing.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The zint symbology of a "typ" word (lower case); -1 for any other word.
int QelPdfBarcodeSymbology(const QString &ATyp);
// The zint symbology of Code 128, the one of any other word.
int QelPdfDefaultBarcodeSymbology();
// True when the installed zint knows the symbology.
bool QelPdfBarcodeAvailable(int ASymbology);

// Encodes UTF-8 data (the primary message at most 127 bytes) into a white
// bitmap of ASize pixels.  zint's errors raise EQelError with zint's text;
// its warnings come back in AWarning.
QImage QelPdfRenderBarcode(int ASymbology, const QByteArray &APrimary, const QByteArray &AData,
                           const QSize &ASize, QString &AWarning);

// The bitmap turned clockwise: multiples of 90 degrees exactly, other
// angles into the bounding box with white corners.
QImage QelPdfTurnBitmap(const QImage &ABitmap, double ADegrees);
