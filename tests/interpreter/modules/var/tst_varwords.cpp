// QSL tests of the ini, command, CSV, loop and check words and of the
// variable, list and settings functions where C++ must set up or inspect
// something: files on disk, the clipboard, the settings files, the user's
// abort, the stored lists, and every error message of the functions.
#include "QslFunctionCases.h"

#include "uQelClipboard.h"
#include "uQelCsvCommands.h"
#include "uQelDelimitedText.h"
#include "uQelSettingsFiles.h"
#include "uStringIniFile.h"

#include <QDir>

using namespace qeltest;

namespace {

// A clipboard of the test.
class TTestClipboard : public TQelClipboardService {
public:
    QString Text() const override { return Content; }
    // Keeps the text in memory, so the tests neither read nor overwrite the clipboard of the
    // machine they run on.
    void SetText(const QString &AText) override { Content = AText; }
    QString Content;
};

// Settings files of the test, in memory.
class TTestSettingsFiles : public IQelSettingsFiles {
public:
    // Hands out pointers into this object, so it has to live longer than its registration.
    TStringIniFile *Ini() override { return &Settings; }
    TStringIniFile *UserIni() override { return &User; }
    QString DbName() const override { return QStringLiteral("qsl"); }
    TStringIniFile Settings;
    TStringIniFile User;
};

// "#abort" stands for the abort button of a progress dialog.
class TAbortModule : public TQelInterpreterCustomModule {
public:
    // The word sets the flag at a known point in the middle of a run, which a real button could
    // not do reliably in a test.
    TAbortModule()
    {
        static const TQelWordRow<TAbortModule> rows[] = {
            {"#abort", wkExact, "#abort",
             [](TAbortModule &AModule, int) { AModule.Inter()->SetProgressAborted(true); }},
        };
        RegisterWords(rows);
    }
};

// Puts the in-memory clipboard in place for each test and takes it out again afterwards, so no
// test sees the content left by another.
class QslVarWords : public QslFunctionTest {
protected:
    void SetUp() override
    {
        QslFunctionTest::SetUp();
        auto clip = std::make_unique<TTestClipboard>();
        // The plain pointer has to be taken before the move, because the unique pointer is empty
        // afterwards.
        Clip = clip.get();
        QelClipboard().SetService(std::move(clip));
    }
    void TearDown() override
    {
        // Ends the use of the test clipboard before the base fixture is taken down. Clip must not
        // be used from here on.
        QelClipboard().SetService(nullptr);
        QslFunctionTest::TearDown();
    }
    // The information lines of the log, where the loop words report why they stopped early.
    QStringList Infos() const { return LogOf(QStringLiteral("I")); }
    TTestClipboard *Clip = nullptr; // owned by the clipboard wrapper
};

} // namespace

