// This file contains the services the interpreter asks of the program around
// it: the message box that shows an error to the user, the shell that opens
// client tabs, the data module's queries and settings, and the file dialog.  The shell implements and registers them at start-up;
// tests register recording ones.  Without a registered service the request
// is dropped (a message then only reaches the log).
#pragma once

#include <QString>
#include <QStringList>

// Shows messages to the user in a modal message box.
class IQelMessageBoxService {
public:
    virtual ~IQelMessageBoxService() = default;
    // Shows an error message (an error that ended a command started by an
    // event: a timer step, a button, a menu entry).
    virtual void ShowError(const QString &AText) = 0;
};

// The main window's client tabs, as the interpreter's core words need them.
class IQelShellService {
public:
    virtual ~IQelShellService() = default;
    // Opens and activates a new client tab with the caption; it runs ACommand
    // when that is not empty.
    virtual void NewTab(const QString &ACaption, const QString &ACommand, bool ADebug) = 0;
};

// The data module's named queries and connection settings, as the module
// readers need them (the data module implements and registers it).
class IQelQueryService {
public:
    virtual ~IQelQueryService() = default;
    // Prepares the named query AName on the connection AQelConName ("" means
    // "default") with the SQL text and answers its parameter names in order.
    virtual QStringList QueryPrepare(const QString &AQelConName, const QString &AName,
                                     const QString &ASql) = 0;
    // Sets parameter AIndex of the named query to a text value.
    virtual void QuerySetValue(const QString &AQelConName, const QString &AName, int AIndex,
                               const QString &AValue) = 0;
    // The id-column suffix of the default connection.
    virtual QString DefaultIdExt() const = 0;
    // The value of AKey in the settings section of the database chosen at
    // login; the default: no settings file, the empty text.
    virtual QString DatabaseSetting(const QString &AKey) const;
    // The main transaction of a connection ("" means "default"); each raises
    // with the driver's message, and for a connection that does not exist.
    // The defaults raise: a service without transactions.
    virtual void StartTransaction(const QString &AQelConName);
    virtual void Commit(const QString &AQelConName);
    virtual void Rollback(const QString &AQelConName);
};

// The open and save dialogs of the desktop ("$FILEDIALOG").
class IQelFileDialogService {
public:
    enum TOutcome {
        fdChosen,    // the user confirmed a file
        fdCancelled, // the user cancelled
        fdNoDisplay, // there is no display to show a dialog on
    };
    virtual ~IQelFileDialogService() = default;
    // Shows the dialog modally.  AFilter is in Qt's form ("PDF (*.pdf);;All
    // (*.*)", empty: none), ADefaultSuffix the extension a name without one
    // gets.  AFileName comes in as the proposed name (may be empty) and goes
    // out as the full name of the chosen file.
    virtual TOutcome ChooseFile(bool ASave, const QString &AFilter, const QString &ADefaultSuffix,
                                QString &AFileName) = 0;
};

// The registered services; nullptr when none is registered.  The caller keeps
// ownership and unregisters (nullptr) before the service goes.
void QelSetMessageBoxService(IQelMessageBoxService *AService); // not owned
IQelMessageBoxService *QelMessageBoxService();                // not owned
void QelSetShellService(IQelShellService *AService);           // not owned
IQelShellService *QelShellService();                          // not owned
void QelSetQueryService(IQelQueryService *AService);           // not owned
IQelQueryService *QelQueryService();                          // not owned
// Without a file dialog service every dialog counts as cancelled.
void QelSetFileDialogService(IQelFileDialogService *AService); // not owned
IQelFileDialogService *QelFileDialogService();                // not owned

// Shows the error through the registered message box service, if any; never
// throws.
void QelShowErrorMessage(const QString &AText) noexcept;
