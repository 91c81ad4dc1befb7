// This file contains the date-time conversions (see uQelDateConvert.h).
#include "uQelDateConvert.h"

// Both directions go through separate calendar and clock parts down to the millisecond. A day
// count that cannot be decoded gives an invalid QDateTime, while parts that cannot be encoded give
// 0.
QDateTime QelToQDateTime(TDateTime AValue)
{
    const std::optional<TQelDateParts> p = DecodeDateTime(AValue);
    if (!p)
        return QDateTime();
    return QDateTime(QDate(p->Year, p->Month, p->Day),
                     QTime(p->Hour, p->Minute, p->Second, p->Msec));
}

TDateTime QelFromQDateTime(const QDateTime &AValue)
{
    if (!AValue.isValid())
        return 0;
    const QDate d = AValue.date();
    const QTime t = AValue.time();
    return TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                             t.msec())
        .value_or(0);
}
