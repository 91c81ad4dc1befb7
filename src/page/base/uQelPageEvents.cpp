// This file contains the event entries of the page engine (see uQelPageEvents.h).
#include "uQelPageEvents.h"

#include "uQelInterpreterServices.h"

#include <QSet>
#include <QtGlobal>

namespace {

TQelPageLog &PageLog()
{
    static TQelPageLog log;
    return log;
}

int GPaintDepth = 0; // user-interface thread only

} // namespace

bool QelPagePainting() noexcept
{
    return GPaintDepth > 0;
}

TQelPagePaintScope::TQelPagePaintScope() noexcept
{
    ++GPaintDepth;
}

TQelPagePaintScope::~TQelPagePaintScope()
{
    --GPaintDepth;
}

void QelSetPageLog(TQelPageLog ALog)
{
    PageLog() = std::move(ALog);
}

void QelPageLogLine(const QString &AType, const QString &AText) noexcept
{
    try {
        if (PageLog())
            PageLog()(AType, AText);
        else
            qWarning("%s\t%s", qUtf8Printable(AType), qUtf8Printable(AText));
    } catch (...) {
        // The log itself failed; nothing is left to tell.
    }
}

void QelPageEventError(const QString &AMessage) noexcept
{
    QelPageLogLine(QStringLiteral("E"), AMessage);
    QelShowErrorMessage(AMessage);
}

void QelPagePaintError(const QString &AMessage) noexcept
{
    static QSet<QString> logged;
    try {
        if (logged.contains(AMessage))
            return;
        logged.insert(AMessage);
    } catch (...) {
        return;
    }
    QelPageLogLine(QStringLiteral("E"), AMessage);
}
