// Tests of what the interpreter asks of its "var" module and its owner: the
// code buffer tokens, numbered command lists, the clearing words, module
// events, the performance log, and malformed lines of any size.
#include "uQslTestModules.h"
#include "uQStringPrint.h"
#include "uQslTestSupport.h"

#include "uQelPerformanceLog.h"

#include <gtest/gtest.h>

namespace {

using qeltest::runQsl;

// A "var" module with a code buffer and numbered command lists; it records
// the clearing words it is given.
class VarLikeModule : public TQelInterpreterCustomModule {
public:
    // One handler serves all seven rows, since Clear learns from the executing line which word it
    // runs for. A new clearing word therefore needs only a row here.
    VarLikeModule()
    {
        static const TQelWordRow<VarLikeModule> words[] = {
            {"#text_clearall", wkExact, "#text_clearall", &Clear},
            {"#kat_clearall", wkExact, "#kat_clearall", &Clear},
            {"#cmd_clearall", wkExact, "#cmd_clearall", &Clear},
            {"#var_clearall", wkExact, "#var_clearall", &Clear},
            {"#val_clearall", wkExact, "#val_clearall", &Clear},
            {"#sql_clearall", wkExact, "#sql_clearall", &Clear},
            {"#rights_clear", wkExact, "#rights_clear", &Clear},
        };
        RegisterWords(words);
    }
    QString GetCode(bool AClear) override
    {
        // The copy is taken before the clear, so the caller gets the text even when the buffer is
        // emptied. The $CODE$ token clears it, $CODEN$ keeps it.
        const QString LCode = Buffer;
        if (AClear)
            Buffer.clear();
        return LCode;
    }
    QString GetCmdText(int AIndex) override
    {
        // List 12 has two commands parted by CR LF, so running it must give two marks. Any other
        // index answers an empty text, which makes Execute ask the owner through OnNeedCommand.
        return AIndex == 12 ? QStringLiteral("#mark c=list12\r\n#mark c=second") : QString();
    }
    QString Buffer;
    QStringList Cleared;

private:
    // Records the clearing word it runs for.
    static void Clear(VarLikeModule &AModule, int)
    {
        // Appends in call order, so a test can check the sequence of the clearing words as well as
        // their set.
        AModule.Cleared.append(AModule.FExecInter->LineF());
    }
};

// Each test gets a fresh interpreter with both modules. Var and Rec point into modules that R
// owns, so they are valid only while R lives.
class InterpreterServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        R.SetName(QStringLiteral("I7"));
        Log = std::make_unique<qeltest::LogCapture>(R);
        auto LVar = std::make_unique<VarLikeModule>();
        // The plain pointer must be taken before the move, which leaves LVar null.
        Var = LVar.get();
        R.RegisterModule(QStringLiteral("var"), std::move(LVar));
        auto LRec = std::make_unique<TQelRecordingModule>();
        Rec = LRec.get();
        R.RegisterModule(QStringLiteral("rec"), std::move(LRec));
    }
    // Declared before Log, which is built on it: members are destroyed in reverse order, so the
    // log capture goes first.
    TQelInterpreter R{itSrvProc};
    std::unique_ptr<qeltest::LogCapture> Log;
    VarLikeModule *Var = nullptr;       // not owned
    TQelRecordingModule *Rec = nullptr; // not owned
};

TEST_F(InterpreterServices, CodeBufferTokens)
{
    Var->Buffer = QStringLiteral("c=fromBuffer");
    // The token stays in the parameter text and the buffer's content follows it, so c= is then
    // found like a parameter typed on the line.
    R.InterpretLine(QStringLiteral("#mark $CODEN$"));
    EXPECT_EQ(R.LineP(), QStringLiteral("$CODEN$   c=fromBuffer"));
    EXPECT_EQ(Var->Buffer, QStringLiteral("c=fromBuffer")); // kept
    R.InterpretLine(QStringLiteral("#mark $CODE$"));
    EXPECT_EQ(Var->Buffer, QString()); // emptied
    EXPECT_EQ(Rec->Marks, (QStringList{"rec:fromBuffer", "rec:fromBuffer"}));
}

TEST_F(InterpreterServices, NumberedCommandListsAndNeedCommand)
{
    QStringList LAsked;
    R.OnNeedCommand = [&](TQelInterpreter *, const QString &AName, QStringList &ACode) {
        LAsked.append(AName);
        ACode = QStringList{"#mark c=fetched"};
    };
    // "12" and "$C" (hexadecimal 12) both reach list 12. "x12" is no number and 0 has no list, so
    // these two names go to OnNeedCommand, whose code is run instead.
    R.Execute(QStringLiteral("12"), false);
    R.Execute(QStringLiteral("$C"), false);
    R.Execute(QStringLiteral("x12"), false);
    R.Execute(QStringLiteral("0"), false);
    EXPECT_EQ(Rec->Marks, (QStringList{"rec:list12", "rec:second", "rec:list12", "rec:second",
                                       "rec:fetched", "rec:fetched"}));
    EXPECT_EQ(LAsked, (QStringList{"x12", "0"}));
}