TEST(DelimitedText, SplitterQuirksAndItsInverse)
{
    struct TCase {
        const char *Text;
        QStringList Fields;
    };
    // Quotes count only at the start of a field, so x"y stays as it is. Inside a quoted field a
    // doubled quote stands for one, and a missing closing quote lets the field run to the end of
    // the text. Text right after a closing quote starts a new field: "ab"cd gives ab and cd. An
    // empty text has no field, but a single separator has two.
    const TCase cases[] = {
        {"", {}},
        {";", {"", ""}},
        {"a;b", {"a", "b"}},
        {" a ; b", {" a ", " b"}},
        {"a;", {"a", ""}},
        {"\"a;b\";c", {"a;b", "c"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"ab\"cd;e", {"ab", "cd", "e"}},
        {"\"open;end", {"open;end"}},
        {"x\"y;z", {"x\"y", "z"}},
        {"\"\"", {""}},
        // doubled quotes at a quoted field's start and end, and in one
        // without its closing quote
        {"\"\"\"a\";\"b\"\"\";c", {"\"a", "b\"", "c"}},
        {"\"a\"\"b;c", {"a\"b;c"}},
        {"\"\"\"\";x", {"\"", "x"}},
    };
    for (const TCase &c : cases) {
        QStringList fields;
        QelSplitDelimited(QString::fromUtf8(c.Text), u';', fields);
        EXPECT_EQ(fields, c.Fields) << c.Text;
    }
    // Joining and splitting must give the same fields back. The hard pair is one empty field
    // against no field: an empty text splits into nothing, so the single empty field has to be
    // written differently.
    const QList<QStringList> joined = {{"a", "b;c", "say \"hi\""}, {""}, {"", ""}, {}};
    for (const QStringList &fields : joined) {
        QStringList back;
        QelSplitDelimited(QelJoinDelimited(fields, u';'), u';', back);
        EXPECT_EQ(back, fields) << fields.join('|').toStdString();
    }
    // Only fields containing the separator or a quote are put in quotes; plain ones stay bare.
    EXPECT_EQ(QelJoinDelimited({"a", "b;c", "d\"e"}, u';'), "a;\"b;c\";\"d\"\"e\"");
}

// A list split line after line is written over in place: a later split
// leaves no field of an earlier one behind, never changes a text that was
// taken from the list, and gives the null and empty texts a fresh list has.
TEST(DelimitedText, SplittingAgainWritesOverTheFields)
{
    QStringList fields;
    QelSplitDelimited(QStringLiteral("first;second;third;fourth;fifth"), u';', fields);
    // Qt's lists and strings share their data until one of them is changed. Both copies are held
    // over the next split, so writing into shared memory would show up in them.
    const QStringList taken = fields;
    const QString second = fields.at(1);
    // Four fields follow five, so the list has to shrink as well. The three empty ones arise in
    // different ways: between two separators the text is empty but not null, while the quoted one
    // and the one after the last separator are null.
    QelSplitDelimited(QStringLiteral("x;;\"\";"), u';', fields);
    // Stops here on a wrong size, since the accesses by index below need all four fields.
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields.at(0), "x");
    EXPECT_FALSE(fields.at(1).isNull());
    EXPECT_TRUE(fields.at(1).isEmpty());
    EXPECT_TRUE(fields.at(2).isNull());
    EXPECT_TRUE(fields.at(3).isNull());
    EXPECT_EQ(taken, QStringList({"first", "second", "third", "fourth", "fifth"}));
    EXPECT_EQ(second, "second");
    // Longer fields than those in the slots before, one of them with a doubled quote, must replace
    // the old content completely.
    QelSplitDelimited(QStringLiteral("\"a\"\"b\";longer than before"), u';', fields);
    EXPECT_EQ(fields, QStringList({"a\"b", "longer than before"}));
    QelSplitDelimited(QString(), u';', fields);
    EXPECT_TRUE(fields.isEmpty());
}

TEST_F(QslVarWords, CommandListsAndCodeKeepTheTextAsWritten)
{
    // One blank separates the word from its text and the others belong to the text, so four blanks
    // leave three. Functions are not replaced when the line is stored. "#cmd_clear3" with only
    // blanks behind it adds no line, while "#cmdclear4" clears and then adds "y".
    EXPECT_EQ(Run("#cmd2    #log c=$VAL(0)\n#cmd2 x\n#code a=$VAL(1)  b\n#cmd_clear3  \n"
                  "#cmdclear4 y"),
              "");
    EXPECT_EQ(Var().GetCmdList(2).Lines(), QStringList({"   #log c=$VAL(0)", "x"}));
    EXPECT_EQ(Var().GetCmdText(2), "   #log c=$VAL(0)\r\nx\r\n");
    EXPECT_EQ(Var().CodeBuffer().Lines(), QStringList({"a=$VAL(1)  b"}));
    EXPECT_TRUE(Var().GetCmdList(3).IsEmpty());
    EXPECT_EQ(Var().GetCmdList(4).Lines(), QStringList({"y"}));
    // Command list 2 and text list 2 are different stores, although they have the same number.
    EXPECT_TRUE(Var().TextList(2).IsEmpty());
}

