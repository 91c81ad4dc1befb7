// This file contains small modules for the interpreter's own tests: a
// recording module whose words and functions write down what they saw.
#pragma once

#include "uQelInterpreter.h"

#include <QString>
#include <QStringList>

// Takes "#mark" (records "c"), "#mark_idx" numbered words, "#fail" (an "E"
// line), "#reenter" (runs ReenterCode on the same interpreter), "#nest" (runs
// "cmd" in a new level) and "#who" (records the executing interpreter);
// functions "$ECHO" (records and returns its parameters joined by "|") and
// "$TAG" (returns the module's tag).
class TQelRecordingModule : public TQelInterpreterCustomModule {
public:
    explicit TQelRecordingModule(QString ATag = QStringLiteral("rec"));
    QString Tag;
    QStringList Marks;                        // what "#mark" and friends saw
    QStringList Calls;                        // "$ECHO" calls in order
    std::vector<TQelCustomInterpreter *> Who; // FExecInter seen by "#who"
    QStringList Events;                       // module events as "event:text"
    QString ReenterCode;                      // what "#reenter" runs

    void DoModuleEvent(TQelCustomInterpreter *AInter, TQelInterpreterEvent AEvent,
                       const QString &AText) override;
};
