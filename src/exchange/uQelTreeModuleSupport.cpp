// This file contains the shared parts of the tree modules (see
// uQelTreeModuleSupport.h).
#include "uQelTreeModuleSupport.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"

#include <QRegularExpression>

// Runs a command for each row of a tree walk, tests texts against patterns and reads the
// parameters of functions. The loop knows nothing of the tree: ANext moves on to the next element,
// then EachRow runs the command for it. The pattern work is split in two, QelTreePattern compiling
// and reporting, QelPatternMatchesNonEmpty testing a text. The parameter readers use
// QStringList::value, so a missing index reads as empty text instead of failing.
void QelRunTreeLoop(TQelCustomInterpreter &AExecInter, TQelInterpreter &ARoot, const QString &AWord,
                    const TQelTreeLoop &ALoop, const std::function<bool()> &ANext)
{
    int count = 0;
    while (ANext()) {
        AExecInter.EachRow(ALoop.Connection, ALoop.Command, AWord, ALoop.Transaction,
                           ALoop.NoException);
        ++count;
        // The limit is tested after the row has run: with Max 3 the third row still runs, count
        // becomes 3 and ANext is not called a fourth time.
        if (count >= ALoop.Max) {
            ARoot.DoLog(QStringLiteral("I"),
                        AWord + QStringLiteral(", Max (%1) reached, loop aborted").arg(ALoop.Max));
            return;
        }
        if (ARoot.ProgressAborted()) {
            ARoot.DoLog(QStringLiteral("I"), AWord + QStringLiteral(", loop by user aborted"));
            return;
        }
    }
}

std::optional<QRegularExpression> QelTreePattern(TQelInterpreter &ARoot, const QString &AFunction,
                                                 const QString &APattern, bool &AInvalid)
{
    AInvalid = false;
    // A blank pattern and a broken one both give nullopt; only AInvalid tells them apart, so a
    // caller has to look at it.
    if (APattern.trimmed().isEmpty())
        return std::nullopt;
    QRegularExpression pattern(APattern);
    if (!pattern.isValid()) {
        AInvalid = true;
        ARoot.DoLog(QStringLiteral("W"),
                    AFunction + QStringLiteral(", invalid pattern: ") + pattern.errorString());
        return std::nullopt;
    }
    return pattern;
}

// Qt has no "not empty" match option: the matches are stepped through
// until one has a length.
bool QelPatternMatchesNonEmpty(const QRegularExpression &APattern, const QString &AText)
{
    QRegularExpressionMatchIterator it = APattern.globalMatch(AText);
    while (it.hasNext()) {
        // Pattern "a*" on "ba" first matches nothing at position 0, then "a" with length 1, which
        // gives true.
        if (it.next().capturedLength() > 0)
            return true;
    }
    return false;
}

QString QelTreeParam(const QStringList &AParams, int AIndex)
{
    return AParams.value(AIndex).trimmed();
}

int QelSlotParam(const QStringList &AParams, int AIndex)
{
    return StrToIntDef(QelTreeParam(AParams, AIndex), 1);
}

QString QelSepParam(const QStringList &AParams, int AIndex)
{
    const QString sep = AParams.value(AIndex);
    // The separator is not trimmed, so a blank can serve as one; of a longer text only the first
    // character counts.
    return sep.isEmpty() ? QStringLiteral(".") : sep.left(1);
}

QString QelFlatLines(QString AText)
{
    return AText.replace(QLatin1String("\r\n"), QLatin1String(" "));
}
