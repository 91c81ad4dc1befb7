// This file contains the number and currency functions of the variables module.
#include "uQelNumberFunctions.h"

#include "uQelDateFunctions.h"
#include "uQelError.h"
#include "uQelFunctionParams.h"
#include "uQelInterpreterServices.h"
#include "uQelTextRules.h"
#include "uQelVarModule.h"

#include <QRandomGenerator>
#include <cmath>
#include <limits>

namespace {

using TInt128 = __int128;

// Calculates with integers and currency amounts, formats them, draws random values and tests texts
// for being numbers. Amounts are handled as raw 64-bit counts of 1/10 000, so sums are exact;
// products pass through 128 bits, while divisions and percentages pass through double and come
// back through Nearest. The calculation helpers raise an error when a result leaves the range or a
// divisor is zero. QelCurrencyCalc holds the currency operators and takes its operands from a
// given position in a list, which lets CCalc hand over its parameters with the operator still in
// front.
[[noreturn]] void RaiseOverflow()
{
    throw EQelError(QString::fromLatin1(SIntOverflow));
}

[[noreturn]] void RaiseDivByZero()
{
    throw EQelError(QString::fromLatin1(SDivByZero));
}

// --- $ICALC -----------------------------------------------------------------------------

qint64 CheckedAdd(qint64 A, qint64 B)
{
    qint64 result = 0;
    // The builtin reports an overflow as its return value, whereas a plain signed addition that
    // overflows has undefined behaviour in C++.
    if (__builtin_add_overflow(A, B, &result))
        RaiseOverflow();
    return result;
}

qint64 CheckedSub(qint64 A, qint64 B)
{
    qint64 result = 0;
    if (__builtin_sub_overflow(A, B, &result))
        RaiseOverflow();
    return result;
}

qint64 CheckedMul(qint64 A, qint64 B)
{
    qint64 result = 0;
    if (__builtin_mul_overflow(A, B, &result))
        RaiseOverflow();
    return result;
}

// --- $CCALC -----------------------------------------------------------------------------

constexpr double KScale = double(TQelCurrency::Scale);

// A raw amount from a value of 128 bits; outside the range an overflow.
qint64 ToRaw(TInt128 AValue)
{
    if (AValue > TInt128(std::numeric_limits<qint64>::max()) ||
        AValue < TInt128(std::numeric_limits<qint64>::min()))
        RaiseOverflow();
    return qint64(AValue);
}

// The nearest raw amount of a double, ties to even; outside the range an
// overflow.
qint64 Nearest(double AValue)
{
    // The range test below is written as a negation so that NaN, which fails both comparisons,
    // raises the error too instead of reaching the cast.
    const double rounded = std::nearbyint(AValue); // the default mode: ties to even
    // 2^63 is the first double beyond the range.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        RaiseOverflow();
    return qint64(rounded);
}

// A × B ÷ 10 000 of raw amounts, ties to even, in 128 bits.
qint64 RawProduct(qint64 A, qint64 B)
{
    const TInt128 product = TInt128(A) * TInt128(B);
    // The division truncates toward zero and the rest decides the rounding. For 1.5 × 0.0001 the
    // product is 15000, the quotient 1 and the rest 5000: a tie with an odd quotient, so the
    // result becomes 2. For 0.5 × 0.0001 the quotient 0 is even and stays.
    TInt128 quotient = product / TQelCurrency::Scale;
    const TInt128 rest = product - quotient * TQelCurrency::Scale; // sign of the product
    const TInt128 twice = (rest < 0 ? -rest : rest) * 2;
    // The direction comes from the product because the quotient may be 0 and has no sign then:
    // -7000 gives quotient 0 and rest -7000, and is rounded to -1.
    if (twice > TQelCurrency::Scale || (twice == TQelCurrency::Scale && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return ToRaw(quotient);
}

double Divisor(qint64 ARaw)
{
    // Tested on the raw integer, where zero is exact, before the value becomes a double; a
    // floating-point division by zero would give infinity or NaN instead of this error.
    if (ARaw == 0)
        RaiseDivByZero();
    return double(ARaw);
}

// P + 100 of a rate P percent, in raw units; -100 percent divides by zero.
double RateDivisor(qint64 ARawRate)
{
    // A rate of 19 percent is 190 000 raw and gives 1 190 000. At -100 percent the sum would be
    // exactly 0.
    if (ARawRate == -100 * TQelCurrency::Scale)
        RaiseDivByZero();
    return double(ARawRate) + 100.0 * KScale;
}

// The operand as an amount: its first "." turned into ",".
qint64 OperandRaw(const QString &AText)
{
    // Lets "1.5" and "1,5" be read as the same amount; a second point is left as it is.
    QString text = AText;
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = u',';
    return StrToCurr(text).Raw;
}

// --- $RANDOM ----------------------------------------------------------------------------

QRandomGenerator &Generator()
{
    return *QRandomGenerator::global();
}

// A random entry of the list; "" for an empty one.
QString RandomEntry(const QStringList &AList)
{
    if (AList.isEmpty())
        return QString();
    // The upper bound is exclusive, so the size itself is never drawn as an index.
    return AList.at(Generator().bounded(qint64(0), qint64(AList.size())));
}

QString RandomInt(const QStringList &AParams)
{
    const qint64 low = StrToIntDef(QelParamOr(AParams, 1, QString()), 0);
    const qint64 high = StrToIntDef(QelParamOr(AParams, 2, QString()), 100);
    if (high < low)
        return QString();
    // Adding 1 makes the high bound a possible result. The 64-bit type keeps 2147483647 + 1 from
    // overflowing.
    return IntToStr(Generator().bounded(low, high + 1));
}

QString RandomDate(const QStringList &AParams)
{
    const TDateTime now = QelFunctionNow();
    // Without bounds the range runs from seven days before now to seven days after. Rounding gives
    // whole days, so a time after noon moves the bound to the next day.
    const double low = std::nearbyint(StrToDateDef(QelParamOr(AParams, 1, QString()), now - 7));
    const double high = std::nearbyint(StrToDateDef(QelParamOr(AParams, 2, QString()), now + 7));
    if (high < low)
        return QString();
    // The + 1 includes the last day: bounds three days apart allow the offsets 0 to 3.
    return DateToStr(low + double(Generator().bounded(qint64(0), qint64(high - low) + 1)));
}

// low + (high - low) × r with r in [0, 1), to the nearest raw unit.
std::optional<TQelCurrency> RandomAmount(const QStringList &AParams)
{
    const TQelCurrency low = StrToCurrDef(QelParamOr(AParams, 1, QString()), TQelCurrency{});
    const TQelCurrency high =
        StrToCurrDef(QelParamOr(AParams, 2, QString()), TQelCurrency::FromUnits(100));
    // Returned as "no value" so that Random can answer with the empty text, as RandomInt and
    // RandomDate do for reversed bounds.
    if (high < low)
        return std::nullopt;
    const double value =
        low.ToDouble() + (high.ToDouble() - low.ToDouble()) * Generator().generateDouble();
    return TQelCurrency::FromDouble(value);
}

QString RandomListEntry(const QString &AKind, const QStringList &AParams)
{
    const QString name = QelParamOr(AParams, 1, QString());
    IQelLookupLists *lists = QelLookupListsSlot.Get();
    // Without a list name or a registered service there is nothing to draw from.
    if (name.isEmpty() || !lists)
        return QString();
    QStringList keys;
    QStringList captions;
    // The kind carries two choices: "ls" at the start asks for a special list instead of a lookup
    // list, and "v" at the end draws a caption instead of a key. So "ldv" gives a caption of a
    // lookup list.
    lists->ListEntries(AKind.startsWith(u"ls"), name, keys, captions);
    return RandomEntry(AKind.endsWith(u'v') ? captions : keys);
}

// --- $NUMFMT ----------------------------------------------------------------------------

const QString KIntGroups = QStringLiteral("# ### ### ###");
// Unlike the integer pattern, this one and the next end in mandatory digits, so an amount of 0
// shows as "0.00" or "0.0000".
const QString KCurrGroups = QStringLiteral("### ### ### ### ### ##0.00");
const QString KCurr4Groups = QStringLiteral("### ### ### ### ### ##0.0000");

// A negative number's "-" stands right before its first digit, not before
// the blanks of the digit groups it does not fill.
QString Signed(bool ANegative, const QString &AFormatted)
{
    // Expects the magnitude already formatted and trimmed: -1234 arrives as "1 234" and leaves as
    // "-1 234".
    return ANegative && !AFormatted.isEmpty() ? u'-' + AFormatted : AFormatted;
}

} // namespace

// --- The currency operation ------------------------------------------------------------

TQelCurrency QelCurrencyCalc(const QString &AOperator, const QStringList &AOperands, int AFirst)
{
    // Must come before the switch, because front() requires a text that is not empty.
    if (AOperator.isEmpty())
        throw EQelError(QStringLiteral("$CCALC - the operator is empty"));
    const auto operand = [&AOperands, AFirst](int AIndex) {
        return OperandRaw(QelParam(AOperands, AFirst + AIndex));
    };
    const qsizetype count = AOperands.size() - AFirst;
    qint64 raw = 0;
    // Only the first character selects the operation, in either case for letters; CCalc uses the
    // second one for its output format.
    switch (AOperator.front().unicode()) {
    case u'+':
        for (qsizetype i = 0; i < count; ++i)
            raw = CheckedAdd(raw, operand(int(i)));
        break;
    case u'*':
        // The product starts at 1, which is Scale in raw units; starting at 0 would make every
        // product 0.
        raw = TQelCurrency::Scale;
        for (qsizetype i = 0; i < count; ++i)
            raw = RawProduct(raw, operand(int(i)));
        break;
    case u'-':
        raw = operand(0);
        for (qsizetype i = 1; i < count; ++i)
            raw = CheckedSub(raw, operand(int(i)));
        break;
    case u'/':
        raw = operand(0);
        // Dividing raw by raw cancels the scale, so it is multiplied back in: 10 / 4 is 100000 /
        // 40000 = 2.5, giving 25000 raw or 2.5. Each further operand divides the result already
        // rounded.
        for (qsizetype i = 1; i < count; ++i)
            raw = Nearest(double(raw) / Divisor(operand(int(i))) * KScale);
        break;
    case u'%':
        // Gives the first operand as a percentage of the second: for 5 and 20, 5 000 000 / 200 000
        // = 25, which is 250 000 raw or 25.
        raw = Nearest(double(operand(0)) * 100.0);
        for (qsizetype i = 1; i < count; ++i)
            raw = Nearest(double(raw) / Divisor(operand(int(i))) * KScale);
        break;
    case u'B':
    case u'b': {
        const double a = double(operand(0));
        const double p = double(operand(1));
        // Adds p percent to a; 1000000 is 100 percent in raw units. For 100 and 19: 1 000 000 × 11
        // 900 / 10 000 = 1 190 000, which is 119.
        raw = Nearest(a * ((p + 1000000.0) / 100.0) / KScale);
        break;
    }
    case u'E':
    case u'e': {
        const qint64 a = operand(0);
        const double rate = RateDivisor(operand(1));
        // Takes out the p percent that a already contains: for 119 and 19, the base is 119 000 000
        // / 1 190 000 × 10 000 = 1 000 000, and 190 000 remain, which is 19.
        raw = Nearest(double(a) - (double(a) * 100.0 / rate) * KScale);
        break;
    }
    case u'M':
    case u'm': {
        const double a = double(operand(0));
        const double p = double(operand(1));
        // Gives p percent of a: for 100 and 19, 1 000 000 × 1900 / 10 000 = 190 000, which is 19.
        raw = Nearest(a * (p / 100.0) / KScale);
        break;
    }
    case u'N':
    case u'n': {
        const qint64 a = operand(0);
        const double rate = RateDivisor(operand(1));
        // Gives the amount before p percent was added, the counterpart of "B": 119 and 19 give
        // 100.
        raw = Nearest((double(a) * 100.0 / rate) * KScale);
        break;
    }
    // An unknown operator gives the amount 0 without reading an operand.
    default:
        break;
    }
    return TQelCurrency::FromRaw(raw);
}

// --- The functions ----------------------------------------------------------------------

// Only "+" reads more than two operands; "div" truncates toward zero and
// "mod" has the sign of x1.
QString TQelNumberFunctions::ICalc(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 3, "$ICALC - number of params too low");
    const QString op = QelLower(AParams.at(0));
    const qint64 x1 = StrToInt64(AParams.at(1));
    const qint64 x2 = StrToInt64(AParams.at(2));
    if (op == u"+") {
        qint64 sum = CheckedAdd(x1, x2);
        for (qsizetype i = 3; i < AParams.size(); ++i)
            sum = CheckedAdd(sum, StrToInt64(AParams.at(i)));
        return IntToStr(sum);
    }
    if (op == u"-")
        return IntToStr(CheckedSub(x1, x2));
    if (op == u"*")
        return IntToStr(CheckedMul(x1, x2));
    if (op == u"div" || op == u"mod") {
        if (x2 == 0)
            RaiseDivByZero();
        // Dividing the smallest 64-bit number by -1 has undefined behaviour in C++, for "%" as
        // well. The rest is 0 for every x1, and the quotient is formed as 0 - x1, which reports
        // the overflow.
        if (x2 == -1) // the one quotient beyond the range: min ÷ -1
            return op == u"mod" ? IntToStr(0) : IntToStr(CheckedSub(0, x1));
        return IntToStr(op == u"div" ? x1 / x2 : x1 % x2);
    }
    // An unknown operator answers "0", not an error.
    return IntToStr(0);
}

QString TQelNumberFunctions::IncDec(TQelVarModule &, const QString &ACommand, TArgs AParams)
{
    // Text that is no integer counts as 0, and an unreadable step as 1. The result must fit 32
    // bits, so increasing 2147483647 raises the overflow. A negative step turns the direction
    // round: "$DEC" of 5 by -2 gives 7.
    const qint32 n = StrToIntDef(QelParam(AParams, 0), 0);
    const qint32 step = AParams.size() > 1 ? StrToIntDef(AParams.at(1), 1) : 1;
    qint32 result = 0;
    const bool overflow = ACommand == u"$DEC" ? __builtin_sub_overflow(n, step, &result)
                                              : __builtin_add_overflow(n, step, &result);
    if (overflow)
        RaiseOverflow();
    return IntToStr(result);
}

QString TQelNumberFunctions::CCalc(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 3, "$CCALC - number of params too low");
    const QString &op = AParams.at(0);
    const TQelCurrency result = QelCurrencyCalc(op, AParams, 1);
    // An operator such as "+4" shows four decimals instead of two; the calculation is the same.
    const bool four = op.size() > 1 && op.at(1) == u'4';
    return FormatCurr(four ? QStringLiteral("0.0000") : QStringLiteral("0.00"), result);
}

