// This file contains the shared value layer: how the program reads and writes
// integers, amounts, floating numbers, truth values and dates as text.
//
// Every module goes through these functions; nothing formats a number or a
// date on its own and nothing uses the process locale.  The regional settings
// are fixed German ones:
//   decimal separator ","   thousands separator "."
//   date "dd.mm.yyyy"       time "hh:mm:ss" (short time "hh:mm")
//
// All functions are pure (apart from the clock in Now()) and never throw:
// a text that cannot be read gives an empty optional or the default.
//
// The rules sit in two units, both included here so that this one header
// serves every caller: uQelNumberRules.h (truth values, numbered command
// words, integers, amounts, floating numbers and their format patterns) and
// uQelDateRules.h (day counts, calendar parts, date and time texts).
#pragma once

#include "uQelDateRules.h"
#include "uQelNumberRules.h"
