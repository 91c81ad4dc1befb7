// Tests of the interpreter core: the line loop, the end line between runs,
// command words with and without parameters, command splitting, the
// log with its "E" rule, need-code, nested levels and runs kept apart.
#include "uQslTestModules.h"
#include "uQStringPrint.h"
#include "uQslTestSupport.h"

#include "uQelError.h"
#include "uQelInterpreterModuleList.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"

#include <gtest/gtest.h>

using qeltest::LogLine;

namespace {

// Runs short scripts on a root interpreter and reads the outcome from what the recording module
// noted and from the log. Q.run and Execute walk the code line by line; the word of a line picks a
// core command or the first module that knows it, and the functions in its parameters are replaced
// on the way. Q.run hands back the error text, or an empty string when the run went through.
// Marks, Events and Who keep growing during a test unless it clears them, so expected lists cover
// all runs so far.
class InterpreterCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto module = std::make_unique<TQelRecordingModule>();
        // Taken before the move; the root owns the module from then on.
        FRec = module.get();
        Q.Root->RegisterModule(QStringLiteral("rec"), std::move(module));
    }
    QStringList marks() const { return FRec->Marks; }
    qeltest::QslRoot Q;
    TQelRecordingModule *FRec = nullptr; // not owned
};

// The conditional blocks and end lines of one run are corpus scripts (core/).
TEST_F(InterpreterCore, EndLineLeavesTheNextRunAlone)
{
    EXPECT_EQ(Q.run("#mark c=A\n----"), QString());
    // Had the end mark of the first run stuck to the interpreter, neither of these lines would
    // run.
    EXPECT_EQ(Q.run("#mark c=B\n#mark c=C"), QString());
    EXPECT_EQ(marks(), (QStringList{"rec:A", "rec:B", "rec:C"}));
}

TEST_F(InterpreterCore, CommandWordWithAndWithoutParameters)
{
    // With parameters the word matches in any case. Standing alone it is taken as written here:
    // #MARK_ALONE runs and #mark_alone is unknown.
    EXPECT_EQ(Q.run("#MARK\n#MARK c=1\n#MARK_ALONE\n#mark_alone\n#Mark   c=x"), QString());
    EXPECT_EQ(marks(), (QStringList{"rec:1", "alone", "rec:x"}));
    EXPECT_EQ(Q.Log->texts("W"),
              (QStringList{"unknown procedure: #MARK", "unknown procedure: #mark_alone"}));
    EXPECT_EQ(Q.Root->LineP(), QString()); // the run put the outer line back
}

TEST_F(InterpreterCore, LineWordAndParameterText)
{
    Q.Root->InterpretLine(QStringLiteral("#Mark   c=x"));
    EXPECT_EQ(Q.Root->LineF(), QStringLiteral("#mark"));
    // A single blank parts the word from its parameters, so two of the three are kept.
    EXPECT_EQ(Q.Root->LineP(), QStringLiteral("  c=x"));
    // A trailing tab is no parameter: the text stays empty and the word keeps its capitals.
    Q.Root->InterpretLine(QStringLiteral("#MARK_ALONE\t"));
    EXPECT_EQ(Q.Root->LineF(), QStringLiteral("#MARK_ALONE"));
    EXPECT_EQ(Q.Root->LineP(), QString());
}

TEST_F(InterpreterCore, IndexedWordsAndTableOrder)
{
    // No number means index 1, "$A" is read as hexadecimal 10, and 0 is no index, which leaves the
    // word unknown.
    EXPECT_EQ(Q.run("#mark_idx\n#mark_idx3 a=1\n#MARK_IDX$A\n#mark_idx0\n#mark_idx_x"), QString());
    // "#mark_idx_x" is an exact word registered after the prefix: the prefix
    // row does not take it (no index), so the exact row does.
    EXPECT_EQ(marks(), (QStringList{"idx1", "idx3", "idx10", "exact"}));
    EXPECT_EQ(Q.Log->texts("W"), (QStringList{"unknown procedure: #mark_idx0"}));
}

