// This file contains the date rules of the value layer (uQelValues.h): the
// day count of a date-time, its calendar parts, and how the program reads,
// writes and formats dates and times as text under the fixed German settings
// (date "dd.mm.yyyy", time "hh:mm:ss").
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// ---------------------------------------------------------------------------
// Dates and times
// ---------------------------------------------------------------------------
// A date-time is a day count from 30.12.1899 00:00 (day 0), the time of day
// as the fraction: 1,25 is 31.12.1899 06:00.  Before day 0 the fraction still
// counts forward within the day: -1,25 is 29.12.1899 06:00.

using TDateTime = double;

// The day count of a calendar date and time; empty for an invalid date
// (31.02.2024, month 13, year 0 or above 9999) or time (25:00, 12:60).
std::optional<TDateTime> TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour = 0,
                                           int AMinute = 0, int ASecond = 0, int AMsec = 0);
// Parts of a date-time, rounded to whole milliseconds.
struct TQelDateParts {
    int Year = 1899, Month = 12, Day = 30; // calendar date
    int Hour = 0, Minute = 0, Second = 0, Msec = 0;
    int DayOfWeek = 6; // 0 = Monday .. 6 = Sunday
};
// Empty when the value lies outside 01.01.0001 .. 31.12.9999 or is NaN.
std::optional<TQelDateParts> DecodeDateTime(TDateTime AValue);

// Now from the computer's clock in its time zone, and today (now's day).
TDateTime Now();
TDateTime Today();

// Reads a date: "dd.mm.yyyy", blanks around it allowed.  Day and month may
// have one digit; a two-digit year lies within 50 years before or after the
// current one ("5.3.24" is 05.03.2024); "dd.mm" alone is in the current year.
// A text with a time of day is no date.  Empty when it is none.
std::optional<TDateTime> TryStrToDate(const QString &AText);
TDateTime StrToDateDef(const QString &AText, TDateTime ADefault);

// Reads a date-time: a date as above, optionally followed by blanks and a
// time "hh:mm", "hh:mm:ss" or "hh:mm:ss,zzz" (hours 0-23; the digits after
// the comma are milliseconds, as the class library reads them, so ",5" is
// 5 ms); a time alone is a time on day 0.  "31.01.2024 18:30" -> day + 0,7708...; "31.02.2024" -> empty.
std::optional<TDateTime> TryStrToDateTime(const QString &AText);
TDateTime StrToDateTimeDef(const QString &AText, TDateTime ADefault);

// Reads a time alone ("hh:mm[:ss[,zzz]]") as a fraction of a day.
std::optional<TDateTime> TryStrToTime(const QString &AText);

// "dd.mm.yyyy".
QString DateToStr(TDateTime AValue);
// "hh:mm:ss".
QString TimeToStr(TDateTime AValue);
// "dd.mm.yyyy hh:mm:ss", or only "dd.mm.yyyy" when the time of day is 0
// (the data layer's text form of a date-time).
QString DateTimeToStr(TDateTime AValue);

// Formats a date-time with a pattern of the class library's kind:
//   d dd ddd dddd   day, two digits, short name ("Mo"), long name ("Montag")
//   ddddd dddddd    the short date "dd.mm.yyyy", the long "dddd, d. mmmm yyyy"
//   m mm mmm mmmm   month, two digits, "Mrz", "März" - but m/mm right after
//                   an h/hh (only letters count as "after") are minutes
//   yy yyyy         two- or four-digit year
//   h hh  n nn  s ss  z zz zzz   hour, minute, second, millisecond
//   t tt            "hh:mm" and "hh:mm:ss"
//   c (cc ...)      "dd.mm.yyyy" and, when the time is not 0, " hh:mm:ss"
//   am/pm a/p       "am"/"pm" or "a"/"p" (case as written); an h whose next
//                   "a" (before another h) starts one of them shows 1..12
//   /  :            the date separator "." and the time separator ":"
//   '..' ".."       literal text; every other character is literal
// An empty pattern is "c".  A value outside the calendar gives "".
//   "hh:mm" and "dd.mm" of 05.03.2024 14:07 -> "14:07", "05.03"
QString FormatDateTime(const QString &APattern, TDateTime AValue);

// The throwing forms: they read as the Try forms above and raise EQelError
// (uQelError.h) with the class library's message, the text quoted as given:
//   StrToDate("31.02.2024")  -> "'31.02.2024' is not a valid date"
//   StrToDateTime("x")       -> "'x' is not a valid date and time"
TDateTime StrToDate(const QString &AText);
TDateTime StrToDateTime(const QString &AText);
