// This file contains QelWriteFileAtomic (see uQelAtomicFile.h).
//
// Qt's QSaveFile is not used: when a write stops half-way (a full disk, a
// file size limit) its commit can still report success and replace the old
// file by the truncated new one.  Every write is checked here.
#include "uQelAtomicFile.h"

#include "uQelError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString osError(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

[[noreturn]] void fail(const QString &AFileName, int AErrno)
{
    throw EQelError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, osError(AErrno)));
}

// Writes all bytes or returns the errno of the failure (0 on success).
int writeAll(int AFd, const QByteArray &ABytes)
{
    const char *data = ABytes.constData();
    qsizetype left = ABytes.size();
    while (left > 0) {
        const ssize_t n = ::write(AFd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

// The temporary file beside the target: created empty with the old file's
// permissions (else the usual ones); answers its descriptor and fills
// ATarget and ATemp (OUT).
int createTemp(const QString &AFileName, QByteArray &ATarget, QByteArray &ATemp)
{
    if (AFileName.isEmpty())
        throw EQelError(QStringLiteral("Cannot create file \"\". No file name given"));
    QFileInfo info(AFileName);
    if (info.isSymLink()) // replace the file a link points to, keep the link
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir())
        fail(AFileName, EISDIR);
    ATarget = QFile::encodeName(info.absoluteFilePath());
    ATemp = ATarget + ".XXXXXX";
    const int fd = ::mkstemp(ATemp.data());
    if (fd < 0)
        fail(AFileName, errno);

    struct stat old {};
    if (::stat(ATarget.constData(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// Flushes and closes the descriptor and renames the temporary file over the
// target; on any failure removes it and raises naming the file.  AError is
// the errno of an earlier failure (0: none).
void commitTemp(const QString &AFileName, int AFd, const QByteArray &ATarget,
                const QByteArray &ATemp, int AError)
{
    int error = AError;
    if (error == 0 && ::fsync(AFd) != 0)
        error = errno;
    if (::close(AFd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(ATemp.constData(), ATarget.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(ATemp.constData());
        fail(AFileName, error);
    }
}

} // namespace

void QelWriteFileAtomic(const QString &AFileName, const QByteArray &ABytes)
{
    QByteArray target, temp;
    const int fd = createTemp(AFileName, target, temp);
    commitTemp(AFileName, fd, target, temp, writeAll(fd, ABytes));
}

void QelWriteFileAtomicWith(const QString &AFileName,
                            const std::function<void(const QString &ATempName)> &AWrite)
{
    QByteArray target, temp;
    int fd = createTemp(AFileName, target, temp);
    ::close(fd);
    try {
        AWrite(QFile::decodeName(temp));
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    fd = ::open(temp.constData(), O_RDONLY);
    if (fd < 0) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(AFileName, error);
    }
    commitTemp(AFileName, fd, target, temp, 0);
}

void QelIgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
