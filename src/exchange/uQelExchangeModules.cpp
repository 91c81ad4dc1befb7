// This file contains the registration of the exchange layer's modules.
#include "uQelExchangeModules.h"

#include "uQelInterpreterModuleList.h"
#include "uQelPdfModule.h"
#include "uQelXlsModule.h"

namespace {

std::unique_ptr<TQelInterpreterCustomModule> NewXlsModule()
{
    return std::make_unique<TQelXlsModule>();
}

std::unique_ptr<TQelInterpreterCustomModule> NewPdfModule()
{
    return std::make_unique<TQelPdfModule>();
}

} // namespace

void QelRegisterExchangeModules()
{
    QelSetModuleFactory(QStringLiteral("xls"), &NewXlsModule);
    QelSetModuleFactory(QStringLiteral("pdf"), &NewPdfModule);
}
