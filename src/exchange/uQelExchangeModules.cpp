// This file contains the registration of the exchange layer's modules.
#include "uQelExchangeModules.h"

#include "uQelInterpreterModuleList.h"
#include "uQelXlsModule.h"

namespace {

std::unique_ptr<TQelInterpreterCustomModule> NewXlsModule()
{
    return std::make_unique<TQelXlsModule>();
}

} // namespace

void QelRegisterExchangeModules()
{
    QelSetModuleFactory(QStringLiteral("xls"), &NewXlsModule);
}
