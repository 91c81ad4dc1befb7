// QSL tests of the text functions of the "var" module: each case runs a call
// through a root interpreter's function replacement.
#include "QslFunctionCases.h"

#include "uQelTextFunctions.h"

using qeltest::QslFunctionTest;

// Runs text functions as calls written in a script and compares the strings they return, with
// blanks inside parameters counting as text. Tabs, line breaks and commas come from $CHR or from a
// value set on the root, because written plainly they would not reach the function as data. Two
// tests leave this path: one calls the file-name helpers directly, the other passes an empty
// parameter list to the module to reach its checks for missing parameters.
TEST_F(QslFunctionTest, TextCaseAndLength)
{
    // $LOWNOSPACE turns a blank into an underscore but leaves a tab alone. $LEN counts characters,
    // not bytes: the euro sign takes three bytes in UTF-8 and still counts as one.
    ExpectCases({
        {"$UPP( aß)", " Aß"}, // blanks kept, ß has no upper case
        {"$upp(äöü)", "ÄÖÜ"},
        {"$LOW(ÄBC)", "äbc"},
        {"$LOWNOSPACE(A B$CHR(tab)C)", "a_b\tc"},
        {"$LEN( ab )", "4"},
        {"$LEN()", "0"},
        {"$LEN($CHR(8364)x)", "2"},
    });
}

TEST_F(QslFunctionTest, TextTrim)
{
    // The first letter of the second parameter picks the side, in either case, so "Links" works
    // like "L". Another first character trims both ends.
    ExpectCases({
        {"$TRIM($CHR(tab) x $CHR(lf))", "x"},
        {"$TRIM( x ,r)", " x"},
        {"$TRIM( x ,Links)", "x "},
        {"$TRIM( x ,x)", "x"},
        {"$TRIM( x , l)", "x"},                          // " L" starts with a blank: both ends
        {"$TRIM($CHR(160)x$CHR(160))", "\u00a0x\u00a0"}, // only codes up to 32
    });
}

TEST_F(QslFunctionTest, TextPad)
{
    // Left padding puts whole fills before the text and then the first characters of the fill: x
    // becomes abx, ababx and, with one place left, aababx. A text that is too long stays whole
    // unless a fifth parameter gives a cut: abcdef is cut to ab and then padded to ab*. An empty
    // fill means blanks, and an unreadable width means no padding.
    ExpectCases({
        {"$PAD(7,3,L,0)", "007"},
        {"$PAD(7,3,R,0)", "700"},
        {"$PAD(7,3,l,0)", "007"},
        {"$PAD(x,6,L,ab)", "aababx"},
        {"$PAD(x,6,R,ab)", "xababa"},
        {"$PAD(abcdef,3,R,x)", "abcdef"},
        {"$PAD(abcdef,3,R,*,2)", "ab*"},
        {"$PAD(abcdef,3,R,*,x)", "***"}, // a cut that is no number cuts to ""
        {"$PAD(7,3,L,)", "  7"},
        {"$PAD(7,x,L,0)", "7"},
        {"$PAD(7,4,Rechts,ab)", "7aba"},
    });
}

TEST_F(QslFunctionTest, TextCopyAndPos)
{
    // Positions count from 1. A start below 1 is raised to 1 without shortening the count, so -5
    // with length 2 gives "He". An unreadable length copies the rest, a negative one nothing. $POS
    // answers 0 for no match and for an empty search text.
    ExpectCases({
        {"$COPY(Hello,2)", "ello"},
        {"$COPY(Hello,2,3)", "ell"},
        {"$COPY(Hello,0)", "Hello"},
        {"$COPY(Hello,-5,2)", "He"},
        {"$COPY(Hello,9)", ""},
        {"$COPY(Hello,2,-1)", ""},
        {"$COPY(Hello,2,x)", "ello"},
        {"$COPY(Hello)", ""},
        {"$copy(abc,2)", "bc"},
        {"$SUBSTR(abc,2)", "bc"},
        {"$COPY(Hello, 2)", "ello"},
        {"$COPY(Hello,2 )", "Hello"}, // "2 " is no integer: start 1
        {"$POS(lo,Hello)", "4"},
        {"$POS(LO,Hello)", "0"},
        {"$POS(LO,Hello,ic)", "4"},
        {"$POS(LO,Hello,IC)", "4"},
        {"$POS(,Hello)", "0"},
    });
}

