// This file contains the date rules of the value layer (see
// uQelDateRules.h): day counts, calendar parts and the date and time text
// forms under the fixed German settings.
#include "uQelDateRules.h"

#include "uQelError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

// Converts date-times between day counts, calendar parts and text. The readers move a position
// through the text with small scan functions that give up at the first mismatch, and the public
// Try functions then demand that only blanks remain. Dates read from text or the clock are checked
// and counted by TryEncodeDateTime; formatting goes the other way, through DecodeDateTime once and
// then formatInto, which walks the pattern. No state is kept between calls, but dates without a
// full year depend on the computer's clock.
const QChar cDecimalSep = u',';

// Only ASCII digits count, because scanDatePart gets the value by subtracting the code of "0";
// digits of other scripts would give wrong numbers.
bool isDigit(QChar AChar)
{
    return AChar.unicode() >= u'0' && AChar.unicode() <= u'9';
}

constexpr qint64 cMsecPerDay = 86400000;
constexpr int cMinDay = -693593; // 01.01.0001
constexpr int cMaxDay = 2958465; // 31.12.9999

// Subtracting this from a Julian day gives the day count: 31.12.1899 becomes 1.
qint64 julianOfDayZero()
{
    return QDate(1899, 12, 30).toJulianDay();
}

// The day names are indexed from Monday = 0, which is why DecodeDateTime takes 1 off Qt's Monday =
// 1; the month names are indexed with Month - 1.
const char16_t *const cShortDayNames[] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
const char16_t *const cLongDayNames[] = {u"Montag",  u"Dienstag", u"Mittwoch", u"Donnerstag",
                                         u"Freitag", u"Samstag",  u"Sonntag"};
const char16_t *const cShortMonthNames[] = {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
const char16_t *const cLongMonthNames[] = {u"Januar",    u"Februar", u"März",     u"April",
                                           u"Mai",       u"Juni",    u"Juli",     u"August",
                                           u"September", u"Oktober", u"November", u"Dezember"};

// Reads up to four digits at APos (OUT: moved past them).
bool scanDatePart(const QString &AText, qsizetype &APos, int &AValue, int &ADigits)
{
    AValue = 0;
    ADigits = 0;
    // The limit of four digits keeps the value at 9999 or less, so it cannot overflow. A fifth
    // digit stays unread and makes the following scan fail where a separator is expected.
    while (APos < AText.size() && isDigit(AText[APos]) && ADigits < 4) {
        AValue = AValue * 10 + (AText[APos].unicode() - u'0');
        ++ADigits;
        ++APos;
    }
    return ADigits > 0;
}

void skipBlanks(const QString &AText, qsizetype &APos)
{
    while (APos < AText.size() && AText[APos] == u' ')
        ++APos;
}

bool scanChar(const QString &AText, qsizetype &APos, QChar AChar)
{
    if (APos < AText.size() && AText[APos] == AChar) {
        ++APos;
        return true;
    }
    return false;
}

int currentYear()
{
    return QDate::currentDate().year();
}

// "d.m[.y]" at APos; the day count.
std::optional<TDateTime> scanDate(const QString &AText, qsizetype &APos)
{
    skipBlanks(AText, APos);
    int day = 0, month = 0, year = 0, digits = 0;
    if (!scanDatePart(AText, APos, day, digits) || !scanChar(AText, APos, u'.') ||
        !scanDatePart(AText, APos, month, digits))
        return std::nullopt;
    if (scanChar(AText, APos, u'.')) {
        if (!scanDatePart(AText, APos, year, digits))
            return std::nullopt;
        // The number of digits decides, not the value: "0024" is the year 24. If the current year
        // is 2024, pivot is 1974 and the base 1900: 74 stays 1974, while 73 gives 1973, lies below
        // the pivot and becomes 2073.
        if (digits <= 2) {
            // Within 50 years around the current year.
            const int pivot = currentYear() - 50;
            year += pivot / 100 * 100;
            if (year < pivot)
                year += 100;
        }
    } else {
        year = currentYear();
    }
    return TryEncodeDateTime(year, month, day);
}

// "h:m[:s[,z]]" at APos; the fraction of a day.
std::optional<TDateTime> scanTime(const QString &AText, qsizetype &APos)
{
    skipBlanks(AText, APos);
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!scanDatePart(AText, APos, hour, digits) || !scanChar(AText, APos, u':') ||
        !scanDatePart(AText, APos, minute, digits))
        return std::nullopt;
    if (scanChar(AText, APos, u':')) {
        if (!scanDatePart(AText, APos, second, digits))
            return std::nullopt;
        if (scanChar(AText, APos, cDecimalSep) && !scanDatePart(AText, APos, msec, digits))
            return std::nullopt;
    }
    // The parts come from digits alone, so only upper limits need a test. Four digits after the
    // comma can be read, but a value above 999 is refused here.
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        return std::nullopt;
    return double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(cMsecPerDay);
}