// 0 formats as "" (the patterns have no mandatory integer digit) and a text
// that is no number shows the default -1.
QString TQelNumberFunctions::NumFmt(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$NUMFMT - Number of Params less 2");
    const QString &value = AParams.at(1);
    // An empty value is answered before the type is looked at, so an unknown type goes unreported
    // here.
    if (value.isEmpty())
        return QString();
    const QString type = QelLower(AParams.at(0));
    if (type == u"int") {
        // Held in 64 bits because the negation of -2147483648 below does not fit 32 bits.
        const qint64 number = StrToIntDef(value, -1);
        return Signed(number < 0,
                      QelTrim(FormatFloat(KIntGroups, double(number < 0 ? -number : number))));
    }
    if (type == u"curr" || type == u"curr4") {
        const qint64 raw = StrToCurrDef(value, TQelCurrency::FromUnits(-1)).Raw;
        // The smallest amount has no positive twin; it keeps the pattern's own sign.
        const bool negative = raw < 0 && raw != std::numeric_limits<qint64>::min();
        const QString &pattern = type == u"curr" ? KCurrGroups : KCurr4Groups;
        return Signed(negative,
                      QelTrim(FormatCurr(pattern, TQelCurrency::FromRaw(negative ? -raw : raw))));
    }
    return QStringLiteral("no valid type");
}

