// This file contains the progress service of long file transfers: a module
// that moves more than a megabyte reports how far it is, and the dialog that
// shows it sets the root's ProgressAborted when the user aborts.  Without a
// registered service (qslrun, tests) nothing is shown.
#pragma once

#include "uQelServiceSlot.h"

#include <QString>
#include <QtGlobal>

class TQelInterpreter;

class IQelTransferProgress {
public:
    virtual ~IQelTransferProgress() = default;
    // ADone of ATotal bytes moved by the word AWord (ATotal 0: unknown).
    // The last call of a transfer has ADone == ATotal.
    virtual void TransferProgress(TQelInterpreter &ARoot, const QString &AWord, qint64 ADone,
                                  qint64 ATotal) = 0;
};

extern TQelServiceSlot<IQelTransferProgress> QelTransferProgressSlot;

// Transfers of more bytes than this report their progress.
constexpr qint64 KQelProgressThreshold = 1024 * 1024;