// APos is a copy, so the caller's position stays put; TryStrToDateTime relies on this when it goes
// on to read a time after a failed end test.
bool atEnd(const QString &AText, qsizetype APos)
{
    skipBlanks(AText, APos);
    return APos == AText.size();
}

QString twoDigits(int AValue)
{
    return QString::number(AValue).rightJustified(2, u'0');
}

// Counts how often the character at APos repeats (case ignored).
int runLength(const QString &APattern, qsizetype APos)
{
    // APos must lie inside the pattern. The result is then at least 1, so formatInto moves forward
    // after each run.
    const QChar c = APattern[APos].toLower();
    int n = 0;
    while (APos + n < APattern.size() && APattern[APos + n].toLower() == c)
        ++n;
    return n;
}

bool startsWithCi(const QString &AText, qsizetype APos, QStringView AWhat)
{
    return QStringView(AText).mid(APos, AWhat.size()).compare(AWhat, Qt::CaseInsensitive) == 0 &&
           APos + AWhat.size() <= AText.size();
}

// True when an "h" at APos - 1 shows the 12-hour clock: the next "a" after it
// (outside quotes, before another "h") starts "am/pm" or "a/p".
bool uses12Hours(const QString &APattern, qsizetype APos)
{
    // APos is the first character after the h run. In "h:nn am/pm" the next a starts the marker,
    // so the hour is shown as 1 to 12; in "h - h am/pm" the first h meets another h and stays on
    // 24 hours.
    bool quoted = false;
    for (qsizetype i = APos; i < APattern.size(); ++i) {
        const QChar c = APattern[i];
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'h' || c == u'H')) {
            return false;
        } else if (!quoted && (c == u'a' || c == u'A')) {
            return startsWithCi(APattern, i, u"am/pm") || startsWithCi(APattern, i, u"a/p");
        }
    }
    return false;
}

