// This file contains the platform-table fixtures (see uPlatformTables.h).
#include "uPlatformTables.h"

#include <stdexcept>

namespace qeltest {

namespace {

// True for the two generations whose status columns are varchar(1). The table definitions and
// statusLiteral both ask this, so the literals fit the columns; it also decides the name of the
// memo text column.
bool textStatus(Generation AGen)
{
    return AGen == Generation::qg301 || AGen == Generation::qg302;
}

QString statusLiteral(Generation AGen, int AStatus)
{
    // Status 1 is written as '1' under qg301 and qg302, and as a bare 1 under the others.
    return textStatus(AGen) ? sqlLiteral(QString::number(AStatus)) : QString::number(AStatus);
}

// Column types of one backend.
struct TTypes {
    QString Id;       // GUID texts
    QString Name;     // short texts
    QString LongText; // code, memo and SQL texts
    QString DateTime;
    QString Integer;
    QString Key; // the list column "key" as an identifier
};

// SQLite leaves the switch by break and gets the last return, which is also the fallback for a
// value outside the enumeration.
TTypes typesOf(Backend ABackend)
{
    switch (ABackend) {
    case Backend::Postgres:
        return {"varchar(36)", "varchar(255)", "text", "timestamp", "integer", "\"key\""};
    case Backend::MariaDb:
        // MariaDB quotes identifiers with backticks; in its default mode double quotes would make
        // "key" a string.
        return {"varchar(36)", "varchar(255)", "mediumtext", "datetime", "integer", "`key`"};
    case Backend::Sqlite:
        break;
    }
    return {"varchar(36)", "varchar(255)", "text", "datetime", "integer", "\"key\""};
}

} // namespace

QString generationKey(Generation AGen)
{
    switch (AGen) {
    case Generation::qg301:
        return "301";
    case Generation::qg302:
        return "302";
    case Generation::qg303:
        return "303";
    case Generation::qg303QM:
        return "303qm";
    }
    return "301";
}

// The dot is part of the result, so the SQL templates can put it straight before a table name:
// "%1user_user" becomes "tessmar.user_user" or plain "user_user".
QString platformSchema(Generation AGen)
{
    return AGen == Generation::qg303QM ? "tessmar." : QString();
}

QString sqlLiteral(const QString &AText)
{
    QString s = AText;
    // Doubles single quotes, so O'Brien becomes 'O''Brien'.
    s.replace('\'', "''");
    return '\'' + s + '\'';
}

// Builds the statements without running them. They must run in list order on a database without
// these tables, since no statement has "if not exists". The insert helpers below choose column
// names by the same generation rules, so a column renamed here must be renamed there too.
QStringList platformTablesSql(Backend ABackend, Generation AGen)
{
    // Thrown before any statement is built, so a caller never gets half a list.
    if (AGen == Generation::qg303QM && ABackend != Backend::Postgres)
        throw std::invalid_argument("qg303QM platform tables exist on PostgreSQL only");
    const TTypes t = typesOf(ABackend);
    const QString sch = platformSchema(AGen);
    const QString status = textStatus(AGen) ? "varchar(1)" : t.Integer;
    // The names change at two different borders: sort, value, key and userchg belong to qg301
    // alone, while the memo column is still called "text" under qg302 and becomes "ctext" from
    // qg303 on.
    const QString sort = AGen == Generation::qg301 ? "sort" : "csort";
    const QString memoText = textStatus(AGen) ? "text" : "ctext";
    const QString value = AGen == Generation::qg301 ? "value" : "cvalue";
    const QString key = AGen == Generation::qg301 ? t.Key : "ckey";
    const QString cmdUser = AGen == Generation::qg301 ? "userchg" : "usrchg";
    QStringList sql;
    // The schema has to exist before the first table whose name carries its prefix.
    if (!sch.isEmpty())
        sql << "create schema tessmar";

    // Under qg303QM the user and group tables have columns of their own, such as vorname and pfad.
    // platformUserSql and platformGroupSql split on the same condition.
    if (AGen == Generation::qg303QM) {
        sql << QString("create table %1user_user (user_user_id %2 primary key, login %3, "
                       "cpassword %3, status %4, vorname %3, nachname %3, telefon %3, "
                       "bezeichnung %3, userid %3, email %3)")
                   .arg(sch, t.Id, t.Name, status);
        sql << QString("create table %1user_group (user_group_id %2 primary key, name %3, "
                       "pfad %3, status %4)")
                   .arg(sch, t.Id, t.Name, status);
    } else {
        // The prefix would be empty in this branch and is left out, so the place numbers are one
        // lower than above: %1 is the id type here.
        sql << QString("create table user_user (user_user_id %1 primary key, login %2, "
                       "cpassword %2, status %3, shortname %2, firstname %2, lastname %2, "
                       "userid %2, tel %2, email %2)")
                   .arg(t.Id, t.Name, status);
        sql << QString("create table user_group (user_group_id %1 primary key, name %2, "
                       "path %2, status %3)")
                   .arg(t.Id, t.Name, status);
    }
    sql << QString("create table %1user_user2group (user_user2group_id %2 primary key, "
                   "user_user_id %2, user_group_id %2, status %3)")
               .arg(sch, t.Id, status);

    // The command table and its history table keep the default names.
    const QString cmdCols = QString("name %1, code %2, parent %3, %4 %1, datechg %5, progchg %1")
                                .arg(t.Name, t.LongText, t.Id, cmdUser, t.DateTime);
    sql << QString("create table sys_commands (sys_commands_id %1 primary key, %2)")
               .arg(t.Id, cmdCols);
    // sys_commands_id is not a key in the history table, so one command can have several history
    // rows.
    sql << QString("create table sys_commands_hist (sys_commands_hist_id %1, "
                   "sys_commands_id %1, %2)")
               .arg(t.Id, cmdCols);

    // The column list is shared because qg303QM gets this table twice, once in the default schema
    // and once in tessmar. platformDevtextSql writes to the tessmar one there.
    const QString devtext = QString("(sys_devtext_id %1 primary key, parent %1, name %2, "
                                    "ctext %3)")
                                .arg(t.Id, t.Name, t.LongText);
    sql << "create table sys_devtext " + devtext;
    if (!sch.isEmpty())
        sql << "create table " + sch + "sys_devtext " + devtext;

    // Only the text column is named by generation here; usrchg is the same in all of them, unlike
    // the user column of sys_commands.
    sql << QString("create table %1data_memo (data_memo_id %2 primary key, item %3, ref %3, "
                   "%4 %5, datechg %6, usrchg %3, progchg %3)")
               .arg(sch, t.Id, t.Name, memoText, t.LongText, t.DateTime);
    sql << QString("create table %1data_special (data_special_id %2 primary key, name %3, "
                   "code %4)")
               .arg(sch, t.Id, t.Name, t.LongText);

    // The list tables carry no prefix, so they stay in the default schema under qg303QM too, and
    // platformLookupSql names them without one.
    sql << QString("create table data_list (data_list_id %1 primary key, name %2)")
               .arg(t.Id, t.Name);
    // The column order is part of the contract: platformLookupSql inserts by position, as id, list
    // id, key, value, sort number and status. A column added or moved here breaks that insert.
    sql << QString("create table data_list_item (data_list_item_id %1 primary key, "
                   "data_list_id %1, %2 %3, %4 %3, %5 %6, status %6)")
               .arg(t.Id, key, t.Name, value, sort, t.Integer);
    sql << QString("create table translate_list_item (translate_list_item_id %1 primary key, "
                   "data_list_item_id %1, translate_language_id %1, %2 %3)")
               .arg(t.Id, value, t.Name);

    sql << QString("create table %1translate_language (translate_language_id %2 primary key, "
                   "name %3)")
               .arg(sch, t.Id, t.Name);
    sql << QString("create table %1translate_word (translate_word_id %2 primary key, "
                   "word %3, datechg %4)")
               .arg(sch, t.Id, t.Name, t.DateTime);
    // Without a primary key here, a word can have one row for each language.
    sql << QString("create table %1translate_translation (translate_word_id %2, "
                   "translate_language_id %2, translation %3)")
               .arg(sch, t.Id, t.Name);

    // No menu tables are created under qg303QM, so menu statements have nothing to work on there.
    if (AGen != Generation::qg303QM) {
        sql << QString("create table menu_category (menu_category_id %1 primary key, name %2, "
                       "status %3, %4 %5)")
                   .arg(t.Id, t.Name, status, sort, t.Integer);
        sql << QString("create table menu_item (menu_item_id %1 primary key, "
                       "menu_category_id %1, name %2, command %2, status %3, %4 %5)")
                   .arg(t.Id, t.Name, status, sort, t.Integer);
        sql << QString("create table menu_item2group (menu_item2group_id %1 primary key, "
                       "menu_item_id %1, user_group_id %1, status %2)")
                   .arg(t.Id, status);
    }
    sql << QString("create table sys_userfav (name %1, user_user_id %2)").arg(t.Name, t.Id);
    // PostgreSQL has no type called plain "double", so it gets "double precision".
    sql << QString("create table sys_map_rect (user_user_id %1, cdefinition %2, cleft %3, "
                   "ctop %3, cright %3, cbottom %3, ahorzval %3, ahorzvp %3, avertval %3, "
                   "avertvp %3, stretch %3)")
               .arg(t.Id, t.Name, ABackend == Backend::Postgres ? "double precision" : "double");
    return sql;
}

void createPlatformTables(const QString &ASqliteFile, Generation AGen)
{
    // The backend is fixed to SQLite, so qg303QM throws here before the file is touched.
    execSqlite(ASqliteFile, platformTablesSql(Backend::Sqlite, AGen));
}

void createPlatformTables(const ScratchServerDb &AServer, Generation AGen)
{
    AServer.exec(platformTablesSql(AServer.backend(), AGen));
}

// The group id is derived from the path, so "sales.north" gets "g:sales.north", and the path also
// serves as the name. platformUserSql builds the same id for the membership row, so both places
// must change together.
QStringList platformGroupSql(Generation AGen, const QString &APath, int AStatus)
{
    const QString pathCol = AGen == Generation::qg303QM ? "pfad" : "path";
    return {QString("insert into %1user_group (user_group_id, name, %2, status) "
                    "values (%3, %4, %4, %5)")
                .arg(platformSchema(AGen), pathCol, sqlLiteral("g:" + APath), sqlLiteral(APath),
                     statusLiteral(AGen, AStatus))};
}

// Gives the user row first, then for each group its own row and the membership joining the two.
// The groups are created here and their ids are primary keys, so a path may be created only once
// per database, be it for a second user or through platformGroupSql.
QStringList platformUserSql(Backend /*ABackend*/, Generation AGen, const PlatformUser &AUser)
{
    const QString sch = platformSchema(AGen);
    QStringList sql;
    // The two inserts carry the same data under other column names; the short name goes to
    // bezeichnung under qg303QM.
    if (AGen == Generation::qg303QM)
        sql << QString("insert into %1user_user (user_user_id, login, cpassword, status, "
                       "vorname, nachname, telefon, bezeichnung, userid, email) values "
                       "(%2, %3, %4, %5, 'First', 'Last', '123', %6, %7, 'u@example.org')")
                   .arg(sch, sqlLiteral(AUser.id), sqlLiteral(AUser.login),
                        sqlLiteral(AUser.passwordHash), statusLiteral(AGen, 1),
                        sqlLiteral(AUser.shortname), sqlLiteral(AUser.userid));
    else
        sql << QString("insert into user_user (user_user_id, login, cpassword, status, "
                       "shortname, firstname, lastname, userid, tel, email) values "
                       "(%1, %2, %3, %4, %5, 'First', 'Last', %6, '123', 'u@example.org')")
                   .arg(sqlLiteral(AUser.id), sqlLiteral(AUser.login),
                        sqlLiteral(AUser.passwordHash), statusLiteral(AGen, 1),
                        sqlLiteral(AUser.shortname), sqlLiteral(AUser.userid));
    for (const QString &path : AUser.groups) {
        sql << platformGroupSql(AGen, path);
        // The membership id joins user and path, as in "m:U-ANNA:dev", so it is unique for each
        // pair.
        sql << QString("insert into %1user_user2group (user_user2group_id, user_user_id, "
                       "user_group_id, status) values (%2, %3, %4, %5)")
                   .arg(sch, sqlLiteral("m:" + AUser.id + ":" + path), sqlLiteral(AUser.id),
                        sqlLiteral("g:" + path), statusLiteral(AGen, 1));
    }
    return sql;
}

QStringList platformCommandSql(Generation AGen, const QString &AId, const QString &AName,
                               const QString &ACode, const QString &ADateChg)
{
    const QString user = AGen == Generation::qg301 ? "userchg" : "usrchg";
    // The fixed default gives datechg the same value on each run; a test that compares dates
    // passes its own.
    const QString date = ADateChg.isEmpty() ? "2026-01-02 03:04:05" : ADateChg;
    // All values go into one arg call, which fills the places in a single pass. A command text
    // that itself contains "%1" is therefore stored unchanged, which chained arg calls would not
    // ensure.
    return {
        QString("insert into sys_commands (sys_commands_id, name, code, parent, %1, "
                "datechg, progchg) values (%2, %3, %4, '', 'test', %5, 'test')")
            .arg(user, sqlLiteral(AId), sqlLiteral(AName), sqlLiteral(ACode), sqlLiteral(date))};
}

QStringList platformDevtextSql(Generation AGen, const QString &AId, const QString &AName,
                               const QString &AText, const QString &AParentId)
{
    // An empty AParentId is stored as SQL null, not as an empty string.
    return {QString("insert into %1sys_devtext (sys_devtext_id, parent, name, ctext) "
                    "values (%2, %3, %4, %5)")
                .arg(platformSchema(AGen), sqlLiteral(AId),
                     AParentId.isEmpty() ? QString("null") : sqlLiteral(AParentId),
                     sqlLiteral(AName), sqlLiteral(AText))};
}

// Each item is "key=value". The ids are derived from the list name and the key, so a list name may
// be used only once per database and a key only once per list.
QStringList platformLookupSql(Generation /*AGen*/, const QString &AListName,
                              const QStringList &AItems)
{
    const QString listId = "l:" + AListName;
    QStringList sql{QString("insert into data_list (data_list_id, name) values (%1, %2)")
                        .arg(sqlLiteral(listId), sqlLiteral(AListName))};
    int n = 0;
    for (const QString &line : AItems) {
        // Only the first "=" separates: "1=a=b" gives key "1" and value "a=b". Without one,
        // indexOf returns -1, left(-1) gives the whole text and mid(0) does too, so "abc" becomes
        // both key and value.
        const qsizetype eq = line.indexOf('=');
        const QString k = line.left(eq);
        const QString v = line.mid(eq + 1);
        // The sort number counts from 1 in the order of AItems.
        ++n;
        // Positional: the key column is "key" under qg301, which MariaDB
        // reserves.
        sql << QString("insert into data_list_item values (%1, %2, %3, %4, %5, 1)")
                   .arg(sqlLiteral(listId + ":" + k), sqlLiteral(listId), sqlLiteral(k),
                        sqlLiteral(v), QString::number(n));
    }
    return sql;
}

QStringList platformLanguageSql(Generation AGen, const QString &AId, const QString &AName)
{
    return {QString("insert into %1translate_language (translate_language_id, name) "
                    "values (%2, %3)")
                .arg(platformSchema(AGen), sqlLiteral(AId), sqlLiteral(AName))};
}

// Adds the word and, when a language is given, its translation. The language row itself comes from
// platformLanguageSql. A second call with the same AWordId would repeat the primary key of
// translate_word, so further translations of a word need an insert of their own.
QStringList platformWordSql(Generation AGen, const QString &AWordId, const QString &AWord,
                            const QString &ALanguageId, const QString &ATranslation)
{
    const QString sch = platformSchema(AGen);
    QStringList sql{QString("insert into %1translate_word (translate_word_id, word, datechg) "
                            "values (%2, %3, '2026-01-02 03:04:05')")
                        .arg(sch, sqlLiteral(AWordId), sqlLiteral(AWord))};
    // An empty ALanguageId leaves the word without a translation, and ATranslation is then
    // ignored.
    if (!ALanguageId.isEmpty())
        sql << QString("insert into %1translate_translation (translate_word_id, "
                       "translate_language_id, translation) values (%2, %3, %4)")
                   .arg(sch, sqlLiteral(AWordId), sqlLiteral(ALanguageId),
                        sqlLiteral(ATranslation));
    return sql;
}

} // namespace qeltest
