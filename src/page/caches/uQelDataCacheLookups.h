// This file contains the data cache's lookup and special lists as the
// variables module's functions ask for them (IQelLookupLists); registered
// while it lives.
#pragma once

#include "uQelInterpreterServices.h"

class TQelDataCache;

class TQelDataCacheLookups : public IQelLookupLists {
public:
    explicit TQelDataCacheLookups(TQelDataCache &ACache) : FCache(ACache) {}
    void ListEntries(bool ASpecial, const QString &AName, QStringList &AKeys,
                     QStringList &ACaptions) override;

private:
    TQelDataCache &FCache; // not owned
    TQelServiceRegistration<IQelLookupLists> FRegistration{QelLookupListsSlot, *this};
};
