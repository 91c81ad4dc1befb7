// This file contains the addition by kind of the variable commands.
#include "uQelValueAdd.h"

#include "uQelError.h"
#include "uQelValues.h"

namespace {

// The sum is formed in 64 bits, where two 32-bit operands cannot overflow, and then checked:
// 2147483647 plus 1 gives 2147483648 and raises the error instead of wrapping round.
QString AddInt(const QString &AOld, const QString &AOperand)
{
    const qint64 Sum = qint64(StrToIntDef(AOld, 0)) + qint64(StrToIntDef(AOperand, 0));
    if (Sum > std::numeric_limits<qint32>::max() || Sum < std::numeric_limits<qint32>::min())
        throw EQelError(QStringLiteral("Integer overflow"));
    return IntToStr(Sum);
}

QString AddCurr(const QString &AOld, const QString &AOperand)
{
    const qint64 A = StrToCurrDef(AOld, TQelCurrency{}).Raw;
    const qint64 B = StrToCurrDef(AOperand, TQelCurrency{}).Raw;
    qint64 Sum = 0;
    // Raw already fills 64 bits, so there is no wider sum to compare with afterwards; the overflow
    // has to be caught by the addition itself.
    if (__builtin_add_overflow(A, B, &Sum))
        throw EQelError(QStringLiteral("Integer overflow"));
    return CurrToStr(TQelCurrency::FromRaw(Sum));
}

TDateTime AddDays(const QString &AOld, const QString &AOperand)
{
    // The unit is the day, so "1,5" moves the value by 36 hours.
    return StrToDateTimeDef(AOld, 0) + StrToFloatDef(AOperand, 0);
}

QString AddMonths(const QString &AOld, const QString &AOperand)
{
    const auto Parts = DecodeDateTime(StrToDateTimeDef(AOld, 0));
    if (!Parts)
        throw EQelError(QStringLiteral("Invalid argument to date encode"));
    int Year = Parts->Year;
    // Month may lie far outside 1 to 12 here. November plus 3 gives 14, which becomes month 2 of
    // the next year. January minus 2 gives -1: division and remainder round towards zero and leave
    // -1, so the step below makes it 11 and takes one year off.
    qint64 Month = qint64(Parts->Month) + StrToIntDef(AOperand, 0);
    // Whole years first, then the remainder as the stepwise rule leaves it.
    Year += int((Month - 1) / 12);
    Month = (Month - 1) % 12 + 1;
    if (Month < 1) {
        Month += 12;
        --Year;
    }
    const auto Date = TryEncodeDateTime(Year, int(Month), Parts->Day);
    if (!Date)
        throw EQelError(QStringLiteral("Invalid argument to date encode"));
    return DateToStr(*Date);
}

} // namespace

// This list must name the same kinds as the branches of QelAddByKind; a kind added only there
// would still be appended as text by QelAddByKindTo.
bool QelIsTextAddKind(const QString &AKind, bool AWithMonth)
{
    return AKind != QLatin1String("int") && AKind != QLatin1String("curr") &&
           AKind != QLatin1String("date") && AKind != QLatin1String("datetime") &&
           !(AWithMonth && AKind == QLatin1String("month"));
}

void QelAddByKindTo(QString &AValue, const QString &AOperand, const QString &AKind, bool AWithMonth)
{
    if (QelIsTextAddKind(AKind, AWithMonth))
        AValue += AOperand;
    else
        AValue = QelAddByKind(AValue, AOperand, AKind, AWithMonth);
}

QString QelAddByKind(const QString &AOld, const QString &AOperand, const QString &AKind,
                     bool AWithMonth)
{
    if (AKind == QLatin1String("int"))
        return AddInt(AOld, AOperand);
    if (AKind == QLatin1String("curr"))
        return AddCurr(AOld, AOperand);
    if (AKind == QLatin1String("date"))
        return DateToStr(AddDays(AOld, AOperand));
    if (AKind == QLatin1String("datetime"))
        return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), AddDays(AOld, AOperand));
    // Without AWithMonth the kind "month" falls through to the append below.
    if (AWithMonth && AKind == QLatin1String("month"))
        return AddMonths(AOld, AOperand);
    return AOld + AOperand;
}
