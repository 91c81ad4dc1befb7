// This file contains the shell's folders (see uQelShellFolders.h).
#include "uQelShellFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString GProgramFolder; // set by QelSetProgramFolder; empty: the executable's folder

QString WithSlash(QString AFolder)
{
    if (!AFolder.endsWith(QLatin1Char('/')))
        AFolder += QLatin1Char('/');
    return AFolder;
}
} // namespace

QString QelProgramFolder()
{
    if (!GProgramFolder.isEmpty())
        return GProgramFolder;
    return WithSlash(QCoreApplication::applicationDirPath());
}

void QelSetProgramFolder(const QString &AFolder)
{
    GProgramFolder = AFolder.isEmpty() ? QString() : WithSlash(AFolder);
}

QString QelUserSettingsFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return WithSlash(base) + QStringLiteral("QEL/QelClient/");
}

QString QelSettingsFile()
{
    return QelProgramFolder() + QStringLiteral("QelClientFM.ini");
}
