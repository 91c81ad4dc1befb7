// Tests of the shared types unit: keyword converters, colours, GUID texts,
// IBAN check, hundredths, week of month, value conversions and root folders.
#include "uQelTypes.h"

#include <QRegularExpression>
#include "uQStringPrint.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The tests feed literal inputs to the free functions of uQelTypes.h and compare the results with
// literals. Most walk a table of input and expected value, and the loops use EXPECT checks, which
// carry on after a mismatch, so one run shows the failing rows together. Each test builds its own
// data and shares no state, so the tests may run in any order. This helper builds the calendar
// dates for the week test; it unwraps the result at once, so it must be given a date that exists.
TDateTime day(int y, int m, int d)
{
    return TryEncodeDateTime(y, m, d).value();
}

// A member inserted or removed before a pinned one shifts its number and fails here, while one
// appended behind it goes unnoticed.
TEST(TypesEnums, OrdinalsKeepTheirOrder)
{
    // Settings and code store these ordinals.
    EXPECT_EQ(int(qg303QM), 3);
    EXPECT_EQ(int(stSGrid), 11);
    EXPECT_EQ(int(ctDateSek), 16);
    EXPECT_EQ(int(ctCurrInt), 27);
    EXPECT_EQ(int(taExplicitLeft), 5);
    EXPECT_EQ(int(dqText), 16);
    // dqNone is 13, so a zero-filled variable of this type does not hold dqNone.
    EXPECT_EQ(int(dqNone), 13);
    EXPECT_EQ(int(nvChange), 4);
    EXPECT_EQ(int(ctAutomatic), 3);
    EXPECT_EQ(int(foStop), 4);
    EXPECT_EQ(int(itThread), 2);
    EXPECT_EQ(int(rtMap), 5);
    EXPECT_EQ(int(gsCheckFailed), 3);
    EXPECT_EQ(int(lpTop), 4);
    EXPECT_EQ(int(dtCake), 5);
    EXPECT_EQ(int(ecColor), 5);
    EXPECT_EQ(int(ftSingle), 51);
}

TEST(TypesCellType, KeywordsBothWays)
{
    // Matching is exact: a capital letter as in "Date" or a leading blank as in " date" makes the
    // word unknown, and unknown words become ctText. Several spellings may share a type, such as
    // "curr" and "curr2", or "datesek" and "datesec".
    const std::pair<const char *, TQelPageCellType> reads[] = {
        {"header", ctHeader},
        {"lookup", ctLookup},
        {"curr", ctCurr},
        {"curr2", ctCurr},
        {"curr4", ctCurr4},
        {"int", ctInt},
        {"bool", ctBool},
        {"bool2", ctBool2},
        {"guid", ctGuid},
        {"link", ctLink},
        {"lookuplive", ctLookupLive},
        {"lookupstatus", ctLookupStatus},
        {"button", ctButton},
        {"iban", ctIBAN},
        {"date", ctDate},
        {"datemin", ctDateMin},
        {"datesek", ctDateSek},
        {"datesec", ctDateSek},
        {"color", ctColor},
        {"colorhex", ctColorHex},
        {"todo", ctTodo},
        {"memo", ctMemo},
        {"radio", ctRadio},
        {"triplus", ctTriPlus},
        {"triex", ctTriEx},
        {"boolinv", ctBoolInv},
        {"lookuptext", ctLookupText},
        {"currint", ctCurrInt},
        {"", ctText},
        {"Date", ctText},
        {"multiline", ctText},
        {" date", ctText},
        {"text", ctText},
    };
    for (const auto &[word, type] : reads)
        EXPECT_EQ(StrToCellType(word), type) << word;

    // Both spellings are read but "datesec" is the one written, so a text that passes through the
    // type can change while its meaning stays.
    EXPECT_EQ(CellTypeToStr(StrToCellType("datesek")), "datesec");
    EXPECT_EQ(CellTypeToStr(ctCurr), "curr");
    EXPECT_EQ(CellTypeToStr(ctText), "");
    // This type is written but not read: its own keyword comes back as ctText, which is why the
    // loop below skips it.
    EXPECT_EQ(CellTypeToStr(ctMultiLine), "multiline");
    // Every written keyword except multiline reads back as its type.
    for (int i = ctHeader; i <= ctCurrInt; ++i) {
        // The cast relies on the enumeration having no gaps between the two bounds. A type
        // appended behind ctCurrInt is not covered until the upper bound moves with it.
        const auto type = TQelPageCellType(i);
        if (type != ctMultiLine) {
            EXPECT_EQ(StrToCellType(CellTypeToStr(type)), type) << i;
        }
    }
}

