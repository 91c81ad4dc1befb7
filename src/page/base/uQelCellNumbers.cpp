// This file contains the number ranges of typed grid cells (see
// uQelCellNumbers.h).
#include "uQelCellNumbers.h"

#include "uQelError.h"
#include "uQelScaledNumbers.h"

#include <limits>

namespace {

// The decimals a number cell keeps; -1 for a type that is no number cell.
int KeptDecimals(TQelPageCellType AType)
{
    switch (AType) {
    case ctInt:
        return 0;
    case ctCurrInt:
        return 2;
    case ctCurr:
    case ctCurr4:
        return 4;
    default:
        return -1;
    }
}

// A count of units as the user reads it: "." between groups of three.
QString RangeEnd(qint64 AValue, int ADecimals)
{
    const QString text = QelScaledText(AValue, ADecimals);
    return QelGroupedDecimal(text, ADecimals, u'.').value_or(text);
}

QString OutsideRange(const QString &ATyped, int ADecimals)
{
    return QStringLiteral("'%1' is outside the range %2 to %3")
        .arg(ATyped, RangeEnd(std::numeric_limits<qint64>::min(), ADecimals),
             RangeEnd(std::numeric_limits<qint64>::max(), ADecimals));
}

} // namespace

void QelCheckCellNumber(TQelPageCellType AType, const QString &ATyped, const QString &ANormalised)
{
    const int decimals = KeptDecimals(AType);
    if (decimals < 0 || ANormalised.isEmpty())
        return;
    if (QelScaledInteger(ANormalised, decimals, TQelScaledRounding::srRefuse))
        return;
    // Readable when rounded, so within the range: too many decimals.
    if (QelScaledInteger(ANormalised, decimals, TQelScaledRounding::srHalfEven))
        throw EQelError(QStringLiteral("'%1' has more than %2 decimals").arg(ATyped).arg(decimals));
    throw EQelError(OutsideRange(ATyped, decimals));
}

QString QelCanonicalCellNumber(TQelPageCellType AType, const QString &ANormalised)
{
    if (AType != ctCurrInt || ANormalised.isEmpty())
        return ANormalised;
    const std::optional<qint64> cents =
        QelScaledInteger(ANormalised, 2, TQelScaledRounding::srRefuse);
    return cents ? QelScaledText(*cents, 2) : ANormalised;
}

QString QelCellCents(const QString &AText)
{
    if (AText.isEmpty())
        return QString();
    const std::optional<qint64> cents =
        QelScaledInteger(AText, 2, TQelScaledRounding::srHalfAwayZero);
    if (!cents) {
        if (!QelGroupedDecimal(AText, 2, u'.'))
            throw EQelError(QStringLiteral("'%1' is not a valid amount").arg(AText));
        throw EQelError(OutsideRange(AText, 2));
    }
    return QString::number(*cents);
}

QString QelCellSavedText(TQelPageCellType AType, const QString &AText)
{
    if (AType == ctCurrInt)
        return QelCellCents(AText);
    const int decimals = KeptDecimals(AType);
    // Texts that are no numbers are the database's to refuse.
    if (decimals < 0 || !QelGroupedDecimal(AText, decimals, u'.'))
        return AText;
    const bool whole = !AText.contains(u',');
    if ((decimals == 0 && !whole) ||
        QelScaledInteger(AText, decimals, TQelScaledRounding::srHalfEven))
        return AText;
    throw EQelError(OutsideRange(AText, decimals));
}
