// This file contains the interpreter's text rules.
#include "uQelTextRules.h"

namespace {
// Tab, CR, LF and NUL count as blanks here, but the no-break space (U+00A0) does not.
bool IsTrimmed(QChar AChar)
{
    return AChar.unicode() <= u' ';
}
} // namespace

QString QelTrim(const QString &AText)
{
    // An unchanged size means nothing was trimmed, so the text is shared instead of copied.
    const QStringView LTrimmed = QelTrimmed(AText);
    return LTrimmed.size() == AText.size() ? AText : LTrimmed.toString();
}

QStringView QelTrimmed(QStringView AText)
{
    // The result is a view into the caller's text and must not outlive it. For "  a " the bounds
    // become 2 and 3; a text of blanks alone stops with both bounds equal and gives an empty view.
    qsizetype LStart = 0;
    qsizetype LEnd = AText.size();
    while (LStart < LEnd && IsTrimmed(AText.at(LStart)))
        ++LStart;
    while (LEnd > LStart && IsTrimmed(AText.at(LEnd - 1)))
        --LEnd;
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

namespace {

// AText with each character mapped by AMap; AText itself (shared, no copy)
// when no character changes.
template <class TMap>
QString MapChars(const QString &AText, TMap AMap)
{
    const qsizetype LCount = AText.size();
    // Finds the first character that changes; those before it need no second mapping.
    qsizetype I = 0;
    while (I < LCount && AMap(AText.at(I)) == AText.at(I))
        ++I;
    if (I == LCount)
        return AText;
    QString LResult = AText;
    // data() detaches LResult from AText, so writing through LOut leaves the caller's string
    // alone. AMap gives one character for one, so the length stays.
    QChar *LOut = LResult.data();
    for (; I < LCount; ++I)
        LOut[I] = AMap(LOut[I]);
    return LResult;
}

} // namespace

QString QelUpper(const QString &AText)
{
    return MapChars(AText, [](QChar AChar) { return AChar.toUpper(); });
}

QString QelLower(const QString &AText)
{
    // ASCII characters inline: most texts lower-cased here are keywords.
    return MapChars(AText, [](QChar AChar) {
        // Upper and lower case lie 32 apart in ASCII: "A" is 65 and "a" is 97.
        const char16_t c = AChar.unicode();
        if (c < 0x80)
            return QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        return AChar.toLower();
    });
}

bool QelSameText(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
