// This file contains the command history of the client tabs (see
// uQelCommandHistory.h).
#include "uQelCommandHistory.h"

#include "uStringIniFile.h"

#include <algorithm>

// Keeps the shared command list newest first: Add moves a command to the front, while SaveTo and
// LoadFrom carry the list through an ini object, where an entry's position is its key number.
TQelCommandHistory CommandHistory;

namespace {

const QString KSection = QStringLiteral("Commands");

QString KeyOf(int AIndex)
{
    return QStringLiteral("cmd_") + QString::number(AIndex);
}

int IndexIgnoringCase(const QStringList &AList, const QString &AText)
{
    for (int i = 0; i < AList.size(); ++i)
        if (AList.at(i).compare(AText, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void TQelCommandHistory::Add(const QString &ACmd)
{
    int i = IndexIgnoringCase(FItems, ACmd);
    if (i >= 0)
        FItems.removeAt(i);
    FItems.prepend(ACmd);
}

void TQelCommandHistory::SaveTo(TStringIniFile &AIni) const
{
    int n = std::min<int>(SavedCount, FItems.size());
    for (int i = 0; i < n; ++i)
        AIni.WriteString(KSection, KeyOf(i), FItems.at(i));
}

void TQelCommandHistory::LoadFrom(const TStringIniFile &AIni)
{
    for (int i = 0; i < SavedCount; ++i) {
        QString cmd = AIni.ReadString(KSection, KeyOf(i), QString());
        // Loaded commands go behind those already listed; of two stored entries that differ only
        // in letter case, the one with the lower number stays.
        if (!cmd.isEmpty() && IndexIgnoringCase(FItems, cmd) < 0)
            FItems.append(cmd);
    }
}
