// QSL tests of the date and time functions of the "var" module, with the
// function clock fixed: a month end, a leap day and a change to daylight
// saving time.
#include "QslFunctionCases.h"

#include "uQelDateFunctions.h"

#include <QTimeZone>

using qeltest::QslFunctionTest;

namespace {

// Holds the time that the functions see as now. A test calls SetClock before the script calls that
// depend on the current time, and may call it again to move the clock.
class QslDateTest : public QslFunctionTest {
protected:
    void SetClock(const QDateTime &ANow)
    {
        FNow = ANow;
        // The lambda reads FNow at the moment a function asks, through the pointer to this
        // fixture, so it must not stay installed longer than the fixture lives.
        QelSetFunctionClock([this] { return FNow; });
    }
    void TearDown() override
    {
        // The clock setting lies outside the fixture and would outlast it. Without this reset, a
        // later test that asks for the time would call a lambda whose fixture is gone.
        QelSetFunctionClock({});
        QslFunctionTest::TearDown();
    }
    // Builds a time without naming a zone, which Qt takes as local time. The expected texts are
    // the same wall time, so they hold in whatever zone the machine runs.
    static QDateTime Local(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond = 0)
    {
        return QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond));
    }

private:
    QDateTime FNow;
};

} // namespace

TEST_F(QslDateTest, DateNowAtAMonthEnd)
{
    // Thirty seconds before midnight on the last day of a month, so a small step changes day,
    // month and time together: 30 seconds more give 01.02.2024 00:00:00.
    SetClock(Local(2024, 1, 31, 23, 59, 30));
    // The relative limits keep the time of day and include the limit itself: with shift 0,
    // 23:59:29 is too early and 23:59:30 passes. A date without a time counts as midnight, so
    // 01.02.2024 is past the upper limit for shift 0 but below 01.02.2024 23:59:30 for shift 1.
    // For the deadline colours, the distance in days decides: seen from 31.01., 07.02. is 7 days
    // off and still yellow, 08.02. is 8 days off and gets no colour.
    ExpectCases({
        {"$NOW()", "31.01.2024 23:59:30"},
        {"$NOWMIN()", "31.01.2024 23:59"},
        {"$NOWFMT(yyyy-mm-dd hh:nn)", "2024-01-31 23:59"},
        {"$TODAY()", "31.01.2024"},
        {"$TODAY(yyyy-mm-dd)", "2024-01-31"},
        {"$TODAY(hh:nn)", "23:59"}, // now, with its time, in the format
        {"$INCDATE($TODAY())", "01.02.2024"},
        {"$INCSEC($NOW(),30)", "01.02.2024 00:00:00"},
        {"$DATEMINREL(31.01.2024 23:59:29,0)", "N"},
        {"$DATEMINREL(31.01.2024 23:59:30,0)", "Y"},
        {"$DATEMAXREL(01.02.2024,0)", "N"},
        {"$DATEMAXREL(01.02.2024,1)", "Y"},
        {"$DATEMINREL(01.01.2024,-31)", "Y"}, // 31.12.2023 23:59:30 is the limit
        {"$DATEMINREL(01.01.2024,-30)", "N"},
        {"$DATEMINREL(31.12.2023 23:59:29,-31)", "N"},
        {"$CLRDEADLINE_YR(31.01.2024,H,7)", "red"},
        {"$CLRDEADLINE_YR(01.02.2024, h ,0)", ""},
        {"$CLRDEADLINE_YR(01.02.2024,M,0)", "red"},
        {"$CLRDEADLINE_YR(31.01.2024,G,0)", ""},
        {"$CLRDEADLINE_YR(31.01.2024,Y,1)", "yellow"},
        {"$CLRDEADLINE_YR(05.02.2024,T,7)", "yellow"},
        {"$CLRDEADLINE_YR(10.02.2024,T,7)", ""},
        {"$CLRDEADLINE_YR(07.02.2024,T,abc)", "yellow"}, // the default 7
        {"$CLRDEADLINE_YR(08.02.2024,T,abc)", ""},
        {"$CLRDEADLINE_YR(10.02.2024,09.02.2024,1)", "yellow"},
        {"$CLRDEADLINE_YR(x,x,1)", "red"}, // both day 0
        {"$CLRDEADLINE_YR(10.02.2024,T)", "aqua"},
    });
}

TEST_F(QslDateTest, DateAroundALeapDay)
{
    SetClock(Local(2024, 2, 28, 12, 0));
    // Each span that holds 29.02.2024 is one day longer: 01.03.2023 to 01.03.2024 is 366 days,
    // while 365 days after the leap day end on 28.02.2025.
    ExpectCases({
        {"$INCDATE($TODAY())", "29.02.2024"},
        {"$INCDATE($TODAY(),2)", "01.03.2024"},
        {"$INCDATE(29.02.2024,365)", "28.02.2025"},
        {"$INCSEC(28.02.2024 23:59:59)", "29.02.2024 00:00:00"},
        {"$DATECOMP($TODAY(),01.03.2024)", "2"},
        {"$DATECOMP(01.03.2023,01.03.2024)", "366"},
        {"$ISDATE(29.02.2024)", "Y"},
        {"$ISDATE(29.02.2023)", "N"},
        {"$CLRDEADLINE_YR(29.02.2024,M,0)", "red"},
        {"$DATEMAXREL(29.02.2024 12:00,1)", "Y"},
        {"$DATEMAXREL(29.02.2024 12:00:01,1)", "N"},
    });
}

