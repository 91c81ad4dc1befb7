// This file contains the spreadsheet test helpers (see uXlsTestTools.h).
#include "uXlsTestTools.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace xlstest {

QStringList runPython(const QString &AScript, const QStringList &AArguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), AScript} + AArguments);
    // The wait is also false when python3 can't be started. The exit code counts only after a
    // normal exit, so the exit status is asked first.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return {};
    }
    // Blank lines are dropped, so a result's index is not the line number of the script's output:
    // "a\n\nb\n" gives two entries.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void zipFolder(const QString &AFolder, const QString &AZip)
{
    // Paths are stored relative to the folder, which puts its parts at the archive's root. A
    // failure shows only as the test failure runPython adds.
    runPython(QStringLiteral(R"(
import os, sys, zipfile
folder, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as z:
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            path = os.path.join(root, name)
            z.write(path, os.path.relpath(path, folder))
)"),
              {AFolder, AZip});
}

QString handmadeFolder(const QString &AName)
{
    return QStringLiteral(QEL_XLS_TEST_DATA "/") + AName;
}

} // namespace xlstest