TEST_F(InterpreterServices, ExecuteWithClearingRunsTheClearingWords)
{
    // Set beforehand so that the empty text checked below shows that clearing also resets the
    // exception info.
    R.SetExceptionInfo(QStringLiteral("old"));
    R.Execute(QStringLiteral("#mark c=1"), true);
    // "#val_clearall" is a core word: the interpreter clears its own values.
    EXPECT_EQ(Var->Cleared, (QStringList{"#text_clearall", "#kat_clearall", "#cmd_clearall",
                                         "#var_clearall", "#sql_clearall", "#rights_clear"}));
    EXPECT_EQ(R.ExceptionInfo(), QString());
    EXPECT_EQ(Rec->Marks, QStringList{"rec:1"});
}

TEST_F(InterpreterServices, ModuleEventsOfLevelsAndAfterShow)
{
    // The events nest: the outer run opens with "0:" and closes with "1:", and the pair of the
    // nested "#who" lies between them. AfterShow then adds "4:".
    EXPECT_EQ(runQsl(R, "#nest cmd=#who"), QString());
    R.AfterShow();
    EXPECT_EQ(Rec->Events, (QStringList{"0:", "0:#who", "1:#who", "1:", "4:"}));
}

TEST_F(InterpreterServices, PerformanceLogRecordsCommandWords)
{
    // The list is reached through a free function and is not part of the fixture, so it is emptied
    // here and again at the end to keep entries from passing between tests.
    PerformanceLogList().clear();
    EXPECT_EQ(runQsl(R, "#mark c=1"), QString());
    EXPECT_TRUE(PerformanceLogList().isEmpty());
    PerformanceLogActive = true;
    // Two entries are expected from three lines: the comment line gives none, and "#Mark" is
    // logged in lower case.
    EXPECT_EQ(runQsl(R, "#Mark c=1\n-- not a command\n#who"), QString());
    // Switched off before the ASSERT below, which leaves the test at once on failure and would
    // otherwise leave logging on for later tests.
    PerformanceLogActive = false;
    ASSERT_EQ(PerformanceLogList().size(), 2);
    EXPECT_TRUE(PerformanceLogList().at(0).endsWith(QStringLiteral(" - #mark")));
    EXPECT_TRUE(PerformanceLogList().at(1).endsWith(QStringLiteral(" - #who")));
    // Compares only the length, as the time itself differs from run to run.
    EXPECT_EQ(PerformanceLogList().at(0).size(), QStringLiteral("hh:mm:ss:zzz - #mark").size());
    PerformanceLogList().clear();
}

TEST_F(InterpreterServices, OwnerEvents)
{
    QStringList LSeen;
    R.OnCaption = [&](TQelInterpreter *, const QString &ACaption) { LSeen.append(ACaption); };
    R.OnReturn2Tab = [&](TQelCustomInterpreter *) { LSeen.append(QStringLiteral("return")); };
    R.OnChangeLanguage = [&](TQelCustomInterpreter *) { LSeen.append(QStringLiteral("lang")); };
    R.DoCaption(QStringLiteral("Title"));
    R.Return2Tab();
    R.ChangeLanguage();
    // With the handler removed, DoCaption must do nothing, so "nobody" may not show up in LSeen.
    R.OnCaption = nullptr;
    R.DoCaption(QStringLiteral("nobody"));
    EXPECT_EQ(LSeen, (QStringList{"Title", "return", "lang"}));
    EXPECT_EQ(R.NeedInfo(QStringLiteral("usrid"), QString()), QString());
}

// Malformed lines: each gives a result or a clear error, never a crash or a
// hang.
TEST_F(InterpreterServices, MalformedLines)
{
    // 1 << 20 is 1,048,576 characters.
    const QString LBig = QString("x").repeated(1 << 20);
    const QStringList KLines = {
        QStringLiteral("#mark c=\"unbalanced"),
        QStringLiteral("#mark c=((( $VAL(0"),
        QStringLiteral("#mark c=a)))$"),
        QStringLiteral("#mark c=$"),
        QStringLiteral("~ (((("),
        QStringLiteral("~ ))))$ECHO("),
        QStringLiteral("#mark c=") + QString("$ECHO(").repeated(100) + QString(")").repeated(100),
        QStringLiteral("#mark c=") + LBig,
        QStringLiteral("#mark c=\"") + LBig,
        QStringLiteral("~ ") + QString("N OR ").repeated(100000) + u'Y',
        QStringLiteral("#mark c=") + QString("$Q()").repeated(1000) + LBig,
        LBig,
        QString("\"").repeated(1 << 20),
    };
    for (const QString &LLine : KLines) {
        // The added "~~" closes the block that the "~ " condition lines open. The same interpreter
        // runs all the lines, so a failed one must not spoil the next.
        const QString LError = runQsl(R, LLine + QStringLiteral("\n~~"));
        EXPECT_TRUE(LError.isEmpty() || LError.startsWith(QStringLiteral("Error: ")))
            << LLine.left(60).toStdString();
    }
    // Nesting of 100 is among the lines above; 1000 exceeds the limit of 200, and here the exact
    // error is required.
    const QString LDeep = runQsl(R, QStringLiteral("#mark c=") + QString("$ECHO(").repeated(1000) +
                                        QString(")").repeated(1000));
    EXPECT_EQ(LDeep, QStringLiteral("Error: $-functions nested deeper than 200 levels"));
}

} // namespace
