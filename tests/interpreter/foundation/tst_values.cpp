// Tests of the shared value layer: integers, amounts, floats and their text
// forms under the fixed German settings.
#include "uQelError.h"
#include "uQelValues.h"

#include "uQStringPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

// The tests pin three ways of reading a number: the Try functions return an optional that is empty
// for bad text, the Def functions return a given fallback, and the plain functions raise EQelError
// with a message. Amounts are integers counted in ten-thousandths, so 12,5 has the raw value
// 125000, and they are checked apart from doubles because their rounding differs. Writing and
// pattern formatting are compared with literal texts, and some texts are read and written again.
// No state passes between tests. In this row type an empty value means that the text must be
// refused.
struct IntCase {
    const char *text;
    std::optional<qint32> value;
};

TEST(ValuesInt, ReadsTheClassLibraryForms)
{
    // A sign may follow leading spaces, but a trailing blank or a tab is refused. A leading zero
    // does not mean octal, so "010" is 10. Hexadecimal digits give the 32-bit pattern, so
    // $FFFFFFFF is -1, while decimal text must fit the signed range. The minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const IntCase cases[] = {
        {"$1F", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"010", 10},
        {"+5", 5},
        {"-5", -5},
        {"   7", 7},
        {"  -$10", -16},
        {"12 ", {}},
        {"12abc", {}},
        {"2147483647", 2147483647},
        {"2147483648", {}},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", {}},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"$100000000", {}},
        {"", {}},
        {" ", {}},
        {"-", {}},
        {"+", {}},
        {"$", {}},
        {"0x", {}},
        {"x", {}},
        {"0", 0},
        {"\t5", {}},
        {"1 2", {}},
        {"--5", {}},
        {"1,5", {}},
        {"٣", {}},
        {"0xG", {}},
        {"00000000000000000000012", 12},
    };
    for (const IntCase &c : cases) {
        EXPECT_EQ(TryStrToInt(QString::fromUtf8(c.text)), c.value) << c.text;
        // No row has -77 as its value, so the fallback cannot be mistaken for a number that was
        // read.
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), -77), c.value.value_or(-77)) << c.text;
    }
}

