// This file contains the slot of the user switch's source and its defaults
// (see uQelShellLayerServices.h).
#include "uQelShellLayerServices.h"

#include "uQelDataServices.h"

TQelServiceSlot<IQelUserSwitchSource> QelUserSwitchSourceSlot;

void IQelUserSwitchSource::RefreshUserGroups(const QString &AUserUserId)
{
    if (IQelPageServices *page = QelPageServicesSlot.Get())
        page->RefreshUserGroups(AUserUserId);
}

IQelUserSwitchSource &QelUserSwitchSource()
{
    static IQelUserSwitchSource empty;
    IQelUserSwitchSource *registered = QelUserSwitchSourceSlot.Get();
    return registered ? *registered : empty;
}
