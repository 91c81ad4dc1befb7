// This file contains the two folders the shell reads its settings from: the
// program folder (settings file, styles, fonts) and the user's settings
// folder "QEL/QelClient" below the user application-data folder
// ($XDG_CONFIG_HOME, default ~/.config). Both end with "/".
#pragma once

#include <QString>

// The program folder: the root folder of the folder services once set
// (QelSetProgramFolder sets it), else the executable's folder.
QString QelProgramFolder();
void QelSetProgramFolder(const QString &AFolder);

// The user settings folder: the user root folder of the folder services once
// set, else "QEL/QelClient/" below $XDG_CONFIG_HOME (default ~/.config).
QString QelUserSettingsFolder();

// The settings file of the program folder.
QString QelSettingsFile();
