// This file contains NamedQueryList, the program-wide table of named
// queries: the lower-cased name to its TQelParams, whatever its connection.
// Used on the user-interface thread only. It holds shared references, so a
// query whose name leaves the table lives on while a caller still uses it.
#pragma once

#include "uQelParams.h"

#include <QString>
#include <map>

class TQelNamedQueryList {
public:
    // The query of that name (case-insensitive); none when absent.
    TQelParamsPtr Find(const QString &AName) const;
    // Adds a query under its name; raises when the name is taken.
    void Add(const TQelParamsPtr &AQuery);
    // Removes the name; nothing when absent.
    void Remove(const QString &AName);
    // Removes every query of that connection.
    void RemoveAllOf(const TQelDbCon *ACon);
    int Count() const { return int(FList.size()); }
    void Clear() { FList.clear(); }

private:
    std::map<QString, TQelParamsPtr> FList; // lower-cased name -> query
};

// The one table of the process.
TQelNamedQueryList &NamedQueryList();
