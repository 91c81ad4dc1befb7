// This file contains the lookup-list service of the data cache.
#include "uQelDataCacheLookups.h"

#include "uQelDataCache.h"

// Copies a cached special or lookup list into parallel key and caption lists, where the same index
// means the same entry; both stay empty when there is no list.
void TQelDataCacheLookups::ListEntries(bool ASpecial, const QString &AName, QStringList &AKeys,
                                       QStringList &ACaptions)
{
    AKeys.clear();
    ACaptions.clear();
    const TQelComboHelper *list = ASpecial ? FCache.GetSpecial(AName) : FCache.GetLookup(AName);
    if (!list)
        return;
    ACaptions = list->Captions();
    for (int i = 0; i < list->Count(); ++i)
        AKeys.append(list->GetGuidFromIndex(i));
}
