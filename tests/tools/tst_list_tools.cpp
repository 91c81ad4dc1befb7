// The text, hash and list tools through their pages, as toolsrun drives
// them: the digests of the "Hash" group, the basic-authentication header and
// every tool of the "Lists" page with its clipboard rule (a "CLIP" line is
// printed when a tool writes the clipboard).
#include "uListToolsRun.h"

#include <gtest/gtest.h>

namespace {

// Pairs a step script with the complete text it must print. Name only appears in the message of a
// failing case.
struct TListToolsCase {
    const char *Name;
    const char *Steps;
    const char *Out;
};

// Gives each case a RunListTools call of its own and uses EXPECT, so a failing case is reported
// and the rest still run. The comparison covers the whole output: a missing, additional or
// misplaced "CLIP" or "ERROR" line fails the case just as a wrong result does.
void RunCases(const std::vector<TListToolsCase> &ACases)
{
    for (const TListToolsCase &c : ACases) {
        // Steps is decoded as UTF-8 and the output is encoded back to it, so umlauts in the
        // literals are compared byte by byte.
        const TListToolsRun run = RunListTools(QString::fromUtf8(c.Steps));
        EXPECT_EQ(run.Out.toStdString(), c.Out) << c.Name;
    }
}

} // namespace

// Runs every algorithm twice, as the plain item and as its " Upper" variant, in one script. A
// single expected text therefore covers the order of the results as well as the digests.
TEST(HashTool, EveryItemDigestsTheUtf8BytesOfTheSource)
{
    // The digests of the bytes of "ä€" (c3 a4 e2 82 ac), from OpenSSL's dgst.
    struct {
        // The item text exactly as the hash step takes it, with prefixes such as "(unsave) ". The
        // plain "MD5" is refused, as the next test shows.
        const char *Algorithm;
        const char *Digest;
    } digests[] = {
        {"SHA512",
         "cbcbf359c239bd5650247ea7995bf33973aef618f296510c2b3dc58fc16e30c99ed3285ea0318b0c5d"
         "dca4e8ca0eadb92f8be89f5a446858cb68580e2347ac57"},
        {"SHA512_256", "ddf1336734c5b8fd410593f2dd8da1a0919b2bb5853c2872bc462debdba92e71"},
        {"SHA512_224", "96031ac0e03343d821edebc8f19c99dd3eba9e5bde9e940a5ff5ff30"},
        {"SHA384",
         "fd1782e8f2a256dd840a01bc2ade8247314e26c98760fa1f20897600a01757d85294f99c740f7915"
         "3c47f13b300192e6"},
        {"SHA256", "2fb8a79d88df89f8370b312db3ff68fd6aa857549cc41a685b4022e99e5fc5a2"},
        {"SHA224", "610350959f7f33f64d725f9a309344edec2d711a2b9f33102eda7981"},
        {"(not save) SHA1", "db4c57abec19a88a06ca0295d34b7dda8c91220c"},
        {"(unsave) MD5", "f1e21d5366cff108f242f8e4853aabae"},
    };
    QString steps;
    QString expected;
    for (const auto &d : digests) {
        const QString item = QString::fromUtf8(d.Algorithm);
        // One arg() call fills both places of %1. The quotes are needed because some items contain
        // spaces.
        steps += QStringLiteral("hash \"%1\" \"ä€\"\nhash \"%1 Upper\" \"ä€\"\n").arg(item);
        expected +=
            QString::fromLatin1(d.Digest) + u'\n' + QString::fromLatin1(d.Digest).toUpper() + u'\n';
    }
    const TListToolsRun run = RunListTools(steps);
    // A clipboard write would add a "CLIP" line to Out, so equality with the bare digests also
    // proves that none happened.
    EXPECT_EQ(run.Out, expected) << "no digest goes to the clipboard";
    EXPECT_EQ(run.ExitCode, 0);
}

// An empty source is valid input and gives the digest of no bytes. An item in the wrong case, or
// without its prefix, is an error that names the item.
TEST(HashTool, EmptySourceAndUnknownItems)
{
    RunCases({
        {"the digest of zero bytes", "hash SHA256 \"\"\nhash \"SHA256 Upper\" \"\"\n",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n"
         "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855\n"},
        {"items are matched exactly", "hash sha256 a\nhash MD5 a\n",
         "ERROR\thash: unknown digest: sha256\nERROR\thash: unknown digest: MD5\n"},
    });
}

