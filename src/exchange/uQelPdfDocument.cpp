// This file contains TQelPdfDocument (see uQelPdfDocument.h).
#include "uQelPdfDocument.h"

#include "uQelAtomicFile.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPdfWriter>
#include <cerrno>
#include <unistd.h>

// The writer's device: the working file's descriptor behind a 64 KiB
// buffer.  The first failing write is remembered (a full disk, a file size
// limit) and everything after it is dropped; Finish reports it, so a
// document is never taken for complete when a byte is missing.
class TQelPdfFileDevice : public QIODevice {
public:
    explicit TQelPdfFileDevice(int AFd) : FFd(AFd) { open(QIODevice::WriteOnly); }
    // Writes what the buffer holds; answers the errno of the first failed
    // write, 0 when every byte reached the file.
    int Finish()
    {
        Flush();
        return FError;
    }
    // From now on every write is dropped (a discarded document).
    void Drop()
    {
        FBuffer.clear();
        FError = ECANCELED;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override
    {
        if (FError == 0) {
            FBuffer.append(AData, ASize);
            if (FBuffer.size() >= KChunk)
                Flush();
        }
        return ASize;
    }

private:
    static constexpr qsizetype KChunk = 64 * 1024;
    void Flush()
    {
        const char *data = FBuffer.constData();
        qsizetype left = FBuffer.size();
        while (left > 0 && FError == 0) {
            const ssize_t n = ::write(FFd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                FError = n < 0 ? errno : EIO;
                break;
            }
            data += n;
            left -= n;
        }
        FBuffer.clear();
    }

    int FFd;
    int FError = 0;
    QByteArray FBuffer;
};

namespace {

QPageLayout pageLayout(bool ALandscape)
{
    // The portrait size in the orientation: the writer turns it for
    // landscape pages (842 x 595).
    return QPageLayout(
        QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch),
        ALandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

TQelPdfDocument::TQelPdfDocument(const QString &AFileName, const QString &AWorkName)
    : FFile(std::make_unique<TQelAtomicFile>(AFileName, AWorkName)),
      FDevice(std::make_unique<TQelPdfFileDevice>(FFile->Handle())),
      FWriter(std::make_unique<QPdfWriter>(FDevice.get()))
{
    FWriter->setResolution(72);
    FWriter->setCreator(QStringLiteral("QelClientFM"));
}

TQelPdfDocument::~TQelPdfDocument()
{
    FDevice->Drop();
    if (FPainter.isActive())
        FPainter.end();
    // FFile goes last and removes the working file.
}

QSizeF TQelPdfDocument::PageSize(bool ALandscape)
{
    return ALandscape ? QSizeF(842, 595) : QSizeF(595, 842);
}

void TQelPdfDocument::BeginPage(bool ALandscape)
{
    FWriter->setPageLayout(pageLayout(ALandscape));
    if (FPainter.isActive())
        FWriter->newPage();
    else if (!FPainter.begin(FWriter.get()))
        throw EQelFileReplaceError(FFile->WorkName(),
                                   QStringLiteral("The PDF writer did not start"));
}

const QPaintDevice &TQelPdfDocument::Device() const
{
    return *FWriter;
}

void TQelPdfDocument::Save()
{
    if (FPainter.isActive())
        FPainter.end();
    const int error = FDevice->Finish();
    FDevice->Drop();
    FFile->Commit(error);
}
