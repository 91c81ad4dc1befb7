// This file contains the helpers for tests that run QSL text: a log capture
// bound to a root interpreter's OnLog, runQsl, and a ready root "I1".
#pragma once

#include "uQelInterpreter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qeltest {

// One OnLog message.
struct LogLine {
    QString Type;
    QString Text;
    bool operator==(const LogLine &AOther) const = default;
};

// Records every OnLog message of a root, in order (type and text).  Binds
// OnLog on construction and unbinds it when it goes.
class LogCapture {
public:
    explicit LogCapture(TQelInterpreter &ARoot);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<LogLine> &lines() const { return FLines; }
    // The texts of the messages of one type, in order.
    QStringList texts(const QString &AType) const;
    // Every message as "type<TAB>text", one per line (for readable failures).
    QString dump() const;
    void clear() { FLines.clear(); }

private:
    TQelInterpreter &FRoot;
    std::vector<LogLine> FLines;
};

// Runs QSL text (lines separated by line breaks) through ExecuteCode of the
// interpreter.  Answers the message of the error that ended the run, or ""
// when the run ended normally.
QString runQsl(TQelCustomInterpreter &ARoot, const QString &AText);

// A root interpreter of kind itClient named "I1" with the ten modules and a
// log capture.
struct QslRoot {
    QslRoot();
    std::unique_ptr<TQelInterpreter> Root;
    std::unique_ptr<LogCapture> Log;
    // runQsl on this root.
    QString run(const QString &AText) { return runQsl(*Root, AText); }
};

} // namespace qeltest
