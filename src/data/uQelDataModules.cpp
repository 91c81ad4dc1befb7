// This file contains the registration of the data layer's module.
#include "uQelDataModules.h"

#include "uQelDbModule.h"
#include "uQelInterpreterModuleList.h"
#include "uQelSqliteDriver.h"

namespace {

std::unique_ptr<TQelInterpreterCustomModule> NewDbModule()
{
    return std::make_unique<TQelDbModule>();
}

} // namespace

void QelRegisterDataModules()
{
    QelSetModuleFactory(QStringLiteral("db"), &NewDbModule);
    QelRegisterSqliteDriver();
}
