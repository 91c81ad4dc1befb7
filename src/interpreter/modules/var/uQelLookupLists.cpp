// This file contains the registration of the lookup-list service.
#include "uQelLookupLists.h"

namespace {
IQelLookupLists *GLookupLists = nullptr; // not owned
}

void QelSetLookupLists(IQelLookupLists *AService)
{
    GLookupLists = AService;
}

IQelLookupLists *QelLookupLists()
{
    return GLookupLists;
}
