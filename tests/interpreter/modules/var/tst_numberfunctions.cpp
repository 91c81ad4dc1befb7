// QSL tests of the number and currency functions of the "var" module, and
// unit tests of the currency operation's rounding and range.
#include "QslFunctionCases.h"

#include "uQelInterpreterServices.h"
#include "uQelNumberFunctions.h"

#include <QSet>

using qeltest::QslFunctionTest;

// Runs QSL calls as text and compares each answer with an expected string, in which a failed call
// reads "ERROR " and its message. A comma written in a call splits the parameters, so operands
// with a decimal comma come from $CHR(comma) or $VAL(0). Random results are made predictable by
// equal bounds, one-entry lists or many draws. The last test leaves the script path and checks raw
// currency values, where ties and the ends of the 64-bit range show exactly.
TEST_F(QslFunctionTest, NumberICalc)
{
    // Division truncates toward zero and the remainder takes the sign of the dividend: -7 div 2 is
    // -3, -7 mod 2 is -1, 7 mod -2 is 1. An unknown operator gives 0, but its operands are still
    // converted, so "pow,1,x" fails on x. The lowest 64-bit value divided by -1 has no 64-bit
    // quotient, while its remainder is 0; C++ defines neither operation, so both cases need
    // handling before the machine division.
    ExpectCases({
        {"$ICALC(+,1,2,3)", "6"},
        {"$ICALC(-,10,3,2)", "7"},
        {"$ICALC(-,10,3,x)", "7"}, // only "+" reads a third operand
        {"$ICALC(*,-4,5)", "-20"},
        {"$ICALC(div,-7,2)", "-3"},
        {"$ICALC(mod,-7,2)", "-1"},
        {"$ICALC(MOD,7,-2)", "1"},
        {"$ICALC(pow,2,3)", "0"},
        {"$ICALC(+,0xFF,x10)", "271"},
        {"$ICALC(+,5000000000,5000000000)", "10000000000"},
        {"$ICALC(+,9223372036854775806,1)", "9223372036854775807"},
        {"$ICALC(+,9223372036854775807,1)", "ERROR Integer overflow"},
        {"$ICALC(-,-9223372036854775807,2)", "ERROR Integer overflow"},
        {"$ICALC(*,4294967296,4294967296)", "ERROR Integer overflow"},
        {"$ICALC(div,-9223372036854775808,-1)", "ERROR Integer overflow"},
        {"$ICALC(mod,-9223372036854775808,-1)", "0"},
        {"$ICALC(div,1,0)", "ERROR Division by zero"},
        {"$ICALC(mod,1,0)", "ERROR Division by zero"},
        {"$ICALC(+,1,x)", "ERROR 'x' is not a valid integer value"},
        {"$ICALC(+,1,2 )", "ERROR '2 ' is not a valid integer value"},
        {"$ICALC(pow,1,x)", "ERROR 'x' is not a valid integer value"},
    });
}

TEST_F(QslFunctionTest, NumberIncDec)
{
    // These two work in 32 bits, unlike $ICALC. A value that is no integer counts as 0 and an
    // unreadable or empty step as 1. A leading blank is accepted but a trailing one is not, so "5
    // " counts as 0 and gives 1. $DEC(0,-2147483648) would be +2147483648, one above the highest
    // value.
    ExpectCases({
        {"$INC(5)", "6"},
        {"$INC( 5)", "6"},
        {"$INC(5 )", "1"},
        {"$DEC(5,10)", "-5"},
        {"$INC(abc)", "1"},
        {"$INC(5,x)", "6"},
        {"$INC(5,)", "6"},
        {"$INC(2147483646)", "2147483647"},
        {"$INC(2147483647)", "ERROR Integer overflow"},
        {"$DEC(-2147483647)", "-2147483648"},
        {"$DEC(-2147483648)", "ERROR Integer overflow"},
        {"$INC(-2147483648,-1)", "ERROR Integer overflow"},
        {"$DEC(0,-2147483648)", "ERROR Integer overflow"},
        {"$INC(2147483648)", "1"}, // beyond 32 bits: no integer, the default 0
    });
}

