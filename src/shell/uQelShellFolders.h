// This file contains the two folders the shell reads its settings from: the
// program folder (settings file, styles, fonts) and the user's settings
// folder "QEL/QelClient" below the user application-data folder
// ($XDG_CONFIG_HOME, default ~/.config). Both end with "/".
#pragma once

#include <QString>

// The program folder: the root folder of the folder services once set
// (SetRootFolder, uOsStuff.h), else the executable's folder.
QString QelProgramFolder();

// The user settings folder: the user root folder of the folder services once
// set, else "QEL/QelClient/" below $XDG_CONFIG_HOME (default ~/.config).
QString QelUserSettingsFolder();

// The settings file of the program folder.
QString QelSettingsFile();

// Gives a session without $XDG_RUNTIME_DIR (a plain SSH login, xvfb-run) the
// private runtime folder the platform libraries would fall back to, with a
// warning, on their own: "runtime-<user>" in the temporary folder, made
// with mode 0700. A folder of that name that is not the user's own, not a
// folder or open to others is left alone (and the variable stays unset).
// Answers whether $XDG_RUNTIME_DIR is set afterwards.
bool QelEnsureRuntimeFolder();
