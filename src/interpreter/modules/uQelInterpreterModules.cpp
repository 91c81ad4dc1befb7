// This file contains the registration of the interpreter library's modules.
#include "uQelInterpreterModules.h"

#include "uQelInterpreterModuleList.h"
#include "uQelTranslationModule.h"
#include "uQelVarModule.h"

namespace {

template <class TModule>
std::unique_ptr<TQelInterpreterCustomModule> NewModule()
{
    return std::make_unique<TModule>();
}

} // namespace

void QelRegisterInterpreterModules()
{
    QelSetModuleFactory(QStringLiteral("var"), &NewModule<TQelVarModule>);
    QelSetModuleFactory(QStringLiteral("trans"), &NewModule<TQelTranslationModule>);
}
