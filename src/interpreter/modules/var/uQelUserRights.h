// This file contains the rules that turn the group paths of the user whose
// rights apply (IQelUserRights, uQelInterpreterServices.h) and rights
// definitions into a TQelRight.
//
// Rights are a guard of the user interface only: every user of the program
// shares the same database account, so a script or a user who bypasses the
// client is not stopped by them.
#pragma once

#include "uQelInterpreterServices.h"
#include "uQelTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

// True when the group path APath is AGroup itself or lies below it.  Paths
// compare by whole segments separated by "." and without regard to case:
// "user.admin.dev" is below "user.admin", "user.admin2" is not.
bool QelGroupPathWithin(const QString &APath, const QString &AGroup);

// The administrator group path every installation knows.
inline const QString QelAdminGroupPath = QStringLiteral("user.admin");

// A user given by its group paths: the administrator flag holds while one of
// the paths lies within (QelGroupPathWithin) one of the administrator paths.
// The data cache and tests fill it directly.
class TQelGroupUserRights : public IQelUserRights {
public:
    TQelGroupUserRights() = default;
    explicit TQelGroupUserRights(QStringList AGroups,
                                 QStringList AAdminPaths = {QelAdminGroupPath});
    void SetGroups(QStringList AGroups);
    void SetAdminPaths(QStringList AAdminPaths);
    bool RightIsAdmin() const override { return FRightIsAdmin; }
    QStringList UserGroups() const override { return FGroups; }

private:
    void Update();
    QStringList FGroups;
    QStringList FAdminPaths{QelAdminGroupPath};
    bool FRightIsAdmin = false;
};

// The right that a rights definition's letter gives: a value beginning with
// "r" is qrRead, with "w" qrWrite; anything else (an upper-case letter, the
// empty text) qrNone.
TQelRight QelRightOfLetter(const QString &ADefinition);

// The value of a "#rights" definition for a user: walks the groups in order,
// asking AGroupValue for each group's letter; the first non-empty value
// counts, raised from "r" to "w" when a later group gives "w"; the walk stops
// at "w".
QString QelRightsFromGroups(const QStringList &AGroups,
                            const std::function<QString(const QString &)> &AGroupValue);
