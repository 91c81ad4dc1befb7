// This file contains the program's one picture loader: the picture segment,
// the bitmap cache and the web module's downloads all read pictures here.
//
//   | input                              | result                            |
//   |------------------------------------|-----------------------------------|
//   | empty name, no such file, a folder,| the empty picture, no error (a    |
//   | a pipe or any other non-regular    | pipe is never opened: reading one |
//   | file                               | would block)                      |
//   | header size above QelPictureMax-   | EQelError "Cannot load the picture|
//   | Pixels                             | <name>: too large (<w> x <h>      |
//   |                                    | pixels)", nothing decoded         |
//   | a read that fails (truncated,      | EQelError "Cannot load the picture|
//   | empty, no picture, too much memory)| <name>: not a readable picture"   |
//   | a picture                          | the picture as Qt decodes it, one |
//   |                                    | decode and no converted copy      |
//
// <name> is the name as the caller wrote it (a URL masked by its caller).
// The size is read from the header before anything is decoded; Qt's own
// allocation limit (QelPictureAllocationLimitMB) is the second guard, for
// formats whose header says nothing. A read that Qt reports as failed is a
// failure even when Qt hands back part of an image.
//
// The formats are those of Qt's image readers (with the image-format
// plugins: bmp, cur, gif, icns, ico, jpeg, jpg, mng, pbm, pgm, png, ppm, tga,
// tif, tiff, wbmp, webp, xbm, xpm).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The most pixels a picture may have: 128 MiB at 4 bytes a pixel.
inline constexpr qint64 QelPictureMaxPixels = 33554432;
// Qt's allocation limit for one decoded image, megabytes.
inline constexpr int QelPictureAllocationLimitMB = 128;

// Sets Qt's allocation limit for decoded images (the start-up calls it; the
// loader makes sure of it before its first read).
void QelSetPictureAllocationLimit();

// The picture in the file AFileName (a path as a script wrote it: "\" is a
// folder delimiter; a drive letter raises).
QImage QelLoadPictureFile(const QString &AFileName);

// The picture in ABytes; AName names it in the errors. No bytes are not a
// readable picture.
QImage QelLoadPictureBytes(const QByteArray &ABytes, const QString &AName);