struct SplitCase {
    const char *Command;
    const char *Name;
    QStringList Params;
};

TEST(CommandSplit, NameAndParameters)
{
    // Commas within quotes or inner parentheses do not split. Empty parentheses give one empty
    // parameter, not none, and a last parameter that is never closed is dropped: "calc(1, 2"
    // yields only 1. Text after the closing parenthesis is ignored. A command without parentheses
    // is the name as it stands, blanks included.
    const SplitCase KCases[] = {
        {"calc(1, \"a,b\", (x, y))", "calc", {"1", "\"a,b\"", "(x, y)"}},
        {"calc()", "calc", {""}},
        {"calc(1, 2", "calc", {"1"}},
        {"calc (1)", "calc", {"1"}},
        {"calc(1) tail, (2)", "calc", {"1"}},
        {" plain name ", " plain name ", {}},
        {"q(\")\", 2)", "q", {}},
    };
    for (const SplitCase &C : KCases) {
        // The old entry shows that the list is replaced, also when the command has no parameters.
        QStringList params{"old"};
        const QString name = TQelCustomInterpreter::SplitCommand(C.Command, params);
        EXPECT_EQ(name, QString::fromUtf8(C.Name)) << C.Command;
        EXPECT_EQ(params, C.Params) << C.Command;
    }
}

TEST_F(InterpreterCore, ExecuteWithNameFetchesCodeAndParameters)
{
    QStringList asked;
    // The owner is asked for the bare name. The parameters go to $PP instead, trimmed: "5, 7"
    // gives 5 and 7, and the missing third is empty.
    Q.Root->OnNeedCommand = [&](TQelInterpreter *, const QString &AName, QStringList &ACode) {
        asked.append(AName);
        ACode = QStringList{"#mark c=[$PP(0)][$PP(1)][$PP(2)]"};
    };
    Q.Root->Execute(QStringLiteral("orders(5, 7)"), false);
    EXPECT_EQ(asked, QStringList{"orders"});
    EXPECT_EQ(Q.Root->CommandName(), QStringLiteral("orders"));
    EXPECT_EQ(marks(), QStringList{"rec:[5][7][]"});
    ASSERT_FALSE(Q.Log->lines().empty());
    // The "C" line carries the command as it was given, parameters included, and comes before
    // anything the code logs.
    EXPECT_EQ(Q.Log->lines().front(), (LogLine{"C", "orders(5, 7)"}));
    // "0:" is noted before the code runs and "1:" after it, both with the name alone.
    EXPECT_EQ(FRec->Events, (QStringList{"0:orders", "1:orders"}));
}

TEST_F(InterpreterCore, ExecuteInlineCodeAndEmptyCommand)
{
    // An empty command logs nothing and, as the events below show, does not notify the modules
    // either.
    Q.Root->Execute(QString(), false);
    EXPECT_TRUE(Q.Log->lines().empty());
    // A text starting with "#" is code itself, so no handler is asked and the whole text stands in
    // for the name.
    Q.Root->Execute(QStringLiteral("#mark c=1\r\n#mark c=2"), false);
    EXPECT_EQ(marks(), (QStringList{"rec:1", "rec:2"}));
    EXPECT_EQ(FRec->Events, (QStringList{"0:#mark c=1\r\n#mark c=2", "1:#mark c=1\r\n#mark c=2"}));
}

