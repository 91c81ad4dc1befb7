// This file contains the event entries of the page engine: every Qt event
// handler of a page widget (clicks, keys, timers, paint) runs its work
// through one of these guards, so that no exception leaves the handler.
//
//   | entry              | an error goes to                                   |
//   |--------------------|----------------------------------------------------|
//   | QelPageEventEntry  | the page log ("E") and the program's message box   |
//   | QelPagePaintEntry  | the page log ("E"), once per message; never a box  |
//
// A paint error would come back at every paint: a message box would repeat
// without end, so paint errors are only logged, each message once.
#pragma once

#include "uQelError.h"

#include <QString>
#include <functional>

// Where the page engine logs: the form builder binds it to its interpreter's
// log; without a binding the lines go to Qt's warning output.
using TQelPageLog = std::function<void(const QString &AType, const QString &AText)>;
void QelSetPageLog(TQelPageLog ALog);
void QelPageLogLine(const QString &AType, const QString &AText) noexcept;

void QelPageEventError(const QString &AMessage) noexcept;
void QelPagePaintError(const QString &AMessage) noexcept;

template <class TWork>
void QelPageEventEntry(TWork &&AWork) noexcept
{
    try {
        AWork();
    } catch (...) {
        QelPageEventError(QelCurrentErrorMessage());
    }
}

// True while a paint entry runs (user-interface thread): work that may
// change or free what is being painted (a script) must wait until after it.
bool QelPagePainting() noexcept;

class TQelPagePaintScope {
public:
    TQelPagePaintScope() noexcept;
    ~TQelPagePaintScope();
    TQelPagePaintScope(const TQelPagePaintScope &) = delete;
    TQelPagePaintScope &operator=(const TQelPagePaintScope &) = delete;
};

template <class TWork>
void QelPagePaintEntry(TWork &&AWork) noexcept
{
    TQelPagePaintScope painting;
    try {
        AWork();
    } catch (...) {
        QelPagePaintError(QelCurrentErrorMessage());
    }
}
