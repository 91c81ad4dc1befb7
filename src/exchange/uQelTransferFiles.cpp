// This file contains the shared file and text helpers of the transfers (see
// uQelTransferFiles.h).
#include "uQelTransferFiles.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelTransferProgress.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 KWriteBehind = 8 * 1024 * 1024;

// Callers pass errno as a value, so a call that overwrites errno later cannot change the reason
// that is reported.
QString ErrnoText(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

} // namespace

void QelRefuseLineBreaks(const QString &AWord, const QString &AParam, const QString &AValue)
{
    if (AValue.contains(u'\r') || AValue.contains(u'\n') || AValue.contains(QChar(0)))
        throw EQelError(AWord + QStringLiteral(", invalid ") + AParam);
}

TQelTransferStep QelTransferMeter(TQelInterpreter &ARoot, const QString &AWord)
{
    // ARoot is captured by reference and must outlive the returned step, while AWord is copied
    // into it.
    return [&ARoot, AWord](qint64 ADone, qint64 ATotal) {
        if (ATotal > KQelProgressThreshold)
            if (IQelTransferProgress *progress = QelTransferProgressSlot.Get())
                progress->TransferProgress(ARoot, AWord, ADone, ATotal);
        // The abort is tested at every call, so transfers below the threshold can be stopped too.
        return !ARoot.ProgressAborted();
    };
}

QString QelFileErrorText(const QString &AFileName, const QString &AReason)
{
    return QStringLiteral("Cannot create file \"") + AFileName + QStringLiteral("\". ") + AReason;
}

TQelDownloadFile::TQelDownloadFile(const QString &ATarget, bool ANoReplace)
    : FTarget(ATarget), FNoReplace(ANoReplace)
{
    const QByteArray target = QFile::encodeName(ATarget);
    if (ANoReplace && access(target.constData(), F_OK) == 0)
        throw EQelError(QelFileErrorText(ATarget, ErrnoText(EEXIST)));
    // The working file lies in the target's own folder, so the rename in Commit stays within one
    // file system. mkostemp replaces the six X in place, after which the buffer holds the real
    // name.
    QByteArray work = target + ".XXXXXX";
    FFd = mkostemp(work.data(), O_CLOEXEC);
    if (FFd < 0)
        throw EQelError(QelFileErrorText(ATarget, ErrnoText(errno)));
    FWork = work;
    // The file gets the usual permissions under the umask, not mkstemp's 0600.
    const mode_t mask = umask(0);
    // The umask can only be read by setting it, so the second call puts the old value back. With a
    // mask of 022 the file gets 0666 & ~022 = 0644.
    umask(mask);
    fchmod(FFd, 0666 & ~mask);
}

TQelDownloadFile::~TQelDownloadFile()
{
    Discard();
}

// One call of write may take only part of the block, so the loop goes on with the rest, and an
// interrupted call is repeated. The first real error stays in FErrno: later calls write nothing
// and return false, and Commit fails with it.
bool TQelDownloadFile::Write(const char *AData, qint64 ASize)
{
    while (ASize > 0 && FErrno == 0) {
        const ssize_t written = ::write(FFd, AData, size_t(ASize));
        if (written < 0) {
            if (errno != EINTR)
                FErrno = errno;
            continue;
        }
        AData += written;
        ASize -= written;
        FWritten += written;
    }
    // The disk starts writing while the download goes on, so the final
    // flush has little left to wait for.
    if (FWritten - FStarted >= KWriteBehind) {
        // With blocks of 64 KiB this happens at every 128th block. It only starts the writing; the
        // fsync in Commit is what waits for the data and reports its errors.
        sync_file_range(FFd, FStarted, FWritten - FStarted, SYNC_FILE_RANGE_WRITE);
        FStarted = FWritten;
    }
    return FErrno == 0;
}

QString TQelDownloadFile::Error() const
{
    return FErrno ? ErrnoText(FErrno) : QString();
}

void TQelDownloadFile::Commit()
{
    // The earliest error is the one reported. The data is flushed before the rename, so the
    // target's name is not given to a file whose flush failed.
    int error = FErrno;
    if (!error && fsync(FFd) != 0)
        error = errno;
    if (close(FFd) != 0 && !error)
        error = errno;
    // Discard must not close the descriptor a second time, even when close failed.
    FFd = -1;
    const QByteArray target = QFile::encodeName(FTarget);
    if (!error) {
        // RENAME_NOREPLACE also catches a target that appeared after the constructor's check; the
        // rename then fails with EEXIST.
        const int moved = FNoReplace ? renameat2(AT_FDCWD, FWork.constData(), AT_FDCWD,
                                                 target.constData(), RENAME_NOREPLACE)
                                     : std::rename(FWork.constData(), target.constData());
        if (moved == 0) {
            // An empty FWork tells the destructor's Discard that there is nothing left to unlink.
            FWork.clear();
            return;
        }
        error = errno;
    }
    Discard();
    throw EQelError(QelFileErrorText(FTarget, ErrnoText(error)));
}

void TQelDownloadFile::Discard() noexcept
{
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
    if (!FWork.isEmpty())
        unlink(FWork.constData());
    FWork.clear();
}