// The day count is the wall time: the hour that 31.03.2024 skips in Berlin
// changes nothing in day arithmetic.
TEST_F(QslDateTest, DateAcrossADaylightSavingChange)
{
    // The zone is named here, so the skipped hour occurs whatever zone the machine is set to. The
    // check below ends the test where the system has no data for it.
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QDateTime before(QDate(2024, 3, 31), QTime(1, 30), berlin);
    SetClock(before);
    EXPECT_EQ(Eval("$NOW()"), "31.03.2024 01:30:00");
    SetClock(before.addSecs(3600)); // one hour later the clock shows 03:30
    EXPECT_EQ(Eval("$NOW()"), "31.03.2024 03:30:00");
    // The clock stands at 03:30 now. $INCSEC still gives 02:30, a time that does not occur in
    // Berlin on that day, because it adds to the written time and knows no zone.
    ExpectCases({
        {"$INCSEC(31.03.2024 01:30,3600)", "31.03.2024 02:30:00"},
        {"$DATECOMP(30.03.2024,01.04.2024)", "2"},
        {"$INCDATE(30.03.2024 23:00,1)", "31.03.2024"},
        {"$DATEMINREL(31.03.2024 03:00,0)", "N"},
        {"$DATEMINREL(31.03.2024 03:30,0)", "Y"},
        {"$TODAY()", "31.03.2024"},
    });
}

TEST_F(QslDateTest, DateFormatsAndShifts)
{
    // No clock is set, as each call carries its own date. Empty or unreadable text counts as day
    // 0, 30.12.1899, so $INCDATE(x) gives 31.12.1899; HN blanks days 0 and 1 but not day 2,
    // 01.01.1900. $INCDATE drops the time and steps by 1 when the count is no number. $INT2TIME
    // fills three characters to four and splits them in the middle, so 930 becomes 0930 and then
    // 09:30, without checking for digits.
    ExpectCases({
        {"$DFMT(,dd.mm.yyyy)", "30.12.1899"},
        {"$DFMT(,dd.mm.yyyy,HN)", ""},
        {"$DFMT(,dd.mm.yyyy,hn)", ""},
        {"$DFMT(,dd.mm.yyyy, HN)", "30.12.1899"}, // upper-cased, not trimmed
        {"$DFMT(31.12.1899,dd.mm.yyyy,HN)", ""},
        {"$DFMT(01.01.1900,dd.mm.yyyy,HN)", "01.01.1900"},
        {"$DFMT(05.03.2024 14:07,hh:nn dd.mm.yy)", "14:07 05.03.24"},
        {"$DFMT(05.03.2024 14:07,dddd)", "Dienstag"},
        {"$INCDATE(31.01.2024)", "01.02.2024"},
        {"$INCDATE(31.01.2024,-31)", "31.12.2023"},
        {"$INCDATE(31.01.2024 18:30)", "01.02.2024"},
        {"$INCDATE(31.01.2024,x)", "01.02.2024"},
        {"$INCDATE(x)", "31.12.1899"},
        {"$INCSEC(31.12.2023 23:59:59)", "01.01.2024 00:00:00"},
        {"$INCSEC(01.01.2024,3600)", "01.01.2024 01:00:00"},
        {"$INCSEC(01.01.2024,-1)", "31.12.2023 23:59:59"},
        {"$INCSEC(01.01.2024,86400)", "02.01.2024 00:00:00"},
        {"$INT2TIME(930)", "09:30"},
        {"$INT2TIME(1230)", "12:30"},
        {"$INT2TIME(5)", "5"},
        {"$INT2TIME(12:30)", "12:30"},
        {"$INT2TIME(abc)", "0a:bc"},
    });
}

TEST_F(QslDateTest, DateCompareAndTest)
{
    // Without a known operator, $DATECOMP gives the second date minus the first in days, so an
    // unknown one such as "=" changes nothing. Day 0 against 01.01.1900, which is day 2, gives 2.
    // A missing shift in $DATEMINREL or $DATEMAXREL is an error that ends the run, not a default.
    ExpectCases({
        {"$DATECOMP(01.01.2024,31.01.2024)", "30"},
        {"$DATECOMP(31.01.2024,01.01.2024)", "-30"},
        {"$DATECOMP(01.01.2024,31.01.2024,<)", "Y"},
        {"$DATECOMP(01.01.2024,01.01.2024,<)", "N"},
        {"$DATECOMP(01.01.2024,01.01.2024,<=)", "Y"},
        {"$DATECOMP(31.01.2024,01.01.2024,>)", "Y"},
        {"$DATECOMP(01.01.2024,01.01.2024,>=)", "Y"},
        {"$DATECOMP(01.01.2024,31.01.2024, <)", "30"}, // compared exactly
        {"$DATECOMP(01.01.2024,31.01.2024,=)", "30"},
        {"$DATECOMP(01.01.2024 10:00,01.01.1900)", "2"}, // a date with a time is day 0
        {"$ISDATE(31.02.2024)", "N"},
        {"$ISDATE(13.08.1896)", "Y"}, // a day, not a sentinel
        {"$ISDATE(01.01.2024 12:00)", "N"},
        {"$ISDATE(01.01.2024 12:00,datetime)", "Y"},
        {"$ISDATE(01.01.2024 12:00,DateTime)", "Y"},
        {"$ISDATE(x,datetime)", "N"},
        {"$ISDATE(01.01.2024,time)", ""},
        {"$ISDATE()", "N"},
        {"$DATEMINREL(01.01.2024)", "ERROR List index out of bounds (1)"},
        {"$DATEMAXREL(01.01.2024)", "ERROR List index out of bounds (1)"},
    });
}
