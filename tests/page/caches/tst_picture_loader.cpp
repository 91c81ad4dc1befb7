// Tests of the one picture loader with fixtures made here: a small picture
// in every format Qt writes (and hand-made GIF and TGA files) is read;
// headers of PNG, JPEG, TIFF, WebP, PPM, GIF and BMP files patched to sizes
// above the cap, a truncated, an empty and a text file are refused with
// their message without the process's memory growing; a named pipe and a
// folder give the empty picture at once; the bitmap cache keys names as
// written.
#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelPictureLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

namespace {

// The formats Debian's Qt 6.4 reads with the image-format plugins.
const QList<QByteArray> CReadFormats = {"bmp",  "cur",  "gif",  "icns", "ico", "jpeg", "jpg",
                                        "mng",  "pbm",  "pgm",  "png",  "ppm", "tga",  "tif",
                                        "tiff", "wbmp", "webp", "xbm",  "xpm"};

// A pattern that neither compresses to nothing nor is one colour.
QImage Pattern(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, ((x ^ y) * 5) % 256));
    return image;
}

QByteArray Encoded(const QImage &AImage, const char *AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, AFormat);
    EXPECT_TRUE(writer.write(AImage)) << AFormat << ": " << writer.errorString().toStdString();
    return bytes;
}

void PutBE16(QByteArray &A, int AAt, quint16 AValue)
{
    A[AAt] = char(AValue >> 8);
    A[AAt + 1] = char(AValue & 0xFF);
}
void PutLE16(QByteArray &A, int AAt, quint16 AValue)
{
    A[AAt] = char(AValue & 0xFF);
    A[AAt + 1] = char(AValue >> 8);
}
void PutBE32(QByteArray &A, int AAt, quint32 AValue)
{
    for (int i = 0; i < 4; ++i)
        A[AAt + i] = char((AValue >> (24 - 8 * i)) & 0xFF);
}
void PutLE32(QByteArray &A, int AAt, quint32 AValue)
{
    for (int i = 0; i < 4; ++i)
        A[AAt + i] = char((AValue >> (8 * i)) & 0xFF);
}
quint32 LE32(const QByteArray &A, int AAt)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(A[AAt + i]);
    return v;
}
quint16 LE16(const QByteArray &A, int AAt)
{
    return quint16(quint8(A[AAt]) | (quint8(A[AAt + 1]) << 8));
}