// A given format is used also when empty; the flag "HN" (trimmed, any case)
// hides an empty amount.
QString TQelNumberFunctions::CFmt(TQelVarModule &, const QString &, TArgs AParams)
{
    const QString &text = QelParam(AParams, 0);
    const TQelCurrency amount = StrToCurrDef(text, TQelCurrency{});
    const QString format = QelParamOr(AParams, 1, QStringLiteral("0.00"));
    // The flag looks at the text, not the amount: "0" is still formatted, and so is unreadable
    // text, which counts as 0.
    if (AParams.size() > 2 && QelUpper(QelTrim(AParams.at(2))) == u"HN" && text.isEmpty())
        return QString();
    return FormatCurr(format, amount);
}

QString TQelNumberFunctions::Curr(TQelVarModule &, const QString &, TArgs AParams)
{
    const QString &whole = QelParam(AParams, 0);
    // Puts back together an amount that the comma between parameters has split: "12" and "50"
    // become "12.50".
    return AParams.size() > 1 ? whole + u'.' + AParams.at(1) : whole;
}

// An empty list and a high bound below the low bound give "".
QString TQelNumberFunctions::Random(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    const QString kind = QelLower(QelParam(AParams, 0));
    if (kind == u"int")
        return RandomInt(AParams);
    if (kind == u"date")
        return RandomDate(AParams);
    if (kind == u"curr" || kind == u"curr4") {
        const std::optional<TQelCurrency> amount = RandomAmount(AParams);
        if (!amount)
            return QString();
        return kind == u"curr" ? FormatCurr(QStringLiteral("0.00"), *amount) : CurrToStr(*amount);
    }
    // The rest of the word is the list number: "text3" draws from list 3, and plain "text" from
    // list 1.
    if (kind.startsWith(u"text"))
        return RandomEntry(AModule.TextList(StrToIntDef(kind.mid(4), 1)).Lines());
    if (kind == u"ld" || kind == u"ldv" || kind == u"ls" || kind == u"lsv")
        return RandomListEntry(kind, AParams);
    return QString();
}

// Answers from whether the text was read, so 2147483647 is an integer too.
QString TQelNumberFunctions::IsNumber(TQelVarModule &, const QString &ACommand, TArgs AParams)
{
    const QString &text = QelParam(AParams, 0);
    if (ACommand == u"$ISCURR")
        return BoolToYN(TryStrToCurr(text).has_value());
    const std::optional<qint32> value = TryStrToInt(text);
    if (ACommand == u"$ISINT")
        return BoolToYN(value.has_value());
    // From here on the answer is a length: 0 for the empty text and -1 for text that is no
    // integer.
    if (text.isEmpty())
        return QStringLiteral("0");
    if (!value)
        return QStringLiteral("-1");
    // With "sl" the text is measured as given, otherwise the number written anew: "007" has length
    // 3 with the flag and 1 without. A minus sign counts as a character, so "-5" has length 2.
    if (AParams.size() > 1 && QelSameText(AParams.at(1), QStringLiteral("sl")))
        return IntToStr(text.size());
    return IntToStr(IntToStr(*value).size());
}
