// The exact decimal texts: every digit of the signed 64-bit range read and
// written, one past either end refused, and the roundings at the cut.
#include "uQelScaledNumbers.h"
#include "uQelTypes.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using R = TQelScaledRounding;

struct TReadCase {
    const char *Text;
    int Decimals;
    R Rounding;
    std::optional<qint64> Count;
};

} // namespace

TEST(ScaledNumbers, ReadingKeepsEveryDigitAndRefusesOnePastTheRange)
{
    const TReadCase cases[] = {
        {"92233720368547758,07", 2, R::srRefuse, 9223372036854775807LL},
        {"92233720368547758,08", 2, R::srRefuse, std::nullopt},
        {"-92233720368547758,08", 2, R::srRefuse, std::numeric_limits<qint64>::min()},
        {"-92233720368547758,09", 2, R::srRefuse, std::nullopt},
        {"9223372036854775807", 0, R::srRefuse, 9223372036854775807LL},
        {"9223372036854775808", 0, R::srRefuse, std::nullopt},
        {"-9223372036854775808", 0, R::srRefuse, std::numeric_limits<qint64>::min()},
        {"-9223372036854775809", 0, R::srRefuse, std::nullopt},
        {"922337203685477,5807", 4, R::srRefuse, 9223372036854775807LL},
        {"99999999999999999999", 2, R::srRefuse, std::nullopt},
        {" +12,5 ", 2, R::srRefuse, 1250},
        {",5", 2, R::srRefuse, 50},
        {"12,", 2, R::srRefuse, 1200},
        {"12,340", 2, R::srRefuse, 1234},
        {"12,345", 2, R::srRefuse, std::nullopt},
        {"12,345", 2, R::srHalfEven, 1234},
        {"12,355", 2, R::srHalfEven, 1236},
        {"12,3451", 2, R::srHalfEven, 1235},
        {"12,345", 2, R::srHalfAwayZero, 1235},
        {"-12,345", 2, R::srHalfAwayZero, -1235},
        // Rounding up past the largest count leaves the range.
        {"92233720368547758,075", 2, R::srHalfAwayZero, std::nullopt},
        {"", 2, R::srRefuse, std::nullopt},
        {"-", 2, R::srRefuse, std::nullopt},
        {"1.5", 2, R::srRefuse, std::nullopt},
        {"1,5E3", 2, R::srRefuse, std::nullopt},
        {"1,2,3", 2, R::srRefuse, std::nullopt},
    };
    for (const TReadCase &c : cases)
        EXPECT_EQ(QelScaledInteger(c.Text, c.Decimals, c.Rounding), c.Count) << c.Text;
}

TEST(ScaledNumbers, WritingAndGrouping)
{
    EXPECT_EQ(QelScaledText(9223372036854775807LL, 2), "92233720368547758,07");
    EXPECT_EQ(QelScaledText(std::numeric_limits<qint64>::min(), 2), "-92233720368547758,08");
    EXPECT_EQ(QelScaledText(-5, 2), "-0,05");
    EXPECT_EQ(QelScaledText(7, 0), "7");
    const std::pair<const char *, const char *> grouped[] = {
        {"92233720368547758,07", "92 233 720 368 547 758,07"},
        {"1234567,5", "1 234 567,50"},
        {"-0,005", "-0,01"},
        {"0,004", "0,00"},
        {"-0,004", "0,00"},
        {"999,995", "1 000,00"},
        {"12", "12,00"},
        {"007,1", "7,10"},
    };
    for (const auto &[text, shown] : grouped)
        EXPECT_EQ(QelGroupedDecimal(text, 2, u' '), std::optional<QString>(shown)) << text;
    EXPECT_EQ(QelGroupedDecimal("-9223372036854775808", 0, u'.'),
              std::optional<QString>("-9.223.372.036.854.775.808"));
    EXPECT_EQ(QelGroupedDecimal("abc", 2, u' '), std::nullopt);
}

TEST(ScaledNumbers, HundredthsOfTheWholeRangeComeAndGoUnchanged)
{
    EXPECT_EQ(CurrToCents("92233720368547758,07"), "9223372036854775807");
    EXPECT_EQ(CentsToCurr("9223372036854775807"), "92233720368547758,07");
    EXPECT_EQ(CentsToCurr("-9223372036854775808"), "-92233720368547758,08");
    // Beyond the amounts' own range the old values would have been 0.
    EXPECT_EQ(CurrToCents("922337203685478"), "92233720368547800");
    EXPECT_EQ(CentsToCurr("92233720368547800"), "922337203685478,00");
}