TEST(BasicAuthTool, HeaderInBothFormsGoesToTheClipboard)
{
    // The header encodes user, colon and password as Base64: "user:pass" becomes dXNlcjpwYXNz.
    // With both empty only the colon is left, which gives Og==. A colon inside the password is
    // passed on unescaped. The last word of the step chooses between the f_Authorization="..."
    // field (yes) and the bare header (no).
    RunCases({
        {"QEL field form", "basicauth user pass yes\n",
         "CLIP\tf_Authorization=\"Basic dXNlcjpwYXNz\"\nf_Authorization=\"Basic dXNlcjpwYXNz\"\n"},
        {"plain header", "basicauth user pass no\n",
         "CLIP\tBasic dXNlcjpwYXNz\nBasic dXNlcjpwYXNz\n"},
        {"UTF-8 bytes, a colon in the password", "basicauth \"jürgen\" \"pä:ss\" no\n",
         "CLIP\tBasic asO8cmdlbjpww6Q6c3M=\nBasic asO8cmdlbjpww6Q6c3M=\n"},
        {"empty user and password", "basicauth \"\" \"\" no\n", "CLIP\tBasic Og==\nBasic Og==\n"},
    });
}

// ls2ln takes separator, quote, whether empty lines are ignored, and the text; ln2ls takes
// separator, quote and text. In the expected output the "CLIP" line shows line breaks and tabs as
// \r\n and \t, while the result printed after it has real line breaks.
TEST(ListsTools, ListToLineAndBack)
{
    // With separator , and quote ' the lines a, empty, b give 'a','b' when empty lines are ignored
    // and 'a','','b' when they are kept. On the way back, 'a',x,'b yields only a, because x has no
    // quote and 'b lacks its closing one. Without a quote character the last item keeps its own
    // line break, so a,b,c ends with two breaks instead of one.
    RunCases({
        {"empty lines ignored", "lists ls2ln , ' yes \"a\\n\\nb\"\n", "CLIP\t'a','b'\n'a','b'\n"},
        {"empty lines kept", "lists ls2ln , ' no \"a\\n\\nb\"\n", "CLIP\t'a','','b'\n'a','','b'\n"},
        {"a blank line is empty, other lines stay untrimmed",
         "lists ls2ln , \"\" yes \"a\\n   \\n b \"\n", "CLIP\ta, b \na, b \n"},
        {"tab in any case, a longer separator",
         "lists ls2ln TaB \"\" yes \"a\\nb\"\nlists ls2ln \", \" \"\\\"\" yes \"a\\nb\"\n",
         "CLIP\ta\\tb\na\\tb\nCLIP\t\"a\", \"b\"\n\"a\", \"b\"\n"},
        {"no lines give an empty line", "lists ls2ln , ' yes \"\"\n", "CLIP\t\n"},
        {"quoted items", "lists ln2ls , ' \"'a','b'\"\n", "CLIP\ta\\r\\nb\\r\\n\na\nb\n"},
        {"no quote: the last item keeps the line break", "lists ln2ls , \"\" \"a,b,c\"\n",
         "CLIP\ta\\r\\nb\\r\\nc\\r\\n\\r\\n\na\nb\nc\n\n"},
        {"items without the quote or its end are dropped", "lists ln2ls , ' \"'a',x,'b\"\n",
         "CLIP\ta\\r\\n\na\n"},
        {"a blank rest after the last separator is no item", "lists ln2ls , \"\" \"a,b,  \"\n",
         "CLIP\ta\\r\\nb\\r\\n\na\nb\n"},
        {"tab separator, lines cut inside items", "lists ln2ls tab \"\" \"a\\tb\\nc\"\n",
         "CLIP\ta\\r\\nb\\r\\nc\\r\\n\\r\\n\na\nb\nc\n\n"},
        {"an empty separator cuts nothing", "lists ln2ls \"\" \"\" \"a,b\"\n",
         "CLIP\ta,b\\r\\n\\r\\n\na,b\n\n"},
    });
}

