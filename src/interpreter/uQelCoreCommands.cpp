// This file contains the core words of the interpreter and their table.
#include "uQelCoreCommands.h"

#include "uQelCustomInterpreter.h"

#include <QHash>

namespace {

struct TQelCoreWord {
    const char *Word;        // compared exactly with the command word
    TQelCoreCommand Handler; // runs the line
};

// The core words, in the order they are documented.
const TQelCoreWord KCoreWords[] = {
    {"~", &CmdFilter},
};

const QHash<QString, TQelCoreCommand> &CoreWordTable()
{
    static const QHash<QString, TQelCoreCommand> LTable = [] {
        QHash<QString, TQelCoreCommand> LHash;
        for (const TQelCoreWord &LRow : KCoreWords)
            LHash.insert(QString::fromLatin1(LRow.Word), LRow.Handler);
        return LHash;
    }();
    return LTable;
}

} // namespace

TQelCoreCommand QelFindCoreCommand(const QString &AWord)
{
    return CoreWordTable().value(AWord, nullptr);
}

// CmdFilter: a "~" inside the branch that ran ends the block's work (every
// line up to "~~" is skipped); otherwise the condition, its functions
// replaced, decides whether this branch runs.  "~" alone is true (else).
void CmdFilter(TQelCustomInterpreter &AInter)
{
    const TQelInterpreterFilterStatus LStatus = AInter.FilterStatus();
    if (LStatus == fsInFilter || LStatus == fsFilterDone) {
        AInter.SetFilterStatus(fsFilterDone);
        return;
    }
    AInter.SetFilterStatus(fsOutFilter);
    if (AInter.ParseBoolStatement(AInter.ReplaceFunctions(AInter.LineP())))
        AInter.SetFilterStatus(fsInFilter);
}
