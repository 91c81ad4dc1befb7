// This file contains what the variables module needs to know about the user
// whose rights apply: the service interface that the data cache implements
// (the user's group paths and the administrator flag), and the rules that
// turn group paths and rights definitions into a TQelRight.
//
// Rights are a guard of the user interface only: every user of the program
// shares the same database account, so a script or a user who bypasses the
// client is not stopped by them.
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

// The user whose rights apply (the logged-in user, or the user chosen in the
// user switch).  The data cache implements it and registers it at start-up.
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

// The registered service; nullptr before one is registered, which means no
// groups and no administrator.  The caller keeps ownership.
void QelSetUserRights(IQelUserRights *ARights); // not owned
IQelUserRights *QelUserRights();               // not owned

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