void formatInto(QString &AOut, const QString &APattern, const TQelDateParts &AP, bool ATimeIsZero,
                int ADepth)
{
    // Each turn of the loop handles one run, marker, quoted text or literal character, appends to
    // AOut and moves i past it. AOut is not cleared, which lets the compound tokens call this
    // function again to add their parts in place.
    const qsizetype n = APattern.size();
    QChar lastToken;
    for (qsizetype i = 0; i < n;) {
        const QChar c = APattern[i];
        // Only ASCII is upper-cased, since some other letters have an ASCII capital: the long s
        // (U+017F) would turn into "S" and be taken for seconds.
        QChar token = c.unicode() < 128 ? c.toUpper() : c;
        if (token >= u'A' && token <= u'Z') {
            // Separators leave lastToken alone, so in "hh:mm dd.mm" the first mm follows H and
            // means minutes, the second follows D and means the month. The change to N is
            // remembered too: in "hh:mm:mm" the last mm is the month again.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        const int run = runLength(APattern, i);
        switch (token.unicode()) {
        case u'Y':
            AOut += run <= 2 ? twoDigits(AP.Year % 100)
                             : QString::number(AP.Year).rightJustified(4, u'0');
            i += run;
            break;
        case u'M': {
            const int k = qMin(run, 4);
            if (k == 1)
                AOut += QString::number(AP.Month);
            else if (k == 2)
                AOut += twoDigits(AP.Month);
            else if (k == 3)
                AOut += QStringView(cShortMonthNames[AP.Month - 1]).toString();
            else
                AOut += QStringView(cLongMonthNames[AP.Month - 1]).toString();
            i += run;
            break;
        }
        case u'D': {
            // Runs longer than six count as six. The patterns put in for ddddd, dddddd, t and c
            // contain none of these tokens themselves, so the nesting goes one level deep; the
            // ADepth test bounds it should a pattern ever contain one.
            const int k = qMin(run, 6);
            if (k == 1)
                AOut += QString::number(AP.Day);
            else if (k == 2)
                AOut += twoDigits(AP.Day);
            else if (k == 3)
                AOut += QStringView(cShortDayNames[AP.DayOfWeek]).toString();
            else if (k == 4)
                AOut += QStringView(cLongDayNames[AP.DayOfWeek]).toString();
            else if (ADepth < 2)
                formatInto(AOut,
                           k == 5 ? QStringLiteral("dd/mm/yyyy")
                                  : QStringLiteral("dddd, d. mmmm yyyy"),
                           AP, ATimeIsZero, ADepth + 1);
            i += run;
            break;
        }
        case u'H': {
            int hour = AP.Hour;
            // On the 12-hour clock 0 and 12 both show as 12, and 13 as 1.
            if (uses12Hours(APattern, i + run)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            AOut += run >= 2 ? twoDigits(hour) : QString::number(hour);
            i += run;
            break;
        }
        case u'N':
            AOut += run >= 2 ? twoDigits(AP.Minute) : QString::number(AP.Minute);
            i += run;
            break;
        case u'S':
            AOut += run >= 2 ? twoDigits(AP.Second) : QString::number(AP.Second);
            i += run;
            break;
        case u'Z':
            // The width pads but does not cut: 7 ms is "7", "07" or "007" for z, zz and zzz, while
            // 123 ms is "123" even for a single z.
            AOut += QString::number(AP.Msec).rightJustified(qMin(run, 3), u'0');
            i += run;
            break;
        case u'T':
            if (ADepth < 2)
                formatInto(AOut, run >= 2 ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn"),
                           AP, ATimeIsZero, ADepth + 1);
            i += run;
            break;
        case u'C':
            if (ADepth < 2) {
                formatInto(AOut, QStringLiteral("dd/mm/yyyy"), AP, ATimeIsZero, ADepth + 1);
                if (!ATimeIsZero) {
                    AOut += u' ';
                    formatInto(AOut, QStringLiteral("hh:nn:ss"), AP, ATimeIsZero, ADepth + 1);
                }
            }
            i += run;
            break;
        case u'A':
            if (startsWithCi(APattern, i, u"am/pm")) {
                // The letters are copied from the pattern, which keeps their case; i + 3 skips
                // "am/" to reach "pm". Noon, 12:00, counts as pm.
                AOut += APattern.mid(AP.Hour >= 12 ? i + 3 : i, 2);
                i += 5;
            } else if (startsWithCi(APattern, i, u"a/p")) {
                AOut += APattern.mid(AP.Hour >= 12 ? i + 2 : i, 1);
                i += 3;
            } else {
                AOut += c;
                i += 1;
            }
            break;
        case u'/':
            AOut += u'.';
            i += 1;
            break;
        case u'\'':
        case u'"': {
            const qsizetype end = APattern.indexOf(c, i + 1);
            // Without a closing quote the rest of the pattern is literal. The other kind of quote
            // inside the text is ordinary text.
            const qsizetype stop = end < 0 ? n : end;
            AOut += APattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            break;
        }
        default:
            AOut += c;
            i += 1;
            break;
        }
    }
}

} // namespace

std::optional<TDateTime> TryEncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute,
                                           int ASecond, int AMsec)
{
    if (AYear < 1 || AYear > 9999 || !QDate::isValid(AYear, AMonth, ADay))
        return std::nullopt;
    if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59 ||
        AMsec < 0 || AMsec > 999)
        return std::nullopt;
    const double days = double(QDate(AYear, AMonth, ADay).toJulianDay() - julianOfDayZero());
    const double time =
        double(((AHour * 60 + AMinute) * 60 + ASecond) * 1000 + AMsec) / double(cMsecPerDay);
    // Before day 0 the time is subtracted so that truncation still finds the day: 29.12.1899 18:00
    // is -1 - 0.75 = -1.75. Adding would give -0.25, which decodes as day 0, 06:00.
    return days >= 0 ? days + time : days - time;
}

