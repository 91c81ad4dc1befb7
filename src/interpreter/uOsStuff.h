// This file contains the program's folder services: the program folder and
// the user root folder, the well-known folders named by keywords, the
// conversion of paths that scripts write in the Windows form, and opening
// documents, folders, addresses and programs on the desktop.
#pragma once

#include <QString>
#include <QStringList>

// The program folder and the user root folder (below the user's
// application-data folder), each ending with "/".  Empty until the data
// module sets them at start-up.
const QString &RootFolder();
void SetRootFolder(const QString &AFolder);
const QString &UserRootFolder();
void SetUserRootFolder(const QString &AFolder);
