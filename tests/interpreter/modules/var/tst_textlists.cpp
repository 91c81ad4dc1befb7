// QSL tests of the text-list commands of the "var" module.
#include "QslVarFixture.h"

#include "uQelInterpreterCustomModule.h"

using qeltest::QslVarTest;
using qeltest::TLogLine;

namespace {

// A module with one function that must not run on texts from data.
class TTouchModule : public TQelInterpreterCustomModule {
public:
    TTouchModule()
    {
        // The table is static, so it is built once and lasts until the program ends. The lambda
        // captures nothing and gets the module as an argument, so one table serves every instance.
        static const TQelFunctionRow<TTouchModule> functions[] = {
            {"$TOUCH", qffUnsafe, "$TOUCH()",
             [](TTouchModule &AModule, const QString &, const QStringList &) {
                 ++AModule.Calls;
                 return QStringLiteral("touched");
             }},
        };
        RegisterFunctions(functions);
    }
    // Counts real runs, which tells an executed call from one that stayed text.
    int Calls = 0;
};

} // namespace

TEST_F(QslVarTest, TextReplacesTwiceTheSecondTimeRestricted)
{
    // Each value names the next, so the depth of replacement can be read from the result: $VAL(0)
    // becomes $VAL(1), then $VAL(2), and "deep" is not reached. #textn stores its line unreplaced.
    Root->SetValues(0, "$VAL(1)");
    Root->SetValues(1, "$VAL(2)");
    Root->SetValues(2, "deep");
    EXPECT_EQ(Run("#text [$VAL(0)]\n#textn [$VAL(0)]"), "");
    // The second pass replaces what the first produced; a third level stays.
    EXPECT_EQ(Text(1), QStringList({"[$VAL(2)]", "[$VAL(0)]"}));

    auto Touch = std::make_unique<TTouchModule>();
    // Ownership moves to the root with the registration; this plain pointer is kept only to read
    // the counter.
    TTouchModule *T = Touch.get();
    Root->RegisterModule("touch", std::move(Touch));
    Root->SetValues(3, "$TOUCH()");
    // $VAL(3) turns into $TOUCH() in the first pass, so the second pass meets a call that came
    // from data. It has to stay text and leave a warning, while the call written beside it runs.
    EXPECT_EQ(Run("#text2 $TOUCH() $VAL(3)\n#text_clear3 $VAL(3)"), "");
    EXPECT_EQ(T->Calls, 1); // the call written in the script runs
    EXPECT_EQ(Text(2).value(0).left(8), "touched ");
    EXPECT_TRUE(Text(2).value(0).contains("$TOUCH"));
    EXPECT_TRUE(Text(3).value(0).contains("$TOUCH"));
    EXPECT_FALSE(LogOf("W").isEmpty());
}

TEST_F(QslVarTest, TextClearKeepsTheLineUntrimmed)
{
    // Blanks alone add no line after the clearing. Otherwise one blank separates the command from
    // its text and the others belong to it: three blanks before x leave two.
    EXPECT_EQ(Run("#text a\n#text_clear   \n"), "");
    EXPECT_EQ(Text(1), QStringList());
    EXPECT_EQ(Run("#text a\n#textclear   x"), "");
    EXPECT_EQ(Text(1), QStringList({"  x"}));
}