// A code text is walked line by line as QelSplitLines splits it: CR, LF
// and CR LF each end a line, every line is trimmed, "----" ends the run.
TEST_F(InterpreterCore, CodeTextRunsItsLinesAsSplit)
{
    // In the last case "~ N" opens a block that is skipped, "~" turns to its other half and "~~"
    // closes it, so only "yes" and "end" are marked.
    const struct {
        QString Text;
        QStringList Marks;
    } cases[] = {
        {"#mark c=1\r#mark c=2\n\n#mark c=3\r\n", {"rec:1", "rec:2", "rec:3"}},
        {"  #mark c=a \t\r\n\r\n\t#mark c=b", {"rec:a", "rec:b"}},
        {"#mark c=x\n----\n#mark c=y", {"rec:x"}},
        {"~ N\r#mark c=no\r~\r#mark c=yes\r~~\r#mark c=end", {"rec:yes", "rec:end"}},
    };
    for (const auto &c : cases) {
        FRec->Marks.clear();
        Q.Root->ExecuteCodeText(c.Text);
        EXPECT_EQ(marks(), c.Marks) << c.Text.toStdString();
        FRec->Marks.clear();
        // The same text split beforehand must mark the same lines; Marks is cleared in between
        // because it would hold both runs.
        Q.Root->ExecuteCode(QelSplitLines(c.Text));
        EXPECT_EQ(marks(), c.Marks) << c.Text.toStdString();
    }
}

TEST_F(InterpreterCore, NeedCodeWithoutHandlerRunsNothing)
{
    Q.Root->Execute(QStringLiteral("#mark c=first"), false);
    // With no handler to supply code the run is empty. The code of the first run must not stay
    // behind and run again.
    Q.Root->Execute(QStringLiteral("missing"), false);
    EXPECT_EQ(marks(), QStringList{"rec:first"});
    EXPECT_TRUE(Q.Root->Code().IsEmpty());
}

TEST_F(InterpreterCore, ErrorEndsTheRunAndStillRaisesAfterExec)
{
    // The returned text has the "Error: " prefix, the log line does not.
    EXPECT_EQ(Q.run("#mark c=A\n#fail c=boom\n#mark c=B"), QStringLiteral("Error: boom"));
    EXPECT_EQ(marks(), QStringList{"rec:A"});
    // The second event comes although the run failed, so modules can count on it to tidy up. The
    // names are empty because this code was not started as a named command.
    EXPECT_EQ(FRec->Events, (QStringList{"0:", "1:"}));
    EXPECT_EQ(Q.Log->lines().back(), (LogLine{"E", "boom"}));
}

TEST_F(InterpreterCore, ExceptionInfoPrefixesErrors)
{
    // The info goes in front of "E" lines only, both in the log and in the raised message; the "W"
    // line below stays plain.
    Q.Root->SetExceptionInfo(QStringLiteral("Import"));
    try {
        Q.Root->DoLog(QStringLiteral("E"), QStringLiteral("x"));
        FAIL() << "no error raised";
    } catch (const EQelError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Error: Import - x"));
    }
    Q.Root->DoLog(QStringLiteral("W"), QStringLiteral("y"));
    EXPECT_EQ(Q.Log->lines(), (std::vector<LogLine>{{"E", "Import - x"}, {"W", "y"}}));
    Q.Root->Execute(QString(), true); // clearing clears the prefix
    EXPECT_EQ(Q.Root->ExceptionInfo(), QString());
}

TEST_F(InterpreterCore, LogTypesPassUnchanged)
{
    // Only a capital E raises, so the case of a type must never be changed on the way to the log.
    Q.Root->DoLog(QStringLiteral("e"), QStringLiteral("small e raises nothing"));
    Q.Root->DoLog(QStringLiteral("ops"), QStringLiteral("3"));
    EXPECT_EQ(Q.Log->lines(),
              (std::vector<LogLine>{{"e", "small e raises nothing"}, {"ops", "3"}}));
}

