// This file contains the JSON string escapes (see uQelJsonEscape.h).
#include "uQelJsonEscape.h"

namespace {

const char KHex[] = "0123456789abcdef";

int hexValue(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The four hex digits at APos as a code unit; -1 when they are not there.
int hexUnit(QStringView AText, qsizetype APos)
{
    if (APos + 4 > AText.size())
        return -1;
    int value = 0;
    for (qsizetype i = APos; i < APos + 4; ++i) {
        const int digit = hexValue(AText[i]);
        if (digit < 0)
            return -1;
        // "00e4" runs through 0, 0, 14 and 14 * 16 + 4 = 228. Four digits give at most 65535 and
        // never a negative number, so -1 is free to mean failure.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

void QelAppendJsonEscaped(QString &AOut, QStringView AText)
{
    // Everything before plainStart is already dealt with. Plain runs are copied in one piece: for
    // a"b the quote at 1 flushes "a" and moves plainStart to 2, and the last flush adds "b".
    qsizetype plainStart = 0;
    const auto flush = [&](qsizetype AEnd) {
        if (AEnd > plainStart)
            AOut.append(AText.mid(plainStart, AEnd - plainStart));
    };
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        // Must come before plainStart moves, or the run before the escaped character would be
        // lost.
        flush(i);
        plainStart = i + 1;
        switch (c) {
        case u'"':
            AOut.append(QLatin1String("\\\""));
            break;
        case u'\\':
            AOut.append(QLatin1String("\\\\"));
            break;
        case u'\b':
            AOut.append(QLatin1String("\\b"));
            break;
        case u'\f':
            AOut.append(QLatin1String("\\f"));
            break;
        case u'\n':
            AOut.append(QLatin1String("\\n"));
            break;
        case u'\r':
            AOut.append(QLatin1String("\\r"));
            break;
        case u'\t':
            AOut.append(QLatin1String("\\t"));
            break;
        default: {
            const char unit[] = {'\\', 'u', '0', '0', KHex[(c >> 4) & 0xF], KHex[c & 0xF]};
            AOut.append(QLatin1String(unit, 6));
        }
        }
    }
    flush(AText.size());
}

QString QelJsonEscape(QStringView AText)
{
    QString out;
    out.reserve(AText.size());
    QelAppendJsonEscaped(out, AText);
    return out;
}

QString QelJsonUnescape(QStringView AText)
{
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        // A backslash at the very end has nothing to escape and is copied.
        if (c != u'\\' || i + 1 >= AText.size()) {
            out.append(c);
            continue;
        }
        const char16_t next = AText[i + 1].unicode();
        char16_t decoded = 0;
        switch (next) {
        case u'"':
            decoded = u'"';
            break;
        case u'\\':
            decoded = u'\\';
            break;
        case u'/':
            decoded = u'/';
            break;
        case u'b':
            decoded = u'\b';
            break;
        case u'f':
            decoded = u'\f';
            break;
        case u'n':
            decoded = u'\n';
            break;
        case u'r':
            decoded = u'\r';
            break;
        case u't':
            decoded = u'\t';
            break;
        case u'u': {
            const int unit = hexUnit(AText, i + 2);
            // Only the backslash is copied; the "u" and what follows are plain text for the next
            // rounds.
            if (unit < 0) {
                out.append(c);
                continue;
            }
            // A high surrogate followed by an escaped low one is one
            // character; a lone surrogate stays a lone code unit.
            out.append(QChar(char16_t(unit)));
            i += 5;
            continue;
        }
        default:
            out.append(c);
            continue;
        }
        out.append(QChar(decoded));
        // Steps over the character after the backslash, so in \\n the second backslash is not read
        // as the start of \n.
        ++i;
    }
    return out;
}
