// This file contains the shell's folders (see uQelShellFolders.h).
#include "uQelShellFolders.h"

#include "uOsStuff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Finds the folders for settings and makes sure a runtime folder is set. A root folder set in the
// folder services wins over the default, and it is asked for again on each call, so a later change
// takes effect at once.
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

bool QelEnsureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return true;
    const passwd *user = getpwuid(geteuid());
    // A user without a password entry is named by number, for example runtime-1000.
    QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/runtime-") + name);
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // An existing folder passes mkdir, so it is checked here. lstat does not follow a symbolic
    // link, which therefore fails the folder test; mode 0750 fails too, as 0750 & 0077 leaves
    // 0050.
    if (lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || (info.st_mode & 0077) != 0)
        return false;
    qputenv("XDG_RUNTIME_DIR", folder);
    return true;
}