TEST_F(QslFunctionTest, TextReplace)
{
    // Without the flag "a" only the first match is replaced. The search goes on behind the
    // inserted text, so replacing a by aa in aaa ends with six letters. An empty search text
    // changes nothing.
    ExpectCases({
        {"$STREP(aXbXc,X,-)", "a-bXc"},
        {"$STREP(aXbXc,X,-,a)", "a-b-c"},
        {"$STREP(aXbXc,x,-,ai)", "a-b-c"},
        {"$STREP(aXbXc,x,-,A)", "aXbXc"}, // flags lower-cased: all, with case
        {"$STREP(aXbXc,x,-,i)", "a-bXc"},
        {"$STREP(äÄ,Ä,ae,ai)", "aeae"},
        {"$STREP(abc,,x,a)", "abc"},
        {"$STREP(aaa,a,aa,a)", "aaaaaa"},
    });
}

TEST_F(QslFunctionTest, TextStrOp)
{
    // The unquoting operations change only text that is enclosed in quotes, so O'Neil keeps its
    // apostrophe. File parts accept both kinds of separator. The folder loses its last separator
    // except at a root such as C:\, a network share counts as the drive, and a point in a folder
    // name starts no extension. An unknown operation gives an empty string.
    ExpectCases({
        {"$STROP(quote,O'Neil)", "'O''Neil'"},
        {"$STROP(unquote,'O''Neil')", "O'Neil"},
        {"$STROP(unquote,O'Neil)", "O'Neil"},
        {"$STROP(dquote,a\"b)", "\"a\"\"b\""},
        {"$STROP(undquote,\"a\"\"b\")", "a\"b"},
        {"$STROP( TRIM ,  x  )", "x"},
        {"$STROP(trimleft, x )", "x "},
        {"$STROP(trimright, x )", " x"},
        {"$STROP(ex_fileext,C:\\data\\report.pdf)", ".pdf"},
        {"$STROP(ex_filedir,C:\\data\\report.pdf)", "C:\\data"},
        {"$STROP(ex_filepath,C:\\data\\report.pdf)", "C:\\data\\"},
        {"$STROP(ex_filename,C:\\data\\report.pdf)", "report.pdf"},
        {"$STROP(ex_filedrive,C:\\data\\report.pdf)", "C:"},
        {"$STROP(ex_filedir,C:\\report.pdf)", "C:\\"},
        {"$STROP(ex_filedrive,\\\\server\\share\\data\\x.txt)", "\\\\server\\share"},
        {"$STROP(ex_filedir,/home/anna/report.tar.gz)", "/home/anna"},
        {"$STROP(ex_filename,/home/anna/report.tar.gz)", "report.tar.gz"},
        {"$STROP(ex_fileext,/home/anna/report.tar.gz)", ".gz"},
        {"$STROP(ex_fileext,/home/an.na/report)", ""},
        {"$STROP(ex_filedrive,/home/anna)", ""},
        {"$STROP(upper,x)", ""},
    });
}

TEST_F(QslFunctionTest, TextStrExtr)
{
    // The mode is read letter by letter: f from the marker or t up to it, f its first or l its
    // last place, i with or e without the marker. If the marker is absent, ffe gives nothing and
    // tfe the whole text. In a--b---c the last "--" begins at the second dash of the three, so tle
    // keeps a--b-.
    ExpectCases({
        {"$STREXTR(a.b.c,ffe,.)", "b.c"},
        {"$STREXTR(a.b.c,fle,.)", "c"},
        {"$STREXTR(a.b.c,tfe,.)", "a"},
        {"$STREXTR(a.b.c,tle,.)", "a.b"},
        {"$STREXTR(a.b.c,tli,.)", "a.b."},
        {"$STREXTR(a.b.c,tfi,.)", "a."},
        {"$STREXTR(a.b.c,ffi,.)", ".b.c"},
        {"$STREXTR(a.b.c,fli,.)", ".c"},
        {"$STREXTR(a.b.c,ffe,#)", ""},
        {"$STREXTR(a.b.c,tfe,#)", "a.b.c"},
        {"$STREXTR(a.b.c, TLE ,.)", "a.b"},
        {"$STREXTR(a.b.c,xyz,.)", ""},
        {"$STREXTR(aXbxc,ffe,x)", "c"},     // the marker is searched with case
        {"$STREXTR(a--b---c,fle,--)", "c"}, // the highest place of the whole marker
        {"$STREXTR(a--b---c,tle,--)", "a--b-"},
    });
}