TEST_F(QslVarWords, IniSaveWritesAnsiOrUtf8WithBomAndLoadReadsBoth)
{
    const QString ansi = path("ansi.ini");
    const QString utf8 = path("utf8.ini");
    // The first ini has only characters of the ANSI code page and is written in it, with "ö" as
    // the single byte F6. The second contains "Ω", which that code page lacks, so the file becomes
    // UTF-8 with a byte order mark. Both files are then loaded into other numbers to compare them.
    EXPECT_EQ(Run("#ini_val sec=Adresse i=Ort z=Köln\n#ini_save fn=" + ansi +
                  "\n"
                  "#ini_val2 sec=Preis i=Zeichen z=€Ω\n#ini_save2 fn=" +
                  utf8 +
                  "\n"
                  "#ini_load3 fn=" +
                  ansi + "\n#ini_load4 fn=" + utf8),
              "");
    EXPECT_EQ(readFile("ansi.ini"), QByteArray("[Adresse]\r\nOrt=K\xf6ln\r\n\r\n"));
    EXPECT_EQ(readFile("utf8.ini"),
              QByteArray("\xef\xbb\xbf[Preis]\r\nZeichen=") + QString("€Ω").toUtf8() + "\r\n\r\n");
    // Section and key are found although they are written in small letters here.
    EXPECT_EQ(Var().GetIni(3)->ReadString("adresse", "ort", ""), "Köln");
    EXPECT_EQ(Var().GetIni(4)->ReadString("Preis", "Zeichen", ""), "€Ω");

    // A file that cannot be written names it and leaves the old one.
    const QString blocked = path("nodir/x.ini");
    EXPECT_TRUE(Run("#ini_save fn=" + blocked).contains(blocked));
    EXPECT_EQ(Run("#ini_val sec=a i=b z=c\n#ini_save fn=" + ansi), "");
    // Exactly the two saved files may remain: neither the failed nor the repeated save leaves an
    // extra file behind.
    EXPECT_TRUE(QDir(FDir->path()).entryList(QDir::Files).size() == 2);
}

TEST_F(QslVarWords, IniValAndFunctionsOnTheSettingsFiles)
{
    // Before anything is registered the functions report an error instead of giving an empty
    // value.
    EXPECT_EQ(Eval("$INI(usr,k)"), "ERROR Error: settings files not loaded");
    EXPECT_EQ(Eval("$INITEXT(root)"), "ERROR Error: settings files not loaded");
    TTestSettingsFiles files;
    // The registration ends with this variable. It is declared after the files and is therefore
    // destroyed first, so the slot does not point to a destroyed object.
    const TQelServiceRegistration<IQelSettingsFiles> registration(QelSettingsFilesSlot, files);
    files.Settings.WriteString("qsl", "Server", "db.example");
    // "User" and "USR" both mean the user's settings. Without sec and i the value goes to the key
    // "value" of the section "values".
    EXPECT_EQ(Run("#ini_val n=User sec=Language i=Language z=de\n#ini_val n=USR z=x"), "");
    EXPECT_EQ(files.User.ReadString("Language", "Language", ""), "de");
    EXPECT_EQ(files.User.ReadString("values", "value", ""), "x");
    // "db!" stands for the database name, here "qsl", both as section and as default: the missing
    // key in the third case therefore gives "qsl".
    ExpectCases({
        {"$INI(usr,Language,Language)", "de"},
        {"$INI(root,server,db!)", "db.example"},
        {"$INI(root,nosuch,db!,db!)", "qsl"},
        {"$INITEXT(Root)", "[qsl]\r\nServer=db.example\r\n\r\n"},
    });
}

// A text from data does not read the settings files; ini lists stay readable.
TEST_F(QslVarWords, TextFromDataReadsNoSettingsFile)
{
    TTestSettingsFiles files;
    const TQelServiceRegistration<IQelSettingsFiles> registration(QelSettingsFilesSlot, files);
    files.Settings.WriteString("qsl", "Password", "secret");
    Var().GetIni(1)->WriteString("values", "k", "listed");
    // The calls are text in a value and reach the script only through $VAL(0). "$INI(1,k)" reads a
    // numbered ini list and is answered; the three calls on the settings files stay in the text as
    // written.
    Root->SetValues(0, "$INITEXT(root)|$INI(root,Password,qsl)|$INI(1,k)|$INITEXT(usr)");
    EXPECT_EQ(Run("#text $VAL(0)"), "");
    EXPECT_EQ(Text(1),
              QStringList({"$INITEXT(root)|$INI(root,Password,qsl)|listed|$INITEXT(usr)"}));
    // Each refused call logs its own warning, in the order of the text.
    EXPECT_EQ(LogOf("W"), QStringList({"function not run in a text from data: $INITEXT",
                                       "function not run in a text from data: $INI",
                                       "function not run in a text from data: $INITEXT"}));
}

