// The fixture of the code editor's database tests (see uCodeToolsTest.h).
#include "uCodeToolsTest.h"

#include <QFile>
#include <QProcess>

namespace qeltest {

bool CodeToolsTest::SetUpPlatform()
{
    ScratchDbTest::SetUp();
    // A skip or fatal failure inside a called SetUp only ends that function, so both are tested
    // here before the platform is started.
    if (IsSkipped() || HasFatalFailure())
        return false;
    StartPlatform(Generation::qg303);
    // Checked once more, because a fatal failure inside StartPlatform does not stop this method
    // either.
    return !HasFatalFailure();
}

QStringList CodeToolsTest::CommandRow(const QString &AId, const QString &AName,
                                      const QString &AParent, const QString &ACode,
                                      const QString &ADateChg) const
{
    // The statement names code before parent while the parameters bring AParent before ACode, so
    // the arguments are passed in the statement's order. One arg call fills all markers in a
    // single pass, so a "%1" inside ACode stays as it is. ADateChg goes in unquoted: the caller
    // passes null or a literal with its own quotes.
    return {QString("insert into sys_commands (sys_commands_id, name, code, parent, %1, datechg, "
                    "progchg) values (%2, %3, %4, %5, 'U-ANNA', %6, 'test')")
                .arg(UserColumn(), sqlLiteral(AId), sqlLiteral(AName), sqlLiteral(ACode),
                     sqlLiteral(AParent), ADateChg)};
}

QString CodeToolsTest::RunSteps(const QString &ASteps, int *AExitCode) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the user settings inside the test's folder, away from those of the account running the
    // tests.
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QEL_TOOLSRUN_PATH), {"--ini", path("QelClientFM.ini"), "--user",
                                                      "anna", "--password", "geheim", "-"});
    process.write(ASteps.toUtf8());
    // toolsrun reads its input to the end before it runs the first step, so without this it would
    // wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    // 0 when all steps passed, 1 when one failed, 2 when the login was refused.
    if (AExitCode)
        *AExitCode = process.exitCode();
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Other text on standard error is accepted; only a failed assertion fails the test.
    EXPECT_TRUE(err.isEmpty() || !err.contains("ASSERT")) << err.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList CodeToolsTest::RunLines(const QString &ASteps) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QEL_TOOLSRUN_PATH), {"--ini", path("QelClientFM.ini"), "-"});
    p.write(ASteps.toUtf8());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Without this, the final line break would add an empty last element: "a\nb\n" gives "a" and
    // "b". Empty output still gives one empty string, not an empty list.
    if (out.endsWith(u'\n'))
        out.chop(1);
    return out.split(u'\n');
}

QString CodeToolsTest::RunPreviewScript(const QString &AFrmLine, const QString &ABody) const
{
    QFile script(path("round_trip.qsl"));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#rights  n=frm   r_user=w\n" + AFrmLine +
                  "\n#page   y=dashhor\n#prim  as=Y\n#cat  as=Y      c=Preview\n" + ABody)
                     .toUtf8());
    // Closing flushes the script to disk before qslrun opens it by path.
    script.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QEL_QSLRUN_PATH),
            {"--admin", "--ini", path("QelClientFM.ini"), path("round_trip.qsl")});
    EXPECT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The script's output is added to the failure message, since it is what shows where the script
    // stopped.
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    return out;
}

} // namespace qeltest
