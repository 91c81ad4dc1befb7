// This file contains the explanation of a settings file that cannot give the
// chosen database (see uQelSettingsCheck.h).
#include "uQelSettingsCheck.h"

#include "uStringIniFile.h"

#include <QFileInfo>

namespace {

// Turns a failed start into one message that names the first thing wrong in the settings file.
// QelSettingsProblem tests from the outside in: the file, the list in [DB], the chosen entry, its
// section and its provider, so each test can rely on the ones before it. QelSettingsErrorText
// repeats those tests after an error and falls back to the error's own text when they find
// nothing.
const QString KDb = QStringLiteral("DB");

// The section names the list of DB names, in key order (blank ones skipped).
bool ListsADatabase(const TStringIniFile &AIni)
{
    // With count=2, a blank db_1 and db_2=Main the loop answers true at k=2; a missing, zero or
    // negative count never enters it.
    int count = AIni.ReadInteger(KDb, QStringLiteral("count"), 0);
    for (int k = 1; k <= count; ++k)
        if (!AIni.ReadString(KDb, QStringLiteral("db_%1").arg(k), QString()).trimmed().isEmpty())
            return true;
    return false;
}

QString SectionOf(const TStringIniFile &AIni, int ADbNumber)
{
    return AIni.ReadString(KDb, QStringLiteral("db_%1").arg(ADbNumber), QString()).trimmed();
}

} // namespace

QString QelNoDatabaseText(const QString &ASettingsFile)
{
    return QStringLiteral("The settings file %1 lists no database: section [DB] needs count=1 "
                          "and db_1=<the name of a database section>")
        .arg(ASettingsFile);
}

QString QelSettingsProblem(const QString &ASettingsFile, int ADbNumber)
{
    if (!QFileInfo(ASettingsFile).isFile())
        return QStringLiteral("Settings file not found: %1").arg(ASettingsFile);
    TStringIniFile ini(ASettingsFile);
    if (!ListsADatabase(ini))
        return QelNoDatabaseText(ASettingsFile);
    QString section = SectionOf(ini, ADbNumber);
    // SectionOf gives an empty string for a missing key as well as for a blank one; a number of 0
    // or less is refused whatever the file holds.
    if (ADbNumber <= 0 || section.isEmpty())
        return QStringLiteral("No database of the settings file %1 was chosen at the login")
            .arg(ASettingsFile);
    if (!ini.SectionExists(section))
        return QStringLiteral("The settings file %1 has no section [%2] (named by db_%3 in [DB])")
            .arg(ASettingsFile, section)
            .arg(ADbNumber);
    if (ini.ReadString(section, QStringLiteral("uProviderName"), QString()).trimmed().isEmpty())
        return QStringLiteral("The settings file %1: section [%2] has no key uProviderName "
                              "(for example uProviderName=SQLite)")
            .arg(ASettingsFile, section);
    return QString();
}

QString QelSettingsErrorText(const QString &ASettingsFile, int ADbNumber, const QString &AError)
{
    QString problem;
    QString section;
    try {
        problem = QelSettingsProblem(ASettingsFile, ADbNumber);
        // An exception here or above leaves section empty, so the message further down names just
        // the file and AError.
        if (problem.isEmpty())
            section = SectionOf(TStringIniFile(ASettingsFile), ADbNumber);
    } catch (const std::exception &) {
        // A file that cannot be read is named with the error it gave.
    }
    // A problem found replaces AError, which is then not shown.
    if (!problem.isEmpty())
        return problem;
    if (section.isEmpty())
        return QStringLiteral("Settings file %1: %2").arg(ASettingsFile, AError);
    return QStringLiteral("Settings file %1, section [%2]: %3").arg(ASettingsFile, section, AError);
}
