// This file contains the process-wide performance log.
#include "uQelPerformanceLog.h"

#include <QTime>

bool PerformanceLogActive = false;

QStringList &PerformanceLogList()
{
    // Built on the first call, so code that runs during static initialization can already use it;
    // callers share this one list by reference.
    static QStringList LList;
    return LList;
}

void PerformanceLog(const QString &AText)
{
    if (!PerformanceLogActive)
        return;
    PerformanceLogList().append(QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")) +
                                QStringLiteral(" - ") + AText);
}
