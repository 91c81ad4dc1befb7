// This file contains the interpreter's text rules.
#include "uQelTextRules.h"

#include <QStringList>

namespace {
// Trims, changes case, compares and splits texts. The three trim functions share one test: code
// units up to and including the space count as blank, so tabs and line breaks go while a no-break
// space (U+00A0) stays.
bool IsTrimmed(QChar AChar) { return AChar.unicode() <= u' '; }
} // namespace

QString QelTrim(const QString &AText)
{
    qsizetype LStart = 0;
    qsizetype LEnd = AText.size();
    while (LStart < LEnd && IsTrimmed(AText.at(LStart)))
        ++LStart;
    // Stopping at LStart makes a text of blanks end with both bounds equal, which gives an empty
    // text.
    while (LEnd > LStart && IsTrimmed(AText.at(LEnd - 1)))
        --LEnd;
    if (LStart == 0 && LEnd == AText.size())
        return AText;
    return AText.mid(LStart, LEnd - LStart);
}

QString QelTrimLeft(const QString &AText)
{
    qsizetype LStart = 0;
    while (LStart < AText.size() && IsTrimmed(AText.at(LStart)))
        ++LStart;
    return LStart == 0 ? AText : AText.mid(LStart);
}

QString QelTrimRight(const QString &AText)
{
    qsizetype LEnd = AText.size();
    while (LEnd > 0 && IsTrimmed(AText.at(LEnd - 1)))
        --LEnd;
    return LEnd == AText.size() ? AText : AText.left(LEnd);
}

QString QelUpper(const QString &AText)
{
    QString LResult = AText;
    // Each code unit is mapped by itself, so the length stays the same: "ß" remains "ß", where
    // QString::toUpper would give "SS".
    for (QChar &LChar : LResult)
        LChar = LChar.toUpper();
    return LResult;
}

QString QelLower(const QString &AText)
{
    QString LResult = AText;
    for (QChar &LChar : LResult)
        LChar = LChar.toLower();
    return LResult;
}

bool QelSameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Splits a text into lines at CR LF, LF or CR; a final line break adds no
// empty line (the class library's rule for a list's text).
QStringList QelSplitLines(const QString &AText)
{
    QStringList LLines;
    qsizetype LStart = 0;
    const qsizetype LCount = AText.size();
    for (qsizetype I = 0; I < LCount; ++I) {
        const QChar LChar = AText.at(I);
        if (LChar != u'\r' && LChar != u'\n')
            continue;
        LLines.append(AText.mid(LStart, I - LStart));
        // Without this skip "a\r\nb" would gain an empty line in the middle.
        if (LChar == u'\r' && I + 1 < LCount && AText.at(I + 1) == u'\n')
            ++I;
        LStart = I + 1;
    }
    // For "a\n" LStart equals LCount here, so the result is just "a"; an empty text gives no
    // lines.
    if (LStart < LCount)
        LLines.append(AText.mid(LStart));
    return LLines;
}
