// This file contains the platform tables of each schema generation as test
// fixtures: the CREATE statements for SQLite, PostgreSQL and MariaDB, and
// helpers that create them on a test database and add the rows most tests
// need (a user with groups, code items, developer texts, lookup lists,
// languages and words).
//
// What differs by generation (as the data-access layer reads it):
//   qg301    status columns are texts ("1"); the command table's user column
//            is "userchg"; memo text column "text"; list columns key, value,
//            sort; menu columns sort
//   qg302    status texts; usrchg; memo "text"; list columns ckey, cvalue,
//            csort; menu csort
//   qg303    status numbers; usrchg; memo "ctext"; ckey, cvalue, csort
//   qg303QM  as qg303, but user_user, user_group (path column "pfad"),
//            user_user2group, data_memo, data_special, sys_devtext and the
//            translation tables live in the schema "tessmar"; user_user has
//            vorname, nachname, telefon and bezeichnung. PostgreSQL only
//            (a schema inside the scratch database); no menu tables.
//
// Every generation also gets a public sys_devtext (the history lookup reads
// it without a schema) and the command history table sys_commands_hist.
#pragma once

#include "uTestSupport.h"

#include <QString>
#include <QStringList>

namespace qeltest {

enum class Generation { qg301, qg302, qg303, qg303QM };

// The settings value of the generation ("301", "302", "303", "303qm").
QString generationKey(Generation AGen);
// "tessmar." under qg303QM for the tables that live there, else empty.
QString platformSchema(Generation AGen);

// The statements that create every platform table. Raises
// std::invalid_argument for qg303QM on SQLite and MariaDB.
QStringList platformTablesSql(Backend ABackend, Generation AGen);

// Creates the platform tables on a SQLite file or a scratch server database.
void createPlatformTables(const QString &ASqliteFile, Generation AGen);
void createPlatformTables(const ScratchServerDb &AServer, Generation AGen);

// A single-quoted SQL literal with inner quotes doubled.
QString sqlLiteral(const QString &AText);

// Rows, as statements to run after platformTablesSql.
struct PlatformUser {
    QString id; // user_user_id
    QString login;
    QString passwordHash; // lower-case hex SHA-512, as the login dialog sends it
    QString userid;
    QString shortname;
    QStringList groups; // group paths the user is an active member of
};
// The user, every group of its paths (created when new, active) and the
// memberships. Group ids are derived from the path ("g:" + path).
QStringList platformUserSql(Backend ABackend, Generation AGen, const PlatformUser &AUser);
// A group without members (status 1 active, anything else inactive).
QStringList platformGroupSql(Generation AGen, const QString &APath, int AStatus = 1);
// A code item of the command table sys_commands.
QStringList platformCommandSql(Generation AGen, const QString &AId, const QString &AName,
                               const QString &ACode, const QString &ADateChg = QString());
// A developer text; with AParentId set it is the child of that row.
QStringList platformDevtextSql(Generation AGen, const QString &AId, const QString &AName,
                               const QString &AText, const QString &AParentId = QString());
// A lookup list with items (key=caption lines, in sort order, status 1).
QStringList platformLookupSql(Generation AGen, const QString &AListName, const QStringList &AItems);
// A language and a word with its translation into it (empty: none).
QStringList platformLanguageSql(Generation AGen, const QString &AId, const QString &AName);
QStringList platformWordSql(Generation AGen, const QString &AWordId, const QString &AWord,
                            const QString &ALanguageId = QString(),
                            const QString &ATranslation = QString());

} // namespace qeltest
