// This file contains the named-query table (see uQelNamedQueries.h).
#include "uQelNamedQueries.h"

#include "uQelError.h"

// Lower-cases the name here as Add and Remove do, so Orders and ORDERS reach the same entry.
TQelParamsPtr TQelNamedQueryList::Find(const QString &AName) const
{
    const auto it = FList.find(AName.toLower());
    return it == FList.end() ? TQelParamsPtr() : it->second;
}

void TQelNamedQueryList::Add(const TQelParamsPtr &AQuery)
{
    const QString key = AQuery->Name().toLower();
    // When the key is taken, emplace leaves the existing entry alone, so the table is unchanged
    // after the throw.
    if (!FList.emplace(key, AQuery).second)
        throw EQelError(QStringLiteral("Duplicate named query: %1").arg(key));
}

void TQelNamedQueryList::Remove(const QString &AName)
{
    FList.erase(AName.toLower());
}

void TQelNamedQueryList::RemoveAllOf(const TQelDbCon *ACon)
{
    for (auto it = FList.begin(); it != FList.end();) {
        if (it->second->QelDbCon() == ACon)
            it = FList.erase(it);
        else
            ++it;
    }
}

TQelNamedQueryList &NamedQueryList()
{
    static TQelNamedQueryList list;
    return list;
}
