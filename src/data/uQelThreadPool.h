// This file contains TQelThreadPool, the worker connections of one named
// connection.  Slots are made when every slot is lent, in index order, and
// never removed: an index stays valid while the pool lives.  One lock
// guards the list and every Active flag; a new slot connects while it is
// held, so other loaders of the connection wait for it.
//
// A slot that fails to connect keeps its index, stays marked active (it is
// never lent again) and has no thread; "Error connecting " + the section +
// CR LF + the message is shown on the user-interface thread, and nobody
// waits for it.
//
// The named connection holds the pool through a shared pointer; a running
// loader keeps its own, so the pool outlives a connection made anew.
#pragma once

#include "uQelConnectSettings.h"
#include "uQelThreadCon.h"

#include <QMutex>
#include <memory>
#include <vector>

class TQelThreadPool {
public:
    TQelThreadPool(TQelConnectSettingsPtr ASettings, TQelPasswordDecipher ADecipher,
                   QString ADriverName);
    TQelThreadPool(const TQelThreadPool &) = delete;
    TQelThreadPool &operator=(const TQelThreadPool &) = delete;

    // Lends the first idle slot, or a new one; none when it failed to connect.
    TQelThreadCon *AcquireThreadCon();
    // The slot of that index; none outside the pool.
    TQelThreadCon *GetThreadCon(int AIx);
    // Marks the slot idle again.
    void Release(int AIx);
    int Count();
    QMutex &Lock() { return FLock; }

private:
    TQelConnectSettingsPtr FSettings;
    TQelPasswordDecipher FDecipher;
    QString FDriverName;
    QMutex FLock;
    std::vector<std::unique_ptr<TQelThreadCon>> FSlots;
};

using TQelThreadPoolPtr = std::shared_ptr<TQelThreadPool>;

// Shows AText on the user-interface thread without waiting for it (the
// program's error message box); from there it is shown at once.
void QelShowErrorLater(const QString &AText);
