// This file contains TQelAtomicFile and the atomic writes built on it (see
// uQelAtomicFile.h).
//
// Qt's QSaveFile is not used: when a write stops half-way (a full disk, a
// file size limit) its commit can still report success and replace the old
// file by the truncated new one.  Every write is checked here.
#include "uQelAtomicFile.h"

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

// Writes all bytes or returns the errno of the failure (0 on success).
int writeAll(int AFd, const char *AData, qsizetype ASize)
{
    while (ASize > 0) {
        const ssize_t n = ::write(AFd, AData, size_t(ASize));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        AData += n;
        ASize -= n;
    }
    return 0;
}

// Gives the file behind AFd the permissions of the file ATarget, or the
// usual ones under the umask when there is none.
void takePermissions(int AFd, const QByteArray &ATarget)
{
    struct stat old {};
    if (::stat(ATarget.constData(), &old) == 0) {
        ::fchmod(AFd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(AFd, 0666 & ~mask);
    }
}

// A new file of a unique name beside ATarget (ATemp, OUT), with ATarget's
// permissions; its descriptor, or -1 with errno set.
int createBeside(const QByteArray &ATarget, QByteArray &ATemp)
{
    ATemp = ATarget + ".XXXXXX";
    const int fd = ::mkstemp(ATemp.data());
    if (fd >= 0)
        takePermissions(fd, ATarget);
    return fd;
}

bool sameFile(const QString &AFirst, const QString &ASecond)
{
    const QFileInfo first(AFirst);
    const QFileInfo second(ASecond);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    return first.exists() && second.exists() &&
           first.canonicalFilePath() == second.canonicalFilePath();
}

} // namespace

EQelFileReplaceError::EQelFileReplaceError(const QString &AFileName, QString AReason,
                                           bool AWorkKept)
    : EQelError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, AReason)),
      FReason(std::move(AReason)), FWorkKept(AWorkKept)
{
}

TQelAtomicFile::TQelAtomicFile(const QString &AFileName, const QString &AWorkName)
    : FFileName(AFileName)
{
    if (AFileName.isEmpty())
        throw EQelFileReplaceError(QString(), QStringLiteral("No file name given"));
    QFileInfo info(AFileName);
    if (info.isSymLink()) // replace the file a link points to, keep the link
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir())
        throw EQelFileReplaceError(AFileName, osError(EISDIR));
    FTarget = QFile::encodeName(info.absoluteFilePath());

    FWorkIsNamed = !AWorkName.isEmpty() && !sameFile(AWorkName, AFileName) &&
                   !sameFile(AWorkName, info.absoluteFilePath());
    if (FWorkIsNamed) {
        FWork = QFile::encodeName(QFileInfo(AWorkName).absoluteFilePath());
        FFd = ::open(FWork.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FFd < 0)
            throw EQelFileReplaceError(AWorkName, osError(errno));
    } else {
        FFd = createBeside(FTarget, FWork);
        if (FFd < 0)
            throw EQelFileReplaceError(AFileName, osError(errno));
    }
}

TQelAtomicFile::~TQelAtomicFile()
{
    Discard();
}

QString TQelAtomicFile::WorkName() const
{
    return QFile::decodeName(FWork);
}

void TQelAtomicFile::CloseHandle()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

void TQelAtomicFile::Fail(int AErrno, bool AWorkKept)
{
    throw EQelFileReplaceError(FFileName, osError(AErrno), AWorkKept);
}

void TQelAtomicFile::Commit(int AError)
{
    if (FDone)
        return;
    int error = AError;
    if (FFd < 0 && error == 0) {
        FFd = ::open(FWork.constData(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0)
            error = errno;
    }
    if (error == 0 && ::fsync(FFd) != 0)
        error = errno;
    if (FFd >= 0 && ::close(FFd) != 0 && error == 0)
        error = errno;
    FFd = -1;
    if (error != 0) {
        Discard();
        Fail(error, false);
    }
    FDone = true;
    if (!FWorkIsNamed) {
        if (::rename(FWork.constData(), FTarget.constData()) != 0) {
            error = errno;
            ::unlink(FWork.constData());
            Fail(error, false);
        }
        return;
    }
    // A named working file: the old file's permissions go with it.
    struct stat old {};
    if (::stat(FTarget.constData(), &old) == 0)
        ::chmod(FWork.constData(), old.st_mode & 07777);
    if (::rename(FWork.constData(), FTarget.constData()) == 0)
        return;
    if (errno != EXDEV)
        Fail(errno, true);
    CopyOver();
    ::unlink(FWork.constData());
}

void TQelAtomicFile::CopyOver()
{
    const int in = ::open(FWork.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        Fail(errno, true);
    QByteArray temp;
    const int out = createBeside(FTarget, temp);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        Fail(error, true);
    }
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0 || (error = writeAll(out, buffer, n)) != 0)
            break;
    }
    ::close(in);
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), FTarget.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        Fail(error, true);
    }
}

void TQelAtomicFile::Discard() noexcept
{
    if (FDone)
        return;
    FDone = true;
    CloseHandle();
    ::unlink(FWork.constData());
}

void QelWriteFileAtomic(const QString &AFileName, const QByteArray &ABytes)
{
    TQelAtomicFile file(AFileName);
    file.Commit(writeAll(file.Handle(), ABytes.constData(), ABytes.size()));
}

void QelWriteFileAtomicWith(const QString &AFileName,
                            const std::function<void(const QString &ATempName)> &AWrite)
{
    TQelAtomicFile file(AFileName);
    file.CloseHandle();
    AWrite(file.WorkName());
    file.Commit();
}

void QelIgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
