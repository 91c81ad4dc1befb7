// This file contains TQelZipWriter (see uQelZipWriter.h).
#include "uQelZipWriter.h"

#include "uQelError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Files pass through memory in pieces of 65536 bytes, whatever their size.
constexpr qint64 KChunk = 1 << 16;

[[noreturn]] void fail(const QString &AFileName, const QString &AReason)
{
    // Both texts go into one arg call, so a "%2" inside the file name is not taken for a place
    // marker.
    throw EQelError(
        QStringLiteral("#zip_create - cannot write \"%1\": %2").arg(AFileName, AReason));
}

// The CRC-32 of a file, needed before its encrypted data is written.
uLong fileCrc(QFile &AFile)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray buffer;
    // An empty read ends the loop: 150000 bytes arrive as 65536, 65536 and 18928. The file is left
    // at its end, so the caller has to seek back before reading it again.
    while (!(buffer = AFile.read(KChunk)).isEmpty())
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(buffer.size()));
    return crc;
}

zip_fileinfo entryInfo(const QFileInfo &AInfo)
{
    // The zeroed dosDate makes minizip use tmz_date, where months count from 0 (June is 5) and the
    // year keeps its four digits.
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

// The traditional PKWARE encryption (APPNOTE 6.1).  The system's minizip
// is not used for it: on 64-bit systems its key schedule reads zlib's CRC
// table with the wrong element size, and no other program reads the result.
class TZipCrypto {
public:
    // The password sets the starting keys, and every byte enciphered later changes them, so each
    // entry needs an object of its own.
    explicit TZipCrypto(const QByteArray &APassword) : FTable(get_crc_table())
    {
        for (const char c : APassword)
            update(static_cast<unsigned char>(c));
    }
    ~TZipCrypto() { FKeys[0] = FKeys[1] = FKeys[2] = 0; }
    // The 12-byte header: ten random bytes and the CRC's two high bytes,
    // enciphered.
    QByteArray Header(uLong ACrc)
    {
        QByteArray header(12, '\0');
        for (int i = 0; i < 10; ++i)
            header[i] = char(QRandomGenerator::system()->bounded(256));
        // For the CRC 0xAABBCCDD byte 10 is 0xBB and byte 11 is 0xAA. Unpackers compare the last
        // byte to detect a wrong password.
        header[10] = char((ACrc >> 16) & 0xff);
        header[11] = char((ACrc >> 24) & 0xff);
        // This advances the keys, so the header must be enciphered once, before the entry's data.
        Encrypt(header);
        return header;
    }
    void Encrypt(QByteArray &AData)
    {
        for (char &c : AData) {
            // The keys advance with the plain byte, which is kept because the next line overwrites
            // it.
            const unsigned char plain = static_cast<unsigned char>(c);
            c = char(plain ^ keyByte());
            update(plain);
        }
    }

private:
    quint32 crcByte(quint32 ACrc, unsigned char AByte) const
    {
        return quint32(FTable[(ACrc ^ AByte) & 0xff]) ^ (ACrc >> 8);
    }
    void update(unsigned char AByte)
    {
        // Each key takes in the new value of the one before it, so these three steps cannot change
        // places.
        FKeys[0] = crcByte(FKeys[0], AByte);
        FKeys[1] = (FKeys[1] + (FKeys[0] & 0xff)) * 134775813u + 1;
        FKeys[2] = crcByte(FKeys[2], static_cast<unsigned char>(FKeys[1] >> 24));
    }
    unsigned char keyByte() const
    {
        // The product below is at most 65535 * 65534 = 4294770690, which still fits in 32 unsigned
        // bits.
        const quint32 temp = (FKeys[2] | 2) & 0xffff;
        return static_cast<unsigned char>(((temp * (temp ^ 1)) >> 8) & 0xff);
    }
    const z_crc_t *FTable;
    quint32 FKeys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

} // namespace

QString QelZipEntryName(const QString &AAbsolutePath, const QString &ABase)
{
    const QString path = QDir::cleanPath(AAbsolutePath);
    // With the base "/data", "/data/sub/a.txt" becomes "sub/a.txt", while "/other/a.txt" gives
    // "../other/a.txt" and falls back to "a.txt". The absolute-path test catches a file on another
    // drive, which has no relative path.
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
    : FFileName(AFileName), FPassword(APassword.constData(), APassword.size()) // a copy of its own
{
    // Lying in the target's folder keeps the rename in Close within one file system. mkstemp fills
    // in the six X in FTemp itself.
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
    // No destructor runs for a constructor that throws, so the temporary file is removed here.
    if (!FZip) {
        ::unlink(FTemp.constData());
        FTemp.clear();
        fail(AFileName, QStringLiteral("the archive cannot be created"));
    }
}

TQelZipWriter::~TQelZipWriter()
{
    FPassword.fill('\0');
    // A handle still set means that Close was not called; closing it frees minizip's state before
    // the unfinished file is deleted.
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
    // The CRC pass has read to the end; without this step an encrypted entry would get no data.
    file.seek(0);
    const zip_fileinfo info = entryInfo(source);
    const QByteArray name = AEntryName.toUtf8();
    uLong flags = isAscii(name) ? 0 : 0x800; // 0x800: the name is UTF-8
    if (encrypt)
        flags |= 1; // encrypted
    // Sizes from 4294967295 bytes on need the zip64 form, and minizip has to know that before the
    // data is written.
    const int zip64 = source.size() >= 0xffffffffLL ? 1 : 0;
    zipFile zip = static_cast<zipFile>(FZip);
    // An encrypted entry goes in raw: compressed and enciphered here (see
    // TZipCrypto), its CRC and size given when it is closed.
    if (zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, encrypt ? 1 : 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags,
                                zip64) != ZIP_OK)
        fail(FFileName, AEntryName);
    const bool ok = encrypt ? writeEncrypted(file, crc) : writePlain(file);
    const int closed = encrypt ? zipCloseFileInZipRaw64(zip, ZPOS64_T(source.size()), crc)
                               : zipCloseFileInZip(zip);
    // The entry is closed before any failure is reported. An empty read can mean the end or a read
    // error, so file.error() has to tell them apart.
    if (closed != ZIP_OK || !ok || file.error() != QFileDevice::NoError)
        fail(FFileName, AEntryName);
    ++FCount;
}

bool TQelZipWriter::writePlain(QFile &AFile)
{
    zipFile zip = static_cast<zipFile>(FZip);
    QByteArray buffer;
    while (!(buffer = AFile.read(KChunk)).isEmpty()) {
        if (zipWriteInFileInZip(zip, buffer.constData(), unsigned(buffer.size())) != ZIP_OK)
            return false;
    }
    return true;
}

bool TQelZipWriter::writeEncrypted(QFile &AFile, uLong ACrc)
{
    zipFile zip = static_cast<zipFile>(FZip);
    TZipCrypto crypto(FPassword);
    const QByteArray header = crypto.Header(ACrc);
    if (zipWriteInFileInZip(zip, header.constData(), unsigned(header.size())) != ZIP_OK)
        return false;
    QByteArray out;
    z_stream stream{};
    // The negative window size gives raw deflate data without zlib's header and trailer, as zip
    // entries hold it.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    bool ok = true;
    QByteArray input;
    int flush = Z_NO_FLUSH;
    char chunk[KChunk];
    do {
        input = AFile.read(KChunk);
        // The first empty read asks deflate to finish, so an empty file gets a complete stream
        // too.
        flush = input.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = uInt(input.size());
        // A completely filled chunk may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            if (deflate(&stream, flush) == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
        // The keys carry over from round to round, so the compressed pieces must be enciphered
        // once each and in the order they are written.
        crypto.Encrypt(out);
        ok = ok && zipWriteInFileInZip(zip, out.constData(), unsigned(out.size())) == ZIP_OK;
        out.clear();
    } while (ok && flush != Z_FINISH);
    deflateEnd(&stream);
    return ok;
}

void TQelZipWriter::Close()
{
    zipFile zip = static_cast<zipFile>(FZip);
    // zipClose frees the handle even when it fails; forgetting it first keeps the destructor from
    // closing it again.
    FZip = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK)
        fail(FFileName, QStringLiteral("the archive cannot be closed"));
    // FTemp stays set until the rename has succeeded, so after a failure the destructor still
    // removes the temporary file.
    if (::rename(FTemp.constData(), QFile::encodeName(FFileName).constData()) != 0)
        fail(FFileName, QString::fromLocal8Bit(std::strerror(errno)));
    FTemp.clear();
}
