// This file contains the interpreter's text rules.
#include "uQelTextRules.h"


namespace {
bool IsTrimmed(QChar AChar) { return AChar.unicode() <= u' '; }
} // namespace

QString QelTrim(const QString &AText)
{
    qsizetype LStart = 0;
    qsizetype LEnd = AText.size();
    while (LStart < LEnd && IsTrimmed(AText.at(LStart)))
        ++LStart;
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
