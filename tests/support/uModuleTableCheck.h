// This file contains the check that every row of the word and function
// tables has its one-line synopsis: the modules of a root made with the
// layers the test program registered, and the interpreter's core words.
#pragma once

#include "uQelCoreCommands.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"

#include <QStringList>

namespace qeltest {

// The faults of one row, as "<owner> <name>: <what>"; none when its synopsis
// is one trimmed line that starts with the word or function name.
inline void CheckSynopsis(const QString &AOwner, const TQelTableEntry &AEntry, QStringList &AFaults)
{
    const QString row = AOwner + u' ' + AEntry.Name + QStringLiteral(": ");
    if (AEntry.Synopsis.isEmpty())
        AFaults << row + QStringLiteral("no synopsis");
    else if (AEntry.Synopsis.contains(u'\n') || AEntry.Synopsis.contains(u'\r'))
        AFaults << row + QStringLiteral("more than one line");
    else if (AEntry.Synopsis != AEntry.Synopsis.trimmed())
        AFaults << row + QStringLiteral("blanks around \"") + AEntry.Synopsis + u'"';
    else if (!AEntry.Synopsis.startsWith(AEntry.Name))
        AFaults << row + QStringLiteral("\"") + AEntry.Synopsis +
                       QStringLiteral("\" names another");
}

// The checked rows of one owner (a module name, or "core").
struct TTableRows {
    QString Owner;
    int Words = 0;
    int Functions = 0;
};

// Checks the core words and every table of every module of a new root; the
// faults go to AFaults, and the rows counted per owner are the answer.
inline QList<TTableRows> CheckEveryTable(QStringList &AFaults)
{
    QList<TTableRows> counted;
    TTableRows core{QStringLiteral("core")};
    for (const TQelTableEntry &entry : QelCoreWordEntries()) {
        CheckSynopsis(core.Owner, entry, AFaults);
        ++core.Words;
    }
    counted << core;
    const std::unique_ptr<TQelInterpreter> root =
        QelNewRootInterpreter(itSrvProc, QStringLiteral("I1"));
    for (int i = 0; i < root->ModuleCount(); ++i) {
        const TQelInterpreterCustomModule &module = *root->Modules().at(std::size_t(i));
        TTableRows rows{root->ModuleName(i)};
        for (const TQelTableEntry &entry : module.WordEntries()) {
            CheckSynopsis(rows.Owner, entry, AFaults);
            ++rows.Words;
        }
        for (const TQelTableEntry &entry : module.FunctionEntries()) {
            CheckSynopsis(rows.Owner, entry, AFaults);
            ++rows.Functions;
        }
        counted << rows;
    }
    return counted;
}

// The rows counted for AOwner (zero rows when it has none).
inline TTableRows RowsOf(const QList<TTableRows> &ACounted, const QString &AOwner)
{
    for (const TTableRows &rows : ACounted)
        if (rows.Owner == AOwner)
            return rows;
    return TTableRows{AOwner};
}

} // namespace qeltest
