// Tests of the once-scanned line parameters: every look-up answers what the
// interpreter's scanning rule answers for the same line and name (names
// without blanks and quotes, as the readers ask for).
#include "uFormsTestSupport.h"

#include "uQelFrmLineParams.h"

using namespace qeltest;

namespace {

// Compares TQelFrmLineParams, built once from a whole line, with
// TQelCustomInterpreter::FindParamIn, which is given the line anew for each name. The first two
// tests cross lines with names and take the expected answers from the interpreter, not from
// literals. The last test pins the typed readers with literal values: defaults, failed
// conversions, and raw against replaced text.
class LineParams : public FormsTest {};

TEST_F(LineParams, AnswersAsTheScanningRule)
{
    const QStringList lines{
        "a=1 b=\"x y\" A=3",
        "x= y=2",
        "y=2 x=",
        "c=\"a b=1\" b=2",
        "c=\"unclosed b=1",
        "w=1 W=2 w=3",
        "  f=lead",
        "f=a=b g==c",
        "k\"q=1 q=2",
        "a b=1",
        "\"q=1\" q=2",
        "nv=0 nvc=1 NVIC=2",
        "c1=A c2=B cs1=2 fc1=\"$SUM(a)\"",
        "\u017f=folded s=plain",
        "\u00c4=umlaut \u00e4=second",
        "",
        "=x a=1",
        "h1=one|^|two",
        "key=\"\" next=1",
        "k=a\"b c=1 d=\"x\" e=2",
        "p=x\" q=1\" r=2 c=3",
        "a  b=1  c=\"two  blanks\"  d=4",
        "\"x b=1 c=2",
        " \" b=1 \" c=2",
        "v=\"\" w=1 x=\"y z\"q=5 q=6",
        "a=1 b=\"unclosed c=3",
        "a= b",
        "LongKey=1 a=2 longkey=3",
    };
    const QStringList names{"a",   "b",  "c",      "x",    "y",   "w",    "f",      "g",
                            "q",   "nv", "nvc",    "nvic", "nvi", "c1",   "c2",     "cs1",
                            "fc1", "s",  "\u00e4", "h1",   "key", "next", "absent", "A",
                            "NV",  "k",  "d",      "e",    "p",   "r",    "v",      "longkey"};
    for (const QString &line : lines) {
        // Built outside the name loop, so one object must answer all the names, and a look-up that
        // disturbed its state would spoil a later one.
        const TQelFrmLineParams params(line, *FRoot);
        for (const QString &name : names) {
            QString expected, actual;
            const bool found = TQelCustomInterpreter::FindParamIn(line, name, expected);
            EXPECT_EQ(params.Find(name, actual), found)
                << "«" << line.toStdString() << "» " << name.toStdString();
            if (found) {
                EXPECT_EQ(actual, expected)
                    << "«" << line.toStdString() << "» " << name.toStdString();
            }
        }
    }
}

TEST_F(LineParams, ManyKeysAnswerAsTheScanningRule)
{
    // More keys than the look-up table has places, some written twice in
    // another case: every name still finds its first key.
    QString line;
    // Three names that must miss: "k300" is one past the last key, and "K" is a mere prefix of
    // many.
    QStringList names{"x", "k300", "K"};
    for (int i = 0; i < 300; ++i) {
        line += QStringLiteral("k%1=%1 ").arg(i);
        names << QStringLiteral("k%1").arg(i);
        // The repeat follows its lower-case key, so the line holds "k7=7 K7=again" and "k7" must
        // answer "7".
        if (i % 7 == 0)
            line += QStringLiteral("K%1=again ").arg(i);
    }
    const TQelFrmLineParams params(line, *FRoot);
    for (const QString &name : names) {
        QString expected, actual;
        const bool found = TQelCustomInterpreter::FindParamIn(line, name, expected);
        EXPECT_EQ(params.Find(name, actual), found) << name.toStdString();
        // Compared on a miss too: both strings start empty, so the two sides must also agree on
        // what a miss leaves behind.
        EXPECT_EQ(actual, expected) << name.toStdString();
    }
}

TEST_F(LineParams, TypedReadersAndReplacement)
{
    const QString line = "w=$LEN(abc) n=12x b=j r=$LEN(a)0 s=2,5 t=\"$LOW(AB)\" e= z=Y";
    const TQelFrmLineParams params(line, *FRoot);
    EXPECT_EQ(params.IntegerReplaced(u"w", 7), 3);
    EXPECT_EQ(params.Integer(u"w", 7), 7) << "raw: no number";
    // "12x" does not count as 12: text that is not wholly a number gives the default.
    EXPECT_EQ(params.Integer(u"n", 7), 7);
    EXPECT_EQ(params.Integer(u"absent", 7), 7);
    EXPECT_TRUE(params.Boolean(u"b", false));
    // The replacement happens before the conversion: "$LEN(a)0" becomes "1" followed by "0", hence
    // 10.
    EXPECT_EQ(params.IntegerReplaced(u"r", 0), 10);
    EXPECT_FLOAT_EQ(params.SingleReplaced(u"s", 0), 2.5f);
    EXPECT_EQ(params.Replaced(u"t"), "ab");
    EXPECT_EQ(params.String(u"t"), "$LOW(AB)");
    EXPECT_EQ(params.ReplacedLower(u"absent", "$UPP(x)"), "x") << "the default is replaced too";
    EXPECT_EQ(params.Lower(u"t"), "$low(ab)");
    // "e=" is present with an empty value, and the default stands in for an absent name, not for
    // an empty one.
    EXPECT_EQ(params.String(u"e", "default"), "");
    EXPECT_TRUE(params.BooleanReplaced(u"z", false));
    EXPECT_FALSE(params.BooleanReplaced(u"absent", false));
}

} // namespace
