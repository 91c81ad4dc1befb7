/*
 * Runs toolsrun once per call as a child process, feeds it the steps and returns its exit code and
 * output. The call blocks until the program ends or 60 seconds pass.
 */
#include "uListToolsRun.h"

#include <QProcess>
#include <QProcessEnvironment>

TListToolsRun RunListTools(const QString &ASteps, const QStringList &AOptions,
                           const QString &AConfigHome)
{
    QProcess process;
    if (!AConfigHome.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), AConfigHome);
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral(QEL_TOOLSRUN_PATH), AOptions + QStringList{QStringLiteral("-")});
    process.write(ASteps.toUtf8());
    // toolsrun starts only after reading all its input.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}
