// This file contains the folder and shell services (see uOsStuff.h).
#include "uOsStuff.h"

namespace {

QString GRootFolder;     // the program folder, with "/"
QString GUserRootFolder; // the user root folder, with "/"

QString withDelimiter(const QString &AFolder)
{
    if (AFolder.isEmpty() || AFolder.endsWith(u'/'))
        return AFolder;
    return AFolder + u'/';
}

} // namespace

const QString &RootFolder()
{
    return GRootFolder;
}

void SetRootFolder(const QString &AFolder)
{
    GRootFolder = withDelimiter(AFolder);
}

const QString &UserRootFolder()
{
    return GUserRootFolder;
}

void SetUserRootFolder(const QString &AFolder)
{
    GUserRootFolder = withDelimiter(AFolder);
}
