// Tests of TStringIniFile: parsing and writing back the text form, lookups,
// the two boolean conventions, lists, case rules, encodings of the backing
// file and atomic writing.
#include "uQelError.h"
#include "uStringIniFile.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <csignal>
#include <sys/resource.h>

namespace {

// Ends each line with CR LF, the last one too. A closing "" in an expected text is therefore the
// empty line written after each section: "[A]", "k=v", "" becomes "[A]\r\nk=v\r\n\r\n".
QString text(std::initializer_list<const char *> ALines)
{
    QString result;
    for (const char *line : ALines)
        result += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return result;
}

QString roundTrip(const QString &AText)
{
    TStringIniFile ini;
    ini.SetAsString(AText);
    return ini.AsString();
}

} // namespace

// ---- ini-1: parsing and the text form --------------------------------------

struct ParseCase {
    // Becomes part of the test name through the lambda at the end of the suite, so it must be
    // unique and made of letters, digits or underscores.
    const char *name;
    QString input;
    QString expected;
};

class IniParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IniParse, WritesBackAsExpected)
{
    EXPECT_EQ(roundTrip(GetParam().input), GetParam().expected);
}

// Text before the first section and lines starting with ";" are lost on writing back, while "#
// kept" is an ordinary line. A "[" without its closing bracket is a line too and opens no section.
// Values marked {qel:ml} are decoded on reading and marked again only if needed: the one holding
// an escaped backslash comes back plain and trimmed, the one with a line break keeps its marker.
INSTANTIATE_TEST_SUITE_P(
    Texts, IniParse,
    ::testing::Values(
        ParseCase{"JunkBeforeFirstSection", text({"junk=1", "more junk", "[A]", "k=v"}),
                  text({"[A]", "k=v", ""})},
        ParseCase{"CommentsAndEmptyLines",
                  text({"[A]", "; comment", "", "  ;x=1", "k=v", "# kept"}),
                  text({"[A]", "k=v", "# kept", ""})},
        ParseCase{"BlanksAroundNames", text({"  [  My Section ]  ", "  key one  =  value two  "}),
                  text({"[My Section]", "key one=value two", ""})},
        ParseCase{"DuplicateSectionsKept", text({"[A]", "k=1", "[B]", "x=2", "[a]", "k=3"}),
                  text({"[A]", "k=1", "", "[B]", "x=2", "", "[a]", "k=3", ""})},
        ParseCase{"LineWithoutEquals", text({"[A]", "  free text  ", "k=v"}),
                  text({"[A]", "free text", "k=v", ""})},
        ParseCase{"SecondEqualsBelongsToValue", text({"[A]", "k = a = b"}),
                  text({"[A]", "k=a = b", ""})},
        ParseCase{"ControlCharactersTrimmed", QStringLiteral("[A]\r\n\tk\t=\tv\x01\r\n"),
                  text({"[A]", "k=v", ""})},
        ParseCase{"LoneLineFeedsAndCarriageReturns", QStringLiteral("[A]\nk=1\rj=2"),
                  text({"[A]", "k=1", "j=2", ""})},
        ParseCase{"EmptySectionName", text({"[]", "k=v", "[", "x=1"}),
                  text({"[]", "k=v", "[", "x=1", ""})},
        ParseCase{"EncodedValues", text({"[A]", "k={qel:ml}  x\\\\y ", "m={qel:ml}a\\nb"}),
                  text({"[A]", "k=x\\y", "m={qel:ml}a\\nb", ""})},
        ParseCase{"EmptyText", QString(), QString()}),
    [](const auto &AInfo) { return std::string(AInfo.param.name); });

