// This file contains the date and time functions of the variables module:
// now and today, formatting and shifting dates, comparing them and the
// colour of a deadline.
//
//     $INCDATE(31.01.2024)                 01.02.2024
//     $INCSEC(31.12.2023 23:59:59)         01.01.2024 00:00:00
//     $DATECOMP(01.01.2024,31.01.2024)     30
//
// Dates are day counts from 30.12.1899 with the time of day as fraction
// (TDateTime of the value layer), read and written only through it.  Now
// comes from the function clock: the computer's local time, or the clock a
// test sets.
#pragma once

#include "uQelValues.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TQelVarModule;

// The clock of the variables module's functions: the local date and time
// of its answer count (a zoned QDateTime gives its wall time there).  An
// empty clock (the default) is the computer's clock.
using TQelFunctionClock = std::function<QDateTime()>;
void QelSetFunctionClock(TQelFunctionClock AClock);
// Now and today (now's day) by the function clock.
TDateTime QelFunctionNow();
TDateTime QelFunctionToday();

class TQelDateFunctions {
public:
    using TArgs = const QStringList &;
    static QString Now(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString NowFmt(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString NowMin(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Today(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString DFmt(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString IncDate(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString IncSec(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString Int2Time(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString DateComp(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    // "$DATEMINREL" and "$DATEMAXREL".
    static QString DateRel(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString IsDate(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
    static QString ClrDeadline(TQelVarModule &AModule, const QString &ACommand, TArgs AParams);
};
