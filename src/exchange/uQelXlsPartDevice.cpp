// This file contains TQelXlsPartDevice (see uQelXlsPartDevice.h).
#include "uQelXlsPartDevice.h"

namespace {

constexpr qint64 KMaxRun = qint64(1) << 20;

} // namespace

TQelXlsPartDevice::TQelXlsPartDevice(unzFile AZip, qint64 ALimit) : FZip(AZip), FLimit(ALimit)
{
    // QIODevice refuses to read until it is open, so the device is ready for an XML reader as soon
    // as it is built.
    open(QIODevice::ReadOnly);
}

qint64 TQelXlsPartDevice::readData(char *AData, qint64 AMaxSize)
{
    if (FTooLarge || FDamaged || FEnd)
        return -1;
    if (AMaxSize <= 0)
        return 0;
    const int wanted = int(qMin<qint64>(AMaxSize, 1 << 16));
    const int n = unzReadCurrentFile(FZip, AData, unsigned(wanted));
    if (n < 0) {
        FDamaged = true;
        return -1;
    }
    if (n == 0) {
        FEnd = true;
        return -1;
    }
    // Counted before the test, so Count includes the block that went past the limit.
    FCount += n;
    if (FCount > FLimit || !RunsWithin(AData, n)) {
        FTooLarge = true;
        return -1;
    }
    return n;
}

bool TQelXlsPartDevice::RunsWithin(const char *AData, int ASize)
{
    // FRun lives on between calls, so a run split over two blocks is still measured whole.
    for (int i = 0; i < ASize; ++i) {
        if (AData[i] == '<')
            FRun = 0;
        else if (++FRun > KMaxRun)
            return false;
    }
    return true;
}