std::optional<TQelDateParts> DecodeDateTime(TDateTime AValue)
{
    // One day of room on both sides admits times on the outermost days: noon on 01.01.0001 is
    // -693593.5, below cMinDay. The test also keeps the conversion to qint64 within range; the
    // exact limits are applied to the whole day further down.
    if (!std::isfinite(AValue) || AValue < double(cMinDay) - 1 || AValue > double(cMaxDay) + 1)
        return std::nullopt;
    qint64 day = qint64(std::trunc(AValue));
    qint64 ms = qint64(std::llround(std::fabs(AValue - std::trunc(AValue)) * double(cMsecPerDay)));
    // Rounding can reach a full day: a fraction of 0.999999999 is 86399999.9 ms and rounds to
    // 86400000. That becomes 00:00 of the next day instead of hour 24, so the calendar limits must
    // be tested after this step.
    if (ms >= cMsecPerDay) {
        ms -= cMsecPerDay;
        ++day;
    }
    if (day < cMinDay || day > cMaxDay)
        return std::nullopt;
    const QDate date = QDate::fromJulianDay(julianOfDayZero() + day);
    TQelDateParts p;
    p.Year = date.year();
    p.Month = date.month();
    p.Day = date.day();
    p.DayOfWeek = date.dayOfWeek() - 1;
    // For example, 23415250 ms gives hour 6, minute 390 % 60 = 30, second 23415 % 60 = 15 and 250
    // ms.
    p.Hour = int(ms / 3600000);
    p.Minute = int(ms / 60000 % 60);
    p.Second = int(ms / 1000 % 60);
    p.Msec = int(ms % 1000);
    return p;
}

TDateTime Now()
{
    // The clock is read once, so date and time belong together even when midnight passes during
    // the call.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return TryEncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                             t.msec())
        .value_or(0);
}

TDateTime Today()
{
    return std::trunc(Now());
}

std::optional<TDateTime> TryStrToDate(const QString &AText)
{
    qsizetype pos = 0;
    const std::optional<TDateTime> d = scanDate(AText, pos);
    if (!d || !atEnd(AText, pos))
        return std::nullopt;
    return d;
}

TDateTime StrToDateDef(const QString &AText, TDateTime ADefault)
{
    return TryStrToDate(AText).value_or(ADefault);
}

std::optional<TDateTime> TryStrToTime(const QString &AText)
{
    qsizetype pos = 0;
    const std::optional<TDateTime> t = scanTime(AText, pos);
    if (!t || !atEnd(AText, pos))
        return std::nullopt;
    return t;
}

std::optional<TDateTime> TryStrToDateTime(const QString &AText)
{
    qsizetype pos = 0;
    const std::optional<TDateTime> d = scanDate(AText, pos);
    // The time is read from the start of the text again, not from where the date scan stopped.
    // "18:30" fails as a date at the colon and is then read as a time; "31.02.2024" fails both
    // ways and gives empty.
    if (!d)
        return TryStrToTime(AText);
    if (atEnd(AText, pos))
        return d;
    const std::optional<TDateTime> t = scanTime(AText, pos);
    if (!t || !atEnd(AText, pos))
        return std::nullopt;
    // The same sign rule as in TryEncodeDateTime, needed because date and time were read
    // separately.
    return *d >= 0 ? *d + *t : *d - *t;
}

TDateTime StrToDateTimeDef(const QString &AText, TDateTime ADefault)
{
    return TryStrToDateTime(AText).value_or(ADefault);
}

QString DateToStr(TDateTime AValue)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), AValue);
}

QString TimeToStr(TDateTime AValue)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss"), AValue);
}

QString DateTimeToStr(TDateTime AValue)
{
    return FormatDateTime(QStringLiteral("c"), AValue);
}

QString FormatDateTime(const QString &APattern, TDateTime AValue)
{
    const std::optional<TQelDateParts> p = DecodeDateTime(AValue);
    if (!p)
        return QString();
    // Tested on the rounded parts, so a remainder of less than half a millisecond does not make
    // pattern "c" print a time.
    const bool timeIsZero = p->Hour == 0 && p->Minute == 0 && p->Second == 0 && p->Msec == 0;
    QString out;
    formatInto(out, APattern.isEmpty() ? QStringLiteral("c") : APattern, *p, timeIsZero, 0);
    return out;
}

// ===========================================================================
// Throwing forms
// ===========================================================================

TDateTime StrToDate(const QString &AText)
{
    // The Try form does the reading, so both forms accept the same texts.
    return QelValueOrRaise(TryStrToDate(AText), "'%1' is not a valid date", AText);
}

TDateTime StrToDateTime(const QString &AText)
{
    return QelValueOrRaise(TryStrToDateTime(AText), "'%1' is not a valid date and time", AText);
}
