// This file contains the kat list and the process-wide global variables.
#include "uQelVarLists.h"

#include "uQelError.h"

// Keeps categories sorted by name, each with its own value list, and holds the process-wide
// variables. FindPos serves both lookup and insertion: its position is either the match or the
// place where a new name belongs. Access by index goes through Entry, which checks the range,
// while Find answers nullptr for an absent name.
void QelListNumberError(int AIndex)
{
    // List N lives at position N - 1; the platform names that position.
    throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex - 1));
}

int TQelKatList::FindPos(const QString &AName, bool &AFound) const
{
    const auto NameAt = [this](int AIndex) -> const QString & { return FEntries[AIndex].Name; };
    return QelFindSortedText(Count(), NameAt, AName, AFound);
}

TQelStringList &TQelKatList::Add(const QString &AName)
{
    bool Found = false;
    const int Pos = FindPos(AName, Found);
    if (Found)
        throw EQelError(QStringLiteral("String list does not allow duplicates"));
    // Inserting at Pos keeps the order that FindPos relies on. The value list sits behind a
    // pointer, so references to it stay valid when the vector moves its entries.
    auto It =
        FEntries.insert(FEntries.begin() + Pos, TEntry{AName, std::make_unique<TQelStringList>()});
    return *It->Values;
}

int TQelKatList::IndexOf(const QString &AName) const
{
    bool Found = false;
    const int Pos = FindPos(AName, Found);
    return Found ? Pos : -1;
}

const TQelKatList::TEntry &TQelKatList::Entry(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FEntries[AIndex];
}

const QString &TQelKatList::Name(int AIndex) const
{
    return Entry(AIndex).Name;
}

TQelStringList &TQelKatList::Values(int AIndex)
{
    return *Entry(AIndex).Values;
}

TQelStringList *TQelKatList::Find(const QString &AName)
{
    const int I = IndexOf(AName);
    return I < 0 ? nullptr : FEntries[I].Values.get();
}

TQelStringList &GlobalVariables()
{
    static TQelStringList List;
    return List;
}
