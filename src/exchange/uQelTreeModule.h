// This file contains TQelTreeModule, the common base of the "xml" and
// "json" modules: the "cnd" test of their words, the count check of their
// functions and the parameters of their "#..._loop" words.
#pragma once

#include "uQelInterpreterCustomModule.h"
#include "uQelTreeModuleSupport.h"

class TQelTreeModule : public TQelInterpreterCustomModule {
protected:
    // "cnd" of the executing line (replaced; true when missing).
    bool Condition();
    // "E" AMessage (which raises) when AParams has fewer than ACount.
    void NeedParams(const QStringList &AParams, int ACount, const char *AMessage);
    // "m" (raw), "ern" (raw) or "er" (replaced), "ert" (raw), "nex" and
    // "db" (lower-cased) of the executing line.
    TQelTreeLoop ReadLoop();
};