TEST(TypesKeywords, Alignment)
{
    // Case does not matter here, unlike for the cell types. The second argument is the answer for
    // words that are not known, which includes the empty word and one with a leading blank. "l"
    // and "el" both read as taExplicitLeft.
    const std::pair<const char *, TQelAlignment> reads[] = {
        {"l", taExplicitLeft},  {"L", taExplicitLeft}, {"el", taExplicitLeft},
        {"EL", taExplicitLeft}, {"r", taRightJustify}, {"c", taCenter},
        {"d2", taDecimal2},     {"D4", taDecimal4},    {"x", taCenter},
        {"", taCenter},         {" l", taCenter},
    };
    for (const auto &[word, alignment] : reads)
        EXPECT_EQ(StrToAlignment(word, taCenter), alignment) << word;
    // Writing and reading are not inverse for taLeftJustify: it is written as "l", and "l" is read
    // as taExplicitLeft.
    const std::pair<TQelAlignment, const char *> writes[] = {
        {taLeftJustify, "l"}, {taRightJustify, "r"}, {taCenter, "c"},
        {taDecimal2, "d2"},   {taDecimal4, "d4"},    {taExplicitLeft, "el"},
    };
    for (const auto &[alignment, word] : writes)
        EXPECT_EQ(AlignmentToStr(alignment), word);
}

TEST(TypesKeywords, SmallTables)
{
    // The no-action value has no keyword; the others start with "nv" and add i for insert and c
    // for change, so both together give "nvic".
    EXPECT_EQ(NullValueActionToStr(nvNone), "");
    EXPECT_EQ(NullValueActionToStr(nvValue), "nv");
    EXPECT_EQ(NullValueActionToStr(nvInsert), "nvi");
    EXPECT_EQ(NullValueActionToStr(nvInsertChange), "nvic");
    EXPECT_EQ(NullValueActionToStr(nvChange), "nvc");

    EXPECT_EQ(StrToGridLineType("sf"), ltSingle);
    EXPECT_EQ(StrToGridLineType("SS"), ltSingleStretch);
    EXPECT_EQ(StrToGridLineType("mf"), ltMulti);
    EXPECT_EQ(StrToGridLineType("Ms"), ltMultiStretch);
    // An unknown word gets the same type as "sf", so the result alone does not tell whether the
    // word was valid.
    EXPECT_EQ(StrToGridLineType("xx"), ltSingle);

    EXPECT_EQ(StrToOpenCloseType("c"), ocOnlyClose);
    EXPECT_EQ(StrToOpenCloseType("oc"), ocOpenAndClose);
    // These words are case-sensitive: "OC" is unknown and falls back to ocOnlyOpen, although "oc"
    // means ocOpenAndClose.
    EXPECT_EQ(StrToOpenCloseType("OC"), ocOnlyOpen);
    EXPECT_EQ(StrToOpenCloseType(""), ocOnlyOpen);

    EXPECT_EQ(StrToGeneration("301"), qg301);
    EXPECT_EQ(StrToGeneration("302"), qg302);
    EXPECT_EQ(StrToGeneration("303"), qg303);
    // The whole word counts: "303QM" must not be taken for "303" with something behind it. Unknown
    // generations such as "304" fall back to qg301.
    EXPECT_EQ(StrToGeneration("303QM"), qg303QM);
    EXPECT_EQ(StrToGeneration("304"), qg301);
    EXPECT_EQ(StrToGeneration(""), qg301);

    EXPECT_EQ(StrToEncoding("ANSI").Kind(), ekAnsi);
    EXPECT_EQ(StrToEncoding("ascii").Kind(), ekAscii);
    EXPECT_EQ(StrToEncoding("UTF8").Kind(), ekUtf8);
    EXPECT_EQ(StrToEncoding("utf7").Kind(), ekUtf7);
    EXPECT_EQ(StrToEncoding("Unicode").Kind(), ekUtf16LE);
    EXPECT_EQ(StrToEncoding("BigEndianUnicode").Kind(), ekUtf16BE);
    // The hyphen makes this name unknown, and unknown names give ANSI without an error.
    EXPECT_EQ(StrToEncoding("utf-8").Kind(), ekAnsi);
    EXPECT_EQ(StrToEncoding("").Kind(), ekAnsi);
}

