// This file contains TQelCodeLines, the lines a run walks: a code text whose
// lines are views into it, found as the run goes (a script of many lines is
// never split into strings of their own), or a list of lines.
#pragma once

#include "uQelStringList.h"

#include <QString>
#include <QStringList>

class TQelCodeLines {
public:
    TQelCodeLines() = default;
    // The lines of AText as QelSplitLines splits them.
    void SetText(const QString &AText);
    void SetLines(const QStringList &ALines);
    bool IsEmpty() const { return FText.isEmpty() && FLines.isEmpty(); }

    // A forward walk over the lines of a code, which must outlive it.
    class TWalk {
    public:
        explicit TWalk(const TQelCodeLines &ACode);
        // The next line in ALine (OUT); false after the last one.
        bool Next(QStringView &ALine);

    private:
        const QStringList &FLines;
        qsizetype FIndex = 0;
        TQelLineWalk FTextWalk;
    };

private:
    QString FText;      // the code as one text, or
    QStringList FLines; // the code as lines (when there are any)
};