TEST(ListsTools, DatabaseTools)
{
    // Each part of this text tests a rule: a mixed-case table name that comes out in lower case, a
    // blank line, the columns datechg, usrchg and PROGCHG that are left out in whatever case, and
    // a line behind the closing bracket that must not become a column.
    const char *table = "\"create table Kunde (\\n  kunde_id varchar(36),\\n\\n  name varchar(20),"
                        "\\n  datechg timestamp,\\n  usrchg int,\\n  PROGCHG text,\\n  ort text\\n)"
                        "\\n  after text\"";
    // ATool may carry a parameter of its own, as in "upsertdata q7"; the table text always follows
    // as the last word.
    auto steps = [&](const char *ATool) {
        return std::string("lists ") + ATool + " " + table + "\n";
    };
    // The cases hold only the pointers from c_str(), so these strings have to live until RunCases
    // returns.
    const std::string select = steps("select"), selectCr = steps("selectcr"),
                      upsert = steps("upsert"), data = steps("upsertdata q7"),
                      csv = steps("upsertcsv 12");
    // sqllist trims each line, drops blank ones and doubles a quote, so "  b'c " becomes 'b''c';
    // without any item it gives (). The upsert tools treat the first column as the key and fill it
    // with $GUID(), while every other column gets a #code line. A text without a create table line
    // still writes an empty clipboard, but the refused upsertcsv 100 writes none.
    RunCases({
        {"sql list", "lists sqllist \"a\\n  b'c \\n\\n\"\nlists sqllist \"\\n \"\n",
         "CLIP\t('a', 'b''c')\n('a', 'b''c')\nCLIP\t()\n()\n"},
        {"select without change columns", select.c_str(),
         "CLIP\tselect kunde_id, name, ort from kunde\\r\\n\nselect kunde_id, name, ort from "
         "kunde\n"},
        {"select CR", selectCr.c_str(),
         "CLIP\tselect \\r\\n    kunde_id,\\r\\n    name,\\r\\n    ort\\r\\n from kunde\\r\\n\n"
         "select \n    kunde_id,\n    name,\n    ort\n from kunde\n"},
        {"upsert", upsert.c_str(),
         "CLIP\t#code   f_name=\\r\\n#code   f_ort=\\r\\n"
         "#upsert   y=I   t=kunde   f_kunde_id=$GUID()   $CODE$\\r\\n\n"
         "#code   f_name=\n#code   f_ort=\n#upsert   y=I   t=kunde   f_kunde_id=$GUID()   "
         "$CODE$\n"},
        {"upsert $DATA", data.c_str(),
         "CLIP\t#code   f_name=$DATA(q7,name)\\r\\n#code   f_ort=$DATA(q7,ort)\\r\\n"
         "#upsert   y=I   t=kunde   f_kunde_id=$GUID()   $CODE$\\r\\n\n"
         "#code   f_name=$DATA(q7,name)\n#code   f_ort=$DATA(q7,ort)\n"
         "#upsert   y=I   t=kunde   f_kunde_id=$GUID()   $CODE$\n"},
        {"upsert $CSV", csv.c_str(),
         "CLIP\t#code   f_name=$CSV(12,name)\\r\\n#code   f_ort=$CSV(12,ort)\\r\\n"
         "#upsert   y=I   t=kunde   f_kunde_id=$GUID()   $CODE$\\r\\n\n"
         "#code   f_name=$CSV(12,name)\n#code   f_ort=$CSV(12,ort)\n"
         "#upsert   y=I   t=kunde   f_kunde_id=$GUID()   $CODE$\n"},
        {"the last create table line counts",
         "lists select \"create table a (\\n x int\\n)\\nCREATE TABLE  b(\\n y int\\n)\"\n",
         "CLIP\tselect y from b\\r\\n\nselect y from b\n"},
        {"no create table line: nothing",
         "lists select \"x int\"\nlists upsert \"x int\"\nlists upsertcsv 100 \"x\"\n",
         "CLIP\t\nCLIP\t\nERROR\tlists: upsertcsv takes 1 to 99\n"},
    });
}