TEST_F(QslVarWords, CsvPasteRowAndCellMode)
{
    // The first line must match fr, which ignores the blanks around it, and hhr=Y takes the next
    // line as headings. With y=m and mrs=2 the first two columns are repeated for each further
    // cell that is not empty. The row a, b, x, empty, y therefore runs twice, and the row c, d has
    // no such cell and does not run.
    Clip->Content = " Kunde \r\nid\tname\tq1\tq2\tq3\r\na\tb\tx\t\ty\r\nc\td\r\n";
    EXPECT_EQ(Run("#csv_paste fr=Kunde hhr=Y y=m mrs=2 "
                  "ern=\"#text [$SEPLINE(0)][$SEPLINE(1)][$SEPLINE(2)]\""),
              "");
    EXPECT_EQ(Text(1), QStringList({"[a][b][x]", "[a][b][y]"}));

    // The separator may be longer than one character. The row "d" has one field only, and the
    // values asked for beyond it are empty instead of left over from the row before.
    Clip->Content = "a:: b ::c::\r\nd";
    EXPECT_EQ(Run("#csv_paste sep=:: trim=Y ern=\"#text2 "
                  "[$SEPLINE(0)][$SEPLINE(1)][$SEPLINE(2)][$SEPLINE(3)]\""),
              "");
    EXPECT_EQ(Text(2), QStringList({"[a][b][c][]", "[d][][][]"}));

    // The limit m=2 ends the loop before the third row and logs it without an error. In cell mode
    // these rows of a single column give no run at all.
    Clip->Content = "1\r\n2\r\n3";
    EXPECT_EQ(Run("#csv_paste m=2 ern=\"#text3 $SEPLINE(0)\"\n#csv_paste y=m ern=\"#text3 never\""),
              "");
    EXPECT_EQ(Text(3), QStringList({"1", "2"}));
    EXPECT_EQ(Infos(), QStringList({"#csv_paste, Max (2) reached, loop aborted"}));

    EXPECT_EQ(Run("#csv_paste fr=Kopf ern=\"#text4 never\""),
              "Error: Die erste Datenzeile muss folgenden Wert haben: Kopf");
    // An empty clipboard has no first line to compare, so the same command that just failed now
    // does nothing and reports no error.
    Clip->Content.clear();
    EXPECT_EQ(Run("#csv_paste fr=Kopf ern=\"#text4 never\""), "");
    EXPECT_TRUE(Text(4).isEmpty());
}

TEST_F(QslVarWords, LoopsStopWhenTheUserAborts)
{
    Root->RegisterModule("zz_abort", std::make_unique<TAbortModule>());
    // Two lines, so that the paste loop would run a second time if the abort did not stop it. The
    // other loops also have more than one step.
    Clip->Content = "a\r\nb";
    EXPECT_EQ(Run("#text_clear2 a\n#text2 b\n"
                  "#loop lf=1 lt=5 ern=#abort\n"
                  "#text_loop2 ern=#abort\n"
                  "#sepline z=a;b ern=#abort\n"
                  "#csv_paste ern=#abort\n"
                  "#loop lf=1 lt=2 ern=\"#text3 ran\""),
              "");
    // One line per loop: each was started anew and stopped by its own abort, so a loop does not
    // inherit the flag from the one before.
    EXPECT_EQ(Infos(),
              QStringList({"#loop, loop by user aborted", "#text_loop2, loop by user aborted",
                           "#sepline, loop by user aborted", "#csv_paste, loop by user aborted"}));
    EXPECT_EQ(Text(3), QStringList({"ran", "ran"})); // the flag was reset
}

TEST_F(QslVarWords, LoopTargets)
{
    EXPECT_EQ(Run("#loop lf=7 lt=7 n=5 ern=#nothing_done\n"
                  "#text_clear a\n#text b\n"
                  "#text_loop n=5 ern=\"#text2 $VAL(5)\"\n"
                  "#text_loop n=0 ern=\"#text3 x\"\n"
                  "#check_string z=x y=qm_de_rp suc=0 msg=-1"),
              "");
    // "#loop" writes its counter to the variable "5", whereas "#text_loop" with the same n writes
    // the line index to value 5. That index starts at 0, so after two lines the value is 1.
    EXPECT_EQ(Root->GetVariable("5"), "7");
    EXPECT_EQ(Root->GetValues(5), "1");          // the executing level
    EXPECT_EQ(Text(2), QStringList({"0", "1"})); // and each run's level
    EXPECT_EQ(Root->GetVariable("0"), "N");      // "#check_string": only numbers above 0
    // Only the start of the message is compared. The negative number was taken as a variable name,
    // just like the 0.
    EXPECT_EQ(Root->GetVariable("-1").left(9), "Länge 1 Z");
}