TEST_F(QslFunctionTest, NumberCCalc)
{
    // A 4 after the operator asks for four decimals; without a digit there are two. A third
    // operand is applied to the rounded first result. B adds a percentage (100 and 19 give 119), N
    // takes it out again (119 / 1,19 = 100), and E is the part taken out. N and E therefore divide
    // by zero at a rate of -100. Only the first point of an operand becomes a comma, which is why
    // the message for 1.234.5 shows 1,234.5.
    ExpectCases({
        {"$CCALC(+,1.5,2.25)", "3,75"},
        {"$CCALC(+4,1.5,2)", "3,5000"},
        {"$CCALC(+2,1.5,2)", "3,50"},
        {"$CCALC(-,10,2.5,1)", "6,50"},
        {"$CCALC(B,100,19)", "119,00"},
        {"$CCALC(b,100,19,x)", "119,00"}, // reads two operands
        {"$CCALC(N,119,19)", "100,00"},
        {"$CCALC(E,119,19)", "19,00"},
        {"$CCALC(M,100,19)", "19,00"},
        {"$CCALC(m4,33.33,19)", "6,3327"},
        {"$CCALC(%,25,200)", "12,50"},
        {"$CCALC(/,10,3)", "3,33"},
        {"$CCALC(/4,10,3)", "3,3333"},
        {"$CCALC(/4,10,3,2)", "1,6666"}, // 3,3333 / 2 = 1,66665: ties to even
        {"$CCALC(*,1.5,2,3)", "9,00"},
        {"$CCALC(*4,0.0001,0.5)", "0,0000"}, // 0,00005: ties to even
        {"$CCALC(*4,0.0003,0.5)", "0,0002"}, // 0,00015: ties to even
        {"$CCALC(*4,-0.0003,0.5)", "-0,0002"},
        {"$CCALC(*,400000,400000)", "160000000000,00"}, // beyond 64-bit raw intermediates
        {"$CCALC(x,1,2)", "0,00"},
        {"$CCALC(+,1.234.5,1)", "ERROR '1,234.5' is not a valid floating point value"},
        {"$CCALC(+,1$CHR(comma)5,1)", "2,50"}, // a comma from an inner call stays in its operand
        {"$CCALC(+,x,1)", "ERROR 'x' is not a valid floating point value"},
        {"$CCALC(/,1,0)", "ERROR Division by zero"},
        {"$CCALC(%,1,0)", "ERROR Division by zero"},
        {"$CCALC(N,119,-100)", "ERROR Division by zero"},
        {"$CCALC(E,119,-100)", "ERROR Division by zero"},
        {"$CCALC(,1,2)", "ERROR $CCALC - the operator is empty"},
        {"$CCALC(+,900000000000000,900000000000000)", "ERROR Integer overflow"},
        {"$CCALC(*,10000000000,10000000000)", "ERROR Integer overflow"},
        {"$CCALC(-,-900000000000000,900000000000000)", "ERROR Integer overflow"},
    });
}

