// This file contains the data cache's lookup and special lists as the
// variables module's functions ask for them (IQelLookupLists).
#pragma once

#include "uQelLookupLists.h"

class TQelDataCache;

class TQelDataCacheLookups : public IQelLookupLists {
public:
    explicit TQelDataCacheLookups(TQelDataCache &ACache) : FCache(ACache) {}
    void ListEntries(bool ASpecial, const QString &AName, QStringList &AKeys,
                     QStringList &ACaptions) override;

private:
    TQelDataCache &FCache; // not owned
};

// Registers the lists of ACache as the lookup-list service, or unregisters
// with nullptr (before the cache goes).
void QelRegisterDataCacheLookups(TQelDataCache *ACache); // not owned
