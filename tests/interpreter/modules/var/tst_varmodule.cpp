// QSL tests of the "var" module: dispatch of its words, variables and global
// variables, rights, the lifetimes of its lists and its function table.
#include "QslVarFixture.h"

#include "uQelVarFunctions.h"

using qeltest::QslVarTest;
using qeltest::TLogLine;

TEST_F(QslVarTest, VarDispatchOfNumberedAndPlainWords)
{
    // Run returns the error text, and an empty result means that the script went through; unknown
    // words only log a warning. The number after the word selects the list, "$A" is hexadecimal
    // for 10, and "#text 0" is the plain word that adds the line "0" to list 1. "#textn2" adds its
    // text without replacing the function in it.
    EXPECT_EQ(Run("#text2 a\n"
                  "#text0 b\n"
                  "#text-1 c\n"
                  "#text 0\n"
                  "#TEXT3 d\n"
                  "#Text3\n"
                  "#text$A e\n"
                  "#textn2 $VAL(0)\n"
                  "#TEXT_CLEARALL\n"
                  "#nosuch fn=x.csv"),
              "");
    EXPECT_EQ(Text(1), QStringList({"0"}));
    EXPECT_EQ(Text(2), QStringList({"a", "$VAL(0)"}));
    EXPECT_EQ(Text(3), QStringList({"d", ""})); // a numbered word ignores case
    EXPECT_EQ(Text(10), QStringList({"e"}));
    // Words without a number are matched with their case, so "#TEXT_CLEARALL" was unknown and the
    // lists above kept their lines. The lower-case word below does clear them.
    EXPECT_EQ(LogOf("W"),
              QStringList({"unknown procedure: #text0", "unknown procedure: #text-1",
                           "unknown procedure: #TEXT_CLEARALL", "unknown procedure: #nosuch"}));
    EXPECT_EQ(Run("#text_clearall"), "");
    EXPECT_EQ(Var().TextListCount(), 0);
}

TEST_F(QslVarTest, VarNamedVariables)
{
    // An empty z stores nothing unless ie supplies a fallback, and cnd=N skips the line. The
    // "empty" forms write only where there is no value yet: "Price" keeps 12, while "blank", which
    // holds just spaces, counts as empty and is filled.
    EXPECT_EQ(Run("#setvar n=Price z=12\n"
                  "#var_set n=empty z=\n"
                  "#setvar n=x z=1 cnd=N\n"
                  "#setvarempty n=price z=99\n"
                  "#setvar n=blank z=\"  \"\n"
                  "#var_setempty n=BLANK z=filled\n"
                  "#setvar n=viaie z= ie=fallback"),
              "");
    EXPECT_EQ(Root->GetVariable("PRICE"), "12");
    EXPECT_EQ(Root->GetVariable("blank"), "filled");
    EXPECT_EQ(Root->GetVariable("viaie"), "fallback");
    // The index is checked and not the value, because reading a variable that does not exist also
    // gives an empty text.
    EXPECT_EQ(Var().NamedVariables().IndexOfName("empty"), -1);
    EXPECT_EQ(Var().NamedVariables().IndexOfName("x"), -1);
    Root->SetVariable("price", "");
    EXPECT_EQ(Var().NamedVariables().IndexOfName("price"), -1);

    // Value 0 contains a function call as text. It is replaced once, giving "$VAL(1)", and only
    // rf=Y has the result replaced again, which leads to "inner".
    Root->SetValues(0, "$VAL(1)");
    Root->SetValues(1, "inner");
    EXPECT_EQ(Run("#setvar n=a z=$VAL(0)\n#setvar n=b z=$VAL(0) rf=Y"), "");
    EXPECT_EQ(Root->GetVariable("a"), "$VAL(1)");
    EXPECT_EQ(Root->GetVariable("b"), "inner");
}

