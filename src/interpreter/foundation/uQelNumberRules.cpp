// This file contains the number rules of the value layer (see
// uQelNumberRules.h): truth values, numbered words, integer, amount and
// float text forms under the fixed German settings.
#include "uQelNumberRules.h"

#include "uQelError.h"

#include <QByteArray>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>

namespace {

const QChar cDecimalSep = u',';
const QChar cThousandSep = u'.';

// ===========================================================================
// Small scanners
// ===========================================================================

int hexDigit(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

bool isDigit(QChar AChar)
{
    return AChar.unicode() >= u'0' && AChar.unicode() <= u'9';
}

// The class library's integer reading for a signed type of N bits; see the
// header for the rule.  Hexadecimal wraps within the unsigned width.
template <typename TInt>
std::optional<TInt> parseInteger(const QString &AText)
{
    using TUInt = std::make_unsigned_t<TInt>;
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n && AText[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (AText[i] == u'+' || AText[i] == u'-')) {
        negative = AText[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (AText[i] == u'$' || AText[i] == u'x' || AText[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    TUInt acc = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int d = hexDigit(AText[i]);
            if (d < 0 || acc > (std::numeric_limits<TUInt>::max() >> 4))
                return std::nullopt;
            acc = TUInt(acc * 16u + TUInt(d));
        }
    } else {
        const TUInt limit = negative ? TUInt(std::numeric_limits<TInt>::max()) + 1u
                                     : TUInt(std::numeric_limits<TInt>::max());
        for (; i < n; ++i) {
            if (!isDigit(AText[i]))
                return std::nullopt;
            const TUInt d = TUInt(AText[i].unicode() - u'0');
            if (acc > (limit - d) / 10u)
                return std::nullopt;
            acc = TUInt(acc * 10u + d);
        }
    }
    if (negative)
        acc = TUInt(TUInt(0) - acc);
    return TInt(acc);
}

// A decimal number as text scanned it: value = Digits * 10^Exp10, Digits
// without leading or trailing zeros (empty for zero).
struct TScannedNumber {
    bool Negative = false;
    QByteArray Digits;
    int Exp10 = 0;
};

// Scans "[blanks][sign]digits[,digits][E[sign]digits][blanks]" with at least
// one mantissa digit.  Exponents are clamped far outside every range, so
// huge ones still read as overflow or zero.
std::optional<TScannedNumber> scanNumber(const QString &AText)
{
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n && AText[i] == u' ')
        ++i;
    TScannedNumber r;
    if (i < n && (AText[i] == u'+' || AText[i] == u'-')) {
        r.Negative = AText[i] == u'-';
        ++i;
    }
    int mantissaDigits = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; i < n; ++i) {
        const QChar c = AText[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            if (inFraction)
                ++fractionDigits;
            // Leading zeros are not stored; after the comma they still
            // count as fraction digits and so move the point.
            if (!(r.Digits.isEmpty() && c == u'0'))
                r.Digits.append(char(c.unicode()));
        } else if (c == cDecimalSep && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < n && (AText[i] == u'E' || AText[i] == u'e')) {
        ++i;
        bool expNegative = false;
        if (i < n && (AText[i] == u'+' || AText[i] == u'-')) {
            expNegative = AText[i] == u'-';
            ++i;
        }
        int expDigits = 0;
        for (; i < n && isDigit(AText[i]); ++i) {
            ++expDigits;
            if (exponent < 100000)
                exponent = exponent * 10 + (AText[i].unicode() - u'0');
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    while (i < n && AText[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;
    // Leading zeros were not stored; fraction digits after the stored ones
    // count for the point's position.
    r.Exp10 = int(exponent) - fractionDigits;
    while (!r.Digits.isEmpty() && r.Digits.endsWith('0')) {
        r.Digits.chop(1);
        ++r.Exp10;
    }
    return r;
}

// ===========================================================================
// Decimal digits for formatting
// ===========================================================================

// A decimal value as the formatters use it: value = 0.Digits * 10^Exp (so
// Exp is the number of integer digits), Digits without leading or trailing
// zeros; no digits is zero.  Room for the 19 digits of an amount.
struct TDecimal {
    bool Negative = false;
    char Digits[24] = {};
    int Count = 0;
    int Exp = 0;

    bool isZero() const { return Count == 0; }

    void normalise()
    {
        while (Count > 0 && Digits[Count - 1] == '0')
            --Count;
        int lead = 0;
        while (lead < Count && Digits[lead] == '0')
            ++lead;
        if (lead > 0) {
            std::memmove(Digits, Digits + lead, std::size_t(Count - lead));
            Count -= lead;
            Exp -= lead;
        }
        if (Count == 0)
            Exp = 0;
    }

    // Keeps AKeep leading digits, rounding half away from zero.
    void roundToDigits(int AKeep)
    {
        if (AKeep >= Count)
            return;
        if (AKeep < 0) {
            Count = 0;
            Exp = 0;
            return;
        }
        const bool up = Digits[AKeep] >= '5';
        Count = AKeep;
        if (up) {
            int k = AKeep - 1;
            while (k >= 0 && Digits[k] == '9') {
                Digits[k] = '0';
                --k;
            }
            if (k >= 0) {
                Digits[k] = char(Digits[k] + 1);
            } else {
                std::memmove(Digits + 1, Digits, std::size_t(Count));
                Digits[0] = '1';
                ++Count;
                ++Exp;
            }
        }
        normalise();
    }

    // Rounds to ADecimals places after the point.
    void roundToDecimals(int ADecimals) { roundToDigits(Exp + ADecimals); }
};

// The digits of "d.ddd...e[+-]xx" (scientific text of APrecision + 1 digits)
// into ADec; answers the decimal exponent.
int scientificDigits(const char *AText, const char *AEnd, TDecimal &ADec, int ACount)
{
    ADec.Digits[0] = AText[0];
    std::memcpy(ADec.Digits + 1, AText + 2, std::size_t(ACount - 1));
    ADec.Count = ACount;
    const char *e = AText + ACount + 1; // the "e"
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, AEnd, exponent);
    return exponent;
}

// The double rounded to 15 significant digits (the general precision), as
// the class library rounds: to the nearest, an exact half away from zero.
// The 16 correctly rounded digits decide the 15th unless the 16th is a 5,
// where the value may lie on either side of the half or on it; the exact
// conversion settles those.
TDecimal decimalOfDouble(double AValue)
{
    TDecimal d;
    d.Negative = std::signbit(AValue) && AValue != 0;
    if (AValue == 0)
        return d;
    char text[40];
    const double magnitude = std::fabs(AValue);
    // The shortest text that reads back as the value: of up to 15 digits it
    // is the value rounded to 15 digits already, since a normal value lies
    // within half a unit of its last place, far less than half a unit of
    // the 15th digit (a subnormal one has fewer digits of its own).
    const auto shortest =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    const char *mark = std::find(text, shortest.ptr, 'e');
    const int count = mark - text > 1 ? int(mark - text) - 1 : 1; // "d.ddde+xx" or "de+xx"
    if (count <= 15 && mark != shortest.ptr && magnitude >= std::numeric_limits<double>::min()) {
        d.Digits[0] = text[0];
        std::memcpy(d.Digits + 1, text + 2, std::size_t(count - 1));
        d.Count = count;
        int exponent = 0;
        std::from_chars(mark[1] == '+' ? mark + 2 : mark + 1, shortest.ptr, exponent);
        d.Exp = exponent + 1;
        d.normalise();
        return d;
    }
    const auto sixteen =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
    if (text[16] != '5') {
        d.Exp = scientificDigits(text, sixteen.ptr, d, 16) + 1;
        d.roundToDigits(15);
        d.normalise();
        return d;
    }
    // "d.dddddddddddddde[+-]xx"
    const QByteArray e = QByteArray::number(magnitude, 'e', 14);
    d.Exp = scientificDigits(e.constData(), e.constData() + e.size(), d, 15) + 1;
    d.normalise();
    return d;
}

TDecimal decimalOfCurrency(TQelCurrency AValue)
{
    TDecimal d;
    d.Negative = AValue.Raw < 0;
    const quint64 magnitude = d.Negative ? quint64(0) - quint64(AValue.Raw) : quint64(AValue.Raw);
    d.Count = int(std::to_chars(d.Digits, d.Digits + sizeof d.Digits, magnitude).ptr - d.Digits);
    d.Exp = d.Count - 4;
    d.normalise();
    return d;
}

// ===========================================================================
// The general float text
// ===========================================================================

QString generalText(const TDecimal &ADec)
{
    if (ADec.isZero())
        return QStringLiteral("0");
    // At most a sign, 15 digits, 15 zeros, the comma and "E-324".
    char out[48];
    int n = 0;
    if (ADec.Negative)
        out[n++] = '-';
    const auto put = [&](const char *AFrom, int ACount) {
        std::memcpy(out + n, AFrom, std::size_t(ACount));
        n += ACount;
    };
    if (ADec.Exp > 15 || ADec.Exp < -3) {
        out[n++] = ADec.Digits[0];
        if (ADec.Count > 1) {
            out[n++] = ',';
            put(ADec.Digits + 1, ADec.Count - 1);
        }
        out[n++] = 'E';
        n = int(std::to_chars(out + n, out + sizeof out, ADec.Exp - 1).ptr - out);
    } else if (ADec.Exp <= 0) {
        out[n++] = '0';
        out[n++] = ',';
        for (int k = 0; k < -ADec.Exp; ++k)
            out[n++] = '0';
        put(ADec.Digits, ADec.Count);
    } else {
        put(ADec.Digits, std::min(ADec.Count, ADec.Exp));
        for (int k = ADec.Count; k < ADec.Exp; ++k)
            out[n++] = '0';
        if (ADec.Count > ADec.Exp) {
            out[n++] = ',';
            put(ADec.Digits + ADec.Exp, ADec.Count - ADec.Exp);
        }
    }
    return QString::fromLatin1(out, n);
}

// ===========================================================================
// Number format patterns
// ===========================================================================

// One element of a pattern section.
struct TFmtToken {
    enum Kind { Zero, Hash, Point, Group, Exponent, Literal } kind;
    QString text;         // Literal: the text; Exponent: "E" or "e"
    bool expPlus = false; // Exponent: "+" form
    int expDigits = 0;    // Exponent: least number of digits
};

// Splits a pattern into its sections at ";" outside quotes.
QStringList splitSections(const QString &APattern)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (const QChar c : APattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections << cur;
    return sections;
}

QList<TFmtToken> tokenizeSection(const QString &ASection)
{
    QList<TFmtToken> toks;
    const qsizetype n = ASection.size();
    bool pointSeen = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = ASection[i];
        if (c == u'0') {
            toks.append(TFmtToken{TFmtToken::Zero, {}});
        } else if (c == u'#') {
            toks.append(TFmtToken{TFmtToken::Hash, {}});
        } else if (c == u'.') {
            if (!pointSeen)
                toks.append(TFmtToken{TFmtToken::Point, {}});
            pointSeen = true;
        } else if (c == u',') {
            toks.append(TFmtToken{TFmtToken::Group, {}});
        } else if ((c == u'E' || c == u'e') && i + 1 < n &&
                   (ASection[i + 1] == u'+' || ASection[i + 1] == u'-')) {
            TFmtToken t{TFmtToken::Exponent, QString(c)};
            t.expPlus = ASection[i + 1] == u'+';
            i += 2;
            while (i < n && ASection[i] == u'0') {
                ++t.expDigits;
                ++i;
            }
            --i;
            t.expDigits = qBound(1, t.expDigits, 4);
            toks.append(t);
        } else if (c == u'\'' || c == u'"') {
            const qsizetype end = ASection.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            toks.append(TFmtToken{TFmtToken::Literal, ASection.mid(i + 1, stop - i - 1)});
            i = stop;
        } else {
            toks.append(TFmtToken{TFmtToken::Literal, QString(c)});
        }
    }
    return toks;
}

// What the placeholders of a section ask for.
struct TFmtShape {
    int intPlaces = 0;       // placeholders before the point
    int decPlaces = 0;       // placeholders after the point
    int mandatoryInt = 0;    // integer places from the leftmost "0" to the point
    int mandatoryDec = 0;    // decimal places up to the last "0"
    bool grouping = false;   // a "," was in the section
    bool scientific = false; // an exponent token was in the section
};

TFmtShape shapeOf(const QList<TFmtToken> &AToks)
{
    TFmtShape s;
    bool afterPoint = false;
    int firstZeroInt = -1; // index among the integer placeholders
    for (const TFmtToken &t : AToks) {
        switch (t.kind) {
        case TFmtToken::Zero:
        case TFmtToken::Hash:
            if (afterPoint) {
                ++s.decPlaces;
                if (t.kind == TFmtToken::Zero)
                    s.mandatoryDec = s.decPlaces;
            } else {
                if (t.kind == TFmtToken::Zero && firstZeroInt < 0)
                    firstZeroInt = s.intPlaces;
                ++s.intPlaces;
            }
            break;
        case TFmtToken::Point:
            afterPoint = true;
            break;
        case TFmtToken::Group:
            s.grouping = true;
            break;
        case TFmtToken::Exponent:
            s.scientific = true;
            break;
        case TFmtToken::Literal:
            break;
        }
    }
    if (firstZeroInt >= 0)
        s.mandatoryInt = s.intPlaces - firstZeroInt;
    return s;
}

// A section of a pattern, read.
struct TFmtSection {
    QList<TFmtToken> Tokens;
    TFmtShape Shape;
};

// Writes the rounded decimal into the section's tokens.
QString applySection(const QList<TFmtToken> &AToks, const TFmtShape &AShape, const TDecimal &ADec,
                     bool ALeadingMinus)
{
    int shownExponent = 0;
    QVarLengthArray<char, 64> intText;  // integer digits to show, place intText.size() first
    QVarLengthArray<char, 64> fracText; // decimal digits to show
    const auto append = [](QVarLengthArray<char, 64> &ATo, const char *AFrom, int ACount) {
        if (ACount > 0)
            ATo.append(AFrom, ACount);
    };
    const auto zeros = [](QVarLengthArray<char, 64> &ATo, qsizetype ACount) {
        for (qsizetype k = 0; k < ACount; ++k)
            ATo.append('0');
    };
    if (AShape.scientific) {
        const int lead = qMax(AShape.intPlaces, 0);
        if (!ADec.isZero())
            shownExponent = ADec.Exp - lead;
        append(intText, ADec.Digits, std::min(lead, ADec.Count));
        if (!ADec.isZero())
            zeros(intText, lead - intText.size());
        append(fracText, ADec.Digits + std::min(lead, ADec.Count), ADec.Count - lead);
    } else {
        if (ADec.Exp > 0) {
            append(intText, ADec.Digits, std::min(ADec.Exp, ADec.Count));
            zeros(intText, ADec.Exp - intText.size());
            append(fracText, ADec.Digits + std::min(ADec.Exp, ADec.Count), ADec.Count - ADec.Exp);
        } else if (!ADec.isZero()) {
            zeros(fracText, -ADec.Exp);
            append(fracText, ADec.Digits, ADec.Count);
        }
    }
    if (intText.size() < AShape.mandatoryInt)
        intText.insert(intText.cbegin(), AShape.mandatoryInt - intText.size(), '0');
    if (fracText.size() < AShape.mandatoryDec)
        zeros(fracText, AShape.mandatoryDec - fracText.size());

    QVarLengthArray<char16_t, 128> out;
    if (ALeadingMinus)
        out.append(u'-');
    const qsizetype intLen = intText.size();
    auto putIntDigit = [&](qsizetype AIndex) {
        out.append(char16_t(intText[AIndex]));
        const qsizetype place = intLen - AIndex; // 1 = units
        if (AShape.grouping && !AShape.scientific && place > 1 && (place - 1) % 3 == 0)
            out.append(cThousandSep.unicode());
    };
    int intSeen = 0;
    int decSeen = 0;
    bool firstPlaceholder = true;
    for (const TFmtToken &t : AToks) {
        switch (t.kind) {
        case TFmtToken::Zero:
        case TFmtToken::Hash: {
            if (firstPlaceholder && intLen > AShape.intPlaces) {
                // Digits the pattern has no place for go out at the first one.
                for (qsizetype k = 0; k < intLen - AShape.intPlaces; ++k)
                    putIntDigit(k);
            }
            firstPlaceholder = false;
            if (intSeen < AShape.intPlaces) {
                const int place = AShape.intPlaces - intSeen; // 1 = units
                ++intSeen;
                if (place <= intLen)
                    putIntDigit(intLen - place);
            } else {
                ++decSeen;
                if (decSeen <= fracText.size()) {
                    if (decSeen == 1)
                        out.append(cDecimalSep.unicode());
                    out.append(char16_t(fracText[decSeen - 1]));
                }
            }
            break;
        }
        case TFmtToken::Exponent: {
            out.append(reinterpret_cast<const char16_t *>(t.text.constData()), t.text.size());
            if (shownExponent < 0)
                out.append(u'-');
            else if (t.expPlus)
                out.append(u'+');
            char e[16];
            const int length = int(std::to_chars(e, e + sizeof e, std::abs(shownExponent)).ptr - e);
            for (int k = length; k < t.expDigits; ++k)
                out.append(u'0');
            for (int k = 0; k < length; ++k)
                out.append(char16_t(e[k]));
            break;
        }
        case TFmtToken::Literal:
            out.append(reinterpret_cast<const char16_t *>(t.text.constData()), t.text.size());
            break;
        case TFmtToken::Point:
        case TFmtToken::Group:
            break;
        }
    }
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size());
}

// A pattern split into its sections and read once.
struct TFmtPattern {
    TFmtSection Sections[3];  // positive, negative, zero, each with the first for a missing one
    bool HasNegative = false; // a negative section of its own
    bool HasZero = false;     // a zero section of its own
};

TFmtPattern parsePattern(const QString &APattern)
{
    const QStringList sections = splitSections(APattern);
    const auto hasSection = [&](int AIndex) {
        return AIndex < sections.size() && !sections[AIndex].isEmpty();
    };
    TFmtPattern pattern;
    for (int i = 0; i < 3; ++i) {
        TFmtSection &section = pattern.Sections[i];
        section.Tokens = tokenizeSection(hasSection(i) ? sections[i] : sections[0]);
        section.Shape = shapeOf(section.Tokens);
    }
    pattern.HasNegative = hasSection(1);
    pattern.HasZero = hasSection(2);
    return pattern;
}

// Patterns are few and used again and again (a grid column, a loop), so
// each thread keeps the last ones it read, the newest first.
const TFmtPattern &cachedPattern(const QString &APattern)
{
    struct TEntry {
        QString Text;
        TFmtPattern Pattern;
    };
    thread_local std::deque<TEntry> cache;
    for (const TEntry &entry : cache)
        if (entry.Text.size() == APattern.size() && entry.Text == APattern)
            return entry.Pattern;
    if (cache.size() >= 16)
        cache.pop_back();
    cache.push_front(TEntry{APattern, parsePattern(APattern)});
    return cache.front().Pattern;
}

QString formatDecimal(const QString &APattern, const TDecimal &AValue)
{
    const TFmtPattern &pattern = cachedPattern(APattern);
    const int chosen = AValue.isZero() ? 2 : AValue.Negative ? 1 : 0;
    const TFmtSection *section = &pattern.Sections[chosen];
    TDecimal rounded = AValue;
    if (section->Shape.scientific)
        rounded.roundToDigits(section->Shape.intPlaces + section->Shape.decPlaces);
    else
        rounded.roundToDecimals(section->Shape.decPlaces);
    if (rounded.isZero() && chosen != 2 && pattern.HasZero)
        section = &pattern.Sections[2];
    const bool minus = !rounded.isZero() && rounded.Negative && !pattern.HasNegative;
    return applySection(section->Tokens, section->Shape, rounded, minus);
}

} // namespace

// ===========================================================================
// Truth values and numbered command words
// ===========================================================================

bool StrToBoolJN(const QString &AText)
{
    if (AText.isEmpty())
        return false;
    const QChar c = AText[0];
    return c == u'1' || c == u'J' || c == u'Y' || c == u'j' || c == u'y';
}

QString BoolToYN(bool AValue)
{
    return AValue ? QStringLiteral("Y") : QStringLiteral("N");
}

bool CommandWithIndex(const QString &AWord, const QString &APrefix, int &AIndex)
{
    if (AWord.left(APrefix.size()).compare(APrefix, Qt::CaseInsensitive) != 0)
        return false;
    const QString rest = AWord.mid(APrefix.size()).trimmed();
    AIndex = rest.isEmpty() ? 1 : StrToIntDef(rest, -1);
    return AIndex > 0;
}

// ===========================================================================
// Integers
// ===========================================================================

std::optional<qint32> TryStrToInt(const QString &AText)
{
    return parseInteger<qint32>(AText);
}

qint32 StrToIntDef(const QString &AText, qint32 ADefault)
{
    return TryStrToInt(AText).value_or(ADefault);
}

std::optional<qint64> TryStrToInt64(const QString &AText)
{
    return parseInteger<qint64>(AText);
}

qint64 StrToInt64Def(const QString &AText, qint64 ADefault)
{
    return TryStrToInt64(AText).value_or(ADefault);
}

QString IntToStr(qint64 AValue)
{
    return QString::number(AValue);
}

// ===========================================================================
// Amounts
// ===========================================================================

std::optional<TQelCurrency> TQelCurrency::FromDouble(double AValue)
{
    if (!std::isfinite(AValue))
        return std::nullopt;
    const double scaled = std::nearbyint(AValue * double(Scale)); // ties to even
    // 2^63 is exactly representable; everything below it fits.
    if (scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        return std::nullopt;
    return FromRaw(qint64(scaled));
}

std::optional<TQelCurrency> TryStrToCurr(const QString &AText)
{
    const std::optional<TScannedNumber> num = scanNumber(AText);
    if (!num)
        return std::nullopt;
    if (num->Digits.isEmpty())
        return TQelCurrency{};
    // raw = Digits * 10^(Exp10 + 4)
    const int shift = num->Exp10 + 4;
    QByteArray kept = num->Digits;
    bool roundUp = false;
    if (shift >= 0) {
        if (kept.size() + shift > 19)
            return std::nullopt;
        kept.append(QByteArray(shift, '0'));
    } else {
        const int drop = -shift;
        QByteArray dropped;
        if (drop >= kept.size()) {
            dropped = QByteArray(drop - kept.size(), '0') + kept;
            kept.clear();
        } else {
            dropped = kept.right(drop);
            kept.chop(drop);
        }
        // dropped has no trailing zeros: it is above one half unless it is
        // exactly "5" or starts below "5".
        if (dropped[0] > '5' || (dropped[0] == '5' && dropped.size() > 1))
            roundUp = true;
        else if (dropped == "5")
            roundUp = !kept.isEmpty() && ((kept.back() - '0') % 2 == 1);
        if (kept.size() > 19)
            return std::nullopt;
    }
    quint64 magnitude = 0;
    for (const char c : std::as_const(kept)) {
        const quint64 d = quint64(c - '0');
        if (magnitude > (std::numeric_limits<quint64>::max() - d) / 10u)
            return std::nullopt;
        magnitude = magnitude * 10u + d;
    }
    if (roundUp)
        ++magnitude;
    const quint64 limit = num->Negative ? quint64(std::numeric_limits<qint64>::max()) + 1u
                                        : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return std::nullopt;
    const quint64 bits = num->Negative ? quint64(0) - magnitude : magnitude;
    return TQelCurrency::FromRaw(qint64(bits));
}

TQelCurrency StrToCurrDef(const QString &AText, TQelCurrency ADefault)
{
    return TryStrToCurr(AText).value_or(ADefault);
}

QString CurrToStr(TQelCurrency AValue)
{
    const bool negative = AValue.Raw < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(AValue.Raw) : quint64(AValue.Raw);
    QString out = negative ? QStringLiteral("-") : QString();
    out += QString::number(magnitude / 10000u);
    QString frac = QString::number(magnitude % 10000u).rightJustified(4, u'0');
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        out += cDecimalSep + frac;
    return out;
}

QString FormatCurr(const QString &APattern, TQelCurrency AValue)
{
    if (APattern.isEmpty())
        return CurrToStr(AValue);
    return formatDecimal(APattern, decimalOfCurrency(AValue));
}

// ===========================================================================
// Floating-point numbers
// ===========================================================================

std::optional<double> TryStrToFloat(const QString &AText)
{
    const std::optional<TScannedNumber> num = scanNumber(AText);
    if (!num)
        return std::nullopt;
    if (num->Digits.isEmpty())
        return num->Negative ? -0.0 : 0.0;
    // Up to 15 digits are exact in a double, and so are the powers of ten
    // up to 1e22: one multiplication or division of the two is rounded once,
    // to the same nearest double strtod gives, without building its text.
    static constexpr double cPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (num->Digits.size() <= 15 && num->Exp10 >= -22 && num->Exp10 <= 22) {
        qint64 m = 0;
        for (char d : num->Digits)
            m = m * 10 + (d - '0');
        const double v =
            num->Exp10 >= 0 ? double(m) * cPow10[num->Exp10] : double(m) / cPow10[-num->Exp10];
        return num->Negative ? -v : v;
    }
    // Digits and an exponent only, so no decimal point the C locale could
    // read differently; strtod gives 0 on underflow and infinity on overflow.
    QByteArray c = num->Negative ? QByteArray("-") : QByteArray();
    c += num->Digits + 'e' + QByteArray::number(num->Exp10);
    const double v = std::strtod(c.constData(), nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

double StrToFloatDef(const QString &AText, double ADefault)
{
    return TryStrToFloat(AText).value_or(ADefault);
}

QString FloatToStr(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return generalText(decimalOfDouble(AValue));
}

QString FormatFloat(const QString &APattern, double AValue)
{
    if (APattern.isEmpty() || !std::isfinite(AValue) || std::fabs(AValue) >= 1e18)
        return FloatToStr(AValue);
    return formatDecimal(APattern, decimalOfDouble(AValue));
}

// ===========================================================================
// Throwing forms
// ===========================================================================

qint32 StrToInt(const QString &AText)
{
    return QelValueOrRaise(TryStrToInt(AText), "'%1' is not a valid integer value", AText);
}

qint64 StrToInt64(const QString &AText)
{
    return QelValueOrRaise(TryStrToInt64(AText), "'%1' is not a valid integer value", AText);
}

TQelCurrency StrToCurr(const QString &AText)
{
    return QelValueOrRaise(TryStrToCurr(AText), "'%1' is not a valid floating point value", AText);
}

double StrToFloat(const QString &AText)
{
    return QelValueOrRaise(TryStrToFloat(AText), "'%1' is not a valid floating point value", AText);
}
