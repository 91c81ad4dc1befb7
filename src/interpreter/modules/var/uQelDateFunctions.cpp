// This file contains the date and time functions of the variables module.
#include "uQelDateFunctions.h"

#include "uQelFunctionParams.h"
#include "uQelTextRules.h"
#include "uQelVarModule.h"

#include <cmath>

namespace {

TQelFunctionClock &Clock()
{
    static TQelFunctionClock clock;
    return clock;
}

const QString KDateTimePattern = QStringLiteral("dd.mm.yyyy hh:nn:ss");
const QString KDateTimeMinPattern = QStringLiteral("dd.mm.yyyy hh:nn");
const QString KDatePattern = QStringLiteral("dd.mm.yyyy");

} // namespace

void QelSetFunctionClock(TQelFunctionClock AClock)
{
    Clock() = std::move(AClock);
}

TDateTime QelFunctionNow()
{
    if (!Clock())
        return ::Now();
    const QDateTime now = Clock()();
    const QDate d = now.date();
    const QTime t = now.time();
    return TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                             t.msec())
        .value_or(0);
}

TDateTime QelFunctionToday()
{
    return std::trunc(QelFunctionNow());
}

// "$NOW", "$NOWFMT", "$NOWMIN" and "$TODAY" read no parameter beyond the
// first, and "$NOW()" works although it reads none.
QString TQelDateFunctions::Now(TQelVarModule &, const QString &, TArgs)
{
    return FormatDateTime(KDateTimePattern, QelFunctionNow());
}

QString TQelDateFunctions::NowFmt(TQelVarModule &, const QString &, TArgs AParams)
{
    return FormatDateTime(QelParam(AParams, 0), QelFunctionNow());
}

QString TQelDateFunctions::NowMin(TQelVarModule &, const QString &, TArgs)
{
    return FormatDateTime(KDateTimeMinPattern, QelFunctionNow());
}

// Now (with its time of day) in the format, "dd.mm.yyyy" without one.
QString TQelDateFunctions::Today(TQelVarModule &, const QString &, TArgs AParams)
{
    const QString format = QelParamOr(AParams, 0, QString());
    return FormatDateTime(format.isEmpty() ? KDatePattern : format, QelFunctionNow());
}

// "HN" (upper-cased, not trimmed) hides values of day 1 and below: texts
// that are no date and days up to 31.12.1899.
QString TQelDateFunctions::DFmt(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$DFMT(date, fmt) - number of params low");
    const TDateTime value = StrToDateTimeDef(AParams.at(0), 0);
    if (AParams.size() > 2 && QelUpper(AParams.at(2)) == u"HN" && value <= 1)
        return QString();
    return FormatDateTime(AParams.at(1), value);
}

// The time of day is dropped before the days are added.
QString TQelDateFunctions::IncDate(TQelVarModule &, const QString &, TArgs AParams)
{
    const TDateTime day = std::trunc(StrToDateTimeDef(QelParam(AParams, 0), 0));
    const qint32 days = AParams.size() > 1 ? StrToIntDef(AParams.at(1), 1) : 1;
    return DateToStr(day + days);
}

QString TQelDateFunctions::IncSec(TQelVarModule &, const QString &, TArgs AParams)
{
    const TDateTime value = StrToDateTimeDef(QelParam(AParams, 0), 0);
    const qint32 seconds = AParams.size() > 1 ? StrToIntDef(AParams.at(1), 1) : 1;
    return FormatDateTime(KDateTimePattern, value + double(seconds) / 86400.0);
}

// "930" -> "09:30", "1230" -> "12:30"; other lengths stay as they are.
QString TQelDateFunctions::Int2Time(TQelVarModule &, const QString &, TArgs AParams)
{
    QString digits = QelParam(AParams, 0);
    if (digits.size() == 3)
        digits.prepend(u'0');
    if (digits.size() == 4)
        return digits.left(2) + u':' + digits.right(2);
    return digits;
}

// Days from date 1 to date 2, or "Y"/"N" for the operators "<", "<=", ">"
// and ">=" (compared exactly).  A text with a time of day is no date (day 0).
QString TQelDateFunctions::DateComp(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$DATECOMP - Number of Params less 2");
    const TDateTime first = StrToDateDef(AParams.at(0), 0);
    const TDateTime second = StrToDateDef(AParams.at(1), 0);
    const QString op = QelParamOr(AParams, 2, QString());
    if (op == u"<")
        return BoolToYN(first < second);
    if (op == u"<=")
        return BoolToYN(first <= second);
    if (op == u">")
        return BoolToYN(first > second);
    if (op == u">=")
        return BoolToYN(first >= second);
    return FormatFloat(QStringLiteral("0"), second - first);
}

// The limit is now (with its time of day) plus the days.  The days are read
// without a count check: one parameter ends with the list's index error.
QString TQelDateFunctions::DateRel(TQelVarModule &, const QString &ACommand, TArgs AParams)
{
    const TDateTime value = StrToDateTimeDef(QelParam(AParams, 0), 0);
    const qint32 days = StrToIntDef(QelParam(AParams, 1), 0);
    const TDateTime limit = QelFunctionNow() + days;
    if (ACommand == u"$DATEMINREL")
        return BoolToYN(!(value < limit));
    return BoolToYN(!(value > limit));
}

// Answers from whether the text was read, so every calendar day counts.
QString TQelDateFunctions::IsDate(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 1, "$ISDATE - Number of Params less 1");
    const QString kind = QelLower(QelParamOr(AParams, 1, QStringLiteral("date")));
    if (kind == u"date")
        return BoolToYN(TryStrToDate(AParams.at(0)).has_value());
    if (kind == u"datetime")
        return BoolToYN(TryStrToDateTime(AParams.at(0)).has_value());
    return QString();
}

// "red" on or after the deadline, "yellow" within the warning days before
// it, else "".  The reference "H"/"T" is today, "M" tomorrow, "G"/"Y"
// yesterday, any other text a date.
QString TQelDateFunctions::ClrDeadline(TQelVarModule &, const QString &, TArgs AParams)
{
    if (AParams.size() < 3)
        return QStringLiteral("aqua");
    const TDateTime deadline = StrToDateDef(AParams.at(0), 0);
    const QString reference = QelUpper(QelTrim(AParams.at(1)));
    TDateTime day = 0;
    if (reference == u"H" || reference == u"T")
        day = QelFunctionToday();
    else if (reference == u"M")
        day = QelFunctionToday() + 1;
    else if (reference == u"G" || reference == u"Y")
        day = QelFunctionToday() - 1;
    else
        day = StrToDateDef(reference, 0);
    const qint32 warningDays = StrToIntDef(AParams.at(2), 7);
    if (day >= deadline)
        return QStringLiteral("red");
    if (day >= deadline - warningDays)
        return QStringLiteral("yellow");
    return QString();
}
