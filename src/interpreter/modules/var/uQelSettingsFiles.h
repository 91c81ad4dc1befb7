// This file contains the variables module's access to the settings files
// (the service IQelSettingsFiles, uQelInterpreterServices.h).
#pragma once

#include "uQelInterpreterServices.h"

class TStringIniFile;
class TQelVarModule;

// The settings file (AUser false) or the user settings file; ends the
// running command of AModule with "settings files not loaded" when it is
// not there.
TStringIniFile &QelRequireSettingsFile(TQelVarModule &AModule, bool AUser);
