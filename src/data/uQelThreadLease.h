// This file contains TQelThreadLease, a worker connection as a loader holds
// it from ThreadQueryPrepare until it gives the slot back: the slot and the pool it
// belongs to (kept alive while the lease lasts).  Giving it back twice
// gives it back once.
#pragma once

#include "uQelThreadPool.h"

struct TQelThreadLease {
    TQelThreadPoolPtr Pool;
    TQelThreadCon *Slot = nullptr; // owned by Pool

    bool Held() const { return Slot != nullptr; }
    int Ix() const { return Slot ? Slot->Ix() : -1; }
    void Release()
    {
        if (Slot)
            Pool->Release(Slot->Ix());
        Slot = nullptr;
    }
};
