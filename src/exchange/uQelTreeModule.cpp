// This file contains the common base of the tree modules (see
// uQelTreeModule.h).
#include "uQelTreeModule.h"

#include "uQelInterpreter.h"

#include <climits>

bool TQelTreeModule::Condition()
{
    return FindParamBooleanReplaced(QStringLiteral("cnd"), true);
}

void TQelTreeModule::NeedParams(const QStringList &AParams, int ACount, const char *AMessage)
{
    // Only too few parameters are refused; surplus ones pass.
    if (AParams.size() < ACount)
        FInter->LogError(QLatin1String(AMessage));
}

TQelTreeLoop TQelTreeModule::ReadLoop()
{
    TQelTreeLoop loop;
    // Without "m" the limit is INT_MAX, in effect no limit.
    loop.Max = FindParamInteger(QStringLiteral("m"), INT_MAX);
    loop.Command = FindParamString(QStringLiteral("ern"), QString());
    // "er" is read only when "ern" is missing or empty, so a raw command wins and its placeholders
    // are not replaced at this point.
    if (loop.Command.isEmpty())
        loop.Command = FindParamStringReplaced(QStringLiteral("er"), QString());
    loop.Transaction = FindParamBoolean(QStringLiteral("ert"), false);
    loop.NoException = FindParamBooleanReplaced(QStringLiteral("nex"), false);
    loop.Connection = FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    return loop;
}