TEST(IniLookup, FirstOfDuplicatesWins)
{
    TStringIniFile ini;
    ini.SetAsString(text({"[A]", "k=1", "k=2", "[a]", "k=3", "j=4"}));
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "1");
    // "j" stands only in the second section. The search ends at the first section whose name
    // matches, so the default is returned.
    EXPECT_EQ(ini.ReadString("A", "j", "d"), "d");
    ini.WriteString("A", "k", "5");
    EXPECT_EQ(ini.AsString(), text({"[A]", "k=5", "k=2", "", "[a]", "k=3", "j=4", ""}));
    // Removes just the first "k", which uncovers the second one with the value 2.
    ini.DeleteKey("A", "k");
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "2");
    // Erases the first section that matches "a" in any case, which is [A]. The section [a]
    // remains, and its "j" can now be found.
    ini.EraseSection("a");
    EXPECT_EQ(ini.ReadString("A", "j", "d"), "4");
    EXPECT_EQ(ini.SectionCount(), 1);
}

TEST(IniLookup, ValuesAsStored)
{
    TStringIniFile ini;
    // Leading blanks are kept in memory, but the parser trims values. After the trip through the
    // text form below only "lead" is left.
    ini.WriteString("S", "k", "  lead");
    ini.WriteString("S", "eq", "a=b=c");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "  lead");
    EXPECT_EQ(ini.ReadString("S", "eq", ""), "a=b=c");
    ini.SetAsString(ini.AsString());
    EXPECT_EQ(ini.ReadString("S", "k", ""), "lead");
    EXPECT_EQ(ini.ReadString("S", "eq", ""), "a=b=c");
    EXPECT_EQ(ini.ReadString("S", "missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("missing", "k", "def"), "def");
}

TEST(IniLookup, SectionsAndKeysLists)
{
    TStringIniFile ini;
    ini.SetAsString(text({"[A]", "x=1", "free", "y=2", "[B]", "[A]"}));
    // The old entry shows that the reading methods replace the list. GetStrings, further down,
    // adds to the end of the list it is given.
    QStringList list{"stale"};
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"A", "B", "A"}));
    ini.ReadSection("a", list);
    // A line without "=" gives an empty name, so positions agree with the lines of the section.
    EXPECT_EQ(list, QStringList({"x", "", "y"}));
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(list, QStringList({"x=1", "free", "y=2"}));
    ini.ReadSection("missing", list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(ini.GetSections(1), "B");
    // The index starts at 0 and there are three sections, so 3 is the first one out of range.
    EXPECT_THROW(ini.GetSections(3), EQelError);
    EXPECT_FALSE(ini.SectionExists("B")); // no lines
    EXPECT_TRUE(ini.SectionExists("a"));
    EXPECT_FALSE(ini.ValueExists("A", "free"));
    EXPECT_TRUE(ini.ValueExists("A", "Y"));
    QStringList out{"keep"};
    ini.GetStrings(out);
    EXPECT_EQ(out.first(), "keep");
}

TEST(IniLookup, CompleteSectionChangesAreSeen)
{
    TStringIniFile ini;
    ini.WriteString("S", "a", "1");
    ini.WriteString("S", "b", "2");
    // The pointer leads to the live lines of the section, not to a copy. Callers may change them
    // without going through a write method, and later lookups must notice.
    QStringList *lines = ini.GetCompleteSection("s");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(ini.ReadString("S", "b", ""), "2");
    lines->prepend("b=0");
    EXPECT_EQ(ini.ReadString("S", "b", ""), "0");
    (*lines)[0] = "c=9";
    // The line was replaced and the count stayed at three. A lookup that compared only the number
    // of lines would still answer with the old "b=0".
    EXPECT_EQ(ini.ReadString("S", "b", ""), "2");
    EXPECT_EQ(ini.ReadString("S", "c", ""), "9");
    EXPECT_EQ(ini.GetCompleteSection("none"), nullptr);
}

TEST(IniLookup, ManyKeys)
{
    TStringIniFile ini;
    for (int i = 0; i < 5000; ++i)
        ini.WriteString("S", "k" + QString::number(i), QString::number(i));
    // Every seventh key is read back, with a capital K, so the lookup in a large section must
    // ignore case as well.
    for (int i = 0; i < 5000; i += 7)
        ASSERT_EQ(ini.ReadInteger("S", "K" + QString::number(i), -1), i);
}

