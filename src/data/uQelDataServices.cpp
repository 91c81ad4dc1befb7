// This file contains the slots of the data layer's services (see
// uQelDataServices.h).
#include "uQelDataServices.h"

TQelServiceSlot<IQelShellServices> QelShellServicesSlot;
TQelServiceSlot<IQelPageServices> QelPageServicesSlot;
TQelServiceSlot<IQelNoticeService> QelNoticeServiceSlot;
TQelServiceSlot<IQelTreeParseService> QelTreeParseServiceSlot;

IQelShellServices &QelShellServices()
{
    static IQelShellServices defaults;
    IQelShellServices *registered = QelShellServicesSlot.Get();
    return registered ? *registered : defaults;
}

void QelShowNotice(const QString &ATitle, const QString &AText)
{
    if (IQelNoticeService *notice = QelNoticeServiceSlot.Get())
        notice->ShowNotice(ATitle, AText);
}