TEST_F(QslVarTest, VarValueByRight)
{
    User.SetGroups({"user", "user.sales"});
    // The definition gives this user "r", since "user" has r and "user.sales" has no entry. So z
    // is for writers, zr for readers and zn for users without a right. "u" has no zr and is not
    // stored, "w" has an empty one and takes ie. An undefined definition means no right, while a
    // line without r uses z.
    const QString script = "#rights n=def r_user=r r_user.sales=\n"
                           "#setvar r=def n=v z=write zr=read zn=none\n"
                           "#setvar r=def n=w z=write zr= zn=none ie=fallback\n"
                           "#setvar r=def n=u z=write\n"
                           "#setvar r=nodef n=n z=write zr=read zn=none\n"
                           "#setvar n=f z=write zr=read zn=none";
    EXPECT_EQ(Run(script), "");
    EXPECT_EQ(Root->GetVariable("v"), "read");
    EXPECT_EQ(Root->GetVariable("w"), "fallback");
    EXPECT_EQ(Var().NamedVariables().IndexOfName("u"), -1);
    EXPECT_EQ(Root->GetVariable("n"), "none");
    EXPECT_EQ(Root->GetVariable("f"), "write");

    // Administrators always write, under every definition.
    User.SetGroups({"user", "user.admin"});
    EXPECT_EQ(Run(script), "");
    EXPECT_EQ(Root->GetVariable("v"), "write");
    EXPECT_EQ(Root->GetVariable("n"), "write");
    // A group that only shares the beginning of the administrator path is no
    // administrator group.
    User.SetGroups({"user", "user.admin2"});
    // The same script runs again over the variables of the earlier runs, so "n" has to change from
    // "write" back to "none".
    EXPECT_EQ(Run(script), "");
    EXPECT_EQ(Root->GetVariable("n"), "none");
}

TEST_F(QslVarTest, VarRightsFromGroups)
{
    User.SetGroups({"a", "b", "c"});
    // The groups are walked in the order a, b, c: "one" is raised from r to w, and "Two" stops at
    // x. A line without n defines "frm", and a definition in which no group of the user has a
    // right leaves no entry.
    EXPECT_EQ(Run("#rights n=one r_a=r r_b= r_c=w\n"
                  "#rights n=Two r_a=x r_c=w\n"
                  "#rights n=three r_b=R\n"
                  "#rights r_c=w\n"
                  "#rights n=gone"),
              "");
    EXPECT_EQ(Var().RightDefs().Value("one"), "w");
    EXPECT_EQ(Root->GetRightOfDef("one"), qrWrite);
    EXPECT_EQ(Var().RightDefs().Value("two"), "x");
    // "x" is stored like the other letters but grants nothing when it is read.
    EXPECT_EQ(Root->GetRightOfDef("TWO"), qrNone);
    EXPECT_EQ(Var().RightDefs().Value("three"), "r"); // the value is lower-cased
    EXPECT_EQ(Root->GetRightOfDef("three"), qrRead);
    EXPECT_EQ(Var().RightDefs().Value("frm"), "w");
    EXPECT_EQ(Var().RightDefs().IndexOfName("gone"), -1);
    EXPECT_EQ(Root->GetRightOfDef("undefined"), qrNone);
    // Writing to the list directly bypasses the lower-casing done by "#rights", so the capital
    // letter is no right.
    Var().RightDefs().SetValue("upper", "R");
    EXPECT_EQ(Root->GetRightOfDef("upper"), qrNone);

    EXPECT_EQ(Run("#rights_clear"), "");
    EXPECT_EQ(Var().RightDefs().Count(), 0);
    // Administrators need no definition: the list has just been emptied, and the right is still
    // write.
    User.SetGroups({"user.admin.dev"});
    EXPECT_EQ(Root->GetRightOfDef("undefined"), qrWrite);
    UserRegistration.reset(); // no user known yet: no groups, no administrator
    EXPECT_EQ(Run("#rights n=one r_a=w"), "");
    EXPECT_EQ(Root->GetRightOfDef("one"), qrNone);
}

