// This file contains the registration of the exchange layer's modules.
#include "uQelExchangeModules.h"

#include "uQelInterpreterModuleList.h"
#include "uQelJsonModule.h"
#include "uQelPdfModule.h"
#include "uQelTreeParseService.h"
#include "uQelWebModule.h"
#include "uQelXlsModule.h"
#include "uQelXmlModule.h"

namespace {

// Like the four factories below, makes a new module on each call and hands its ownership to the
// caller through the base class pointer.
std::unique_ptr<TQelInterpreterCustomModule> NewXlsModule()
{
    return std::make_unique<TQelXlsModule>();
}

std::unique_ptr<TQelInterpreterCustomModule> NewPdfModule()
{
    return std::make_unique<TQelPdfModule>();
}

std::unique_ptr<TQelInterpreterCustomModule> NewXmlModule()
{
    return std::make_unique<TQelXmlModule>();
}

std::unique_ptr<TQelInterpreterCustomModule> NewJsonModule()
{
    return std::make_unique<TQelJsonModule>();
}

std::unique_ptr<TQelInterpreterCustomModule> NewWebModule()
{
    return std::make_unique<TQelWebModule>();
}

} // namespace

void QelRegisterExchangeModules()
{
    // Only the function's address is passed, so registering constructs no module. The name is the
    // key that ties a module to its factory; a new module needs both a factory above and a line
    // here.
    QelSetModuleFactory(QStringLiteral("xls"), &NewXlsModule);
    QelSetModuleFactory(QStringLiteral("pdf"), &NewPdfModule);
    QelSetModuleFactory(QStringLiteral("xml"), &NewXmlModule);
    QelSetModuleFactory(QStringLiteral("json"), &NewJsonModule);
    QelSetModuleFactory(QStringLiteral("web"), &NewWebModule);
    // Takes no name or factory, since this is a service and not a module.
    QelRegisterTreeParseService();
}
