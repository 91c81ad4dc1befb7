// Tests of the date part of the value layer: day counts, reading and the
// date patterns.
#include "uQelValues.h"

#include <QDate>
#include "uQStringPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

TDateTime dt(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return TryEncodeDateTime(y, m, d, h, n, s).value();
}

TEST(ValuesDate, DayCount)
{
    EXPECT_EQ(TryEncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(TryEncodeDateTime(1899, 12, 31, 6), 1.25);
    EXPECT_EQ(TryEncodeDateTime(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(TryEncodeDateTime(1896, 8, 13), -1234.0);
    EXPECT_EQ(TryEncodeDateTime(2024, 1, 1), 45292.0);
    EXPECT_FALSE(TryEncodeDateTime(2024, 2, 30));
    EXPECT_FALSE(TryEncodeDateTime(2023, 2, 29));
    EXPECT_TRUE(TryEncodeDateTime(2024, 2, 29));
    EXPECT_FALSE(TryEncodeDateTime(2024, 13, 1));
    EXPECT_FALSE(TryEncodeDateTime(0, 1, 1));
    EXPECT_FALSE(TryEncodeDateTime(10000, 1, 1));
    EXPECT_FALSE(TryEncodeDateTime(2024, 1, 1, 24));
    EXPECT_FALSE(TryEncodeDateTime(2024, 1, 1, 12, 60));

    const auto p = DecodeDateTime(-1.25);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Day, 29);
    EXPECT_EQ(p->Hour, 6);
    EXPECT_FALSE(DecodeDateTime(NAN));
    EXPECT_FALSE(DecodeDateTime(1e12));
    // 23:59:59.9999 rounds into the next day, not to 24:00.
    const auto q = DecodeDateTime(dt(2023, 12, 31) + (86400000.0 - 0.1) / 86400000.0);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Year, 2024);
    EXPECT_EQ(q->Hour, 0);
}

TEST(ValuesDate, ReadsDates)
{
    const int year = QDate::currentDate().year();
    struct Case {
        const char *text;
        std::optional<TDateTime> date;
    };
    const Case cases[] = {
        {"05.03.2024", dt(2024, 3, 5)},
        {"5.3.2024", dt(2024, 3, 5)},
        {" 05.03.2024 ", dt(2024, 3, 5)},
        {"5.3.24", dt(2024, 3, 5)},
        {"05.03", dt(year, 3, 5)},
        {"30.12.1899", 0.0},
        {"13.08.1896", -1234.0},
        {"31.02.2024", {}},
        {"01.01.2024 12:00", {}},
        {"2024-03-05", {}},
        {"05/03/2024", {}},
        {"", {}},
        {"5", {}},
        {"05.03.", {}},
        {"x5.03.2024", {}},
        {"05.03.2024x", {}},
        {"00.01.2024", {}},
        {"99999.1.2024", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TryStrToDate(c.text), c.date) << c.text;
    EXPECT_EQ(StrToDateDef("x", -1234), -1234.0);
}

TEST(ValuesDate, ReadsDateTimes)
{
    struct Case {
        const char *text;
        std::optional<TDateTime> value;
    };
    const Case cases[] = {
        {"31.01.2024 18:30", dt(2024, 1, 31, 18, 30)},
        {"31.01.2024 18:30:15", dt(2024, 1, 31, 18, 30, 15)},
        {"31.01.2024   8:05:01 ", dt(2024, 1, 31, 8, 5, 1)},
        {"31.01.2024", dt(2024, 1, 31)},
        {"14:30", dt(1899, 12, 30, 14, 30)},
        {"31.01.2024 24:00", {}},
        {"31.01.2024 12:60", {}},
        {"31.01.2024 12", {}},
        {"31.01.2024 12:", {}},
        {"31.01.2024 12:30:", {}},
        {"31.01.2024 12:30 x", {}},
        {"31.02.2024 12:30", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const auto v = TryStrToDateTime(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-9) << c.text;
        }
    }
    EXPECT_NEAR(*TryStrToDateTime("29.12.1899 06:00"), -1.25, 1e-9);
    EXPECT_NEAR(*TryStrToTime("06:00"), 0.25, 1e-12);
    EXPECT_FALSE(TryStrToTime("01.01.2024"));
}

TEST(ValuesDate, TextForms)
{
    EXPECT_EQ(DateToStr(dt(2024, 3, 5, 14, 7)), "05.03.2024");
    EXPECT_EQ(TimeToStr(dt(2024, 3, 5, 14, 7, 9)), "14:07:09");
    EXPECT_EQ(DateTimeToStr(dt(2024, 3, 5, 14, 7, 9)), "05.03.2024 14:07:09");
    EXPECT_EQ(DateTimeToStr(dt(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(DateTimeToStr(0), "30.12.1899");
    EXPECT_EQ(DateTimeToStr(NAN), "");
}

TEST(ValuesDate, FormatPatterns)
{
    // Tuesday 05.03.2024 14:07:09.045
    const TDateTime v = dt(2024, 3, 5, 14, 7, 9) + 45 / 86400000.0;
    const std::pair<const char *, const char *> cases[] = {
        {"hh:mm", "14:07"},
        {"dd.mm", "05.03"},
        {"dd.mm.yyyy hh:nn:ss", "05.03.2024 14:07:09"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"yymmdd", "240305"},
        {"d.m.yy", "5.3.24"},
        {"hh mm", "14 07"},
        {"hh:nn mm", "14:07 03"},
        {"hh:ss mm", "14:09 03"},
        {"HH:MM", "14:07"},
        {"h:n:s", "14:7:9"},
        {"zzz z", "045 45"},
        {"zz", "45"},
        {"cc", "05.03.2024 14:07:09"},
        {"h 'am/pm'", "14 am/pm"},
        {"h h am/pm", "14 2 pm"},
        {"ddd dddd", "Di Dienstag"},
        {"mmm mmmm", "Mrz März"},
        {"ddddd", "05.03.2024"},
        {"dddddd", "Dienstag, 5. März 2024"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05.03.2024 14:07:09"},
        {"", "05.03.2024 14:07:09"},
        {"dd/mm/yyyy", "05.03.2024"},
        {"'dd' dd \"mm\"", "dd 05 mm"},
        {"h am/pm", "2 pm"},
        {"h AM/PM", "2 PM"},
        {"hh a/p", "02 p"},
        {"KW x", "KW x"},
        {"'open", "open"},
    };
    for (const auto &[pattern, text] : cases)
        EXPECT_EQ(FormatDateTime(pattern, v), QString::fromUtf8(text)) << pattern;
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", 0), "30.12.1899");
    EXPECT_EQ(FormatDateTime("c", dt(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(FormatDateTime("h am/pm", dt(2024, 3, 5)), "12 am");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", 1e12), "");
}

TEST(ValuesDate, NowAndToday)
{
    const TDateTime n = Now();
    EXPECT_GT(n, 45000.0);
    EXPECT_EQ(Today(), std::trunc(Today()));
    EXPECT_LE(Today(), n);
}

} // namespace
