// This file contains TQelLoginSettings, what the login dialog shows and
// publishes, apart from its widgets: the database list of the settings file,
// the pre-filled user name and password, the dialog scale and the style
// name, the fallback user name of the user settings file, and the three
// published results.
//
// Settings file (read only):      DB/count, DB/db_1..db_<count>, <section>/Name,
//                                 DB/default, LOGIN/username, LOGIN/password
//                                 (enciphered), LOGIN/scale, STYLE/name.
// User settings file (fallback):  LOGIN/username, read and written back only
//                                 while the settings file names no user.
#pragma once

#include <QString>
#include <QVector>
#include <memory>

class TStringIniFile;

// One entry of the database list.
struct TQelLoginDatabase {
    QString Caption; // Name of the database section ("" when missing)
    int KeyNumber;   // k of the key db_k that named the section
};

// The values the dialog publishes, also when it was aborted.
struct TQelLoginResult {
    int DbNumber = 0;     // key number of the chosen entry; 0 for none
    QString Name;         // the user name as typed
    QString PasswordHash; // lower-case hex SHA-512 of the password's UTF-8 bytes
};

class TQelLoginSettings {
public:
    TQelLoginSettings();
    ~TQelLoginSettings();
    TQelLoginSettings(const TQelLoginSettings &) = delete;
    TQelLoginSettings &operator=(const TQelLoginSettings &) = delete;

    // Reads ASettingsFile (missing: empty) and, when it names no user, the
    // user settings file "QelClientFM.ini" in AUserFolder (created with its
    // parents when missing; AUserFolder ends with "/").
    void Load(const QString &ASettingsFile, const QString &AUserFolder);

    const QVector<TQelLoginDatabase> &Databases() const { return FDatabases; }
    int DefaultIndex() const { return FDefaultIndex; } // DB/default, list position from 0
    const QString &UserName() const { return FUserName; }
    const QString &Password() const { return FPassword; } // deciphered; never log it
    int Scale() const { return FScale; }                  // LOGIN/scale in per cent
    const QString &StyleName() const { return FStyleName; }
    // True when the user name came from (and goes back to) the user settings file.
    bool UsesUserFile() const { return FIni2 != nullptr; }

    // The results for the list position AIndex (-1: none) and the typed texts.
    TQelLoginResult Publish(int AIndex, const QString &AName, const QString &APassword) const;
    // Writes LOGIN/username into the user settings file when it is in use
    // (a file that cannot be written is left as it is).
    void RememberUserName(const QString &AName);

    // The dialog's client size for LOGIN/scale: s x 218 / 100 by s x 251 / 100.
    static int ClientWidth(int AScale) { return AScale * 218 / 100; }
    static int ClientHeight(int AScale) { return AScale * 251 / 100; }

private:
    QVector<TQelLoginDatabase> FDatabases;
    int FDefaultIndex = 0;
    QString FUserName;
    QString FPassword;
    int FScale = 100;
    QString FStyleName;
    std::unique_ptr<TStringIniFile> FIni2; // the user settings file while in use; owned
};

// The lower-case hexadecimal SHA-512 digest of the UTF-8 bytes of APassword
// (128 characters; the empty password has a digest too).
QString QelPasswordHash(const QString &APassword);
