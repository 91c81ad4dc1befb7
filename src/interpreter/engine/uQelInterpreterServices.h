// This file contains every service the interpreter library asks of the
// layers above it: the message box, the client tabs, the data module's
// named queries, the user whose rights apply, the translation tables, the
// listener of language switches, the data cache's lookup lists and the
// desktop's file dialogs.  Each
// has an interface and a slot (uQelServiceSlot.h); the layer that answers
// it holds a TQelServiceRegistration while its object lives, and tests
// register their own.  An empty slot means: the request is dropped (see
// each interface for what that means for its callers).
#pragma once

#include "uQelServiceSlot.h"

class TStringIniFile;

#include <QString>
#include <QStringList>
#include <functional>

// Shows messages to the user in a modal message box.
class IQelMessageBoxService {
public:
    virtual ~IQelMessageBoxService() = default;
    // Shows an error message (an error that ended a command started by an
    // event: a timer step, a button, a menu entry; a failing connection).
    virtual void ShowError(const QString &AText) = 0;
};

// The main window's client tabs, as the interpreter's core words need them.
class IQelTabService {
public:
    virtual ~IQelTabService() = default;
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
    // A save dialog that does not ask before an existing file is chosen: the
    // caller answers that itself (or overwrites without a question).  By
    // default the save dialog of ChooseFile.
    virtual TOutcome ChooseSaveFileUnasked(const QString &AFilter, const QString &ADefaultSuffix,
                                           QString &AFileName)
    {
        return ChooseFile(true, AFilter, ADefaultSuffix, AFileName);
    }
};

// The user whose rights apply (the logged-in user, or the user chosen in the
// user switch).  The data cache implements it; without one there are no
// groups and no administrator.
class IQelUserRights {
public:
    virtual ~IQelUserRights() = default;
    // True while the user belongs to an administrator group.
    virtual bool RightIsAdmin() const = 0;
    // True when the logged-in user is an administrator (the user switch
    // changes only RightIsAdmin); by default the same as RightIsAdmin.
    virtual bool LoginIsAdmin() const { return RightIsAdmin(); }
    // The user's group paths, lower-cased, in the order the groups were read.
    virtual QStringList UserGroups() const = 0;
};

// The data module's side of the translation tables; without one every word
// is unknown and stays untranslated.
class IQelTranslationStore {
public:
    virtual ~IQelTranslationStore() = default;
    // The language row whose upper-cased name equals the upper-cased AName:
    // true with its name as stored and its id; false without a row.
    virtual bool FindLanguage(const QString &AName, QString &AStoredName, QString &AId) = 0;
    // Every word with its translation into AK1 and AK2 (NULL gives the empty
    // text), in the database's order.
    using TAddWord =
        std::function<void(const QString &AWord, const QString &ATrans, const QString &ATrans2)>;
    virtual void LoadWords(const QString &AK1, const QString &AK2, const TAddWord &AAdd) = 0;
    // Inserts a new word with a new GUID and the current date-time.
    // AFromQelTranslate selects the parameter name of the date ("kdatechg"
    // instead of "datechg"). A failing insert raises; when a transaction is
    // open on the connection it leaves that transaction as it was.
    virtual void InsertWord(const QString &AWord, bool AFromQelTranslate) = 0;
    // Writes the language name into the user settings file ([Language]
    // Language) and writes the file.
    virtual void StoreLanguage(const QString &AName) = 0;
};

// Told after every language switch, so the caption lists are read again in
// the new language (the data cache listens).
class IQelLanguageListener {
public:
    virtual ~IQelLanguageListener() = default;
    virtual void LanguageChanged() = 0;
};

// The lookup and special lists of the data cache as the variables module's
// functions see them; without one every list is empty.
class IQelLookupLists {
public:
    virtual ~IQelLookupLists() = default;
    // The keys and the captions (same order, same count) of the lookup list
    // (ASpecial false) or special list AName; both empty when there is none.
    // Filling the list may raise (a failing query).
    virtual void ListEntries(bool ASpecial, const QString &AName, QStringList &AKeys,
                             QStringList &ACaptions) = 0;
};

// The settings files as the variables module sees them: the settings file,
// the user settings file and the database section chosen at login, which
// the data module holds and registers while it lives; without it (a runner
// without settings) the words and functions that need a file end with
// "settings files not loaded".
class IQelSettingsFiles {
public:
    virtual ~IQelSettingsFiles() = default;
    // The settings file and the user settings file; nullptr while not loaded.
    virtual TStringIniFile *Ini() = 0;     // not owned
    virtual TStringIniFile *UserIni() = 0; // not owned
    // The name of the database section chosen at login.
    virtual QString DbName() const = 0;
};

// The slots; each is empty until a registration fills it.
extern TQelServiceSlot<IQelMessageBoxService> QelMessageBoxServiceSlot;
extern TQelServiceSlot<IQelTabService> QelTabServiceSlot;
extern TQelServiceSlot<IQelQueryService> QelQueryServiceSlot;
extern TQelServiceSlot<IQelUserRights> QelUserRightsSlot;
extern TQelServiceSlot<IQelTranslationStore> QelTranslationStoreSlot;
extern TQelServiceSlot<IQelLanguageListener> QelLanguageListenerSlot;
extern TQelServiceSlot<IQelLookupLists> QelLookupListsSlot;
// Without a file dialog service every dialog counts as cancelled.
extern TQelServiceSlot<IQelFileDialogService> QelFileDialogServiceSlot;
extern TQelServiceSlot<IQelSettingsFiles> QelSettingsFilesSlot;

// The one way an error reaches the user: the registered message box
// service shows it; without one (qslrun, tests) it is written to standard
// error, and nothing waits.  Never throws.
void QelShowErrorMessage(const QString &AText) noexcept;