TEST_F(QslFunctionTest, NumberFormats)
{
    Root->SetValues(0, "1234,5");
    // Zero formats as an empty string with int but as 0,00 with curr. Text that is no number
    // becomes -1 in $NUMFMT and 0 in $CFMT. With hn, matched trimmed and in any case, $CFMT leaves
    // an empty value empty. $CURR only joins its parameters with a point, so "12," gives "12.".
    ExpectCases({
        {"$NUMFMT(int,1234567)", "1 234 567"},
        {"$NUMFMT(INT,1234567)", "1 234 567"},
        {"$NUMFMT(curr,$VAL(0))", "1 234,50"},
        {"$NUMFMT(curr4,$VAL(0))", "1 234,5000"},
        {"$NUMFMT(curr,1234,5)", "1 234,00"}, // the comma splits the value
        {"$NUMFMT(float,1)", "no valid type"},
        {"$NUMFMT(int,)", ""},
        {"$NUMFMT(int,0)", ""},
        {"$NUMFMT(int,x)", "-1"},
        {"$NUMFMT(int,-1234567)", "-1 234 567"},
        {"$NUMFMT(curr,x)", "-1,00"},
        {"$NUMFMT(curr,0)", "0,00"},
        {"$CFMT(,0.00,hn)", ""},
        {"$CFMT(,0.00, HN )", ""},
        {"$CFMT(,0.00)", "0,00"},
        {"$CFMT(1$CHR(comma)5,0.00,hn)", "1,50"},
        {"$CFMT(12$CHR(comma)5)", "12,50"},
        {"$CFMT(x)", "0,00"},
        {"$CFMT(1234$CHR(comma)5,#$CHR(comma)##0.000)", "1.234,500"},
        {"$CURR(12,5)", "12.5"},
        {"$CURR(12)", "12"},
        {"$CURR(12,)", "12."},
    });
}

TEST_F(QslFunctionTest, NumberTests)
{
    // $ISCURR takes just the comma as decimal sign, although $CCALC also reads 1.5. $INTLEN
    // measures the converted number, sign included: -0042 becomes -42 and gives 3. SL measures the
    // digits as written, so 0042 gives 4.
    ExpectCases({
        {"$ISINT(2147483647)", "Y"}, // a value, not a sentinel
        {"$ISINT(2147483648)", "N"},
        {"$ISINT(12a)", "N"},
        {"$ISINT(-5)", "Y"},
        {"$ISINT( 5)", "Y"},
        {"$ISINT(5 )", "N"},
        {"$ISINT(0x1F)", "Y"},
        {"$ISINT()", "N"},
        {"$ISCURR(1$CHR(comma)5)", "Y"},
        {"$ISCURR(2147483647)", "Y"},
        {"$ISCURR(1.5)", "N"},
        {"$ISCURR()", "N"},
        {"$INTLEN(0042)", "2"},
        {"$INTLEN(0042,SL)", "4"},
        {"$INTLEN(-0042)", "3"},
        {"$INTLEN(x)", "-1"},
        {"$INTLEN()", "0"},
        {"$INTLEN(2147483647)", "10"},
    });
}

TEST_F(QslFunctionTest, NumberRandomBoundsAndKinds)
{
    // One line in list 2 leaves text2 a single possible result.
    Run("#text2 only");
    // Equal bounds allow one value, so the results can be compared exactly. Reversed bounds give
    // an empty string; they are neither swapped nor reported as an error.
    ExpectCases({
        {"$RANDOM(int,5,5)", "5"},
        {"$RANDOM(INT,-3,-3)", "-3"},
        {"$RANDOM(int,6,5)", ""},
        {"$RANDOM(curr,1,1)", "1,00"},
        {"$RANDOM(curr4,1$CHR(comma)25,1$CHR(comma)25)", "1,25"},
        {"$RANDOM(curr,2,1)", ""},
        {"$RANDOM(date,29.02.2024,29.02.2024)", "29.02.2024"},
        {"$RANDOM(date,02.01.2024,01.01.2024)", ""},
        {"$RANDOM(text2)", "only"},
        {"$RANDOM(text5)", ""},
        {"$RANDOM(ld,)", ""},
        {"$RANDOM(ld,nosuch)", ""},
        {"$RANDOM(other)", ""},
    });
    // With even draws, the chance that 200 of them miss one of the three values is about
    // (2/3)^200, or 10^-35, so the size check does not fail by bad luck.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString value = Eval("$RANDOM(int,1,3)");
        ASSERT_TRUE(value == "1" || value == "2" || value == "3") << value.toStdString();
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 3); // both bounds occur
    for (int i = 0; i < 50; ++i) {
        const QString value = Eval("$RANDOM(curr,0,1)");
        // r is below 1, but "0.00" rounds 0,995 and above up to 1,00.
        ASSERT_TRUE(value.startsWith("0,") || value == "1,00") << value.toStdString();
    }
}

