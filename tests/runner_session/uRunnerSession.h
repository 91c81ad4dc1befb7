// This file contains TRunnerSession, the start of the client's data side
// without a window, as the developer runners (qslrun, toolsrun) need it:
// the process-wide caches, the data layer, a shell without a window and,
// with a settings file, the data module started from it as the client
// does.  The settings file's folder stands for the program folder (key
// file, bare database file names).
#pragma once

#include "uQelDataServices.h"
#include "uQelInterpreterServices.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class TdataMain;
class TQelDataLayer;

class TRunnerSession {
public:
    TRunnerSession();
    ~TRunnerSession();
    TRunnerSession(const TRunnerSession &) = delete;
    TRunnerSession &operator=(const TRunnerSession &) = delete;

    // How a start ended; AError holds the line to print on failure.
    enum TStart { rsStarted, rsFailed, rsLoginIncorrect };
    // Starts the data module from AIni: without AHasUser without a login
    // (the database of [DB] "default"), else with the login check of
    // AUser and APassword (blanked afterwards).
    TStart Start(const QString &AIni, bool AHasUser, const QString &AUser, QString &APassword,
                 QString &AError);
    // Ends the data module (before the application object goes).
    void Stop();
    bool Started() const { return FData != nullptr; }

private:
    struct TCaches {
        TCaches();
        ~TCaches();
    } FCaches;
    std::unique_ptr<TQelDataLayer> FDataLayer;
    // The data module's view of a shell without a window: no main window,
    // no login dialog to retry; error messages go to standard error.
    IQelShellServices FShell;
    TQelServiceRegistration<IQelShellServices> FShellRegistration;
    std::unique_ptr<TdataMain> FData;
};

// The command line every runner reads: [--ini FILE [--user NAME --password
// PW]] and one file ("-": standard input); AFlags names options without a
// value that the runner also takes (for example "--admin"), ARepeated
// options with a value that may come more than once (for example
// "--save-as").
struct TRunnerOptions {
    QString File;
    QString Ini;
    QString User;
    QString Password;
    bool HasUser = false;
    bool HasPassword = false;
    QStringList Flags;                    // those of AFlags that were given
    QHash<QString, QStringList> Repeated; // the values of ARepeated, in order
};
// Reads AArgs (the program name first); false on a usage error: an unknown
// or incomplete option, no file or two, --user without --password or
// without --ini.
bool ReadRunnerOptions(const QStringList &AArgs, const QStringList &AFlags,
                       TRunnerOptions &AOptions, const QStringList &ARepeated = {});
// Reads a file, or standard input for "-", as UTF-8 without a leading BOM;
// at most AMaxBytes (raises EQelError beyond).  False when it cannot be
// opened.
bool ReadRunnerFile(const QString &APath, qint64 AMaxBytes, QString &AText);

// The rights of an administrator: every rights definition gives write.
class TRunnerAdminRights : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return QStringList(); }
};
