// This file contains what the tree fuzz targets share: the failed check
// that ends a run, and the check that reading stays linear in the input's
// length, on generated 1 MB texts of one repeated unit.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool ACondition, const char *ATarget, const char *AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "%s: %s\n", ATarget, AWhat);
        std::abort();
    }
}

// ARead reads (and writes) a text.  Reading 1 MB may take at most 12 times
// as long as reading 256 KB: 4 times the text, with room for the noise of a
// shared machine.
template <class TRead>
void FuzzCheckLinear(const char *ATarget, const char *AName, const QString &AUnit, TRead ARead)
{
    const auto timed = [&](const QString &AText) {
        QElapsedTimer timer;
        timer.start();
        ARead(AText);
        return timer.nsecsElapsed();
    };
    const auto text = [&](qsizetype ASize) { return AUnit.repeated(ASize / AUnit.size()); };
    const QString small = text(256 * 1024), large = text(1024 * 1024);
    timed(small);
    const qint64 smallTime = qMax<qint64>(timed(small), 1000000);
    const qint64 largeTime = timed(large);
    std::fprintf(stderr, "%s: 1 MB of %s read in %.1f ms (256 KB: %.1f ms)\n", ATarget, AName,
                 largeTime / 1e6, smallTime / 1e6);
    FuzzCheck(largeTime <= 12 * smallTime, ATarget, "reading is not linear in the input's length");
}
