// This file contains the lookup and special lists of the data cache as the
// variables module's functions see them: a service interface that the page
// engine's data cache implements and registers at start-up.  Without a
// registered service every list is empty.
#pragma once

#include <QString>
#include <QStringList>

class IQelLookupLists {
public:
    virtual ~IQelLookupLists() = default;
    // The keys and the captions (same order, same count) of the lookup list
    // (ASpecial false) or special list AName; both empty when there is none.
    // Filling the list may raise (a failing query).
    virtual void ListEntries(bool ASpecial, const QString &AName, QStringList &AKeys,
                             QStringList &ACaptions) = 0;
};

// The registered service; nullptr when none is.  The caller keeps ownership
// and unregisters (nullptr) before the service goes.
void QelSetLookupLists(IQelLookupLists *AService); // not owned
IQelLookupLists *QelLookupLists();                // not owned