TEST_F(QslVarWords, RowCommandErrorsEndTheLoopOrWarnWithNex)
{
    // The list adds the counter, then runs its failing line only when the counter is 2; "~~"
    // closes that condition.
    Var().GetCmdList(2).Add("#text2 $VAR(i)");
    Var().GetCmdList(2).Add("~ $VAR(i) = 2");
    Var().GetCmdList(2).Add("#text2 $VAR(2)"); // fails: a numeric name
    Var().GetCmdList(2).Add("~~");
    Log.clear();
    // With nex=Y the error of the second run becomes a warning and the loop goes on, adding 1, 2
    // and 3. Without it the next call ends at the second run with the same text as its error and
    // adds only 1 and 2.
    EXPECT_EQ(Run("#loop lf=1 lt=3 n=i nex=Y er=2"), "");
    const QString failure = "#loop - exception raised: Error: $VAR(name) - name is numeric";
    EXPECT_EQ(LogOf("W"), QStringList({failure}));
    EXPECT_EQ(Run("#loop lf=1 lt=3 n=i er=2"), "Error: " + failure);
    EXPECT_EQ(Text(2), QStringList({"1", "2", "3", "1", "2"}));
}

TEST_F(QslVarWords, CsvOpenLargeFileAndFinalLineBreak)
{
    // Each line has a separator inside its quoted field, so a split that ignores the quotes would
    // give "b" without the number.
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "a;\"b;" + QByteArray::number(i) + "\"\r\n";
    writeFile("big.csv", bytes);
    EXPECT_EQ(Run("#cmd2 #setvar n=last z=$CSV(1,1)\n#csv_open fn=" + path("big.csv") +
                  "\n#csv_line er=2"),
              "");
    // The break after the last line does not count as another, empty line.
    EXPECT_EQ(Var().GetCsvList(1).Count(), 20000);
    // The columns count from 0, so column 1 is the quoted field. The variable is overwritten for
    // each line and ends with the last one, number 19999.
    EXPECT_EQ(Root->GetVariable("last"), "b;19999");
}

TEST_F(QslVarWords, CsvCheckOnAnEmptyText)
{
    // No CSV text was loaded, so reading its first line for the headings fails, and the script
    // ends with the list's own error instead of a result in "ok".
    EXPECT_EQ(Run("#csv_check cnt=1 h1=a n=ok"), "List index out of bounds (0)");
}

TEST_F(QslVarWords, FunctionMessages)
{
    // These texts are compared in full. Some functions report under the name of another: $GVAR
    // uses the message of $VAR and $TEXTTR that of $TEXT. Blanks around a name are cut before the
    // checks, so " -3" is numeric and a name of blanks only is empty. An error inside $EXEC comes
    // out with its own text.
    ExpectCases({
        {"$VAR(  )", "ERROR Error: $VAR(name) - name ist leer"},
        {"$GVAR()", "ERROR Error: $VAR(name) - name ist leer"},
        {"$VAR(12)", "ERROR Error: $VAR(name) - name is numeric"},
        {"$VAR( -3)", "ERROR Error: $VAR(name) - name is numeric"},
        {"$TEXTTR()", "ERROR Error: $TEXT(ix) - ix missing or less 0"},
        {"$TEXT_HASLINE(1)", "ERROR Error: $TEXT_HASLINE - number of params too low"},
        {"$VTVL(a,b)", "ERROR Error: $VTVL - number of params too low"},
        {"$VTVL(a,b,x)", "ERROR Error: $VTVL(ix) - id of text not numeric or less 0"},
        {"$INI(1)", "ERROR Error: $INI(ix, item, [sec], [default]) - count of params less 2"},
        {"$INI(x,k)", "ERROR Error: $INI(ix, item, [sec], [default]) - ini not found"},
        {"$INITEXT(x)", "ERROR Error: $INITEXT(ix) - ix incorrect"},
        {"$CSV(1)", "ERROR Error: $CSV(ix, n) - number of params low"},
        {"$CSV(-1,1)", "ERROR Error: $CSV(ix, n) - ix missing or lower 0"},
        {"$CSV(1,name)", "ERROR Error: $CSV(ix, n) - Column n not found: name"},
        {"$CSV(1,7)", "ERROR Error: $CSV(ix, n) - n must be less then the number of columns"},
        {"$CSV_LINE(1)", "ERROR Error: $CSV_LINE(ix, n) - number of params low"},
        {"$CSV_LINE(x,1)", "ERROR Error: $CSV_LINE(ix, n) - ix missing or lower 0"},
        {"$SEPLINE(-1)", "ERROR Error: $SEPLINE(ix) - ix missed or below 0"},
        {"$LOOKUP(land)", "ERROR Error: $LOOKUP(name, value, default) - number of params less 2"},
        {"$INVLOOKUP(land)",
         "ERROR Error: $INVLOOKUP(name, value, default) - number of params less 2"},
        {"$EXEC(#text $VAR(1))", "ERROR Error: $VAR(name) - name is numeric"},
    });
}

