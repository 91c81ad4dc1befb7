// The step runner of the developer tools: word splitting, printing rules
// and the exit code, through the program as the tools' tests use it.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct TRun {
    int ExitCode = -1;
    QString Out;
};

TRun RunSteps(const QString &ASteps)
{
    QProcess process;
    process.start(QStringLiteral(QEL_TOOLSRUN_PATH), {QStringLiteral("-")});
    process.write(ASteps.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace

TEST(ToolsRun, FailingStepsPrintTheirErrorAndTheLaterStepsStillRun)
{
    struct TCase {
        const char *Steps;
        int ExitCode;
        const char *Out;
    } cases[] = {
        {"// a comment\n\n   \nanswer yes\n", 0, ""},
        {"nosuchstep a b\nanswer no\n", 1, "ERROR\tunknown step: nosuchstep\n"},
        {"answer maybe\nanswer\n", 1,
         "ERROR\tanswer: yes or no\nERROR\tanswer: expected 1 words\n"},
        {"answer \"yes\n", 1, "ERROR\tunclosed quote: answer \"yes\n"},
        {"\"no such\\tstep\"\r\n", 1, "ERROR\tunknown step: no such\\tstep\n"},
    };
    for (const TCase &c : cases) {
        const TRun run = RunSteps(QString::fromUtf8(c.Steps));
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Steps;
        EXPECT_EQ(run.Out.toStdString(), c.Out) << c.Steps;
    }
}
