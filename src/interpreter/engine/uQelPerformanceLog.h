// This file contains the process-wide performance log: while it is switched
// on, the interpreter records each command word and the data module each
// query's open time, every line with a time stamp.
#pragma once

#include <QString>
#include <QStringList>

// True while the main window's performance-log switch is on (false at start).
extern bool PerformanceLogActive;

// The recorded lines; cleared and copied by the main window's buttons.
QStringList &PerformanceLogList();

// Appends "hh:mm:ss:zzz - AText" while PerformanceLogActive; nothing otherwise.
void PerformanceLog(const QString &AText);
