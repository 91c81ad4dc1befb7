// This file contains TQelLoginSettings (see uQelLoginSettings.h).
#include "uQelLoginSettings.h"

#include "uQelCrypt.h"
#include "uQelError.h"
#include "uQelStyleSheet.h"
#include "uStringIniFile.h"

#include <QCryptographicHash>
#include <QDir>

// Constructor and destructor are defined here because the header only forward-declares
// TStringIniFile; the unique_ptr member needs the complete type to delete it.
TQelLoginSettings::TQelLoginSettings() = default;
TQelLoginSettings::~TQelLoginSettings() = default;

void TQelLoginSettings::Load(const QString &ASettingsFile, const QString &AUserFolder)
{
    TStringIniFile ini(ASettingsFile);
    const QString db = QStringLiteral("DB");
    FDatabases.clear();
    int count = ini.ReadInteger(db, QStringLiteral("count"), 0);
    // Keys count from 1, and blank ones are skipped, so list positions and key numbers can drift
    // apart: with db_1 and db_3 set and db_2 blank, position 1 carries KeyNumber 3.
    for (int k = 1; k <= count; ++k) {
        QString section = ini.ReadString(db, QStringLiteral("db_%1").arg(k), QString()).trimmed();
        if (!section.isEmpty())
            FDatabases.append({ini.ReadString(section, QStringLiteral("Name"), QString()), k});
    }
    FDefaultIndex = ini.ReadInteger(db, QStringLiteral("default"), 0);

    const QString login = QStringLiteral("LOGIN");
    FUserName = ini.ReadString(login, QStringLiteral("username"), QString());
    QString stored = ini.ReadString(login, QStringLiteral("password"), QString());
    FPassword.clear();
    if (!stored.isEmpty()) {
        try {
            FPassword = QelDecrypt(stored);
        } catch (const EQelError &) {
            // The dialog reports no errors: without the key table the box stays empty.
        }
    }
    FStyleName =
        ini.ReadString(QStringLiteral("STYLE"), QStringLiteral("name"), QelDefaultStyleName());
    FScale = ini.ReadInteger(login, QStringLiteral("scale"), 100);

    // A second Load must not keep the file of the first, or UsesUserFile would answer for old
    // settings.
    FIni2.reset();
    if (FUserName.isEmpty() && !AUserFolder.isEmpty()) {
        QDir().mkpath(AUserFolder);
        try {
            // The name is appended without a separator, hence the trailing "/" required of
            // AUserFolder.
            FIni2 =
                std::make_unique<TStringIniFile>(AUserFolder + QStringLiteral("QelClientFM.ini"));
            FUserName = FIni2->ReadString(login, QStringLiteral("username"), QString());
        } catch (const EQelError &) {
            FIni2.reset(); // an unreadable file is neither read nor overwritten
        }
    }
}

TQelLoginResult TQelLoginSettings::Publish(int AIndex, const QString &AName,
                                           const QString &APassword) const
{
    TQelLoginResult r;
    // Turns the list position into the key number behind it; -1 or a position past the end gives
    // 0, which no entry uses because keys start at 1.
    r.DbNumber = (AIndex >= 0 && AIndex < FDatabases.size()) ? FDatabases[AIndex].KeyNumber : 0;
    r.Name = AName;
    r.PasswordHash = QelPasswordHash(APassword);
    return r;
}

void TQelLoginSettings::RememberUserName(const QString &AName)
{
    if (!FIni2)
        return;
    try {
        FIni2->WriteString(QStringLiteral("LOGIN"), QStringLiteral("username"), AName);
        FIni2->UpdateFile();
    } catch (const EQelError &) {
        // A user settings file that cannot be written only forgets the name;
        // the login goes on.
    }
    // The name is written at most once per Load: from here on UsesUserFile answers false and a
    // further call returns at once.
    FIni2.reset();
}

QString QelPasswordHash(const QString &APassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(APassword.toUtf8(), QCryptographicHash::Sha512).toHex());
}
