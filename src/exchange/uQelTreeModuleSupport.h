// This file contains what the "xml" and "json" modules share beyond their
// trees: the row loop over the elements of a node, the pattern test of the
// "_LFR" functions and the small readers of function parameters.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QRegularExpression;
class TQelCustomInterpreter;
class TQelInterpreter;

// The parameters of a "#..._loop" line.
struct TQelTreeLoop {
    QString Command;    // "ern" as written, else "er" replaced once
    QString Connection; // "db", lower-cased
    int Max = 0;        // "m"
    bool Transaction = false;
    bool NoException = false;
};

// Runs ALoop.Command once per element: ANext makes the next element the
// loop name's node and answers false when there is none.  After each row
// the loop ends at ALoop.Max rows ("<word>, Max (%d) reached, loop
// aborted") or when the user aborted ("<word>, loop by user aborted"),
// both logged "I".
void QelRunTreeLoop(TQelCustomInterpreter &AExecInter, TQelInterpreter &ARoot, const QString &AWord,
                    const TQelTreeLoop &ALoop, const std::function<bool()> &ANext);

// The pattern of an "_LFR" function; empty when APattern, trimmed, is
// empty.  An invalid pattern logs "W" AFunction + ", invalid pattern: " +
// the error text and sets AInvalid.
std::optional<QRegularExpression> QelTreePattern(TQelInterpreter &ARoot, const QString &AFunction,
                                                 const QString &APattern, bool &AInvalid);
// True when APattern matches somewhere in AText with a match of at least
// one character.
bool QelPatternMatchesNonEmpty(const QRegularExpression &APattern, const QString &AText);

// Parameter AIndex trimmed; empty when missing.
QString QelTreeParam(const QStringList &AParams, int AIndex);
// A slot parameter: the number, 1 when it is no number.
int QelSlotParam(const QStringList &AParams, int AIndex);
// A separator parameter: "." when missing or empty.
QString QelSepParam(const QStringList &AParams, int AIndex);
// Every CR LF of AText becomes one blank.
QString QelFlatLines(QString AText);