TEST(TypesKeywords, FieldTypeNames)
{
    // The samples pin exact spellings at points across the enumeration; for the members between
    // them the loop below asks only for some name other than "Unknown".
    EXPECT_EQ(FieldTypeToStr(ftUnknown), "Unknown");
    EXPECT_EQ(FieldTypeToStr(ftString), "String");
    EXPECT_EQ(FieldTypeToStr(ftWord), "Word");
    EXPECT_EQ(FieldTypeToStr(ftDateTime), "DateTime");
    EXPECT_EQ(FieldTypeToStr(ftBlob), "Blob");
    EXPECT_EQ(FieldTypeToStr(ftWideMemo), "WideMemo");
    EXPECT_EQ(FieldTypeToStr(ftLargeint), "Largeint");
    EXPECT_EQ(FieldTypeToStr(ftGuid), "Guid");
    EXPECT_EQ(FieldTypeToStr(ftOraClob), "OraClob");
    EXPECT_EQ(FieldTypeToStr(ftFixedWideChar), "FixedWideChar");
    EXPECT_EQ(FieldTypeToStr(ftLongWord), "LongWord");
    EXPECT_EQ(FieldTypeToStr(ftTimeStampOffset), "TimeStampOffset");
    EXPECT_EQ(FieldTypeToStr(ftSingle), "Single");
    // Every value of the enumeration has a name of its own; values outside
    // it cannot be made without undefined behaviour, so unknown keywords are
    // tested through the text converters above.
    for (int i = ftUnknown + 1; i <= ftSingle; ++i)
        EXPECT_NE(FieldTypeToStr(TFieldType(i)), "Unknown") << i;
}

TEST(TypesColors, StrToColor)
{
    // Colour values hold red in the low byte, so red is 0x0000FF and navy 0x800000. Hex digits are
    // taken as that number, not in web order: "#0000FF" is red. A text that is no colour name is
    // read from its last seven characters, with non-hex characters counting as 0: "12345678" gives
    // 0x2345678, and "rebeccapurple" ends in "apurple", which gives 0xA00000E.
    const std::pair<const char *, TColor> cases[] = {
        {"Red", 0x0000FF},
        {"navy", 0x800000},
        {"#00ff00", 0x00FF00},
        {"12345678", 0x2345678},
        {"cream", 0xF0FBFF},
        {"", 0},
        {"grey", 0x808080},
        {"GRAY", 0x808080},
        {"aliceblue", 0xFFF8F0},
        {"yellowgreen", 0x32CD9A},
        {"ltgray", 0xC0C0C0},
        {"medgray", 0xA4A0A0},
        {"dkgray", 0x808080},
        {"moneygreen", 0xC0DCC0},
        {"legacyskyblue", 0xF0CAA6},
        {"#0000FF", 0x0000FF},
        {"#FF0000", 0xFF0000},
        {"rebeccapurple", 0xA00000E},
        {"  ff ", 0xFF},
        {"zz", 0},
        {"#1", 1},
    };
    for (const auto &[text, color] : cases)
        EXPECT_EQ(StrToColor(text), color) << text;
}

TEST(TypesColors, Conversions)
{
    EXPECT_EQ(BgrToAlphaColor(0x0000FF), 0xFFFF0000u); // red
    // Red and blue change places and the alpha byte is set to FF: 12 34 56 becomes FF 56 34 12.
    // The next line shows that a top byte in the input is dropped.
    EXPECT_EQ(BgrToAlphaColor(0x123456), 0xFF563412u);
    EXPECT_EQ(BgrToAlphaColor(0xAB000000), 0xFF000000u);
    EXPECT_EQ(DiagramColor(0), 0xFFDD0000u);
    EXPECT_EQ(DiagramColor(19), 0xFFAAFFAAu);
    // The palette repeats after 20 entries, so index 20 equals index 0. A negative index does not
    // wrap but gives opaque black.
    EXPECT_EQ(DiagramColor(20), 0xFFDD0000u);
    EXPECT_EQ(DiagramColor(13), 0xFFFFBB00u);
    EXPECT_EQ(DiagramColor(-1), 0xFF000000u);
}