// Small sections and files are searched line by line, large ones through a
// hashed lookup: both answer the same.
TEST(IniLookup, SmallAndLargeSectionsAnswerAlike)
{
    // 0 keeps the file and section S small; 40 adds 40 other sections and 40 more lines in S, so
    // that the hashed lookup is used.
    for (const int filler : {0, 40}) {
        SCOPED_TRACE(filler);
        TStringIniFile ini;
        for (int i = 0; i < filler; ++i) {
            ini.WriteString("Filler" + QString::number(i), "f", "x");
            ini.WriteString("S", "f" + QString::number(i), "x");
        }
        ini.WriteString("S", "Ärger", "1");
        ini.WriteString("S", "straße", "2");
        ini.WriteString("S", "a=b", "3"); // stored as name "a"
        // Added directly to the lines, since WriteString would change the existing key instead of
        // adding a second one.
        ini.GetCompleteSection("s")->append("free line");
        ini.GetCompleteSection("s")->append("ärger=second");
        EXPECT_EQ(ini.ReadString("s", "äRGER", "d"), "1");
        EXPECT_EQ(ini.ReadString("S", "STRAßE", "d"), "2");
        EXPECT_EQ(ini.ReadString("S", "STRASSE", "d"), "d");
        // The stored line is "a=b=3". It is split at its first "=", giving the name "a" and the
        // value "b=3", so a key "a=b" can never be found.
        EXPECT_EQ(ini.ReadString("S", "a", "d"), "b=3");
        EXPECT_EQ(ini.ReadString("S", "a=b", "d"), "d");
        EXPECT_FALSE(ini.ValueExists("S", "free line"));
        // Must change the first of the two matching lines. The deletion below removes that line
        // and brings "second" to light.
        ini.WriteString("S", "ÄRGER", "4");
        EXPECT_EQ(ini.ReadString("S", "ärger", "d"), "4");
        ini.DeleteKey("S", "ärger");
        EXPECT_EQ(ini.ReadString("S", "Ärger", "d"), "second");
        // The switch comes after lookups were already made, so keys hashed without regard to case
        // must not be used any longer. Only the line "ärger" is left, and the section name "s" no
        // longer matches "S".
        ini.SetCaseSensitive(true);
        EXPECT_EQ(ini.ReadString("S", "Ärger", "d"), "d");
        EXPECT_EQ(ini.ReadString("S", "ärger", "d"), "second");
        EXPECT_EQ(ini.ReadString("s", "ärger", "d"), "d");
        ini.SetCaseSensitive(false);
        ini.EraseSection("s");
        EXPECT_EQ(ini.ReadString("S", "ärger", "d"), "d");
        // Only S was erased; what remains are the filler sections, 0 or 40.
        EXPECT_EQ(ini.SectionCount(), filler);
    }
}

TEST(IniCase, CaseSensitiveSwitch)
{
    TStringIniFile ini;
    ini.WriteString("Sec", "Key", "v");
    EXPECT_FALSE(ini.CaseSensitive());
    EXPECT_EQ(ini.ReadString("SEC", "kEY", "d"), "v");
    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString("SEC", "kEY", "d"), "d");
    EXPECT_EQ(ini.ReadString("Sec", "Key", "d"), "v");
    // While case counts, "key" is not "Key", so a second line is added. With the switch off again
    // both match and the first one, "v", wins.
    ini.WriteString("Sec", "key", "w");
    EXPECT_EQ(ini.ReadString("Sec", "Key", "d"), "v");
    ini.SetCaseSensitive(false);
    EXPECT_EQ(ini.ReadString("sec", "KEY", "d"), "v");
}

TEST(IniCase, SharpSStaysApart)
{
    TStringIniFile ini;
    ini.WriteString("S", "straße", "1");
    EXPECT_EQ(ini.ReadString("S", "STRAßE", ""), "1");
    // Upper and lower case are compared character by character. Folding that turned "ß" into "ss"
    // would make this name match.
    EXPECT_EQ(ini.ReadString("S", "STRASSE", "none"), "none");
    ini.WriteString("S", "Ärger", "2");
    EXPECT_EQ(ini.ReadString("S", "äRGER", ""), "2");
}

