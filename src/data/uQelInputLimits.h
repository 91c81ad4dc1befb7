// This file contains the bounds on what comes in from outside that an
// installation sets in its settings file (section SYS), read once at start-up
// by TdataMain and used by every thread:
//
//   key                  default      bound
//   HttpMaxAnswerBytes   268435456    the body of one HTTP answer (256 MiB)
//   HttpDeadlineSeconds  300          a request's overall deadline, at least
//                                     its own time-out ("to")
//   XlsMaxPartBytes      268435456    one unpacked part of a workbook (256 MiB)
//   XlsMaxWorkbookBytes  536870912    all parts read from one workbook, and
//                                     its decoded model in memory (512 MiB)
//
// A key that is missing, no integer or not above 0 keeps its default.
#pragma once

#include <QtGlobal>

class TStringIniFile;

struct TQelInputLimits {
    qint64 HttpAnswerBytes = qint64(256) << 20;
    int HttpDeadlineSeconds = 300;
    qint64 XlsPartBytes = qint64(256) << 20;
    qint64 XlsWorkbookBytes = qint64(512) << 20;

    bool operator==(const TQelInputLimits &) const = default;
};

// The limits in force (the defaults until set).
TQelInputLimits QelInputLimits();
void QelSetInputLimits(const TQelInputLimits &ALimits);
// The limits of a settings file (see above).
TQelInputLimits QelReadInputLimits(const TStringIniFile &AIni);
