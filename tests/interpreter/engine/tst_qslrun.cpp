// Tests of the qslrun tool, run as a process: the exact log lines and the
// exit code from standard input, and a file that cannot be read.  Runs of
// script files are the corpus in tests/qsl.
#include "uTestSupport.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

class QslRun : public qeltest::TempDirTest {
protected:
    // Runs qslrun with the arguments (and standard input); answers stdout.
    QString run(const QStringList &AArgs, const QByteArray &AInput, int &AExitCode)
    {
        QProcess process;
        process.start(QStringLiteral(QEL_QSLRUN_PATH), AArgs);
        EXPECT_TRUE(process.waitForStarted(10000));
        process.write(AInput);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        AExitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(QslRun, StandardInputAndASuccessfulRun)
{
    int exit = -1;
    EXPECT_EQ(run({QStringLiteral("-")}, "\xEF\xBB\xBF#gr\xC3\xBC\xC3\x9F x=1\n----\n#after\n", exit),
              QString::fromUtf8("W\tunknown procedure: #grüß\n"));
    EXPECT_EQ(exit, 0);
}

TEST_F(QslRun, MissingFile)
{
    int exit = -1;
    EXPECT_EQ(run({path(QStringLiteral("none.qsl"))}, QByteArray(), exit),
              QStringLiteral("ERROR\tcannot read ") + path(QStringLiteral("none.qsl")) + u'\n');
    EXPECT_EQ(exit, 1);
}

} // namespace
