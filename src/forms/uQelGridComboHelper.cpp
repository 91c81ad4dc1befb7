// This file contains the owned caption list (see uQelGridComboHelper.h).
#include "uQelGridComboHelper.h"

TQelGridComboHelper::TQelGridComboHelper(const QString &ACommand) : TQelComboHelper(false)
{
    Command = ACommand;
}
