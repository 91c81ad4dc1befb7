// This file contains the conversions between the value layer's date-time
// (a day count, uQelValues.h) and Qt's QDateTime, as the data module binds
// date-times.
#pragma once

#include "uQelValues.h"

#include <QDateTime>

// The local date-time of a day count; invalid outside the calendar.
QDateTime QelToQDateTime(TDateTime AValue);
// The day count of a local date-time (0 for an invalid one).
TDateTime QelFromQDateTime(const QDateTime &AValue);