// ---- ini-2: the two boolean conventions -----------------------------------

struct BoolCase {
    const char *value; // nullptr: key missing
    bool jn;           // ReadBoolJN with default false
    bool jnTrue;       // ReadBoolJN with default true
    bool general;      // ReadBool with default false
    bool generalTrue;  // ReadBool with default true
};

TEST(IniBool, BothConventions)
{
    // ReadBoolJN takes "J", "Y", "yes" and "1" as true and any other stored text here as false;
    // its default counts only if the key is missing. ReadBool reads a number, with zero false and
    // others true, and falls back to the default for text that is none. So "2" is false for the
    // first and true for the second, while "true" gives the second one's default.
    const BoolCase cases[] = {
        {"J", true, true, false, true},      {"Y", true, true, false, true},
        {"j", true, true, false, true},      {"yes", true, true, false, true},
        {"1", true, true, true, true},       {"N", false, false, false, true},
        {"0", false, false, false, false},   {"true", false, false, false, true},
        {"", false, false, false, true},     {"2", false, false, true, true},
        {"-1", false, false, true, true},    {"0x10", false, false, true, true},
        {nullptr, false, true, false, true},
    };
    for (const BoolCase &c : cases) {
        TStringIniFile ini;
        if (c.value)
            ini.WriteString("S", "b", c.value);
        SCOPED_TRACE(c.value ? c.value : "<missing>");
        EXPECT_EQ(ini.ReadBoolJN("S", "b", false), c.jn);
        EXPECT_EQ(ini.ReadBoolJN("S", "b", true), c.jnTrue);
        EXPECT_EQ(ini.ReadBool("S", "b", false), c.general);
        EXPECT_EQ(ini.ReadBool("S", "b", true), c.generalTrue);
    }
    TStringIniFile ini;
    ini.WriteBoolJN("S", "a", true);
    ini.WriteBoolJN("S", "b", false);
    ini.WriteBool("S", "c", true);
    ini.WriteBool("S", "d", false);
    EXPECT_EQ(ini.AsString(), text({"[S]", "a=J", "b=N", "c=1", "d=0", ""}));
}