TEST_F(QslVarWords, ListNumberZeroAndNegativeIndexes)
{
    // List numbers start at 1 and are turned into an index, so number 0 is reported as -1. Columns
    // start at 0, which makes "$CSV(1,1)" the second field, "b". A line index of -1 for $TEXT
    // gives an empty text, and only -2 is an error.
    Var().GetCsvLineList(1).Fields = {"a", "b"};
    ExpectCases({
        {"$TEXT(0)", "ERROR List index out of bounds (-1)"},
        {"$TEXTTR(0)", "ERROR List index out of bounds (-1)"},
        {"$TEXT(1,-2)", "ERROR List index out of bounds (-2)"},
        {"$TEXT(1,-1)", ""},
        {"$VTVL(a,b,0)", "ERROR List index out of bounds (-1)"},
        {"$INI(0,k)", "ERROR List index out of bounds (-1)"},
        {"$INITEXT(0)", "ERROR List index out of bounds (-1)"},
        {"$CSV(0,1)", "ERROR List index out of bounds (-1)"},
        {"$CSV(1,-2)", "ERROR List index out of bounds (-2)"},
        {"$CSV(1,1)", "b"},
        {"$CSV_LINE(0,line)", "ERROR List index out of bounds (-1)"},
        {"$TEXT_HASLINE(0,a)", "ERROR List index out of bounds (-1)"},
        {"$TEXTCOMPARE(0,1)", "ERROR List index out of bounds (-1)"},
        {"$VAR(x,ib)", "1"},
        {"$LOOKUP(land,de,?)", "?"},
        {"$INVLOOKUP(land,Deutschland)", ""},
    });
    // The two ends of the 32-bit range: one step further is an error and does not wrap around. The
    // failed "ib" leaves "top" as it was, since "db" afterwards gives 2147483646, one below the
    // start value.
    Var().NamedVariables().SetValue("top", "2147483647");
    Var().NamedVariables().SetValue("bottom", "-2147483648");
    ExpectCases({
        {"$VAR(top,ib)", "ERROR Integer overflow"},
        {"$VAR(bottom,da)", "ERROR Integer overflow"},
        {"$VAR(top,db)", "2147483646"},
    });
}

TEST_F(QslVarWords, SepLineGrowsTheCurrentValues)
{
    // The number 2 is also the position in the current values, so the places 0 and 1 before it are
    // filled with empty texts.
    EXPECT_EQ(Run("#sepline2 z=x er=\"#text ran\""), "");
    EXPECT_EQ(Var().SepLineValues().Lines(), QStringList({"", "", "x"}));
    // Reading a position past the end gives an empty text but makes the list longer: index 5 needs
    // six entries.
    EXPECT_EQ(Eval("$SEPLINE(5)"), "");
    EXPECT_EQ(Var().SepLineValues().Count(), 6);
    EXPECT_EQ(Var().GetSepLineList(2).Lines(), QStringList({"x"}));
}

TEST(CsvCommands, LineBreaksInQuotedFieldsAndSplitAtEach)
{
    // The first line ends inside an open quote, so the next one is joined to it with two blanks in
    // place of the break. After the closing quote "e" is a line of its own again.
    EXPECT_EQ(QelJoinQuotedLineBreaks({"a;\"b", "c\";d", "e"}), QStringList({"a;\"b  c\";d", "e"}));
    // A separator at the very end leaves an empty last part. An empty separator gives no parts at
    // all, not even the whole text.
    EXPECT_EQ(QelSplitAtEach("a::b::", "::", false), QStringList({"a", "b", ""}));
    EXPECT_EQ(QelSplitAtEach("a", "", false), QStringList());
}
