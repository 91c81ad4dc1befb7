// This file contains the program's folder services: the program folder and
// the user root folder, the well-known folders named by keywords, the
// conversion of paths that scripts write in the Windows form, and opening
// documents, folders, addresses and programs on the desktop.
#pragma once

#include "uQelServiceSlot.h"

#include <QString>
#include <QStringList>

// The program folder and the user root folder (below the user's
// application-data folder), each ending with "/".  Empty until the data
// module sets them at start-up.
const QString &RootFolder();
void SetRootFolder(const QString &AFolder);
const QString &UserRootFolder();
void SetUserRootFolder(const QString &AFolder);

// The user's application-data folder: $XDG_CONFIG_HOME, else ~/.config ("/" at
// the end).  The user settings file lives in AppDataFolder() + "QEL/QelClient/".
QString AppDataFolder();
// The user root folder below the application-data folder: "QEL/QelClient/".
QString DefaultUserRootFolder();
// The user profile folder: $HOME, with "/".
QString UserProfileFolder();
// The folder of the executable, with "/".
QString ProgramFolder();

// The folder named by a keyword (compared after lower-casing), ending with
// "/".  The keywords and their folders on this system:
//
//   keyword(s)              folder
//   doc, docdir             XDG documents folder (QStandardPaths Documents)
//   desktop                 XDG desktop folder
//   music                   XDG music folder
//   video                   XDG videos folder
//   pic, pictures           XDG pictures folder
//   fonts                   the user's fonts folder (QStandardPaths Fonts)
//   appdata                 $XDG_CONFIG_HOME, else ~/.config
//   cappdata                first folder of $XDG_CONFIG_DIRS, else /etc/xdg
//   prog, program           /opt
//   downloads               $HOME/Downloads (whether it exists or not)
//   root                    RootFolder()
//   userroot, usrroot       UserRootFolder()
//   fav, favorites, cfav, cfavorites, prog86, program86,
//   cdoc, cmusic, cpic, cpictures, cvideo
//                           no counterpart on this system
//
// A keyword without a folder, an unknown keyword, or a folder not known yet
// ("root" before start-up) gives the empty text and, in AWarning (OUT, when
// given), the text of the "W" line the caller logs.
QString SpecialDir(const QString &AKeyword, QString *AWarning = nullptr);

// A path a script wrote, for this system: "\" is a folder delimiter.  A path
// with a drive letter ("C:\..." or "C:...") raises EQelError.
QString QelLocalPath(const QString &APath);

// What ShellOpen does with a path: open an address, document or folder with
// the desktop, or start a program with an argument list.  Never a command
// line through a shell.
struct TShellOpenPlan {
    enum TKind { skNothing, skOpenUrl, skStartProgram };
    TKind Kind = skNothing;
    QString Url;           // skOpenUrl: the address (a local file as file:// address)
    QString Program;       // skStartProgram: the program's absolute path
    QStringList Arguments; // skStartProgram: its arguments (none from ShellOpen)
    QString WorkingFolder; // skStartProgram: its working folder (empty: ours)
};

// Carries out shell plans on the desktop.  The platform's one (the desktop
// services, a detached process) serves unless another is set; tests set one
// that records the plans.
class IQelDesktopService {
public:
    virtual ~IQelDesktopService() = default;
    // False when a program could not be started.
    virtual bool Run(const TShellOpenPlan &APlan) = 0;
};
// Without a registration the platform's service serves.
extern TQelServiceSlot<IQelDesktopService> QelDesktopServiceSlot;
// The plan for APath: an empty path opens nothing; a text with an address
// scheme ("https:", "mailto:", "file:" ...) opens as address; an executable
// file starts as program; any other path (also a missing file) opens as
// document or folder.  EQelError for a drive-letter path.
TShellOpenPlan ShellOpenPlan(const QString &APath);
// Opens APath as the plan says; false when the desktop could not.
bool ShellOpen(const QString &APath);
// Starts a program detached with an argument list and working folder
// (through the desktop service); false when it could not be started.
bool ShellStartProgram(const QString &AProgram, const QStringList &AArguments,
                       const QString &AWorkingFolder = QString());