TEST_F(QslFunctionTest, TextInclude)
{
    // The addition is made only if the text does not already end or begin with it. The ci modes
    // accept another case and keep the existing spelling. An unknown mode returns the text
    // unchanged.
    ExpectCases({
        {"$INCLUDE(trail,C:\\data,\\)", "C:\\data\\"},
        {"$INCLUDE(trail,C:\\data\\,\\)", "C:\\data\\"},
        {"$INCLUDE(trailing,abc,C)", "abcC"},
        {"$INCLUDE(trailci,abc,C)", "abc"},
        {"$INCLUDE(trailingcaseinsensitive,abc,BC)", "abc"},
        {"$INCLUDE(leadci,Nr. 5,NR. )", "Nr. 5"},
        {"$INCLUDE(lead,Nr. 5,NR. )", "NR. Nr. 5"},
        {"$INCLUDE(leadingci,Nr. 5,x)", "xNr. 5"},
        {"$INCLUDE( Lead ,b,a)", "ab"},
        {"$INCLUDE(other,b,a)", "b"},
    });
}

TEST_F(QslFunctionTest, TextOnlyChar)
{
    // Parts of a mode combine: uml spells out the German letters, charnum also keeps digits, upp
    // and low set the case. The spelling out is what lets ß change case: upp alone gives STRAßE,
    // with uml it becomes SS. The 191 modes remove just the character with that code, and an
    // unknown mode gives an empty string.
    ExpectCases({
        {"$ONLYCHAR(Müller-Lüdenscheid 2)", "MüllerLüdenscheid"},
        {"$ONLYCHAR(Müller-Lüdenscheid 2,)", "MüllerLüdenscheid"},
        {"$ONLYCHAR(Müller-Lüdenscheid 2,umlupp)", "MUELLERLUEDENSCHEID"},
        {"$ONLYCHAR(Müller-Lüdenscheid 2,UMLUPPER)", "MUELLERLUEDENSCHEID"},
        {"$ONLYCHAR(Müller-Lüdenscheid 2,charnum)", "MüllerLüdenscheid2"},
        {"$ONLYCHAR(Müller-Lüdenscheid 2,abc)", ""},
        {"$ONLYCHAR(Straße 7,upp)", "STRAßE"},
        {"$ONLYCHAR(Straße 7,umlcharnumupp)", "STRASSE7"},
        {"$ONLYCHAR(Öl-Maß 1,umllow)", "oelmass"},
        {"$ONLYCHAR(Öl 1,umlcharnum)", "Oel1"},
        {"$ONLYCHAR(Öl 1,uml)", "Oel"},
        {"$ONLYCHAR(Ab 1,charnumlower)", "ab1"},
        {"$ONLYCHAR(Ab 1,charnumupp)", "AB1"},
        {"$ONLYCHAR(Ab 1,lower)", "ab"},
        {"$ONLYCHAR(éñçÀ€x)", "x"}, // only the seven German letters above 127
        {"$ONLYCHAR(¿Qué?¿,no191)", "Qué?"},
        {"$ONLYCHAR(a¿b,not191)", "ab"},
    });
}

TEST_F(QslFunctionTest, TextOnlyNum)
{
    Root->SetValues(0, "Tel. 0171/23,5");
    // ufnnc keeps the leading run of digits and points, so kg12 gives nothing. flnnc keeps what
    // follows the last other character; 12.5 has none, so the result is empty.
    ExpectCases({
        {"$ONLYNUM($VAL(0))", "017123,5"},
        {"$ONLYNUM($VAL(0),num)", "0171235"},
        {"$ONLYNUM($VAL(0),numpoint)", ".0171235"},
        {"$ONLYNUM($VAL(0),)", ""}, // an empty mode is a mode of its own
        {"$ONLYNUM($VAL(0),NUM)", "0171235"},
        {"$ONLYNUM(12.5kg,ufnnc)", "12.5"},
        {"$ONLYNUM(kg12,ufnnc)", ""},
        {"$ONLYNUM(Art-12.5,flnnc)", "12.5"},
        {"$ONLYNUM(12.5,flnnc)", ""},
        {"$ONLYNUM(12.5,other)", ""},
    });
}

