// This file contains the shared helpers of the shell's database tests (see
// uShellDbTest.h).
#include "uShellDbTest.h"

#include "foMain.h"
#include "uQelLogPage.h"

namespace qeltest {

QStringList ShellLogLines(const TfrmMain &AMain)
{
    QStringList lines;
    for (const QString &line : AMain.LogPage->Lines())
        if (!line.contains(QStringLiteral(" - W - unknown procedure: #")))
            lines << line;
    return lines;
}

} // namespace qeltest