TEST(ValuesInt, Reads64Bit)
{
    EXPECT_EQ(TryStrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(TryStrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(TryStrToInt64("9223372036854775808"), std::nullopt);
    // One above the 32-bit maximum, so a reader that narrows on the way fails here.
    EXPECT_EQ(TryStrToInt64("2147483648"), 2147483648LL);
    // Sixteen F digits fill all 64 bits and give -1, by the same rule as eight of them in 32 bits.
    EXPECT_EQ(TryStrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64Def("12 ", 3), 3);
}

TEST(ValuesBool, JNRule)
{
    // The first character decides, and y, j or 1 means true: "yes" and "Ja" pass, "true" does not.
    // Nothing is trimmed, so " y" is false.
    const std::pair<const char *, bool> cases[] = {
        {"", false},  {" y", false}, {"yes", true}, {"Ja", true}, {"true", false},
        {"1", true},  {"J", true},   {"j", true},   {"Y", true},  {"N", false},
        {"0", false}, {"2", false},  {"n", false},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(StrToBoolJN(text), value) << text;
    EXPECT_EQ(BoolToYN(true), "Y");
    EXPECT_EQ(BoolToYN(false), "N");
}

TEST(ValuesCommandWithIndex, NumberedWords)
{
    struct Case {
        const char *word;
        bool result;
        int index;
    };
    // No number means 1. The rest is read as an integer, so "$A" is 10, and blanks around it do no
    // harm. An unreadable rest sets the index to -1. Numbers below 1 are stored but the result is
    // false, as for "#text0".
    const Case cases[] = {
        {"#TEXT", true, 1},    {"#Text12", true, 12}, {"#text0", false, 0},  {"#text-1", false, -1},
        {"#textx", false, -1}, {"#text$A", true, 10}, {"#text 3 ", true, 3}, {"#text2a", false, -1},
    };
    for (const Case &c : cases) {
        // The starting value 99 appears in no row, so an index that was not written shows up.
        int index = 99;
        EXPECT_EQ(CommandWithIndex(c.word, "#text", index), c.result) << c.word;
        EXPECT_EQ(index, c.index) << c.word;
    }
    int index = 99;
    EXPECT_FALSE(CommandWithIndex("#tex", "#text", index));
    EXPECT_FALSE(CommandWithIndex("#sql1", "#text", index));
    // When the word does not begin with the command, the index keeps its old value; it is written
    // only after the command itself has matched.
    EXPECT_EQ(index, 99);
}

TEST(ValuesCurr, Reads)
{
    struct Case {
        const char *text;
        std::optional<qint64> raw;
    };
    // More than four decimals round to the nearest, with exact halves to even: 0,00005 gives 0 and
    // 0,00015 gives 2, while 0,000050001 lies just above the half and gives 1. The point is
    // refused even as a thousands mark. One unit beyond either end of the 64-bit range has no
    // value, but a tiny exponent simply gives 0.
    const Case cases[] = {
        {"12,5", 125000},
        {"-12,5", -125000},
        {"0", 0},
        {" 3 ", 30000},
        {",5", 5000},
        {"5,", 50000},
        {"1,23456", 12346},
        {"0,00005", 0},
        {"0,00015", 2},
        {"0,000050001", 1},
        {"-0,00005", 0},
        {"-0,00015", -2},
        {"1E2", 1000000},
        {"1,5e-2", 150},
        {"1.5", {}},
        {"1.234,5", {}},
        {"", {}},
        {",", {}},
        {"abc", {}},
        {"12a", {}},
        {"1E", {}},
        {"922337203685477,5807", std::numeric_limits<qint64>::max()},
        {"922337203685477,5808", {}},
        {"-922337203685477,5808", std::numeric_limits<qint64>::min()},
        {"1E400", {}},
        {"1E-400", 0},
        {"0000000000000000000000001,5", 15000},
    };
    for (const Case &c : cases) {
        const auto v = TryStrToCurr(c.text);
        EXPECT_EQ(v.has_value(), c.raw.has_value()) << c.text;
        // The check above has already reported a mismatch; this condition keeps an empty optional
        // from being read.
        if (v && c.raw) {
            EXPECT_EQ(v->Raw, *c.raw) << c.text;
        }
    }
    EXPECT_EQ(StrToCurrDef("x", TQelCurrency::FromUnits(-1)).Raw, -10000);
}

TEST(ValuesCurr, PlainText)
{
    // Trailing zeros and an unneeded comma are dropped. The last row is the one value whose
    // positive counterpart does not fit 64 bits, so code that flips the sign first would overflow.
    const std::pair<qint64, const char *> cases[] = {
        {125000, "12,5"}, {0, "0"},
        {-1, "-0,0001"},  {12345671234, "1234567,1234"},
        {10000, "1"},     {std::numeric_limits<qint64>::min(), "-922337203685477,5808"},
    };
    for (const auto &[raw, text] : cases)
        EXPECT_EQ(CurrToStr(TQelCurrency::FromRaw(raw)), text) << raw;
}

TEST(ValuesCurr, FromDoubleTiesToEven)
{
    // 0.00005 is half a raw unit and goes to the even 0. NaN and values out of range give an empty
    // result instead of a number.
    EXPECT_EQ(TQelCurrency::FromDouble(0.00005)->Raw, 0);
    EXPECT_EQ(TQelCurrency::FromDouble(1.5)->Raw, 15000);
    EXPECT_FALSE(TQelCurrency::FromDouble(NAN));
    EXPECT_FALSE(TQelCurrency::FromDouble(1e300));
}

TEST(ValuesFloat, Reads)
{
    // Blanks are allowed on both sides, unlike for integers. The point is refused, and so are
    // words such as "nan" and values too large for a double.
    EXPECT_EQ(TryStrToFloat("1,5"), 1.5);
    EXPECT_EQ(TryStrToFloat("-3"), -3.0);
    EXPECT_EQ(TryStrToFloat(" ,5 "), 0.5);
    EXPECT_EQ(TryStrToFloat("1,5E3"), 1500.0);
    EXPECT_EQ(TryStrToFloat("1.5"), std::nullopt);
    EXPECT_EQ(TryStrToFloat("1E999"), std::nullopt);
    EXPECT_EQ(TryStrToFloat("nan"), std::nullopt);
    EXPECT_EQ(StrToFloatDef("", 7.0), 7.0);
}

// Short mantissas take a quicker way than the C library's reader; both
// must give the same double (bit for bit) on either side of the limits of
// 15 digits and powers of ten up to 22.
TEST(ValuesFloat, ShortMantissasReadAsTheCLibraryReads)
{
    // Each row holds the German text and the same number for the C library. The rows stand in
    // pairs around the limits: 15 and 16 digits, 1E22 and 1E23. 9007199254740993 is 2^53 + 1,
    // which no double can hold, so it tests correct rounding.
    const std::pair<const char *, const char *> cases[] = {
        {"0,1", "0.1"},
        {"0,25", "0.25"},
        {"-0,3", "-0.3"},
        {"1,1", "1.1"},
        {"12345,25", "12345.25"},
        {"999999999999999", "999999999999999"},
        {"9999999999999999", "9999999999999999"},
        {"9007199254740993", "9007199254740993"},
        {"123456789012345E7", "123456789012345e7"},
        {"123456789012345E8", "123456789012345e8"},
        {"1E22", "1e22"},
        {"1E23", "1e23"},
        {"9E22", "9e22"},
        {"1E-22", "1e-22"},
        {"1E-23", "1e-23"},
        {"0,0000000000000000000001", "1e-22"},
        {"3,14159265358979", "3.14159265358979"},
        {"-0,000000000000000000000123456789012345", "-1.23456789012345e-22"},
        {"000120,5000", "120.5"},
        {"1,7976931348623157E308", "1.7976931348623157e308"},
        {"4,9E-324", "4.9e-324"},
        {"  -42  ", "-42"},
    };
    for (const auto &[text, c] : cases) {
        const std::optional<double> v = TryStrToFloat(text);
        // ASSERT leaves the test at once, because the next lines read the value and an empty
        // optional has none.
        ASSERT_TRUE(v.has_value()) << text;
        // strtod takes the decimal sign from the C locale, so these texts need a locale that uses
        // the point.
        const double expected = std::strtod(c, nullptr);
        // Comparing the bytes also tells -0.0 from 0.0, which == treats as equal.
        EXPECT_EQ(std::memcmp(&*v, &expected, sizeof(double)), 0) << text;
    }
    // A fixed series of mantissas and exponents across the whole short range.
    quint64 seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^64, so this generator gives the same series in every
        // run and a failure can be repeated.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top four bits give 0 to 15, and the remainder plus 1 gives 1 to 15 digits. The
        // mantissa then stays below that power of ten, and the exponent runs from -22 to 22, which
        // keeps each text within the short range.
        const int digits = int((seed >> 60) % 15) + 1;
        const qint64 mantissa = qint64((seed >> 8) % quint64(std::pow(10.0, digits)));
        const int exp = int((seed >> 3) % 45) - 22;
        const QString text = QString::number(mantissa) + "E" + QString::number(exp);
        const std::optional<double> v = TryStrToFloat(text);
        ASSERT_TRUE(v.has_value()) << qPrintable(text);
        const double expected = std::strtod(text.toLatin1().constData(), nullptr);
        ASSERT_EQ(std::memcmp(&*v, &expected, sizeof(double)), 0) << qPrintable(text);
    }
    // The sign of a zero must survive reading, although FloatToStr later writes -0.0 as "0".
    EXPECT_TRUE(std::signbit(*TryStrToFloat("-0,000")));
    EXPECT_FALSE(std::signbit(*TryStrToFloat("0")));
}

TEST(ValuesFloat, GeneralText)
{
    // Fifteen significant digits are written, so 0.1 + 0.2, stored as 0.30000000000000004, gives
    // "0,3". The plain form reaches down to 0,0001 and up to fifteen digits before the comma;
    // 0.00001 and 1e15 already use an exponent.
    const std::pair<double, const char *> cases[] = {
        {1.5, "1,5"},
        {0.1 + 0.2, "0,3"},
        {123, "123"},
        {-0.0001, "-0,0001"},
        {0.00001, "1E-5"},
        {0.000015, "1,5E-5"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {-2e20, "-2E20"},
        {0, "0"},
        {-0.0, "0"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {100, "100"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FloatToStr(value), text) << value;
    EXPECT_EQ(FloatToStr(NAN), "NAN");
    EXPECT_EQ(FloatToStr(INFINITY), "INF");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
}

// The edges of the 15-digit rounding: full 15 digits, negative zero, the
// smallest and largest doubles, and exact halves at the 15th digit, which
// go away from zero (as they do for the pattern's decimals).
TEST(ValuesFloat, FifteenDigitEdges)
{
    struct Case {
        double value;
        const char *general;
        const char *twoDecimals; // "0.00"
        const char *grouped;     // "#,##0.0"
    };
    // The value is first rounded to 15 digits and then to the decimals of the pattern. So
    // 12345678901234.25 becomes ...234,3 and prints ",30", not ",25". 2.675 is stored slightly too
    // low, yet gives 2,68 because the first step restores the half. The largest doubles ignore the
    // pattern and use the general form.
    const Case cases[] = {
        {123456789012345.0, "123456789012345", "123456789012345,00", "123.456.789.012.345,0"},
        {0.123456789012345, "0,123456789012345", "0,12", "0,1"},
        {1.23456789012345e-5, "1,23456789012345E-5", "0,00", "0,0"},
        {98765432109876.5, "98765432109876,5", "98765432109876,50", "98.765.432.109.876,5"},
        {-0.0, "0", "0,00", "0,0"},
        {5e-324, "4,94065645841247E-324", "0,00", "0,0"},
        {2.2250738585072014e-308, "2,2250738585072E-308", "0,00", "0,0"},
        {1.7976931348623157e308, "1,79769313486232E308", "1,79769313486232E308",
         "1,79769313486232E308"},
        {-1.7976931348623157e308, "-1,79769313486232E308", "-1,79769313486232E308",
         "-1,79769313486232E308"},
        {100000000000000.5, "100000000000001", "100000000000001,00", "100.000.000.000.001,0"},
        {100000000000001.5, "100000000000002", "100000000000002,00", "100.000.000.000.002,0"},
        {-100000000000000.5, "-100000000000001", "-100000000000001,00", "-100.000.000.000.001,0"},
        {12345678901234.25, "12345678901234,3", "12345678901234,30", "12.345.678.901.234,3"},
        {1234567890123.125, "1234567890123,13", "1234567890123,13", "1.234.567.890.123,1"},
        {999999999999999.5, "1E15", "1000000000000000,00", "1.000.000.000.000.000,0"},
        {0.125, "0,125", "0,13", "0,1"},
        {0.375, "0,375", "0,38", "0,4"},
        {2.675, "2,675", "2,68", "2,7"},
        {1.0000000000000004, "1", "1,00", "1,0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FloatToStr(c.value), c.general) << c.value;
        EXPECT_EQ(FormatFloat("0.00", c.value), c.twoDecimals) << c.value;
        EXPECT_EQ(FormatFloat("#,##0.0", c.value), c.grouped) << c.value;
    }
    // A text of at most 15 significant digits reads back to the double that
    // writes it again.
    const char *texts[] = {"123456789012345",
                           "0,123456789012345",
                           "-98765432109,8765",
                           "1,00000000000001",
                           "9,99999999999999E307",
                           "2,2250738585072E-308",
                           "1E-5",
                           "4,94065645841247E-324",
                           "0,1",
                           "-0,0001"};
    for (const char *text : texts) {
        const std::optional<double> value = TryStrToFloat(QString::fromLatin1(text));
        ASSERT_TRUE(value) << text;
        // The trip goes from text to double and back, so an error in either the reader or the
        // writer shows as a changed text.
        EXPECT_EQ(FloatToStr(*value), text);
    }
}

TEST(ValuesFloat, FormatPatterns)
{
    // Up to three sections separated by semicolons serve positive, negative and zero values. A
    // value that rounds to zero uses the zero section, so 0.001 gives "Null", and an empty
    // negative section falls back to the first one with a minus. Semicolons inside quotes do not
    // separate.
    struct Case {
        const char *pattern;
        double value;
        const char *text;
    };
    // 0 forces a digit and # shows one only if needed, so "#.##" gives nothing for 0 and ",5" for
    // 0.5. A comma in the pattern turns on grouping, written with points. Blanks between the #
    // marks are literal and stay even without digits, so 1234567 gives " 1 234 567", and a minus
    // goes in front of them.
    const Case cases[] = {
        {"0.00", 1.5, "1,50"},
        {"0.00", 1.005, "1,01"},
        {"0.00", -1.5, "-1,50"},
        {"0.00", -0.001, "0,00"},
        {"0", -0.4, "0"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#.##", 0, ""},
        {"#.##", 0.5, ",5"},
        {"#.00", 0.5, ",50"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0", 999, "999"},
        {"#,##0", -1234, "-1.234"},
        {"00", 5, "05"},
        {"0", 12345, "12345"},
        {"# ### ### ###", 1234567, " 1 234 567"},
        {"# ### ### ###", 0, "   "},
        {"### ### ### ### ### ##0.00", 1234.5, "    1 234,50"},
        {"0.00;(0.00)", -2, "(2,00)"},
        {"0.00;;Null", 0, "Null"},
        {"0.00;;Null", 0.001, "Null"},
        {"0.00;", -2, "-2,00"},
        {"'EUR' 0.00", 3, "EUR 3,00"},
        {"\"a;b\" 0", 3, "a;b 3"},
        {"0.0#", 1.25, "1,25"},
        {"0.0#", 1.2, "1,2"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E-00", 0.012345, "1,23E-02"},
        {"0.00E-00", 12345, "1,23E04"},
        {"", 1.5, "1,5"},
        {"0.00", 1e20, "1E20"},
        {"x", 5, "x"},
        {"0 %", 50, "50 %"},
        {"#,##0.00", 0, "0,00"},
        {"0.###", 1.5, "1,5"},
        {"000.00", 1.5, "001,50"},
        {"#0.00", -0.5, "-0,50"},
        {"0", 1234567, "1234567"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.00", 0.285, "0,29"},
        {"0.00", -0.005, "-0,01"},
        {"# ### ### ###", -1, "-   1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), QString::fromUtf8(c.text))
            << c.pattern << " of " << c.value;
}

TEST(ValuesCurr, FormatPatterns)
{
    EXPECT_EQ(FormatCurr("0.00", TQelCurrency::FromRaw(12345)), "1,23");
    // Raw 12350 is 1,2350, an exact half at two decimals, and goes away from zero on both sides;
    // 1,2345 is below the half and stays at 1,23.
    EXPECT_EQ(FormatCurr("0.00", TQelCurrency::FromRaw(12350)), "1,24");
    EXPECT_EQ(FormatCurr("0.00", TQelCurrency::FromRaw(-12350)), "-1,24");
    EXPECT_EQ(FormatCurr("0.0000", TQelCurrency::FromRaw(35000)), "3,5000");
    // The result has 17 significant digits, more than the 15 that the double formatter keeps, so
    // amounts must not pass through it.
    EXPECT_EQ(FormatCurr("#,##0.00", TQelCurrency::FromRaw(9223372036854775807LL)),
              "922.337.203.685.477,58");
    // An empty pattern gives the plain text form.
    EXPECT_EQ(FormatCurr("", TQelCurrency::FromRaw(15000)), "1,5");
}

} // namespace

namespace {

TEST(ValuesFloat, TinyAndHugeTexts)
{
    EXPECT_EQ(TryStrToFloat("1E-400"), 0.0);
    // The exponent itself does not fit 32 bits. It must still count as very small, or in the next
    // line as very large, and not wrap round to the other side.
    EXPECT_EQ(TryStrToFloat("1E-99999999999"), 0.0);
    EXPECT_EQ(TryStrToFloat("1E99999999999"), std::nullopt);
    EXPECT_EQ(TryStrToCurr("1E-99999999999")->Raw, 0);
    // A zero mantissa stays 0 whatever the exponent, so a huge exponent alone is no overflow.
    EXPECT_EQ(TryStrToCurr("0E99999999999")->Raw, 0);
    const QString longDigits(5000, u'9');
    EXPECT_EQ(TryStrToCurr(longDigits), std::nullopt);
    EXPECT_EQ(TryStrToInt(longDigits), std::nullopt);
    // The pattern sets the length of the result, here 3000 padded digits, so a fixed buffer would
    // not do. The next line expects "0," and 40 decimals, 42 characters.
    EXPECT_EQ(FormatFloat(QString(3000, u'0'), 5).size(), 3000);
    EXPECT_EQ(FormatFloat("0." + QString(40, u'0'), 0.1).size(), 42);
}

} // namespace

namespace {

// Runs a callable and turns the outcome into text, so a raised message can be compared like a
// value. Only EQelError is caught; another exception passes through and fails the test.
template <typename F>
QString errorOf(F AFunction)
{
    try {
        AFunction();
    } catch (const EQelError &e) {
        return e.Message();
    }
    // Reached when nothing was raised; the text matches no expected message, so the comparison
    // fails and shows why.
    return QStringLiteral("no error");
}

TEST(ValuesStrict, RaiseTheClassLibraryMessages)
{
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(StrToCurr("1,5").Raw, 15000);
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_EQ(StrToDate("30.12.1899"), 0.0);
    // Day 0 is 30.12.1899 and the fraction is the time: one day later at 06:00 gives 1 + 6/24 =
    // 1.25.
    EXPECT_EQ(StrToDateTime("31.12.1899 06:00"), 1.25);
    EXPECT_EQ(errorOf([] { StrToInt("12a"); }), "'12a' is not a valid integer value");
    // A number out of range raises the same message as malformed text.
    EXPECT_EQ(errorOf([] { StrToInt("2147483648"); }), "'2147483648' is not a valid integer value");
    EXPECT_EQ(errorOf([] { StrToInt64(""); }), "'' is not a valid integer value");
    EXPECT_EQ(errorOf([] { StrToCurr("1.5"); }), "'1.5' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { StrToFloat("x"); }), "'x' is not a valid floating point value");
    // The form is right but the day does not exist, so the calendar is checked as well.
    EXPECT_EQ(errorOf([] { StrToDate("31.02.2024"); }), "'31.02.2024' is not a valid date");
    // The input looks like a placeholder of QString::arg and must appear in the message unchanged.
    EXPECT_EQ(errorOf([] { StrToDateTime("%1"); }), "'%1' is not a valid date and time");
}

} // namespace