TEST_F(InterpreterCore, LogHideCommandAndDebugLog)
{
    QStringList debug;
    Q.Root->OnDebugLog = [&](TQelInterpreter *, const QString &AText) { debug.append(AText); };
    Q.Root->SetDebugLogActive(true);
    Q.Root->SetLogHideCommand(true);
    Q.Root->Execute(QStringLiteral("#mark c=$TAG()"), false);
    EXPECT_TRUE(Q.Log->texts("C").isEmpty());
    // Hiding keeps the command out of the log but not out of the debug log, which gets the
    // command, then the line, then each function with its result.
    EXPECT_EQ(debug,
              (QStringList{"(C)  #mark c=$TAG()", "#mark c=$TAG()", "$TAG()     -----     rec"}));
    Q.Root->SetLogHideCommand(false);
    Q.Root->SetSrvDebgLog(true);
    Q.Root->DoLog(QStringLiteral("C"), QStringLiteral("x"));
    // The server debug switch adds a "D" copy after the line. That nothing else is listed also
    // shows the hidden run logged nothing.
    EXPECT_EQ(Q.Log->lines(), (std::vector<LogLine>{{"C", "x"}, {"D", "(C)  x"}}));
}

TEST_F(InterpreterCore, FirstModuleInNameOrderTakesTheLine)
{
    auto b = std::make_unique<TQelRecordingModule>(QStringLiteral("b"));
    auto a = std::make_unique<TQelRecordingModule>(QStringLiteral("a"));
    TQelRecordingModule *moduleB = b.get();
    TQelRecordingModule *moduleA = a.get();
    // Registered in the order Bbb, aaa on purpose: names are sorted without regard to case, so aaa
    // comes first, and "rec" after both.
    Q.Root->RegisterModule(QStringLiteral("Bbb"), std::move(b));
    Q.Root->RegisterModule(QStringLiteral("aaa"), std::move(a));
    EXPECT_EQ(Q.run("#mark c=1\n#mark c=$TAG()"), QString());
    // Functions follow the same order as words, so $TAG() is answered by this module too.
    EXPECT_EQ(moduleA->Marks, (QStringList{"a:1", "a:a"}));
    EXPECT_TRUE(moduleB->Marks.isEmpty());
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_EQ(Q.Root->GetModule(QStringLiteral("BBB")), moduleB);
    EXPECT_EQ(Q.Root->GetModule(QStringLiteral("none")), nullptr);
    EXPECT_THROW(
        Q.Root->RegisterModule(QStringLiteral("AAA"), std::make_unique<TQelRecordingModule>()),
        EQelError);
}

// Takes words of one of two tables and "$PICK"; writes down which module
// took each line or call, with the word and its index.
class TPickModule : public TQelInterpreterCustomModule {
public:
    // The list is held by reference and shared by several modules, which gives one overall order
    // of who took what.
    TPickModule(QString ATag, bool ANumbered, QStringList &ASeen)
        : FTag(std::move(ATag)), FSeen(ASeen)
    {
        // A numbered row takes the word with or without a number behind it. The "#log" row must
        // never be reached, since core words come before those of the modules.
        static const TQelWordRow<TPickModule> numbered[] = {
            {"#pick", wkNumbered, "#pickN", &Pick},
            {"#log", wkExact, "#log", &Pick},
        };
        // An exact row reports index 0, which tells its hits from those of the numbered row.
        static const TQelWordRow<TPickModule> exact[] = {
            {"#pick2", wkExact, "#pick2", &Pick},
            {"#only", wkExact, "#only", &Pick},
        };
        static const TQelFunctionRow<TPickModule> functions[] = {
            {"$PICK", qffNone, "$PICK()",
             [](TPickModule &AModule, const QString &, const QStringList &) {
                 return AModule.FTag;
             }},
        };
        if (ANumbered)
            RegisterWords(numbered);
        else
            RegisterWords(exact);
        RegisterFunctions(functions);
    }

private:
    static void Pick(TPickModule &AModule, int AIndex)
    {
        // ExecInter is set only while a line runs; its LineF keeps a lone word as written, hence
        // "#PICK" in the expected list.
        AModule.FSeen.append(AModule.FTag + u':' + AModule.ExecInter()->LineF() + u':' +
                             QString::number(AIndex));
    }
    QString FTag;
    QStringList &FSeen;
};