quint32 Crc32(const QByteArray &ABytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : ABytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The sizes the patched headers claim: each well above the cap.
constexpr int CBig = 10000;

QByteArray PatchedPng()
{
    QByteArray png = Encoded(Pattern(8, 8), "png");
    PutBE32(png, 16, CBig);
    PutBE32(png, 20, CBig);
    PutBE32(png, 29, Crc32(png.mid(12, 17))); // "IHDR" and its 13 bytes
    return png;
}

QByteArray PatchedJpeg()
{
    QByteArray jpeg = Encoded(Pattern(8, 8), "jpeg");
    int at = 2; // after SOI
    while (at + 4 < jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            PutBE16(jpeg, at + 5, CBig);
            PutBE16(jpeg, at + 7, CBig);
            return jpeg;
        }
        at += 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return jpeg;
}

QByteArray PatchedTiff()
{
    QByteArray tiff = Encoded(Pattern(8, 8), "tiff");
    EXPECT_EQ(tiff.left(2), QByteArray("II"));
    const int ifd = int(LE32(tiff, 4));
    const int count = LE16(tiff, ifd);
    int patched = 0;
    for (int e = 0; e < count; ++e) {
        const int entry = ifd + 2 + 12 * e;
        const quint16 tag = LE16(tiff, entry);
        if (tag != 256 && tag != 257)
            continue;
        if (LE16(tiff, entry + 2) == 3)
            PutLE16(tiff, entry + 8, CBig);
        else
            PutLE32(tiff, entry + 8, CBig);
        ++patched;
    }
    EXPECT_EQ(patched, 2);
    return tiff;
}

QByteArray PatchedWebp()
{
    constexpr int webpBig = 16000; // its header holds 14 bits
    QByteArray webp = Encoded(Pattern(8, 8), "webp");
    int patched = 0;
    for (int at = 12; at + 8 <= webp.size();) {
        const QByteArray fourcc = webp.mid(at, 4);
        const int size = int(LE32(webp, at + 4));
        const int data = at + 8;
        if (fourcc == "VP8 ") {
            PutLE16(webp, data + 6, webpBig);
            PutLE16(webp, data + 8, webpBig);
            ++patched;
        } else if (fourcc == "VP8L") {
            const quint32 bits = LE32(webp, data + 1);
            PutLE32(webp, data + 1,
                    (bits & 0xF0000000) | quint32(webpBig - 1) | (quint32(webpBig - 1) << 14));
            ++patched;
        } else if (fourcc == "VP8X") {
            for (int i = 0; i < 3; ++i) {
                webp[data + 4 + i] = char(((webpBig - 1) >> (8 * i)) & 0xFF);
                webp[data + 7 + i] = char(((webpBig - 1) >> (8 * i)) & 0xFF);
            }
        }
        at = data + size + (size & 1);
    }
    EXPECT_EQ(patched, 1);
    return webp;
}

QByteArray PatchedPpm()
{
    return QByteArray("P6\n10000 10000\n255\n") + QByteArray(48, '\x7f');
}

// A 1 x 1 GIF with a two-colour table, sized by AWidth x AHeight.
QByteArray Gif(quint16 AWidth, quint16 AHeight)
{
    QByteArray gif("GIF89a");
    gif += QByteArray(4, '\0');
    PutLE16(gif, 6, AWidth);
    PutLE16(gif, 8, AHeight);
    gif += QByteArray("\x80\x00\x00", 3);             // colour table of 2, background 0
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6); // black, white
    const int descriptor = gif.size();
    gif += QByteArray("\x2c\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10);
    PutLE16(gif, descriptor + 5, AWidth);
    PutLE16(gif, descriptor + 7, AHeight);
    gif += QByteArray("\x02\x02\x44\x01\x00\x3b", 6); // LZW data of one pixel, trailer
    return gif;
}

// An uncompressed 24-bit TGA of 2 x 2.
QByteArray Tga()
{
    QByteArray tga(18, '\0');
    tga[2] = 2;                                 // true colour
    PutLE16(tga, 12, 2);                        // width
    PutLE16(tga, 14, 2);                        // height
    tga[16] = 24;                               // bits per pixel
    tga += QByteArray(12, '\x40');              // four pixels
    tga += QByteArray(8, '\0');                 // no extension or developer area
    tga += QByteArray("TRUEVISION-XFILE.", 18); // the footer of version 2
    return tga;
}

QByteArray PatchedBmp()
{
    QByteArray bmp = Encoded(Pattern(8, 8), "bmp");
    PutLE32(bmp, 18, CBig);
    PutLE32(bmp, 22, CBig);
    return bmp;
}

// The resident memory the process has had at most since the last reset,
// kB (Linux: /proc/self/status, reset through clear_refs).
qint64 PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
void ResetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

class PictureLoader : public ::testing::Test {
protected:
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }
    static QString Message(const std::function<void()> &ALoad)
    {
        try {
            ALoad();
        } catch (const EQelError &AError) {
            return AError.Message();
        }
        return QStringLiteral("(no error)");
    }
    QTemporaryDir FDir;
};

// A missing plugin shows here.
TEST_F(PictureLoader, FormatsAreThoseOfTheImageFormatPlugins)
{
    EXPECT_EQ(QImageReader::supportedImageFormats(), CReadFormats);
    QelSetPictureAllocationLimit();
    EXPECT_EQ(QImageReader::allocationLimit(), QelPictureAllocationLimitMB);
}

TEST_F(PictureLoader, EveryFormatIsRead)
{
    const QImage source = Pattern(32, 32);
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        SCOPED_TRACE(format.toStdString());
        const QString path = Write(QStringLiteral("small.") + QString::fromLatin1(format),
                                   Encoded(source, format.constData()));
        const QImage image = QelLoadPictureFile(path);
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(QelLoadPictureBytes(Encoded(source, format.constData()), "bytes").size(),
                  QSize(32, 32));
    }
    EXPECT_EQ(QelLoadPictureFile(Write("one.gif", Gif(1, 1))).size(), QSize(1, 1));
    EXPECT_EQ(QelLoadPictureFile(Write("two.tga", Tga())).size(), QSize(2, 2));
    // The name as a script writes it: "\" is a folder delimiter.
    const QString windowsStyle = QString(FDir.path() + "/small.png").replace(u'/', u'\\');
    EXPECT_EQ(QelLoadPictureFile(windowsStyle).size(), QSize(32, 32));
}

