// Tests of the qslrun tool, run as a process: the exact log lines and the
// exit code, from a file and from standard input.
#include "uTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class QslRun : public qeltest::TempDirTest {
protected:
    // Runs qslrun with the arguments (and standard input); answers stdout.
    QString run(const QStringList &AArgs, const QByteArray &AInput, int &AExitCode)
    {
        QProcess LProcess;
        LProcess.start(QStringLiteral(QEL_QSLRUN_PATH), AArgs);
        EXPECT_TRUE(LProcess.waitForStarted(10000));
        LProcess.write(AInput);
        LProcess.closeWriteChannel();
        EXPECT_TRUE(LProcess.waitForFinished(30000));
        AExitCode = LProcess.exitCode();
        return QString::fromUtf8(LProcess.readAllStandardOutput());
    }
};

const char KCode[] = "#hello a=1\n"
                     "-- a comment\n"
                     "~ $NOPE()==\n"
                     "#in_branch\n"
                     "~\n"
                     "#not_run\n"
                     "~~\n"
                     "~ $VAL(x)\n"
                     "#never\n";

const char KExpected[] = "W\tunknown procedure: #hello\n"
                         "W\tunknown function: $NOPE\n"
                         "W\tunknown procedure: #in_branch\n"
                         "E\t$VAL(z): z not numeric or < 0\n"
                         "ERROR\tError: $VAL(z): z not numeric or < 0\n";

TEST_F(QslRun, FilePrintsTheLogAndTheEndingError)
{
    const QString LFile = writeFile(QStringLiteral("code.qsl"), KCode);
    int LExit = -1;
    EXPECT_EQ(run({LFile}, QByteArray(), LExit), QString::fromUtf8(KExpected));
    EXPECT_EQ(LExit, 1);
}

TEST_F(QslRun, StandardInputAndASuccessfulRun)
{
    int LExit = -1;
    EXPECT_EQ(run({QStringLiteral("-")}, "\xEF\xBB\xBF#gr\xC3\xBC\xC3\x9F x=1\n----\n#after\n", LExit),
              QString::fromUtf8("W\tunknown procedure: #grüß\n"));
    EXPECT_EQ(LExit, 0);
}

TEST_F(QslRun, MissingFile)
{
    int LExit = -1;
    EXPECT_EQ(run({path(QStringLiteral("none.qsl"))}, QByteArray(), LExit),
              QStringLiteral("ERROR\tcannot read ") + path(QStringLiteral("none.qsl")) + u'\n');
    EXPECT_EQ(LExit, 1);
}

} // namespace
