// This file contains what the main window's user switch needs of the page
// engine's data cache and caption lists, and the switch's rules apart from
// its widgets.
//
// The right user is the user whose groups decide the menu and the rights;
// at start it is the logged-in user. Only an administrator changes it: for
// everybody else the switch keeps the logged-in user whatever is chosen.
#pragma once

#include <QString>
#include <QVector>

// One entry of the user list.
struct TQelUserEntry {
    QString Key;     // user_user_id
    QString Caption; // as listed
};

// The data cache's side of the user switch. The page engine registers its
// own; without one nobody is an administrator and the list is empty.
class TQelUserSwitchSource {
public:
    virtual ~TQelUserSwitchSource() = default;
    // The users to list: the developer text "_user_lookup" run with "%" +
    // AFilter + "%", or without it the special list "system_user_lu"
    // (generation qg303QM) or "system_user_all".
    virtual QVector<TQelUserEntry> LoadUsers(const QString & /*AFilter*/) { return {}; }
    // TQelDataCache.RefreshUserGroups: the groups and RightIsAdmin of that
    // user; by default through the page services the data layer knows.
    virtual void RefreshUserGroups(const QString &AUserUserId);
    // TQelDataCache.RefreshAll: every cached list read again.
    virtual void RefreshAll() {}
    // TQelDataCache.RightIsAdmin and IsAdmin.
    virtual bool RightIsAdmin() const { return false; }
    virtual bool IsAdmin() const { return false; }
    virtual void SetIsAdmin(bool /*AValue*/) {}
};

// Registers the source (not owned; nullptr restores the empty default).
void QelSetUserSwitchSource(TQelUserSwitchSource *ASource);
TQelUserSwitchSource &QelUserSwitchSource();

// The rules of the switch.
class TQelUserSwitch {
public:
    // The list position to select in AUsers: the only entry, else the entry
    // of ALoggedInUser; -1 when there is none.
    static int InitialIndex(const QVector<TQelUserEntry> &AUsers, const QString &ALoggedInUser);
    // The user that becomes the right user when AChosen is chosen: AChosen
    // for an administrator, the logged-in user for everybody else and when
    // nothing is chosen.
    static QString RightUserFor(const QString &AChosen, const QString &ALoggedInUser,
                                bool AIsAdmin);
};