TEST(TypesText, GuidString)
{
    const QString a = NewGuidString();
    const QString b = NewGuidString();
    // The anchors and the upper-case classes reject braces and lower-case digits, so the text is
    // the bare 8-4-4-4-12 form.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(TypesText, UnicodeToUtf8Latin1)
{
    // Each UTF-8 byte becomes the Windows-1252 character of that byte: Ä is C3 84, and 84 is the
    // low quotation mark U+201E.
    EXPECT_EQ(UnicodeToUtf8Latin1("Ä"), QString::fromUtf8("\u00C3\u201E"));
    EXPECT_EQ(UnicodeToUtf8Latin1("€"), QString::fromUtf8("\u00E2\u201A\u00AC"));
    EXPECT_EQ(UnicodeToUtf8Latin1("ß"), QString::fromUtf8("\u00C3\u0178"));
    // Ç stays as it is, so the conversion does not reach every character outside ASCII.
    EXPECT_EQ(UnicodeToUtf8Latin1("aÇz"), QString::fromUtf8("aÇz"));
    EXPECT_EQ(UnicodeToUtf8Latin1("ü"), QString::fromUtf8("\u00C3\u00BC"));
    EXPECT_EQ(UnicodeToUtf8Latin1(""), QString());
}

TEST(TypesText, ConvertByKind)
{
    struct Case {
        int kind;
        const char *text;
        const char *result;
    };
    // Dates are cut by position without a check, so "2024" leaves the two dots in front. Kind 2
    // drops fraction and Z without shifting the time. Kind 3 gives Y for "true" alone, trimmed and
    // in any case. In kind 4 the point becomes the decimal comma and the existing comma goes, so
    // "-1.234,5x" gives "-1,2345". Kinds without a rule return the text unchanged.
    const Case cases[] = {
        {1, "2024-03-05", "05.03.2024"},
        {1, " 2024-03-05 ", "05.03.2024"},
        {1, "", ""},
        {1, "2024", "..2024"},
        {2, "2024-03-05T14:30:00", "05.03.2024 14:30:00"},
        {2, "2024-03-05T14:30:00.123Z", "05.03.2024 14:30:00"},
        {3, " TRUE ", "Y"},
        {3, "yes", "N"},
        {3, "", "N"},
        {4, "-1.234,5x", "-1,2345"},
        {5, "a Äb ß", "a%20%C3%84b%20%C3%9F"},
        {5, "öüÖÜä", "%C3%B6%C3%BC%C3%96%C3%9C%C3%A4"},
        {7, "ä b", "ä b"},
        {6, "ä b", "ä b"},
        {0, "x", "x"},
        {-3, "x", "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertByKind(c.kind, QString::fromUtf8(c.text)), QString::fromUtf8(c.result))
            << c.kind << " " << c.text;
}

TEST(TypesText, ConvertColumnValue)
{
    struct Case {
        const char *value;
        const char *kind;
        const char *result;
    };
    // conv_yyyy acts on 8 or 14 digits and leaves seven alone. no_crlf puts one blank for each CR
    // and each LF, so a pair gives two. curr and int keep a minus only ahead of the first digit:
    // "x-5" gives "-5" but "1-2" gives "12". Here the point is dropped as a thousands mark, unlike
    // in kind 4 above. Kind names are case-sensitive.
    const Case cases[] = {
        {"20240305", "conv_yyyy", "05.03.2024"},
        {"20240305143000", "conv_yyyy", "05.03.2024 14:30:00"},
        {"2024030", "conv_yyyy", "2024030"},
        {"", "conv_yyyy", ""},
        {"a\r\nb\nc\rd", "no_crlf", "a  b c d"},
        {"-1.234,50 EUR", "curr", "-1234,50"},
        {"1-2", "curr", "12"},
        {"--5", "int", "-5"},
        {"x-5", "int", "-5"},
        {"-1.234", "int", "-1234"},
        {"12a3", "int", "123"},
        {"a b", "", "a b"},
        {"a b", "CURR", "a b"},
        {"a\nb", "other", "a\nb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertColumnValue(c.value, c.kind), c.result) << c.value << " " << c.kind;
}

TEST(TypesText, PipeCaretAndSort)
{
    // The mark is the three characters |^| together; the "|^" at the end is incomplete and stays.
    EXPECT_EQ(PipeCaretToCrLf("a|^|b|^"), "a\r\nb|^");
    QStringList lines{"b", "Äpfel", "a", "Zebra", "apfel", "B"};
    // Plain code point order would put "Zebra" before "a" and "Äpfel" last. The checks leave open
    // how "apfel" and "Äpfel", or "b" and "B", stand to each other.
    SortText(lines);
    EXPECT_EQ(lines.indexOf("a"), 0);
    EXPECT_LT(lines.indexOf("apfel"), lines.indexOf("b"));
    EXPECT_LT(lines.indexOf("Äpfel"), lines.indexOf("b"));
    EXPECT_EQ(lines.last(), "Zebra");
}

TEST(TypesNumbers, Hundredths)
{
    // Exact halves go to the even cent: 12,345 gives 1234 and 12,355 gives 1236, while 12,3451
    // lies above the half and gives 1235. Empty stays empty, but unreadable text gives "0".
    const std::pair<const char *, const char *> toCents[] = {
        {"", ""},          {"12,345", "1234"},   {"12,355", "1236"},   {"x", "0"},
        {"12,34", "1234"}, {"-12,345", "-1234"}, {"-12,355", "-1236"}, {"0,005", "0"},
        {"0,015", "2"},    {"12,3451", "1235"},  {"1.5", "0"},
    };
    for (const auto &[text, cents] : toCents)
        EXPECT_EQ(CurrToCents(text), cents) << text;
    // The cents are read as an integer text, so "$10" is hexadecimal 16 and a trailing blank makes
    // the text unreadable. The last row needs more than 32 bits.
    const std::pair<const char *, const char *> toCurr[] = {
        {"", ""},      {"1234", "12,34"}, {"x", "0,00"},     {"-5", "-0,05"},
        {"0", "0,00"}, {"$10", "0,16"},   {"1234 ", "0,00"}, {"9999999999", "99999999,99"},
    };
    for (const auto &[text, curr] : toCurr)
        EXPECT_EQ(CentsToCurr(text), curr) << text;
}

TEST(TypesNumbers, WeekOfMonth)
{
    // January 2024 begins on a Monday, September 2024 on a Sunday.
    EXPECT_EQ(WeekOfMonth(day(2024, 1, 1)), 1);
    EXPECT_EQ(WeekOfMonth(day(2024, 1, 7)), 1);
    EXPECT_EQ(WeekOfMonth(day(2024, 1, 8)), 2);
    EXPECT_EQ(WeekOfMonth(day(2024, 1, 31)), 5);
    EXPECT_EQ(WeekOfMonth(day(2024, 9, 1)), 1);
    EXPECT_EQ(WeekOfMonth(day(2024, 9, 2)), 2);
    // Weeks start on Monday. Sunday the 1st is week 1 by itself, the 2nd opens week 2, and the
    // Mondays 9, 16, 23 and 30 open weeks 3 to 6.
    EXPECT_EQ(WeekOfMonth(day(2024, 9, 30)), 6);
    // The fraction is the time of day, here 18:00, and must not move the date into another week.
    // The next value lies beyond the calendar and gives 0.
    EXPECT_EQ(WeekOfMonth(day(2024, 9, 2) + 0.75), 2);
    EXPECT_EQ(WeekOfMonth(1e12), 0);
}

TEST(TypesNumbers, SortComparisons)
{
    QStringList amounts{"1,40", "1,20", "1,30", "x", "-1"};
    QList<int> order{0, 1, 2, 3, 4};
    // The function compares the items at two positions, so the positions are sorted and the list
    // stays put. "x" counts as 0 and lands between "-1" and "1,20".
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return CompareCurrencyItems(amounts, a, b) < 0; });
    EXPECT_EQ(order, (QList<int>{4, 3, 1, 2, 0}));
    EXPECT_EQ(CompareCurrencyItems(amounts, 0, 0), 0);
    EXPECT_EQ(CompareCurrencyItems(amounts, 3, 99), 0); // both 0

    // A missing time counts as midnight and missing seconds as 0, so items 0 and 4 are equal
    // though their texts differ. The unreadable "x" sorts before the real dates.
    const QStringList dates{"01.01.2024 12:00:00", "01.01.2024", "31.12.2023", "x",
                            "01.01.2024 12:00"};
    EXPECT_GT(CompareDateTimeItems(dates, 0, 1), 0);
    EXPECT_LT(CompareDateTimeItems(dates, 2, 1), 0);
    EXPECT_LT(CompareDateTimeItems(dates, 3, 2), 0);
    EXPECT_EQ(CompareDateTimeItems(dates, 0, 4), 0);
}

TEST(TypesNumbers, IbanValid)
{
    // The text must already be compact and in upper case; blanks, hyphens and small letters are
    // refused, not removed. The standard check moves the first four characters to the end, turns
    // letters into numbers from A = 10, and wants remainder 1 modulo 97: NO9386011117947 becomes
    // 86011117947232493, which leaves 1.
    const std::pair<const char *, bool> cases[] = {
        {"DE89370400440532013000", true},
        {"DE89 3704 0044 0532 0130 00", false},
        {"de89370400440532013000", false},
        {"DE89370400440532013001", false},
        {"DE8937040044053201300", false},
        {"GB82WEST12345698765432", true},
        {"GB82WEST12345698765433", false},
        {"NO9386011117947", true},
        {"", false},
        {"DE8", false},
        {"DE89-370400440532013000", false},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
        {"DE89370400440532013ÄÄ0", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IbanValid(QString::fromUtf8(text)), valid) << text;
}

} // namespace
