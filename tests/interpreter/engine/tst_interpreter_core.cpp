// Tests of the interpreter core: the line loop, conditional blocks, the end
// line, command words with and without parameters, command splitting, the
// log with its "E" rule, need-code, nested levels and runs kept apart.
#include "uQslTestModules.h"
#include "uQStringPrint.h"
#include "uQslTestSupport.h"

#include "uQelError.h"
#include "uQelInterpreterModuleList.h"
#include "uQelTextRules.h"

#include <gtest/gtest.h>

using qeltest::LogLine;

namespace {

class InterpreterCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto LModule = std::make_unique<TQelRecordingModule>();
        FRec = LModule.get();
        Q.Root->RegisterModule(QStringLiteral("rec"), std::move(LModule));
    }
    QStringList marks() const { return FRec->Marks; }
    qeltest::QslRoot Q;
    TQelRecordingModule *FRec = nullptr; // not owned
};

struct BlockCase {
    const char *Name;
    const char *Code;
    QStringList Marks;
};

void PrintTo(const BlockCase &C, std::ostream *AOut) { *AOut << C.Name; }

class ConditionalBlocks : public InterpreterCore,
                          public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ConditionalBlocks, RunOnlyTheTrueBranch)
{
    const BlockCase &C = GetParam();
    EXPECT_EQ(Q.run(QString::fromUtf8(C.Code)), QString());
    EXPECT_EQ(marks(), C.Marks) << Q.Log->dump().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConditionalBlocks,
    ::testing::Values(
        BlockCase{"first", "~ 1==1\n#mark c=A\n~\n#mark c=B\n~~\n#mark c=after",
                  {"rec:A", "rec:after"}},
        BlockCase{"elseif", "~ 1==2\n#mark c=A\n~ 2==2\n#mark c=B\n~\n#mark c=C\n~~",
                  {"rec:B"}},
        BlockCase{"else", "~ 1==2\n#mark c=A\n~ 2==3\n#mark c=B\n~\n#mark c=C\n~~", {"rec:C"}},
        BlockCase{"tilde_ends_branch", "~ Y\n#mark c=A\n~ Y\n#mark c=B\n~~\n#mark c=D",
                  {"rec:A", "rec:D"}},
        BlockCase{"glued_is_no_condition", "~x=1\n#mark c=A", {"rec:A"}},
        BlockCase{"open_block_at_end", "~ N\n#mark c=A", {}},
        BlockCase{"comments", "--\n---x\n-- #mark c=X\n#mark c=A", {"rec:A"}},
        BlockCase{"end_line", "#mark c=A\n----\n#mark c=B", {"rec:A"}},
        BlockCase{"end_line_five", "#mark c=A\n-----x\n#mark c=B", {"rec:A"}},
        BlockCase{"end_line_in_skipped_branch", "~ N\n----\n~~\n#mark c=B", {}},
        BlockCase{"condition_replaced", "~ $TAG()==rec\n#mark c=A\n~~", {"rec:A"}},
        BlockCase{"blank_and_control_trimmed", "  \t#mark c=A\t ", {"rec:A"}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(InterpreterCore, EndLineLeavesTheNextRunAlone)
{
    EXPECT_EQ(Q.run("#mark c=A\n----"), QString());
    EXPECT_EQ(Q.run("#mark c=B\n#mark c=C"), QString());
    EXPECT_EQ(marks(), (QStringList{"rec:A", "rec:B", "rec:C"}));
}

TEST_F(InterpreterCore, CommandWordWithAndWithoutParameters)
{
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
    EXPECT_EQ(Q.Root->LineP(), QStringLiteral("  c=x"));
    Q.Root->InterpretLine(QStringLiteral("#MARK_ALONE\t"));
    EXPECT_EQ(Q.Root->LineF(), QStringLiteral("#MARK_ALONE"));
    EXPECT_EQ(Q.Root->LineP(), QString());
}

TEST_F(InterpreterCore, IndexedWordsAndTableOrder)
{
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
        QStringList LParams{"old"};
        const QString LName = TQelCustomInterpreter::SplitCommand(C.Command, LParams);
        EXPECT_EQ(LName, QString::fromUtf8(C.Name)) << C.Command;
        EXPECT_EQ(LParams, C.Params) << C.Command;
    }
}

TEST_F(InterpreterCore, ExecuteWithNameFetchesCodeAndParameters)
{
    QStringList LAsked;
    Q.Root->OnNeedCommand = [&](TQelInterpreter *, const QString &AName, QStringList &ACode) {
        LAsked.append(AName);
        ACode = QStringList{"#mark c=[$PP(0)][$PP(1)][$PP(2)]"};
    };
    Q.Root->Execute(QStringLiteral("orders(5, 7)"), false);
    EXPECT_EQ(LAsked, QStringList{"orders"});
    EXPECT_EQ(Q.Root->CommandName(), QStringLiteral("orders"));
    EXPECT_EQ(marks(), QStringList{"rec:[5][7][]"});
    ASSERT_FALSE(Q.Log->lines().empty());
    EXPECT_EQ(Q.Log->lines().front(), (LogLine{"C", "orders(5, 7)"}));
    EXPECT_EQ(FRec->Events, (QStringList{"0:orders", "1:orders"}));
}

TEST_F(InterpreterCore, ExecuteInlineCodeAndEmptyCommand)
{
    Q.Root->Execute(QString(), false);
    EXPECT_TRUE(Q.Log->lines().empty());
    Q.Root->Execute(QStringLiteral("#mark c=1\r\n#mark c=2"), false);
    EXPECT_EQ(marks(), (QStringList{"rec:1", "rec:2"}));
    EXPECT_EQ(FRec->Events, (QStringList{"0:#mark c=1\r\n#mark c=2", "1:#mark c=1\r\n#mark c=2"}));
}

TEST_F(InterpreterCore, NeedCodeWithoutHandlerRunsNothing)
{
    Q.Root->Execute(QStringLiteral("#mark c=first"), false);
    Q.Root->Execute(QStringLiteral("missing"), false);
    EXPECT_EQ(marks(), QStringList{"rec:first"});
    EXPECT_TRUE(Q.Root->Code().isEmpty());
}

TEST_F(InterpreterCore, ErrorEndsTheRunAndStillRaisesAfterExec)
{
    EXPECT_EQ(Q.run("#mark c=A\n#fail c=boom\n#mark c=B"), QStringLiteral("Error: boom"));
    EXPECT_EQ(marks(), QStringList{"rec:A"});
    EXPECT_EQ(FRec->Events, (QStringList{"0:", "1:"}));
    EXPECT_EQ(Q.Log->lines().back(), (LogLine{"E", "boom"}));
}

TEST_F(InterpreterCore, ExceptionInfoPrefixesErrors)
{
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
    Q.Root->DoLog(QStringLiteral("e"), QStringLiteral("small e raises nothing"));
    Q.Root->DoLog(QStringLiteral("ops"), QStringLiteral("3"));
    EXPECT_EQ(Q.Log->lines(), (std::vector<LogLine>{{"e", "small e raises nothing"}, {"ops", "3"}}));
}

TEST_F(InterpreterCore, LogHideCommandAndDebugLog)
{
    QStringList LDebug;
    Q.Root->OnDebugLog = [&](TQelInterpreter *, const QString &AText) { LDebug.append(AText); };
    Q.Root->SetDebugLogActive(true);
    Q.Root->SetLogHideCommand(true);
    Q.Root->Execute(QStringLiteral("#mark c=$TAG()"), false);
    EXPECT_TRUE(Q.Log->texts("C").isEmpty());
    EXPECT_EQ(LDebug, (QStringList{"(C)  #mark c=$TAG()", "#mark c=$TAG()",
                                   "$TAG()     -----     rec"}));
    Q.Root->SetLogHideCommand(false);
    Q.Root->SetSrvDebgLog(true);
    Q.Root->DoLog(QStringLiteral("C"), QStringLiteral("x"));
    EXPECT_EQ(Q.Log->lines(), (std::vector<LogLine>{{"C", "x"}, {"D", "(C)  x"}}));
}

TEST_F(InterpreterCore, FirstModuleInNameOrderTakesTheLine)
{
    auto LB = std::make_unique<TQelRecordingModule>(QStringLiteral("b"));
    auto LA = std::make_unique<TQelRecordingModule>(QStringLiteral("a"));
    TQelRecordingModule *LModuleB = LB.get();
    TQelRecordingModule *LModuleA = LA.get();
    Q.Root->RegisterModule(QStringLiteral("Bbb"), std::move(LB));
    Q.Root->RegisterModule(QStringLiteral("aaa"), std::move(LA));
    EXPECT_EQ(Q.run("#mark c=1\n#mark c=$TAG()"), QString());
    EXPECT_EQ(LModuleA->Marks, (QStringList{"a:1", "a:a"}));
    EXPECT_TRUE(LModuleB->Marks.isEmpty());
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_EQ(Q.Root->GetModule(QStringLiteral("BBB")), LModuleB);
    EXPECT_EQ(Q.Root->GetModule(QStringLiteral("none")), nullptr);
    EXPECT_THROW(Q.Root->RegisterModule(QStringLiteral("AAA"),
                                        std::make_unique<TQelRecordingModule>()),
                 EQelError);
}

TEST_F(InterpreterCore, ExecInterInNestedLevel)
{
    EXPECT_EQ(Q.run("#nest cmd=#who"), QString());
    ASSERT_EQ(FRec->Who.size(), 2u);
    EXPECT_NE(FRec->Who[0], Q.Root.get()); // the inner line saw the level
    EXPECT_EQ(FRec->Who[1], Q.Root.get()); // the outer line its own interpreter again
    EXPECT_EQ(FRec->ExecInter(), nullptr);  // nil after the outermost line
}

TEST_F(InterpreterCore, ExecInterRestoredWhenTheInnerLineFails)
{
    EXPECT_EQ(Q.run("#nest cmd=#fail"), QStringLiteral("Error: "));
    EXPECT_EQ(FRec->ExecInter(), nullptr);
}

TEST_F(InterpreterCore, LevelHasItsOwnValuesAndParameters)
{
    Q.Root->SetValues(0, QStringLiteral("root"));
    EXPECT_EQ(Q.run("#nest cmd=\"#mark c=[$VAL(0)]\""), QString());
    EXPECT_EQ(marks(), QStringList{"rec:[]"});
    EXPECT_EQ(Q.Root->GetValues(0), QStringLiteral("root"));
}

TEST_F(InterpreterCore, RunsOnOneInterpreterKeepTheirOwnLines)
{
    // The inner run (a dialog's button in real use) starts on the same
    // interpreter while the outer run's line is still running.
    FRec->ReenterCode = QStringLiteral("#mark c=inner\r\n~ N\r\n----");
    EXPECT_EQ(Q.run("~ Y\n#reenter\n#mark c=outer-2\n~\n"
                    "#mark c=not\n~~\n#mark c=outer-3"),
              QString());
    EXPECT_EQ(marks(), (QStringList{"rec:inner", "rec:after-reenter", "rec:outer-2", "rec:outer-3"}));
}

TEST_F(InterpreterCore, CommandRunMidLineLeavesTheLineAlone)
{
    FRec->ReenterCode = QStringLiteral("#mark c=inner");
    Q.Root->InterpretLine(QStringLiteral("#reenter c=outer"));
    EXPECT_EQ(Q.Root->LineF(), QStringLiteral("#reenter"));
    EXPECT_EQ(Q.Root->LineP(), QStringLiteral("c=outer"));
}

TEST_F(InterpreterCore, RunsNestedTooDeeplyEndWithAnError)
{
    Q.Root->OnNeedCommand = [](TQelInterpreter *, const QString &, QStringList &ACode) {
        ACode = QStringList{"#nest cmd=self"};
    };
    const QString LError = Q.run("#nest cmd=self");
    EXPECT_TRUE(LError.startsWith(QStringLiteral("Error: commands nested deeper than")))
        << LError.toStdString();
}

TEST(ModuleRegistry, TenModulesSortedByName)
{
    qeltest::QslRoot Q;
    QStringList LNames;
    for (int I = 0; I < Q.Root->ModuleCount(); ++I)
        LNames.append(Q.Root->ModuleName(I));
    EXPECT_EQ(LNames, (QStringList{"db", "frm", "json", "pdf", "qm", "trans", "var", "web", "xls",
                                   "xml"}));
    for (TQelInterpreterCustomModule *LModule : Q.Root->Modules())
        EXPECT_EQ(LModule->Inter(), Q.Root.get());
    Q.Root->SetScale(125);
    for (TQelInterpreterCustomModule *LModule : Q.Root->Modules())
        EXPECT_EQ(LModule->Scale(), 125);
    EXPECT_EQ(Q.Root->GetFrmComponent(QStringLiteral("page")), nullptr);
}

TEST(ModuleRegistry, BaseDefaultsAreNeutral)
{
    TQelRecordingModule LModule;
    EXPECT_EQ(LModule.GetVariable(QStringLiteral("x")), QString());
    EXPECT_EQ(LModule.GetRightOfDef(QStringLiteral("x")), qrNone);
    EXPECT_EQ(LModule.GetCode(true), QString());
    EXPECT_EQ(LModule.GetCmdText(1), QString());
    EXPECT_EQ(LModule.GetFormObject(foTree), nullptr);
    EXPECT_EQ(LModule.GetIni(1), nullptr);
    EXPECT_EQ(LModule.GetModulType(), mtGlobal);
    QString LSql = QStringLiteral("kept");
    EXPECT_FALSE(LModule.GetSqlAndClear(1, LSql));
    EXPECT_EQ(LSql, QStringLiteral("kept"));
    EXPECT_EQ(LModule.GetTextStringList(1), nullptr);
    EXPECT_EQ(LModule.GetKatStringList(1), nullptr);
    EXPECT_EQ(LModule.GetFrmComponent(QStringLiteral("page")), nullptr);
    EXPECT_EQ(LModule.Scale(), 0);
}

} // namespace
