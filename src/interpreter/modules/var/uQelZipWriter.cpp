// This file contains TQelZipWriter (see uQelZipWriter.h).
#include "uQelZipWriter.h"

#include "uQelError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr qint64 KChunk = 1 << 16;

[[noreturn]] void fail(const QString &AFileName, const QString &AReason)
{
    throw EQelError(QStringLiteral("#zip_create - cannot write \"%1\": %2").arg(AFileName, AReason));
}

// The CRC-32 of a file, needed before its encrypted data is written.
uLong fileCrc(QFile &AFile)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray buffer;
    while (!(buffer = AFile.read(KChunk)).isEmpty())
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(buffer.size()));
    return crc;
}

zip_fileinfo entryInfo(const QFileInfo &AInfo)
{
    zip_fileinfo info{};
    const QDateTime modified = AInfo.lastModified();
    info.tmz_date.tm_sec = uInt(modified.time().second());
    info.tmz_date.tm_min = uInt(modified.time().minute());
    info.tmz_date.tm_hour = uInt(modified.time().hour());
    info.tmz_date.tm_mday = uInt(modified.date().day());
    info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
    info.tmz_date.tm_year = uInt(modified.date().year());
    return info;
}

bool isAscii(const QByteArray &AText)
{
    for (const char c : AText)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString QelZipEntryName(const QString &AAbsolutePath, const QString &ABase)
{
    const QString path = QDir::cleanPath(AAbsolutePath);
    if (!ABase.isEmpty()) {
        const QString base = QDir::cleanPath(QDir(ABase).absolutePath());
        const QString relative = QDir(base).relativeFilePath(path);
        if (!relative.isEmpty() && !relative.startsWith(QLatin1String("..")) &&
            !QDir::isAbsolutePath(relative))
            return relative;
    }
    return QFileInfo(path).fileName();
}

TQelZipWriter::TQelZipWriter(const QString &AFileName, const QByteArray &APassword)
    : FFileName(AFileName), FPassword(APassword)
{
    FTemp = QFile::encodeName(QFileInfo(AFileName).absoluteFilePath()) + ".XXXXXX";
    const int fd = ::mkstemp(FTemp.data());
    if (fd < 0) {
        FTemp.clear();
        fail(AFileName, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The archive gets the usual permissions, not those of a temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    FZip = zipOpen64(FTemp.constData(), APPEND_STATUS_CREATE);
    if (!FZip) {
        ::unlink(FTemp.constData());
        FTemp.clear();
        fail(AFileName, QStringLiteral("the archive cannot be created"));
    }
}

TQelZipWriter::~TQelZipWriter()
{
    if (FZip)
        zipClose(static_cast<zipFile>(FZip), nullptr);
    if (!FTemp.isEmpty())
        ::unlink(FTemp.constData());
}

void TQelZipWriter::AddFile(const QString &APath, const QString &AEntryName)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        fail(FFileName, APath + QStringLiteral(": ") + file.errorString());
    const QFileInfo source(APath);
    const bool encrypt = !FPassword.isEmpty();
    const uLong crc = encrypt ? fileCrc(file) : 0;
    file.seek(0);
    const zip_fileinfo info = entryInfo(source);
    const QByteArray name = AEntryName.toUtf8();
    const uLong utf8Flag = isAscii(name) ? 0 : 0x800; // the name is UTF-8
    const int zip64 = source.size() >= 0xffffffffLL ? 1 : 0;
    zipFile zip = static_cast<zipFile>(FZip);
    if (zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, encrypt ? FPassword.constData() : nullptr, crc,
                                0, utf8Flag, zip64) != ZIP_OK)
        fail(FFileName, AEntryName);
    QByteArray buffer;
    bool ok = true;
    while (ok && !(buffer = file.read(KChunk)).isEmpty())
        ok = zipWriteInFileInZip(zip, buffer.constData(), unsigned(buffer.size())) == ZIP_OK;
    if (zipCloseFileInZip(zip) != ZIP_OK || !ok || file.error() != QFileDevice::NoError)
        fail(FFileName, AEntryName);
    ++FCount;
}

void TQelZipWriter::Close()
{
    zipFile zip = static_cast<zipFile>(FZip);
    FZip = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK)
        fail(FFileName, QStringLiteral("the archive cannot be closed"));
    if (::rename(FTemp.constData(), QFile::encodeName(FFileName).constData()) != 0)
        fail(FFileName, QString::fromLocal8Bit(std::strerror(errno)));
    FTemp.clear();
}