TEST_F(QslVarTest, VarAddFamily)
{
    struct Case {
        const char *Old, *Line, *Result;
    } cases[] = {
        {"15.12.2024", "y=month z=1", "15.01.2025"},
        {"15.01.2025", "y=Month z=-13", "15.12.2023"},
        {"", "y=date z=1", "31.12.1899"},
        {"a", "z=b", "ab"},
        {"1", "y=curr z=0,5", "1,5"},
        {"5", "y=int z=-5", "0"},
    };
    for (const Case &c : cases) {
        Root->SetVariable("v", c.Old);
        EXPECT_EQ(Run(QStringLiteral("#var_add n=v ") + c.Line), "") << c.Line;
        EXPECT_EQ(Root->GetVariable("v"), c.Result) << c.Line;
    }
    // A failed addition must not touch the variable: the error comes before anything is stored,
    // and the old date is still there afterwards.
    Root->SetVariable("v", "31.01.2025");
    EXPECT_EQ(Run("#var_add n=v y=month z=1"), "Invalid argument to date encode");
    EXPECT_EQ(Root->GetVariable("v"), "31.01.2025");

    // Without the write right nothing is added.
    User.SetGroups({"user"});
    // Two different guards are tried: the first line is held back by the right "r" of the
    // definition, the second by cnd=N.
    EXPECT_EQ(Run("#rights n=ro r_user=r\n#var_add n=v y=text z=x r=ro\n"
                  "#var_add n=v z=x cnd=N"),
              "");
    EXPECT_EQ(Root->GetVariable("v"), "31.01.2025");
}

TEST_F(QslVarTest, VarTextValueListAdd)
{
    // The values live in list 2 as name=value lines, and 2 plus 3 gives count=5. The kind "month"
    // is not known to this word, so 1 is appended as text to the missing value; the last line
    // would turn it into "11" if cnd=N did not skip it.
    EXPECT_EQ(Run("#tvl_add2 n=count y=int z=2\n"
                  "#tvl_add2 n=COUNT y=int z=3\n"
                  "#tvl_add2 n=due y=month z=1\n"
                  "#tvl_add2 n=due y=month z=1 cnd=N"),
              "");
    EXPECT_EQ(Text(2), QStringList({"count=5", "due=1"})); // the name keeps its first spelling

    EXPECT_EQ(Run("#text_props3 srt=Y\n#tvl_add3 n=a z=1"), "");
    // The first addition only added a line, which a sorted list allows. This one has to replace a
    // line in place, which it refuses, so "a=1" stays.
    EXPECT_EQ(Run("#tvl_add3 n=a z=2"), "Operation not allowed on sorted list");
    EXPECT_EQ(Text(3), QStringList({"a=1"}));
}

TEST_F(QslVarTest, VarGlobalVariablesAreSharedByRoots)
{
    // A second root in the same process, with a log of its own.
    QList<TLogLine> otherLog;
    auto other = NewRoot("I2", otherLog);
    // "#gvar_setempty" finds the value 1 already there and skips the 9, so the other root adds 1
    // to 1. The names differ in case but mean the same variable.
    EXPECT_EQ(Run("#gvar_set n=Shared z=1\n#gvar_setempty n=shared z=9\n#setvar n=own z=1"), "");
    EXPECT_EQ(RunIn(*other, "#gvar_add n=SHARED y=int z=1\n#gvar_setempty n=fresh z=f"), "");
    EXPECT_EQ(GlobalVariables().Value("shared"), "2");
    EXPECT_EQ(GlobalVariables().Value("fresh"), "f");
    EXPECT_EQ(other->GetVariable("own"), "");

    // Execute with clearing keeps the global variables.
    Root->Execute("", true);
    EXPECT_EQ(GlobalVariables().Value("shared"), "2");
    // Clearing from the other root empties the one common list, so the first root loses its global
    // variables too.
    EXPECT_EQ(RunIn(*other, "#gvar_clearall"), "");
    EXPECT_EQ(GlobalVariables().Count(), 0);
}

