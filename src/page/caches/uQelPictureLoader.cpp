// This file contains the picture loader (see uQelPictureLoader.h).
#include "uQelPictureLoader.h"

#include "uOsStuff.h"
#include "uQelError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

EQelError PictureError(const QString &AName, const QString &AReason)
{
    return EQelError(QStringLiteral("Cannot load the picture ") + AName + QStringLiteral(": ") +
                     AReason);
}

// One decode from an open device: the header's size first, then the read.
QImage ReadPicture(QIODevice &ADevice, const QString &AName)
{
    static const bool limitSet = (QelSetPictureAllocationLimit(), true);
    Q_UNUSED(limitSet);
    QImageReader reader(&ADevice);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * qint64(size.height()) > QelPictureMaxPixels)
        throw PictureError(
            AName,
            QStringLiteral("too large (%1 x %2 pixels)").arg(size.width()).arg(size.height()));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError(AName, QStringLiteral("not a readable picture"));
    return image;
}

} // namespace

void QelSetPictureAllocationLimit()
{
    QImageReader::setAllocationLimit(QelPictureAllocationLimitMB);
}

QImage QelLoadPictureFile(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return QImage();
    const QString path = QelLocalPath(AFileName);
    // Only regular files: a named pipe would block the reader until a
    // writer comes, a folder has nothing to read.
    if (!QFileInfo(path).isFile())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(AFileName, QStringLiteral("not a readable picture"));
    return ReadPicture(file, AFileName);
}

QImage QelLoadPictureBytes(const QByteArray &ABytes, const QString &AName)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadPicture(buffer, AName);
}
