// Tests of the qslrun tool, run as a process: the exact log lines and the
// exit code from standard input, and a file that cannot be read.  Runs of
// script files are the corpus in tests/qsl.
#include "uLimitedProcess.h"
#include "uTestSupport.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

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
        // A generous bound: a loaded machine reads /dev/zero to the size
        // limit in tens of seconds.
        EXPECT_TRUE(process.waitForFinished(120000));
        AExitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // As run, with a resource limit set in the child (RLIMIT_AS, RLIMIT_FSIZE);
    // AExitCode is -1 when a signal ended the child.
    QString runLimited(const QStringList &AArgs, const QByteArray &AInput, int AResource,
                       rlim_t ALimit, int &AExitCode)
    {
        QProcess process;
        process.setChildProcessModifier([AResource, ALimit] {
            const rlimit limit{ALimit, ALimit};
            ::setrlimit(AResource, &limit);
        });
        process.start(QStringLiteral(QEL_QSLRUN_PATH), AArgs);
        EXPECT_TRUE(process.waitForStarted(10000));
        process.write(AInput);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        AExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(QslRun, StandardInputAndASuccessfulRun)
{
    int exit = -1;
    EXPECT_EQ(
        run({QStringLiteral("-")}, "\xEF\xBB\xBF#gr\xC3\xBC\xC3\x9F x=1\n----\n#after\n", exit),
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

// Hostile scripts end with a clear error or run through, within 1 GB of
// address space: memory stays in proportion to the script, not to its
// nesting or to the numbers it names.
TEST_F(QslRun, HostileScriptsStayWithinOneGigabyte)
{
    // The sanitizers reserve far more address space than any limit a test
    // sets: the user's build runs this case.
    if (qeltest::KSanitizedBuild)
        GTEST_SKIP() << "no address-space limit under the sanitizers";
    const int KDepth = 2000000; // 12 MB of "$VAL(" and ")"
    const struct {
        const char *Label;
        QByteArray Code;
        QString Output;
        int Exit;
    } KCases[] = {
        {"10 MB line", "#logi " + QByteArray(10 << 20, 'x') + "\n#logi done\n",
         QStringLiteral("I\t") + QString(10 << 20, u'x') + "\nI\tdone\n", 0},
        {"1e6 nested parentheses",
         "#logi $INTER" + QByteArray(1000000, '(') + 'x' + QByteArray(1000000, ')') + "\n~ " +
             QByteArray(1000000, '(') + "1=1" + QByteArray(1000000, ')') +
             "\n#logi in\n~~\n#logi done\n",
         QStringLiteral("I\tI1\nI\tdone\n"), 0},
        {"10 MB condition of nested parentheses",
         "~ " + QByteArray(5 << 20, '(') + "1=1" + QByteArray(5 << 20, ')') +
             "\n#logi in\n~~\n#logi done\n",
         QStringLiteral("I\tdone\n"), 0},
        {"setval at the top of the integer range",
         "#setval n=2147483647 z=x\n#logi $VAL(2147483647)\n", QStringLiteral("I\tx\n"), 0},
        {"12 MB of nested $VAL(",
         "#logi " + QByteArray("$VAL(").repeated(KDepth) + '0' + QByteArray(KDepth, ')') + '\n',
         QStringLiteral("E\t$-functions nested deeper than 200 levels\n"
                        "ERROR\tError: $-functions nested deeper than 200 levels\n"),
         1},
    };
    for (const auto &c : KCases) {
        const QString file = writeFile(QStringLiteral("hostile.qsl"), c.Code);
        int exitCode = -2;
        const QString out = runLimited({file}, QByteArray(), RLIMIT_AS, rlim_t(1) << 30, exitCode);
        EXPECT_EQ(exitCode, c.Exit) << c.Label;
        EXPECT_TRUE(out == c.Output) << c.Label << ": " << qPrintable(out.left(200));
    }
}

// A script without end (a device, a stream) is refused at the size limit.
TEST_F(QslRun, EndlessInputEndsWithASizeError)
{
    int exitCode = -2;
    EXPECT_EQ(run({QStringLiteral("/dev/zero")}, QByteArray(), exitCode),
              QStringLiteral("ERROR\tthe script is larger than 256 MB: /dev/zero\n"));
    EXPECT_EQ(exitCode, 1);
}

// Beyond the file size limit a write fails with an error naming the file;
// the old file stays and no temporary file is left beside it.
TEST_F(QslRun, FileSizeLimitIsAWriteError)
{
    const QString target = writeFile(QStringLiteral("out.txt"), "old\r\n");
    const QString code = QStringLiteral("#text ") + QString(200000, u'y') +
                         QStringLiteral("\n#text_save fn=") + target + QStringLiteral(" e=UTF8\n");
    int exitCode = -2;
    const QString out =
        runLimited({QStringLiteral("-")}, code.toUtf8(), RLIMIT_FSIZE, 65536, exitCode);
    EXPECT_EQ(exitCode, 1) << "ended by a signal: " << (exitCode == -1);
    EXPECT_TRUE(out.startsWith(QStringLiteral("ERROR\tCannot create file \"") + target + "\". "))
        << qPrintable(out);
    EXPECT_EQ(readFile(QStringLiteral("out.txt")), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files), QStringList{"out.txt"});
}

} // namespace