TEST(ListsTools, Sorting)
{
    // In the number sort x, b, 0 and a all count as 0 and so fall back to text order behind -1: 0,
    // a, b, x. The values around 3000000000 do not fit a signed 32-bit integer, and 0,0000000001
    // differs from its neighbour by far less than 1, so a comparison that reduced the difference
    // to an int would misplace them. In the alpha sort A stays before a because equal keys keep
    // their input order.
    RunCases({
        {"invert", "lists invert \"a\\nb\\nc\"\n", "CLIP\tc\\r\\nb\\r\\na\\r\\n\nc\nb\na\n"},
        {"alpha: case ignored, German order, stable", "lists alpha \"b\\nA\\nä\\na\\nZ\"\n",
         "CLIP\tA\\r\\na\\r\\nä\\r\\nb\\r\\nZ\\r\\n\nA\na\nä\nb\nZ\n"},
        {"number with the decimal comma", "lists number \"2\\n10\\n1,5\"\n",
         "CLIP\t1,5\\r\\n2\\r\\n10\\r\\n\n1,5\n2\n10\n"},
        {"no numbers count as 0 and keep text order", "lists number \"x\\n-1\\nb\\n0\\na\"\n",
         "CLIP\t-1\\r\\n0\\r\\na\\r\\nb\\r\\nx\\r\\n\n-1\n0\na\nb\nx\n"},
        {"beyond 32 bits, and tiny differences",
         "lists number \"3000000000\\n1\\n-3000000000\\n0,0000000002\\n0,0000000001\"\n",
         "CLIP\t-3000000000\\r\\n0,0000000001\\r\\n0,0000000002\\r\\n1\\r\\n3000000000\\r\\n\n"
         "-3000000000\n0,0000000001\n0,0000000002\n1\n3000000000\n"},
        {"date, a text that is none is day 0",
         "lists date \"31.12.2024\\n01.01.2024 12:00\\nkein Datum\\n01.01.2024\"\n",
         "CLIP\tkein Datum\\r\\n01.01.2024\\r\\n01.01.2024 12:00\\r\\n31.12.2024\\r\\n\n"
         "kein Datum\n01.01.2024\n01.01.2024 12:00\n31.12.2024\n"},
    });
}

