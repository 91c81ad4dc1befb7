// This file contains the registration of the settings-files service.
#include "uQelSettingsFiles.h"

#include "uQelFunctionParams.h"

namespace {
IQelSettingsFiles *GSettingsFiles = nullptr; // not owned
}

void QelSetSettingsFiles(IQelSettingsFiles *AService)
{
    GSettingsFiles = AService;
}

IQelSettingsFiles *QelSettingsFiles()
{
    return GSettingsFiles;
}

TStringIniFile &QelRequireSettingsFile(TQelVarModule &AModule, bool AUser)
{
    TStringIniFile *ini = nullptr;
    if (GSettingsFiles)
        ini = AUser ? GSettingsFiles->UserIni() : GSettingsFiles->Ini();
    if (!ini)
        QelFunctionParamError(AModule, QStringLiteral("settings files not loaded"));
    return *ini;
}