TEST(DispatchOrder, CoreWordsFirstThenTheFirstModuleInNameOrder)
{
    qeltest::QslRoot Q;
    QStringList seen;
    Q.Root->RegisterModule(QStringLiteral("pick_b"),
                           std::make_unique<TPickModule>("b", false, seen));
    Q.Root->RegisterModule(QStringLiteral("pick_a"),
                           std::make_unique<TPickModule>("a", true, seen));
    // "#pick2" is a numbered word of the earlier module and an exact word of
    // the later one: the earlier module takes it, also when asked again.
    EXPECT_EQ(Q.run("#pick2 x=1\n#PICK\n#only\n#pick2 x=2\n#log c=core\n#log c=$PICK()"),
              QString());
    // "#pick2" reaches the numbered row with index 2, "#PICK" without a number counts as 1, and
    // "#only" falls through to the second module.
    EXPECT_EQ(seen, (QStringList{"a:#pick2:2", "a:#PICK:1", "b:#only:0", "a:#pick2:2"}));
    EXPECT_EQ(Q.Log->texts("I"), (QStringList{"core   ", "a   "}));

    // A module that registers later and sorts first takes the words from then on.
    seen.clear();
    // Any choice remembered from the earlier runs has to be dropped here, or "#pick2" would still
    // go to pick_a.
    Q.Root->RegisterModule(QStringLiteral("pick_0"),
                           std::make_unique<TPickModule>("0", false, seen));
    EXPECT_EQ(Q.run("#pick2 x=3\n#only\n#pick3\n#log c=$PICK()"), QString());
    // Index 0 shows the exact row of the new module took "#pick2". It has no row for "#pick3", so
    // that one still goes to pick_a.
    EXPECT_EQ(seen, (QStringList{"0:#pick2:0", "0:#only:0", "a:#pick3:3"}));
    EXPECT_EQ(Q.Log->texts("I").last(), QStringLiteral("0   "));
}

TEST_F(InterpreterCore, ExecInterInNestedLevel)
{
    EXPECT_EQ(Q.run("#nest cmd=#who"), QString());
    ASSERT_EQ(FRec->Who.size(), 2u);
    EXPECT_NE(FRec->Who[0], Q.Root.get()); // the inner line saw the level
    EXPECT_EQ(FRec->Who[1], Q.Root.get()); // the outer line its own interpreter again
    EXPECT_EQ(FRec->ExecInter(), nullptr); // nil after the outermost line
}

TEST_F(InterpreterCore, ExecInterRestoredWhenTheInnerLineFails)
{
    // The inner line leaves by an exception, and the module's current interpreter must be put back
    // on that path as well.
    EXPECT_EQ(Q.run("#nest cmd=#fail"), QStringLiteral("Error: "));
    EXPECT_EQ(FRec->ExecInter(), nullptr);
}

TEST_F(InterpreterCore, LevelHasItsOwnValuesAndParameters)
{
    Q.Root->SetValues(0, QStringLiteral("root"));
    // The level does not see the root's slots, so $VAL(0) is empty there while the root keeps its
    // value.
    EXPECT_EQ(Q.run("#nest cmd=\"#mark c=[$VAL(0)]\""), QString());
    EXPECT_EQ(marks(), QStringList{"rec:[]"});
    EXPECT_EQ(Q.Root->GetValues(0), QStringLiteral("root"));
}