TEST(IniTyped, Integers)
{
    TStringIniFile ini;
    // Leading blanks and a sign are accepted, a trailing blank or letter is not. "$", "0x" and "x"
    // introduce hexadecimal digits. A decimal number beyond 32 bits gives the default, but
    // $FFFFFFFF is taken as a bit pattern and becomes -1. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int.
    const std::pair<const char *, int> cases[] = {
        {"42", 42},          {"  -7", -7},
        {"+3", 3},           {"$1F", 31},
        {"0x1f", 31},        {"x10", 16},
        {"7 ", -99},         {"7a", -99},
        {"", -99},           {"2147483647", 2147483647},
        {"2147483648", -99}, {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
    };
    for (const auto &[value, expected] : cases) {
        // Values are set in memory without the trimming of the parser, so the blanks in "  -7" and
        // "7 " do reach the conversion.
        ini.WriteString("S", "i", value);
        EXPECT_EQ(ini.ReadInteger("S", "i", -99), expected) << value;
    }
    ini.WriteInteger("S", "i", -12);
    EXPECT_EQ(ini.ReadString("S", "i", ""), "-12");
}

// ---- ini-3: lists ----------------------------------------------------------

TEST(IniLists, ShrinkingKeepsOldLinesButReadsToCount)
{
    TStringIniFile ini;
    ini.Strings2Ini({"a", "b = c", "d"}, "L");
    // The shorter list overwrites only Count and Line_1; Line_2 and Line_3 stay behind as
    // leftovers.
    ini.Strings2Ini({"x"}, "L");
    EXPECT_EQ(ini.AsString(), text({"[L]", "Count=1", "Line_1=x", "Line_2=b = c", "Line_3=d", ""}));
    QStringList back{"stale"};
    ini.Ini2Strings(back, "L");
    EXPECT_EQ(back, QStringList({"x"}));
    // Count alone decides how far is read. Raised to 4 it brings the leftovers back, and the
    // missing Line_4 reads as an empty text.
    ini.WriteInteger("L", "Count", 4);
    ini.Ini2Strings(back, "L");
    EXPECT_EQ(back, QStringList({"x", "b = c", "d", ""}));
    ini.Ini2Strings(back, "missing");
    EXPECT_TRUE(back.isEmpty());
}

// ---- ini-4: line breaks inside values --------------------------------------

TEST(IniLineBreaks, ValueWithLineBreakSurvivesTheTextForm)
{
    // Besides real breaks there are a written-out backslash and "n", which must not turn into a
    // break, and a value that begins with the marker itself, which must not lose it. The value
    // with "[Injected]" would open a section if its breaks were written as they are.
    const QString values[] = {
        QStringLiteral("one\r\ntwo"),        QStringLiteral("a\nb\rc"),
        QStringLiteral("x\\ny\\\\"),         QStringLiteral("{qel:ml}plain"),
        QStringLiteral("\n[Injected]\nk=v"), QStringLiteral("end\n"),
    };
    for (const QString &value : values) {
        TStringIniFile ini;
        ini.WriteString("S", "memo", value);
        ini.WriteString("S", "after", "1");
        EXPECT_EQ(ini.ReadString("S", "memo", ""), value);
        const QString textForm = ini.AsString();
        // Section line, "memo", "after" and the closing empty line: four breaks, however many the
        // value contains.
        EXPECT_EQ(textForm.count(QStringLiteral("\r\n")), 4) << textForm.toStdString();
        TStringIniFile back;
        back.SetAsString(textForm);
        EXPECT_EQ(back.ReadString("S", "memo", ""), value);
        EXPECT_EQ(back.SectionCount(), 1);
        QStringList names;
        back.ReadSection("S", names);
        EXPECT_EQ(names, QStringList({"memo", "after"}));
    }
}

TEST(IniLineBreaks, LineBreakInNamesIsRefused)
{
    TStringIniFile ini;
    try {
        ini.WriteString("S", "a\nb", "v");
        FAIL();
    } catch (const EQelError &e) {
        // The message shows the break in the name as a blank, "a b", and so stays on one line.
        EXPECT_TRUE(e.Message().contains("section \"S\", key \"a b\"")) << e.what();
    }
    EXPECT_THROW(ini.WriteString("S\r\n[T]", "k", "v"), EQelError);
    // The names are checked before anything is stored, so a refused call leaves no empty section
    // behind.
    EXPECT_EQ(ini.SectionCount(), 0);
}

TEST(IniLineBreaks, StoredBreaksInNamesNeverMakeLines)
{
    TStringIniFile ini;
    ini.WriteString("S", "k", "v");
    // Goes past the check in WriteString. Writing the text form turns the break into a blank, so
    // "[X]" cannot become a section line.
    ini.GetCompleteSection("S")->append("free\n[X]");
    EXPECT_EQ(ini.AsString(), text({"[S]", "k=v", "free [X]", ""}));
}

// ---- ini-5: the backing file -----------------------------------------------

class IniFileTest : public qeltest::TempDirTest {};

TEST_F(IniFileTest, MissingFileIsEmptyAndNoError)
{
    TStringIniFile ini(path("none.ini"));
    EXPECT_EQ(ini.SectionCount(), 0);
    // No file was read, so there is no encoding to keep yet.
    EXPECT_EQ(ini.Encoding(), std::optional<TQelEncoding>());
    TStringIniFile mem;
    // Made without a file name, the object lives in memory only and has nowhere to write to.
    EXPECT_THROW(mem.UpdateFile(), EQelError);
}

struct EncodingCase {
    const char *name;
    // Kept apart from the encoding because QStringEncoder writes no byte order mark by default;
    // the test puts it in front of the encoded text itself.
    QByteArray bom;
    QStringConverter::Encoding encoding;
    TQelEncoding expected;
};

TEST_F(IniFileTest, EncodingsWrittenBackAsRead)
{
    const EncodingCase cases[] = {
        {"utf8", "\xEF\xBB\xBF", QStringConverter::Utf8, TQelEncoding(ekUtf8)},
        {"utf16le", "\xFF\xFE", QStringConverter::Utf16LE, TQelEncoding(ekUtf16LE)},
        {"utf16be", "\xFE\xFF", QStringConverter::Utf16BE, TQelEncoding(ekUtf16BE)},
    };
    const QString content = QStringLiteral("[Sektion]\r\nName=Grüße € ✓ 𝄞\r\n\r\n");
    for (const EncodingCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringEncoder encoder(c.encoding);
        const QString file =
            writeFile(QString(c.name) + ".ini", c.bom + QByteArray(encoder.encode(content)));
        TStringIniFile ini(file);
        EXPECT_EQ(ini.Encoding(), c.expected);
        EXPECT_EQ(ini.ReadString("sektion", "name", ""), QStringLiteral("Grüße € ✓ 𝄞"));
        // The new key goes after the last line of its section, and it must be written in the
        // encoding the file was read with.
        ini.WriteString("Sektion", "Neu", "ä");
        ini.UpdateFile();
        QStringEncoder again(c.encoding);
        const QString expected = QStringLiteral("[Sektion]\r\nName=Grüße € ✓ 𝄞\r\nNeu=ä\r\n\r\n");
        EXPECT_EQ(readFile(QString(c.name) + ".ini"), c.bom + QByteArray(again.encode(expected)));
    }
}

TEST_F(IniFileTest, AnsiFileReadAndWrittenAsWindows1252)
{
    // 0x80 euro, 0x9A s with caron, 0xE4 a umlaut, 0x81 a byte the code page leaves free.
    const QByteArray bytes("junk\r\n[S]\r\nk=\x80\x9A\xE4\x81\r\n");
    const QString file = writeFile("ansi.ini", bytes);
    TStringIniFile ini(file);
    EXPECT_EQ(ini.Encoding(), TQelEncoding(ekAnsi));
    // The free byte 0x81 is read as the character U+0081 (C2 81 in UTF-8) instead of being
    // replaced, so it can be written back as the same byte.
    EXPECT_EQ(ini.ReadString("S", "k", ""), QString::fromUtf8("€šä\xC2\x81"));
    ini.UpdateFile();
    // Same bytes for the key line. Only the junk line before the section is gone, and the empty
    // line after the section is new.
    EXPECT_EQ(readFile("ansi.ini"), QByteArray("[S]\r\nk=\x80\x9A\xE4\x81\r\n\r\n"));
    // A character outside the code page turns the file into UTF-8 with BOM.
    ini.WriteString("S", "greek", QStringLiteral("Ω"));
    // Omega has no place in Windows-1252. Saving therefore switches the encoding of the object
    // too, and the older values must survive the change.
    ini.UpdateFile();
    EXPECT_EQ(ini.Encoding(), TQelEncoding(ekUtf8));
    TStringIniFile back(file);
    EXPECT_EQ(back.Encoding(), TQelEncoding(ekUtf8));
    EXPECT_EQ(back.ReadString("S", "greek", ""), QStringLiteral("Ω"));
    EXPECT_EQ(back.ReadString("S", "k", ""), QString::fromUtf8("€šä\xC2\x81"));
}

TEST_F(IniFileTest, NewFileIsWindows1252WhenEverythingFitsElseUtf8WithBom)
{
    {
        TStringIniFile ini(path("fits.ini"));
        ini.WriteString("S", "k", QStringLiteral("Grüße €"));
        ini.UpdateFile();
        // The literal is split after \xDF because a hex escape takes in every hex digit that
        // follows, and the "e" of the word is one.
        EXPECT_EQ(readFile("fits.ini"), QByteArray("[S]\r\nk=Gr\xFC\xDF"
                                                   "e \x80\r\n\r\n"));
    }
    {
        TStringIniFile ini(path("wide.ini"));
        ini.WriteString("S", "k", QStringLiteral("Grüße Ω"));
        ini.UpdateFile();
        EXPECT_EQ(readFile("wide.ini"), QByteArray("\xEF\xBB\xBF[S]\r\nk=Gr\xC3\xBC\xC3\x9F"
                                                   "e \xCE\xA9\r\n\r\n"));
        TStringIniFile back(path("wide.ini"));
        EXPECT_EQ(back.ReadString("S", "k", ""), QStringLiteral("Grüße Ω"));
    }
}

TEST_F(IniFileTest, MultiLineValueInFileStaysOneKey)
{
    TStringIniFile ini(path("m.ini"));
    // Written with plain breaks, this value would be read back as a second section with a key of
    // its own.
    ini.WriteString("S", "memo", "line 1\r\n[Other]\r\nx=1");
    ini.UpdateFile();
    TStringIniFile back(path("m.ini"));
    EXPECT_EQ(back.SectionCount(), 1);
    EXPECT_EQ(back.ReadString("S", "memo", ""), "line 1\r\n[Other]\r\nx=1");
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFile)
{
    const QByteArray old("[S]\r\nk=old\r\n");
    const QString file = writeFile("s.ini", old);
    TStringIniFile ini(file);
    // 8192 characters go far beyond the limit of 1024 bytes set below, so the write breaks off
    // after it has begun.
    ini.WriteString("S", "k", QString(8192, u'x'));
    const QString before = ini.AsString();

    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process is allowed to raise the
    // soft one again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        ini.UpdateFile();
        // The limit holds for the whole process, so both ways out restore it before anything else
        // is written or reported.
        setrlimit(RLIMIT_FSIZE, &saved);
        FAIL() << "the write should fail";
    } catch (const EQelError &e) {
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(e.Message().contains(file)) << e.what();
    }
    EXPECT_EQ(readFile("s.ini"), old);
    EXPECT_EQ(ini.AsString(), before);
    // No temporary or half-written file may remain next to the old one.
    EXPECT_EQ(QDir(path("")).entryList(QDir::Files), QStringList({"s.ini"}));
    // The same object can save once the limit is gone, so the failed attempt has not lost the
    // pending change.
    ini.UpdateFile();
    EXPECT_TRUE(readFile("s.ini").contains(QByteArray(8192, 'x')));
}