TEST_F(QslVarTest, TextSaveAndOpen)
{
    const QString Plain = path("plain.txt");
    const QString Sorted = path("sorted.txt");
    const QString Utf8 = path("utf8.txt");
    EXPECT_EQ(Run("#text b\n#text A\n#text a\n#text Ä€\n"
                  "#text_save fn=" +
                  Plain +
                  " e=ansi\n"
                  "#textsave fn=" +
                  Sorted +
                  " sort=Y bom=N\n"
                  "#text_save fn=" +
                  Utf8 +
                  " e=UTF8\n"
                  "#text_save fn=" +
                  path("never.txt") + " cnd=N"),
              "");
    EXPECT_EQ(readFile("plain.txt"), QByteArray("b\r\nA\r\na\r\n\xC4\x80\r\n"));
    // Sorting for the file drops "a" as a duplicate of "A", because case is ignored. The list
    // itself stays as it was: the UTF-8 file saved afterwards still has all four lines in their
    // first order.
    EXPECT_EQ(readFile("sorted.txt"), QByteArray("A\r\n\xC4\x80\r\nb\r\n"));
    EXPECT_EQ(readFile("utf8.txt"), QByteArray("\xEF\xBB\xBF"
                                               "b\r\nA\r\na\r\n\xC3\x84\xE2\x82\xAC\r\n"));
    EXPECT_FALSE(QFile::exists(path("never.txt")));

    EXPECT_EQ(Run("#text_open2 fn=" + Utf8 + " e=utf8\n#textopen3 fn=" + Utf8), "");
    EXPECT_EQ(Text(2), QStringList({"b", "A", "a", "Ä€"}));
    // Without an encoding the mark is read as ANSI text.
    EXPECT_EQ(Text(3).value(0), QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF") + "b");

    // The length is given because the bytes contain zeros, at which a plain string would end.
    writeFile("unicode.txt", QByteArray("\xFF\xFEx\0\r\0\n\0y\0", 10));
    EXPECT_EQ(Run("#text_open4 fn=" + path("unicode.txt") + " e=unicode"), "");
    EXPECT_EQ(Text(4), QStringList({"x", "y"}));

    EXPECT_EQ(Run("#text_open fn=" + path("missing.txt")),
              "Error: #opentext - file doesn't exist: " + path("missing.txt"));
    // Only the text up to the opening quote, 20 characters, is compared; the path follows it.
    EXPECT_EQ(Run("#text_save fn=" + path("no/such/folder/x.txt")).left(20),
              QString("Cannot create file \""));
}

TEST_F(QslVarTest, TextComposeDissectSortAct)
{
    // Without ls=Y the text after the last separator is dropped when dissecting, so a;b;c gives
    // two lines and abc none. When composing, ls=Y adds a separator after the last line.
    EXPECT_EQ(Run("#text x\n#text y\n"
                  "#text_compose sep=, n=0\n"
                  "#text_compose sep=, ls=Y n=joined\n"
                  "#text_compose sep=, n=never cnd=N\n"
                  "#text_dissect2 z=a;b;c sep=;\n"
                  "#text_dissect3 z=a;b;c sep=; ls=Y\n"
                  "#text_dissect4 z=abc sep=;\n"
                  "#text_dissect4 z=abc sep=\n"
                  "#text_dissect5 z=abc sep=; ls=Y"),
              "");
    EXPECT_EQ(Root->GetValues(0), "x,y");
    EXPECT_EQ(Root->GetVariable("joined"), "x,y,");
    EXPECT_EQ(Root->GetVariable("never"), "");
    EXPECT_EQ(Text(2), QStringList({"a", "b"}));
    EXPECT_EQ(Text(3), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Text(4), QStringList());
    EXPECT_EQ(Text(5), QStringList({"abc"}));

    EXPECT_EQ(Run("#text_clear6 b\n#text6 a\n#text6 C\n#text_sort6\n"), "");
    EXPECT_EQ(Text(6), QStringList({"a", "b", "C"}));
    EXPECT_EQ(Run("#text_sort6 y=INV"), "");
    EXPECT_EQ(Text(6), QStringList({"C", "b", "a"}));
    // The list C, b, a becomes b, a, C by the move, then b, new line, a, C, and the deletion
    // removes b. An unknown action is ignored without checking its index 99.
    EXPECT_EQ(Run("#text_act6 y=move cu=0 ne=2\n"
                  "#text_act6 y=insert cu=1 c=\"new line\"\n"
                  "#text_act6 y=delete cu=0\n"
                  "#text_act6 y=other cu=99\n"
                  "#text_act6 y=delete cu=0 cnd=N"),
              "");
    EXPECT_EQ(Text(6), QStringList({"new line", "a", "C"}));
    EXPECT_EQ(Run("#text_act6 y=delete cu=3"), "List index out of bounds (3)");
    // Indexes start at 0, so 3 is one past the end. The failed move must not lose the line it was
    // about to take.
    EXPECT_EQ(Run("#text_act6 y=move cu=0 ne=3"), "List index out of bounds (3)");
    EXPECT_EQ(Text(6), QStringList({"new line", "a", "C"}));
}

TEST_F(QslVarTest, TextPropsMakeASortedList)
{
    // srt=Y sorts the lines already present and puts later ones in their place. Duplicates are
    // found without regard to case, so "b" collides with "B".
    EXPECT_EQ(Run("#text c\n#text a\n#text_props srt=Y dup=err\n#text B"), "");
    EXPECT_EQ(Text(1), QStringList({"a", "B", "c"}));
    EXPECT_EQ(Run("#text b"), "String list does not allow duplicates");
    EXPECT_EQ(Run("#text_set i=0 z=x"), "Operation not allowed on sorted list");
    EXPECT_EQ(Run("#text_act y=insert cu=0 c=x"), "Operation not allowed on sorted list");
    EXPECT_EQ(Run("#text_act y=move cu=0 ne=1"), "Operation not allowed on sorted list");
    // i=all replaces the whole content, so three lines become a single z; y and x are then sorted
    // in before it. These commands work on a sorted list, unlike setting, inserting or moving a
    // single line.
    EXPECT_EQ(Run("#text_sort y=inv\n#text_set i=all z=z\n#text_dissect z=y;x; sep=;"), "");
    EXPECT_EQ(Text(1), QStringList({"x", "y", "z"}));
    // With dup=ign the line X is dropped silently as equal to x.
    EXPECT_EQ(Run("#text_props dup=ign srt=Y\n#text X"), "");
    EXPECT_EQ(Text(1), QStringList({"x", "y", "z"}));
    EXPECT_EQ(Run("#text_props dup=acc\n#text_act y=insert cu=0 c=first"), "");
    EXPECT_EQ(Text(1).first(), "first"); // srt absent: no longer sorted
}