TEST_F(PictureLoader, RefusedFilesNameTheirReason)
{
    const QByteArray png = Encoded(Pattern(2000, 1000), "png");
    struct TCase {
        const char *Name;
        QByteArray Bytes;
        const char *Reason;
    } const cases[] = {
        {"patched.png", PatchedPng(), "too large (10000 x 10000 pixels)"},
        {"patched.jpg", PatchedJpeg(), "too large (10000 x 10000 pixels)"},
        {"patched.tif", PatchedTiff(), "too large (10000 x 10000 pixels)"},
        {"patched.webp", PatchedWebp(), "too large (16000 x 16000 pixels)"},
        {"patched.ppm", PatchedPpm(), "too large (10000 x 10000 pixels)"},
        {"patched.gif", Gif(CBig, CBig), "too large (10000 x 10000 pixels)"},
        {"patched.bmp", PatchedBmp(), "too large (10000 x 10000 pixels)"},
        // Qt hands back part of a truncated picture, and says it failed.
        {"truncated.png", png.left(png.size() / 2), "not a readable picture"},
        {"empty.png", QByteArray(), "not a readable picture"},
        {"notes.png", "These are notes, not a picture.\n", "not a readable picture"},
        {"notes.txt", "These are notes, not a picture.\n", "not a readable picture"},
    };
    ResetPeakResident();
    const qint64 before = ResidentKb();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Write(c.Name, c.Bytes);
        const QString expected = QStringLiteral("Cannot load the picture ") + path +
                                 QStringLiteral(": ") + QString::fromLatin1(c.Reason);
        EXPECT_EQ(Message([&] { QelLoadPictureFile(path); }), expected);
        EXPECT_EQ(Message([&] { QelLoadPictureBytes(c.Bytes, "download"); }),
                  QStringLiteral("Cannot load the picture download: ") +
                      QString::fromLatin1(c.Reason));
    }
    const qint64 grown = PeakResidentKb() - before;
    EXPECT_LT(grown, 50 * 1024) << "peak resident memory grew by " << grown << " kB";
}

// A pipe would block the reader until a writer comes; a folder has nothing
// to read; neither is an error.
TEST_F(PictureLoader, OnlyRegularFilesAreRead)
{
    const QString pipe = FDir.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(QelLoadPictureFile(pipe).isNull());
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.png"));
    EXPECT_TRUE(QelLoadPictureFile(FDir.filePath("folder.png")).isNull());
    EXPECT_TRUE(QelLoadPictureFile(FDir.filePath("missing.png")).isNull());
    EXPECT_TRUE(QelLoadPictureFile(QString()).isNull());
    EXPECT_THROW(QelLoadPictureFile(QStringLiteral("C:\\pictures\\a.png")), EQelError);
}

// "A.png" and "a.png" are two files; the cache loads through the loader and
// keeps nothing it refused.
TEST_F(PictureLoader, BitmapCacheKeysNamesAsWritten)
{
    const QString lower = Write("a.png", Encoded(Pattern(10, 10), "png"));
    const QString upper = Write("A.png", Encoded(Pattern(20, 10), "png"));
    TQelDataCache cache;
    QImage image;
    cache.LoadBitmap(image, lower);
    EXPECT_EQ(image.size(), QSize(10, 10));
    cache.LoadBitmap(image, upper);
    EXPECT_EQ(image.size(), QSize(20, 10));
    QFile::remove(lower);
    cache.LoadBitmap(image, lower);
    EXPECT_EQ(image.size(), QSize(10, 10)) << "cached";
    const QString patched = Write("big.png", PatchedPng());
    EXPECT_EQ(Message([&] { cache.LoadBitmap(image, patched); }),
              "Cannot load the picture " + patched + ": too large (10000 x 10000 pixels)");
    EXPECT_EQ(Message([&] { cache.LoadBitmap(image, FDir.filePath("none.png")); }),
              "Cannot load the picture " + FDir.filePath("none.png"));
    EXPECT_EQ(image.size(), QSize(10, 10));
}

} // namespace