TEST_F(QslVarTest, VarLogsWriteTheListToTheDebugLog)
{
    QStringList debug;
    Root->SetDebugLogActive(true);
    Root->OnDebugLog = [&](TQelInterpreter *, const QString &AText) { debug.append(AText); };
    Root->SetVariable("a", "1");
    GlobalVariables().SetValue("g", "2");
    // Drops whatever the preparation above may have logged, so that what follows comes from the
    // words under test.
    debug.clear();
    EXPECT_EQ(Run("#var_log"), "");
    const QString dashes(40, u'-');
    EXPECT_TRUE(debug.contains("a=1"));
    // The list is written between two lines of 40 dashes. Only the last three entries are
    // compared, because the run may log other lines before them.
    EXPECT_EQ(debug.mid(debug.size() - 3), QStringList({dashes, "a=1", dashes}));
    EXPECT_EQ(Run("#gvar_log"), "");
    EXPECT_EQ(debug.mid(debug.size() - 3), QStringList({dashes, "g=2", dashes}));
}

TEST_F(QslVarTest, VarExecuteWithClearingEmptiesOnlyTheRunData)
{
    // Every kind of store gets one entry, so that after the clearing it can be seen which ones
    // were emptied and which ones survived.
    Root->SetVariable("v", "1");
    Var().TextList(2).Add("t");
    Var().KatList(1).Add("cat");
    Var().GetCmdList(1).Add("#log c=x");
    Var().RightDefs().SetValue("def", "w");
    Root->SetValues(0, "x");
    Var().GetIni(1)->WriteString("s", "k", "v");
    Var().GetCsvList(1).Add("a;b");
    Var().GetCsvHeaderList(1).Fields.append("a");
    Var().GetSepLineList(1).Add("p");
    Var().SepLineValues().Add("q");
    Var().CodeBuffer().Add("x=1");

    // An empty script with clearing switched on: nothing but the clearing itself happens.
    Root->Execute("", true);
    EXPECT_EQ(Root->GetVariable("v"), "");
    // The counts are read without touching a list, since asking for a list by number would create
    // it and hide a failed clearing. The ini, CSV, separator line and code stores below must keep
    // their entries.
    EXPECT_EQ(Var().TextListCount(), 0);
    EXPECT_EQ(Var().KatListCount(), 0);
    EXPECT_EQ(Var().CmdListCount(), 0);
    EXPECT_EQ(Var().RightDefs().Count(), 0);
    EXPECT_TRUE(Root->Values().isEmpty());
    EXPECT_EQ(Var().GetIni(1)->ReadString("s", "k", ""), "v");
    EXPECT_EQ(Var().GetCsvList(1).Count(), 1);
    EXPECT_EQ(Var().GetCsvHeaderList(1).Fields.size(), 1);
    EXPECT_EQ(Var().GetSepLineList(1).Count(), 1);
    EXPECT_EQ(Var().SepLineValues().Count(), 1);
    EXPECT_EQ(Var().CodeBuffer().Count(), 1);
    // Every clearing word of this module is taken; those of the data and
    // exchange layers are unknown in a program without them.
    for (const QString &w : LogOf("W"))
        EXPECT_TRUE(w == "unknown procedure: #sql_clearall" ||
                    w == "unknown procedure: #xml_clearall" ||
                    w == "unknown procedure: #json_clearall")
            << w.toStdString();
}

TEST_F(QslVarTest, VarContractSlots)
{
    // Each code line is followed by three blanks in the joined text. The argument true empties the
    // buffer after reading it, so the third call finds nothing.
    EXPECT_EQ(Root->GetCode(false), "");
    Var().CodeBuffer().Add("a=1");
    Var().CodeBuffer().Add("b=2");
    EXPECT_EQ(Root->GetCode(false), "a=1   b=2   ");
    EXPECT_EQ(Root->GetCode(true), "a=1   b=2   ");
    EXPECT_EQ(Root->GetCode(false), "");

    // Asking for the text of list 2 creates the lists 1 and 2, as any access by number does.
    EXPECT_EQ(Var().GetCmdText(2), "");
    EXPECT_EQ(Var().CmdListCount(), 2);
    Var().GetCmdList(1).Add("#log c=one");
    EXPECT_EQ(Var().GetCmdText(1), "#log c=one\r\n");

    ASSERT_NE(Root->GetKatStringList(3), nullptr);
    EXPECT_EQ(Var().KatListCount(), 3);
    // The addresses are compared: callers get the module's own list and not a copy, so their
    // changes show up in it.
    EXPECT_EQ(Root->GetTextStringList(1), &Var().TextList(1));
    EXPECT_THROW(Root->GetTextStringList(0), EQelError);
    EXPECT_THROW(Root->GetIni(-1), EQelError);
}