TEST_F(InterpreterCore, RunsOnOneInterpreterKeepTheirOwnLines)
{
    // The inner run (a dialog's button in real use) starts on the same
    // interpreter while the outer run's line is still running.
    FRec->ReenterCode = QStringLiteral("#mark c=inner\r\n~ N\r\n----");
    // The inner run ends inside an open "~ N" block and with an end line. If runs shared that
    // state, the outer one would skip "outer-2" or stop there. Instead it stays in its own "~ Y"
    // block, skips "not" after the "~" and goes on after the "~~".
    EXPECT_EQ(Q.run("~ Y\n#reenter\n#mark c=outer-2\n~\n"
                    "#mark c=not\n~~\n#mark c=outer-3"),
              QString());
    EXPECT_EQ(marks(),
              (QStringList{"rec:inner", "rec:after-reenter", "rec:outer-2", "rec:outer-3"}));
}

TEST_F(InterpreterCore, CommandRunMidLineLeavesTheLineAlone)
{
    FRec->ReenterCode = QStringLiteral("#mark c=inner");
    Q.Root->InterpretLine(QStringLiteral("#reenter c=outer"));
    // The inner command has a word and parameters of its own; both must be put back, as the rest
    // of the outer line may still read them.
    EXPECT_EQ(Q.Root->LineF(), QStringLiteral("#reenter"));
    EXPECT_EQ(Q.Root->LineP(), QStringLiteral("c=outer"));
}

TEST_F(InterpreterCore, RunsNestedTooDeeplyEndWithAnError)
{
    Q.Root->OnNeedCommand = [](TQelInterpreter *, const QString &, QStringList &ACode) {
        // The code fetched for "self" asks for "self" again, so without a limit this would recurse
        // until the stack is used up.
        ACode = QStringList{"#nest cmd=self"};
    };
    const QString error = Q.run("#nest cmd=self");
    // Only the start is compared, which leaves the limit itself free to change.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: commands nested deeper than")))
        << error.toStdString();
}

TEST(ModuleRegistry, TenModulesSortedByName)
{
    // A bare root without the recording module, so the list shows what each interpreter starts
    // with.
    qeltest::QslRoot Q;
    QStringList names;
    for (int I = 0; I < Q.Root->ModuleCount(); ++I)
        names.append(Q.Root->ModuleName(I));
    EXPECT_EQ(names,
              (QStringList{"db", "frm", "json", "pdf", "qm", "trans", "var", "web", "xls", "xml"}));
    for (TQelInterpreterCustomModule *module : Q.Root->Modules())
        EXPECT_EQ(module->Inter(), Q.Root.get());
    // A scale set on the root is passed on to its modules; they do not wait for the next run.
    Q.Root->SetScale(125);
    for (TQelInterpreterCustomModule *module : Q.Root->Modules())
        EXPECT_EQ(module->Scale(), 125);
    EXPECT_EQ(Q.Root->GetFrmComponent(QStringLiteral("page")), nullptr);
}

TEST(ModuleRegistry, BaseDefaultsAreNeutral)
{
    // The module is not registered anywhere, so these answers must come without an interpreter
    // behind them.
    TQelRecordingModule module;
    EXPECT_EQ(module.GetVariable(QStringLiteral("x")), QString());
    EXPECT_EQ(module.GetRightOfDef(QStringLiteral("x")), qrNone);
    EXPECT_EQ(module.GetCode(true), QString());
    EXPECT_EQ(module.GetCmdText(1), QString());
    EXPECT_EQ(module.GetFormObject(foTree), nullptr);
    EXPECT_EQ(module.GetIni(1), nullptr);
    EXPECT_EQ(module.GetModulType(), mtGlobal);
    QString sql = QStringLiteral("kept");
    // False means there was no SQL to hand over, and then the caller's text must be left alone.
    EXPECT_FALSE(module.GetSqlAndClear(1, sql));
    EXPECT_EQ(sql, QStringLiteral("kept"));
    EXPECT_EQ(module.GetTextStringList(1), nullptr);
    EXPECT_EQ(module.GetKatStringList(1), nullptr);
    EXPECT_EQ(module.GetFrmComponent(QStringLiteral("page")), nullptr);
    // Stays 0 until an interpreter passes a scale on.
    EXPECT_EQ(module.Scale(), 0);
}

} // namespace