TEST(ListsTools, CropRules)
{
    // VON sets the start of the kept part and BIS its end. Positions count from 1: on "abcdef",
    // fix L 3 as start keeps cdef and as end keeps abc, while fix R 2 as end drops the last two
    // characters. A text that is no number counts as 1. When the searched text is missing, a plain
    // Sub rule empties the line and its + form keeps it. The last case finds B case-sensitively
    // and looks for b only behind it, so "abBcb" gives c.
    struct {
        const char *Args; // TRIML TRIMR VON VONTEXT BIS BISTEXT ADDEMPTY
        const char *Line;
        const char *Out; // the one line; "" or "-" for none (an empty memo)
    } cases[] = {
        {"yes yes \"Sub excl\" = \"fix R\" 1 yes", "key=value;", "value"},
        {"no no \"\" \"\" \"\" \"\" yes", "  ab  ", "  ab  "},
        {"yes no \"\" \"\" \"\" \"\" yes", "  ab  ", "ab  "},
        {"yes yes \"fix L\" 3 \"\" \"\" yes", "abcdef", "cdef"},
        {"yes yes \"\" \"\" \"fix L\" 3 yes", "abcdef", "abc"},
        {"yes yes \"fix R\" 2 \"\" \"\" yes", "abcdef", "def"},
        {"yes yes \"\" \"\" \"fix R\" 2 yes", "abcdef", "abcd"},
        {"yes yes \"fix R\" 10 \"\" \"\" yes", "abc", "abc"},
        {"yes yes \"\" \"\" \"fix R\" 10 yes", "abc", ""},
        {"yes yes \"\" \"\" \"fix R\" 10 no", "abc", "-"},
        {"yes yes \"fix L\" x \"fix L\" x yes", "abc", "a"},
        {"yes yes \"fix L\" 0 \"fix L\" -2 yes", "abc", ""},
        {"yes yes \"Sub incl\" = \"\" \"\" yes", "a=b", "=b"},
        {"yes yes \"Sub incl\" : \"\" \"\" yes", "a=b", ""},
        {"yes yes \"Sub incl +\" : \"\" \"\" yes", "a=b", "a=b"},
        {"yes yes \"\" \"\" \"Sub incl\" = yes", "a=b=c", "a="},
        {"yes yes \"\" \"\" \"Sub excl\" = yes", "a=b=c", "a"},
        {"yes yes \"\" \"\" \"Sub excl +\" : yes", "a=b", "a=b"},
        {"yes yes \"Sub excl\" : \"\" \"\" no", "a=b", "-"},
        {"yes yes \"Sub incl\" \"\" \"\" \"\" yes", "a=b", ""},
        {"yes yes \"Sub excl +\" B \"Sub excl\" b yes", "abBcb", "c"},
    };
    for (const auto &c : cases) {
        // Args already carries its own quotes and goes in unchanged, while the line is quoted
        // here. The arg() with two values replaces both in one pass, so a percent sign in Args
        // could not be taken for a placeholder.
        const QString steps = QStringLiteral("lists crop %1 \"%2\"\n")
                                  .arg(QString::fromUtf8(c.Args), QString::fromUtf8(c.Line));
        const QString line = QString::fromUtf8(c.Out);
        // With a single input line, an empty result kept and one dropped print the same, so "" and
        // "-" share one expectation. The two-line cases below tell them apart.
        const QString expected = line.isEmpty() || line == u"-"
                                     ? QStringLiteral("CLIP\t\n")
                                     : QStringLiteral("CLIP\t%1\\r\\n\n%1\n").arg(line);
        EXPECT_EQ(RunListTools(steps).Out, expected) << c.Args << " on " << c.Line;
    }
    // fix R 3 as end turns abc into an empty text and abcde into ab. The last yes or no decides
    // whether that empty line stays in front of ab.
    RunCases({
        {"empty results kept", "lists crop yes yes \"\" \"\" \"fix R\" 3 yes \"abc\\nabcde\"\n",
         "CLIP\t\\r\\nab\\r\\n\n\nab\n"},
        {"empty results dropped", "lists crop yes yes \"\" \"\" \"fix R\" 3 no \"abc\\nabcde\"\n",
         "CLIP\tab\\r\\n\nab\n"},
        {"unknown rule", "lists crop yes yes \"Sub\" x \"\" \"\" yes a\n",
         "ERROR\tunknown crop rule: Sub\n"},
    });
}

TEST(ListsTools, CombineEncodeAndCase)
{
    // The encoder works on the text with its line break: w6QNCg== holds the bytes c3 a4 0d 0a,
    // which are ä and CR LF. The decoder ignores a line break in the middle of the Base64 text.
    // Upper case goes character by character, so ß stays ß and does not grow to SS. In the bad
    // steps the tool name, the number of words and the yes or no each have their own message, and
    // nothing reaches the clipboard.
    RunCases({
        {"combine: every %s, the template's lines ended", "lists combine \"x=%s;%s\" \"a\\nb\"\n",
         "CLIP\tx=a;a\\r\\nx=b;b\\r\\n\nx=a;a\nx=b;b\n"},
        {"combine: %S is no placeholder", "lists combine \"%S\\n-- %s\" \"a\"\n",
         "CLIP\t%S\\r\\n-- a\\r\\n\n%S\n-- a\n"},
        {"base64 of the upper text, never copied", "lists b64e \"ä\"\nlists b64d \"w6QNCg==\"\n",
         "w6QNCg==\nä\n"},
        {"base64 decode skips what is no Base64", "lists b64d \"w6Q\\nNCg==\"\n", "ä\n"},
        {"upper and lower, character by character",
         "lists upper \"straße ä\\nAbC\"\nlists lower \"STRAßE Ä\"\n",
         "CLIP\tSTRAßE Ä\\r\\nABC\\r\\n\nSTRAßE Ä\nABC\nCLIP\tstraße ä\\r\\n\nstraße ä\n"},
        {"bad steps", "lists nosuch x\nlists ls2ln , x\nlists ls2ln , ' maybe x\n",
         "ERROR\tlists: unknown tool: nosuch\nERROR\tlists: expected 5 words\n"
         "ERROR\tlists: yes or no\n"},
    });
}