namespace {

// Lookup and special lists as the data cache hands them over.
class TFixedLookupLists : public IQelLookupLists {
public:
    // Both lists are cleared first, so an unknown name such as "size" returns nothing instead of
    // the caller's old entries. The four possible texts differ, which shows whether key or caption
    // and which kind of list was read.
    void ListEntries(bool ASpecial, const QString &AName, QStringList &AKeys,
                     QStringList &ACaptions) override
    {
        AKeys.clear();
        ACaptions.clear();
        if (AName != "colour")
            return;
        AKeys = ASpecial ? QStringList{"s1"} : QStringList{"k1"};
        ACaptions = ASpecial ? QStringList{"special"} : QStringList{"lookup"};
    }
};

} // namespace

TEST_F(QslFunctionTest, NumberRandomFromLookupLists)
{
    TFixedLookupLists lists;
    // Locals are destroyed in reverse order, so the registration goes while the list object it
    // refers to still exists.
    TQelServiceRegistration<IQelLookupLists> registration(QelLookupListsSlot, lists);
    ExpectCases({
        {"$RANDOM(ld,colour)", "k1"},
        {"$RANDOM(ldv,colour)", "lookup"},
        {"$RANDOM(ls,colour)", "s1"},
        {"$RANDOM(lsv,colour)", "special"},
        {"$RANDOM(ld,size)", ""},
    });
}

// Raw values: 1,00 is 10 000.
TEST(NumberCurrencyCalc, ProductsRoundTiesToEvenIn128Bits)
{
    // Compares the stored integer, so that rounding for display cannot hide an error in the last
    // digit.
    const auto raw = [](const char *AOp, QStringList AOperands) {
        return QelCurrencyCalc(AOp, AOperands).Raw;
    };
    // 0,0001 is raw 1 and 0,5 is raw 5000; 5000 / 10 000 is 0,5 and goes to the even 0. The next
    // products are 1,5, 2,5 and 3,5, giving 2, 2 and 4, so ties are seen going both up and down.
    EXPECT_EQ(raw("*", {"0,0001", "0,5"}), 0);
    EXPECT_EQ(raw("*", {"0,0003", "0,5"}), 2);
    EXPECT_EQ(raw("*", {"0,0005", "0,5"}), 2);
    EXPECT_EQ(raw("*", {"0,0007", "0,5"}), 4);
    EXPECT_EQ(raw("*", {"-0,0005", "0,5"}), -2);
    // 400 000 × 400 000: the raw product 4E9 × 4E9 leaves 64 bits.
    EXPECT_EQ(raw("*", {"400000", "400000"}), 160'000'000'000LL * 10000);
    // The last amount of the range, and one step beyond it.
    EXPECT_EQ(raw("*", {"922337203685477,5807", "1"}), std::numeric_limits<qint64>::max());
    EXPECT_THROW(raw("*", {"922337203685477,5807", "1,0001"}), EQelError);
    EXPECT_EQ(raw("+", {"922337203685477,5806", "0,0001"}), std::numeric_limits<qint64>::max());
    EXPECT_THROW(raw("+", {"922337203685477,5807", "0,0001"}), EQelError);
    // The first operand lies one raw unit above the lowest 64-bit value, so two units are needed
    // to leave the range.
    EXPECT_THROW(raw("-", {"-922337203685477,5807", "0,0002"}), EQelError);
    // Divisions in double precision, ties to even.
    EXPECT_EQ(raw("/", {"0,0001", "2"}), 0);   // 0,5 raw
    EXPECT_EQ(raw("/", {"0,0005", "2"}), 2);   // 2,5 raw
    // The order of the operations matters: dividing first lands just below the tie and gives 1,
    // while an exact 1,5 would go to the even 2.
    EXPECT_EQ(raw("/", {"0,0003", "2"}), 1);   // 3 ÷ 20 000 × 10 000 is 1,4999... in double
    EXPECT_EQ(raw("%", {"0,0001", "200"}), 0); // 100 raw ÷ 2 000 000 × 10 000 = 0,5
}
