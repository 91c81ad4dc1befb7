// This file contains the shared helpers of the shell's database tests (see
// uShellDbTest.h).
#include "uShellDbTest.h"

#include "foMain.h"
#include "uQelLogPage.h"

namespace qeltest {

QStringList ShellLogLines(const TfrmMain &AMain)
{
    return AMain.LogPage->Lines();
}

} // namespace qeltest