TEST_F(IniFileTest, UncreatableFileIsAnErrorNamingIt)
{
    TStringIniFile ini(path("missing/dir/x.ini"));
    ini.WriteString("S", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), EQelError);
}

TEST_F(IniFileTest, UnreadableFileIsAnError)
{
    // A folder under the file's name exists but cannot be read as a file. Unlike a missing file,
    // which counts as empty, this must fail in the constructor; otherwise a later save would start
    // from nothing.
    QDir(path("")).mkdir("folder.ini");
    EXPECT_THROW(TStringIniFile ini(path("folder.ini")), EQelError);
}

TEST(IniTyped, FloatsAndDatesInTheRegionalForm)
{
    TStringIniFile ini;
    ini.WriteFloat("S", "f", 1.5);
    EXPECT_EQ(ini.ReadString("S", "f", ""), "1,5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 1.5);
    ini.WriteString("S", "f", "1.5");
    // The decimal separator is a comma, so "1.5" with a point is not a number here and the default
    // -1 comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", -1), -1);
    const TDateTime when = *TryEncodeDateTime(2024, 3, 5, 14, 7, 9);
    ini.WriteDateTime("S", "d", when);
    EXPECT_EQ(ini.ReadString("S", "d", ""), "05.03.2024 14:07:09");
    // The text form carries whole seconds. The sample time has no fraction of a second, so the
    // value read back equals the one written.
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "d", 0), when);
    ini.WriteDate("S", "d", when);
    EXPECT_EQ(ini.ReadString("S", "d", ""), "05.03.2024");
    ini.WriteTime("S", "t", when);
    EXPECT_EQ(ini.ReadString("S", "t", ""), "14:07:09");
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "missing", 7), 7);
}
