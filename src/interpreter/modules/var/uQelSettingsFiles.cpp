// This file contains the variables module's access to the settings files.
#include "uQelSettingsFiles.h"

#include "uQelFunctionParams.h"

TStringIniFile &QelRequireSettingsFile(TQelVarModule &AModule, bool AUser)
{
    TStringIniFile *ini = nullptr;
    if (IQelSettingsFiles *files = QelSettingsFilesSlot.Get())
        ini = AUser ? files->UserIni() : files->Ini();
    if (!ini)
        QelFunctionParamError(AModule, QStringLiteral("settings files not loaded"));
    return *ini;
}