TEST_F(QslFunctionTest, TextNoCrLf)
{
    Root->SetValues(0, "a \r\nb\rc\n\nd\r\n");
    // CR LF, a lone CR and a lone LF each end one line, so the two LFs after c leave an empty line
    // between two separators. Blanks before a break go. The separator also follows the last line,
    // even if no break stood there: a;b;.
    ExpectCases({
        {"$NOCRLF(a $CHR(crlf)b,;)", "a;b;"},
        {"$NOCRLF($VAL(0),|)", "a|b|c||d|"},
        {"$NOCRLF($VAL(0))", "abcd"},
        {"$NOCRLF(,;)", ""},
        {"$NOCRLF(x$CHR(tab))", "x"},
    });
}

TEST_F(QslFunctionTest, TextChr)
{
    // Numbers wrap at 65 536, so -65471 + 65 536 is 65. The name lfcr still gives CR before LF.
    ExpectCases({
        {"$CHR(lf)", "\n"},
        {"$CHR(CRLF)", "\r\n"},
        {"$CHR(lfcr)", "\r\n"},
        {"$CHR(cr)", "\r"},
        {"$CHR(tab)", "\t"},
        {"$CHR(quote)$CHR(dquote)", "'\""},
        {"$CHR(space)$CHR(leer)", "  "},
        {"$CHR(comma)$CHR(komma)", ",,"},
        {"$CHR(qmark)$CHR(questionmark)$CHR(frage)$CHR(fragezeichen)", "????"},
        {"$CHR(bro)$CHR(bracket_open)$CHR(brc)$CHR(bracket_close)", "(())"},
        {"$CHR(dollar)", "$"},
        {"$CHR(65)", "A"},
        {"$CHR(0x41)", "A"},
        {"$CHR(8364)", "€"},
        {"$CHR(65601)", "A"}, // 65 536 + 65
        {"$CHR(-65471)", "A"},
    });
    // An unknown name gives one character with code 0, which is not the same as an empty string.
    EXPECT_EQ(Eval("$CHR(xyz)"), QString(QChar(0)));
}

// The file-name parts never ask the file system.
TEST(TextFileNames, PartsOfNamesThatDoNotExist)
{
    EXPECT_EQ(QelExtractFilePath("Z:\\nowhere\\x.txt"), "Z:\\nowhere\\");
    EXPECT_EQ(QelExtractFileDir("\\\\srv\\share\\"), "\\\\srv\\share");
    EXPECT_EQ(QelExtractFileDrive("\\\\srv\\share"), "\\\\srv\\share");
    EXPECT_EQ(QelExtractFileDir("/"), "/");
    // A colon ends the path just as a separator does.
    EXPECT_EQ(QelExtractFileName("C:x.txt"), "x.txt");
    EXPECT_EQ(QelExtractFileExt("C:\\a.b\\c"), "");
}

// A script call always carries a parameter; a caller in C++ can hand over
// none, and the functions that check for one answer with their message.
TEST_F(QslFunctionTest, FunctionsWithoutAnyParameter)
{
    const std::pair<const char *, const char *> cases[] = {
        {"$TRIM", "$TRIM - Number of Params less 1"},
        {"$ONLYCHAR", "$ONLYCHAR - needs a parameter"},
        {"$ISDATE", "$ISDATE - Number of Params less 1"},
        {"$UPP", "List index out of bounds (0)"},
    };
    for (const auto &[name, message] : cases) {
        QString result;
        try {
            Var().ReplaceFunction(name, {}, result);
            ADD_FAILURE() << name << ": no error";
        } catch (const EQelError &error) {
            // Only the end is compared, so text placed before the message does not matter.
            EXPECT_TRUE(error.Message().endsWith(message)) << error.Message().toStdString();
        }
    }
    // $UPP has no check of its own; its index error reaches the caller but leaves no "E" line.
    EXPECT_EQ(LogOf("E"),
              QStringList({"$TRIM - Number of Params less 1", "$ONLYCHAR - needs a parameter",
                           "$ISDATE - Number of Params less 1"}));
}
