// This file contains the bounds on outside input (see uQelInputLimits.h).
#include "uQelInputLimits.h"

#include "uQelNumberRules.h"
#include "uStringIniFile.h"

#include <mutex>

namespace {

// Both accessors copy the whole struct under this lock, so a reader gets limits that belong
// together and not half of an old set and half of a new one.
std::mutex LimitsLock;
TQelInputLimits Limits; // guarded by LimitsLock

// A positive integer of the SYS section, else ADefault.
qint64 ReadBound(const TStringIniFile &AIni, const char *AKey, qint64 ADefault)
{
    const std::optional<qint64> value = TryStrToInt64(
        AIni.ReadString(QStringLiteral("SYS"), QLatin1String(AKey), QString()).trimmed());
    return value && *value > 0 ? *value : ADefault;
}

} // namespace

TQelInputLimits QelInputLimits()
{
    const std::lock_guard<std::mutex> lock(LimitsLock);
    return Limits;
}

void QelSetInputLimits(const TQelInputLimits &ALimits)
{
    const std::lock_guard<std::mutex> lock(LimitsLock);
    Limits = ALimits;
}

TQelInputLimits QelReadInputLimits(const TStringIniFile &AIni)
{
    const TQelInputLimits defaults;
    TQelInputLimits limits;
    limits.HttpAnswerBytes = ReadBound(AIni, "HttpMaxAnswerBytes", defaults.HttpAnswerBytes);
    // The cap of one day, 86400 seconds, is applied in 64 bits before the narrowing to int: a
    // setting of 5000000000 gives 86400 and not a wrapped number.
    limits.HttpDeadlineSeconds = int(qMin<qint64>(
        ReadBound(AIni, "HttpDeadlineSeconds", defaults.HttpDeadlineSeconds), 24 * 3600));
    limits.XlsPartBytes = ReadBound(AIni, "XlsMaxPartBytes", defaults.XlsPartBytes);
    limits.XlsWorkbookBytes = ReadBound(AIni, "XlsMaxWorkbookBytes", defaults.XlsWorkbookBytes);
    return limits;
}
