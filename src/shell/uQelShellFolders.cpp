// This file contains the shell's folders (see uQelShellFolders.h).
#include "uQelShellFolders.h"

#include "uOsStuff.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString WithSlash(QString AFolder)
{
    if (!AFolder.endsWith(QLatin1Char('/')))
        AFolder += QLatin1Char('/');
    return AFolder;
}
} // namespace

QString QelProgramFolder()
{
    if (!RootFolder().isEmpty())
        return RootFolder();
    return WithSlash(QCoreApplication::applicationDirPath());
}

void QelSetProgramFolder(const QString &AFolder)
{
    SetRootFolder(AFolder);
}

QString QelUserSettingsFolder()
{
    if (!UserRootFolder().isEmpty())
        return UserRootFolder();
    return DefaultUserRootFolder();
}

QString QelSettingsFile()
{
    return QelProgramFolder() + QStringLiteral("QelClientFM.ini");
}
