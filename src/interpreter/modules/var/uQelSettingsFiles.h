// This file contains the settings files as the variables module sees them:
// the settings file, the user settings file and the database section chosen
// at login, which the data module holds.  The data module implements the
// service and registers it while it lives; without it (a runner without
// settings) the words and functions that need a file end with
// "settings files not loaded".
#pragma once

#include <QString>

class TStringIniFile;
class TQelVarModule;

class IQelSettingsFiles {
public:
    virtual ~IQelSettingsFiles() = default;
    // The settings file and the user settings file; nullptr while not loaded.
    virtual TStringIniFile *Ini() = 0;     // not owned
    virtual TStringIniFile *UserIni() = 0; // not owned
    // The name of the database section chosen at login.
    virtual QString DbName() const = 0;
};

// The registered service; nullptr when none is.  The caller keeps ownership
// and unregisters (nullptr) before the service goes.
void QelSetSettingsFiles(IQelSettingsFiles *AService); // not owned
IQelSettingsFiles *QelSettingsFiles();                // not owned

// The settings file (AUser false) or the user settings file; ends the
// running command of AModule with "settings files not loaded" when it is
// not there.
TStringIniFile &QelRequireSettingsFile(TQelVarModule &AModule, bool AUser);