// In a script they are unknown functions (corpus var/functions_not_built).
TEST_F(QslVarTest, VarFunctionsNotBuiltAnswerNothing)
{
    // The preset text proves that a function without an answer leaves the result alone, and not
    // merely that it returns false.
    QString result = "untouched";
    EXPECT_FALSE(Var().ReplaceFunction("$NOSUCH", {"a"}, result));
    EXPECT_EQ(result, "untouched");
}

TEST_F(QslVarTest, VarDataBelongsToTheRootAndItsLevels)
{
    // A command list runs by its number.
    Var().GetCmdList(2).Add("#setvar n=fromlist z=$VAL(0)");
    Var().GetCmdList(2).Add("#text3 in list");
    Root->SetValues(0, "root value");
    // A script that is just a number runs the command list of that number. The function in the
    // stored line was kept as written and is replaced only now, so it sees the value set after the
    // line was added.
    Root->Execute("2", false);
    EXPECT_EQ(Root->GetVariable("FROMLIST"), "root value");

    // The level gets values of its own, so its "#setval" does not reach the root's value 0.
    // Variables and text lists belong to the root and are shared, which is why both writes to list
    // 3 end up there.
    TQelInterpreterLevel::ExecInNewLevel("#setval n=0 z=lv\n#setvar n=fromlevel z=$VAL(0)\n"
                                         "#text3 from level",
                                         nullptr, Root.get());
    EXPECT_EQ(Root->GetVariable("fromlevel"), "lv");
    EXPECT_EQ(Root->GetValues(0), "root value"); // the level had its own values
    EXPECT_EQ(Text(3), QStringList({"in list", "from level"}));
}

namespace {

// Names the var module does not answer reach a module later in the order.
class TLateFunctions : public TQelInterpreterCustomModule {
public:
    // Registers two functions with small handlers, one plain and one marked unsafe, so that the
    // test can tell how each is treated in a script and in a text from data.
    TLateFunctions()
    {
        static const TQelFunctionRow<TLateFunctions> rows[] = {
            {"$LEN", qffNone, "$LEN(TEXT)",
             [](TLateFunctions &, const QString &, const QStringList &AParams) {
                 // The parameter is counted as it arrives, blanks included; a missing one counts
                 // as empty and gives 0.
                 return QString::number(AParams.value(0).size());
             }},
            {"$LATE_EXEC", qffUnsafe, "$LATE_EXEC(CODE)",
             [](TLateFunctions &, const QString &, const QStringList &) {
                 return QStringLiteral("ran");
             }},
        };
        RegisterFunctions(rows);
    }
};

} // namespace

TEST_F(QslVarTest, VarFunctionRowsWithAHandlerAreAnswered)
{
    QList<TLogLine> otherLog;
    auto other = NewRoot("I2", otherLog);
    other->RegisterModule("zz_late", std::make_unique<TLateFunctions>());

    // The value holds a call of the unsafe function as mere text. It only enters the script
    // through $VAL(0) and must come out again unchanged.
    other->SetValues(0, "$LATE_EXEC(x)");
    EXPECT_EQ(RunIn(*other, "#log c=\"$len( ab)\"\n#text $LATE_EXEC(y) $VAL(0)"), "");
    // The parameter keeps its leading blank, hence 3 and not 2. The small letters of "$len" do not
    // matter in a script.
    EXPECT_EQ(otherLog.first(), TLogLine("I", "3   "));
    // The unsafe function runs where the script wrote it, not on the result.
    EXPECT_EQ(VarOf(*other).TextList(1).Lines(), QStringList({"ran $LATE_EXEC(x)"}));
    // One entry is the logged length, the other the warning about the call that was left unrun.
    EXPECT_EQ(otherLog.size(), 2);
    EXPECT_EQ(otherLog.last().first, "W");
}
