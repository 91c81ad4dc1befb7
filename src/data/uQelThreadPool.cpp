// This file contains the pool of worker connections (see uQelThreadPool.h).
#include "uQelThreadPool.h"

#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelInterpreterServices.h"

#include <QCoreApplication>
#include <QMutexLocker>

// Lends worker connections to loaders and adds a slot when no idle one is found. AcquireThreadCon
// sets Active under FLock, and Release clears it by index, which makes the slot available to the
// next caller.
TQelThreadPool::TQelThreadPool(TQelConnectSettingsPtr ASettings, TQelPasswordDecipher ADecipher,
                               QString ADriverName)
    : FSettings(std::move(ASettings)), FDecipher(std::move(ADecipher)),
      FDriverName(std::move(ADriverName))
{
}

TQelThreadCon *TQelThreadPool::AcquireThreadCon()
{
    QString error;
    {
        QMutexLocker lock(&FLock);
        for (const auto &slot : FSlots) {
            if (!slot->Active) {
                slot->Active = true;
                return slot.get();
            }
        }
        // The size before the insertion becomes the index, so with two slots present the new one
        // gets 2, its position in FSlots.
        FSlots.push_back(std::make_unique<TQelThreadCon>(int(FSlots.size()), FDriverName));
        TQelThreadCon *slot = FSlots.back().get();
        slot->Active = true;
        try {
            slot->ConnectDatabase(FSettings, FDecipher);
            return slot;
        } catch (...) {
            error = QelCurrentErrorMessage();
        }
    }
    // Reported after the block has released FLock, so that showing the message does not hold up
    // other loaders.
    QelShowErrorLater(QelDataMsg::ErrorConnecting + FSettings->Section + QStringLiteral("\r\n") +
                      error);
    return nullptr;
}

TQelThreadCon *TQelThreadPool::GetThreadCon(int AIx)
{
    QMutexLocker lock(&FLock);
    if (AIx < 0 || AIx >= int(FSlots.size()))
        return nullptr;
    return FSlots[size_t(AIx)].get();
}

void TQelThreadPool::Release(int AIx)
{
    QMutexLocker lock(&FLock);
    // The Connected test keeps a slot that failed to connect marked Active even if its index is
    // released.
    if (AIx >= 0 && AIx < int(FSlots.size()) && FSlots[size_t(AIx)]->Connected())
        FSlots[size_t(AIx)]->Active = false;
}

int TQelThreadPool::Count()
{
    QMutexLocker lock(&FLock);
    return int(FSlots.size());
}

void QelShowErrorLater(const QString &AText)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // Queued, so the call returns at once and the box opens from the application's event loop.
        QMetaObject::invokeMethod(
            app, [AText] { QelShowErrorMessage(AText); }, Qt::QueuedConnection);
        return;
    }
    QelShowErrorMessage(AText);
}
