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
    throw EQelError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, osError(AErrno)));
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

} // namespace

void QelWriteFileAtomic(const QString &AFileName, const QByteArray &ABytes)
{
    if (AFileName.isEmpty())
        throw EQelError(QStringLiteral("Cannot create file \"\". No file name given"));
    QFileInfo info(AFileName);
    if (info.isSymLink()) // replace the file a link points to, keep the link
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir())
        fail(AFileName, EISDIR);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        fail(AFileName, errno);

    // The new file gets the old one's permissions (else the usual ones).
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    int error = writeAll(fd, ABytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        fail(AFileName, error);
    }
}

void QelIgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
