// This file contains the exact decimal texts (see uQelScaledNumbers.h).
#include "uQelScaledNumbers.h"

#include <limits>

namespace {

// A decimal text taken apart: its sign and its digits on both sides of the
// comma, as written (leading and trailing zeros kept).
struct TDecimalParts {
    bool Negative = false;
    QString Whole;
    QString Fraction;
};

bool IsDigit(QChar AChar)
{
    return AChar >= u'0' && AChar <= u'9';
}

std::optional<TDecimalParts> DecimalParts(const QString &AText)
{
    const QString text = AText.trimmed();
    TDecimalParts parts;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        parts.Negative = text[i] == u'-';
        ++i;
    }
    bool comma = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' && !comma)
            comma = true;
        else if (IsDigit(c))
            (comma ? parts.Fraction : parts.Whole) += c;
        else
            return std::nullopt;
    }
    if (parts.Whole.isEmpty() && parts.Fraction.isEmpty())
        return std::nullopt;
    return parts;
}

// True when the digits hold nothing but zeros (also when empty).
bool AllZero(const QString &ADigits)
{
    for (QChar c : ADigits)
        if (c != u'0')
            return false;
    return true;
}

// Whether the digits cut off below the kept ones round the kept count up;
// ALastKeptOdd decides an exact half for half-even rounding.
bool RoundsUp(const QString &ACut, bool ALastKeptOdd, TQelScaledRounding ARounding)
{
    if (ACut.isEmpty() || ACut[0] < u'5')
        return false;
    if (ACut[0] > u'5' || !AllZero(ACut.mid(1)))
        return true;
    return ARounding == TQelScaledRounding::srHalfAwayZero || ALastKeptOdd;
}

// Adds one to a string of decimal digits ("199" -> "200", "99" -> "100").
QString Incremented(QString ADigits)
{
    for (qsizetype i = ADigits.size() - 1; i >= 0; --i) {
        if (ADigits[i] != u'9') {
            ADigits[i] = QChar(ADigits[i].unicode() + 1);
            return ADigits;
        }
        ADigits[i] = u'0';
    }
    return QStringLiteral("1") + ADigits;
}

QString Grouped(const QString &ADigits, QChar AGroup)
{
    QString result;
    result.reserve(ADigits.size() + ADigits.size() / 3);
    for (qsizetype i = 0; i < ADigits.size(); ++i) {
        if (i > 0 && (ADigits.size() - i) % 3 == 0)
            result += AGroup;
        result += ADigits[i];
    }
    return result;
}

} // namespace

std::optional<qint64> QelScaledInteger(const QString &AText, int ADecimals,
                                       TQelScaledRounding ARounding)
{
    if (ADecimals < 0 || ADecimals > 4)
        return std::nullopt;
    const std::optional<TDecimalParts> parts = DecimalParts(AText);
    if (!parts)
        return std::nullopt;
    const QString kept =
        parts->Whole + parts->Fraction.left(ADecimals).leftJustified(ADecimals, u'0');
    const QString cut = parts->Fraction.mid(ADecimals);
    if (ARounding == TQelScaledRounding::srRefuse && !AllZero(cut))
        return std::nullopt;
    // The magnitude as unsigned, checked against the sign's limit.
    const quint64 limit = parts->Negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                          : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (QChar c : kept) {
        const quint64 digit = quint64(c.unicode() - u'0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (RoundsUp(cut, magnitude % 2 != 0, ARounding)) {
        if (magnitude == limit)
            return std::nullopt;
        ++magnitude;
    }
    if (!parts->Negative)
        return qint64(magnitude);
    return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

QString QelScaledText(qint64 AValue, int ADecimals)
{
    // The magnitude as unsigned, so the smallest value has one too.
    const quint64 magnitude = AValue < 0 ? quint64(0) - quint64(AValue) : quint64(AValue);
    QString digits = QString::number(magnitude);
    if (ADecimals <= 0)
        return AValue < 0 ? QStringLiteral("-") + digits : digits;
    digits = digits.rightJustified(ADecimals + 1, u'0');
    const QString text = digits.left(digits.size() - ADecimals) + u',' + digits.right(ADecimals);
    return AValue < 0 ? QStringLiteral("-") + text : text;
}

std::optional<QString> QelGroupedDecimal(const QString &AText, int ADecimals, QChar AGroup)
{
    const std::optional<TDecimalParts> parts = DecimalParts(AText);
    if (!parts || ADecimals < 0)
        return std::nullopt;
    QString digits = parts->Whole + parts->Fraction.left(ADecimals).leftJustified(ADecimals, u'0');
    if (RoundsUp(parts->Fraction.mid(ADecimals), false, TQelScaledRounding::srHalfAwayZero))
        digits = Incremented(digits);
    QString whole = digits.left(digits.size() - ADecimals);
    const QString fraction = digits.right(ADecimals);
    while (whole.size() > 1 && whole[0] == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString text = Grouped(whole, AGroup);
    if (ADecimals > 0)
        text += u',' + fraction;
    const bool zero = AllZero(whole) && AllZero(fraction);
    return parts->Negative && !zero ? QStringLiteral("-") + text : text;
}
