// This file contains the registration of the customer layer.
#include "uQelCustomerModules.h"

#include "dmWD.h"
#include "uQelInterpreterModuleList.h"
#include "uQelQmModule.h"

namespace {

std::unique_ptr<TQelInterpreterCustomModule> NewQmModule()
{
    return std::make_unique<TQelQmModule>();
}

} // namespace

void QelRegisterCustomerModules()
{
    QelSetModuleFactory(QStringLiteral("qm"), &NewQmModule);
    // One data module for the process, registered once; later calls keep it.
    static TdataWD dataWD;
    static TQelServiceRegistration<IQelCustomerServices> registration(QelCustomerServicesSlot,
                                                                      dataWD);
}
