// This file contains what the shell's database tests share besides their
// fixture (uScratchDbTest.h): the log lines of the main window and a few
// platform rows of the menu.
#pragma once

#include "uScratchDbTest.h"
#include "uQStringPrint.h"

class TfrmMain;

namespace qeltest {

// The lines of the main window's "Log" page.
QStringList ShellLogLines(const TfrmMain &AMain);

// The status value of a generation as a literal (texts under 301 and 302).
inline QString menuStatus(Generation AGen)
{
    return AGen == Generation::qg301 || AGen == Generation::qg302 ? "'1'" : "1";
}

// A menu category, active.
inline QStringList menuCategorySql(Generation AGen, const QString &AId, const QString &AName,
                                   int ASort)
{
    const QString sort = AGen == Generation::qg301 ? "sort" : "csort";
    return {QString("insert into menu_category (menu_category_id, name, status, %1) "
                    "values (%2, %3, %4, %5)")
                .arg(sort, sqlLiteral(AId), sqlLiteral(AName), menuStatus(AGen),
                     QString::number(ASort))};
}

// A menu item of a category, active, linked to the groups of the paths.
inline QStringList menuItemSql(Generation AGen, const QString &AId, const QString &ACategoryId,
                               const QString &AName, const QString &ACommand, int ASort,
                               const QStringList &AGroupPaths)
{
    const QString sort = AGen == Generation::qg301 ? "sort" : "csort";
    QStringList sql{QString("insert into menu_item (menu_item_id, menu_category_id, name, "
                            "command, status, %1) values (%2, %3, %4, %5, %6, %7)")
                        .arg(sort, sqlLiteral(AId), sqlLiteral(ACategoryId), sqlLiteral(AName),
                             sqlLiteral(ACommand), menuStatus(AGen), QString::number(ASort))};
    for (const QString &path : AGroupPaths)
        sql << QString("insert into menu_item2group (menu_item2group_id, menu_item_id, "
                       "user_group_id, status) values (%1, %2, %3, %4)")
                   .arg(sqlLiteral(AId + ":" + path), sqlLiteral(AId), sqlLiteral("g:" + path),
                        menuStatus(AGen));
    return sql;
}

// An active membership of a user in the group of a path.
inline QStringList membershipSql(Generation AGen, const QString &AUserId, const QString &APath)
{
    return {QString("insert into %1user_user2group (user_user2group_id, user_user_id, "
                    "user_group_id, status) values (%2, %3, %4, %5)")
                .arg(platformSchema(AGen), sqlLiteral("m:" + AUserId + ":" + APath),
                     sqlLiteral(AUserId), sqlLiteral("g:" + APath), menuStatus(AGen))};
}

} // namespace qeltest
