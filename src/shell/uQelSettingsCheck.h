// This file contains the start-up's explanation of a settings file that
// cannot give the database the login chose: which file, and the missing
// file, section, key or database file, in words a user can act on.
//
//   settings file missing             Settings file not found: <path>
//   no database listed in [DB]        The settings file <path> lists no database: ...
//   db_<k> names a missing section    The settings file <path> has no section [<name>] ...
//   the section names no provider     The settings file <path>: section [<name>] has no key uProviderName ...
//   anything else while connecting    Settings file <path>, section [<name>]: <the error>
#pragma once

#include <QString>

// What is wrong with ASettingsFile for the database of the key DB/db_<ADbNumber>;
// empty when the file, its list, the section and its provider are there.
QString QelSettingsProblem(const QString &ASettingsFile, int ADbNumber);

// The message of an error raised while the data module read the settings
// and connected: the problem found in the settings file, else AError with
// the settings file and the section named.
QString QelSettingsErrorText(const QString &ASettingsFile, int ADbNumber, const QString &AError);

// The login dialog's word for an empty database list (the path in full).
QString QelNoDatabaseText(const QString &ASettingsFile);
