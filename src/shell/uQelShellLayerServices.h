// This file contains the services the shell asks of the program around it
// that tests answer on their own: the user switch's source on the page
// engine's data cache.  The main program registers the real one
// (uQelCacheUserSwitch.h) in its slot (uQelServiceSlot.h); without one the
// defaults below apply: nobody is an administrator and the list is empty.
#pragma once

#include "uQelServiceSlot.h"

#include <QString>
#include <QVector>

// One entry of the user list.
struct TQelUserEntry {
    QString Key;     // user_user_id
    QString Caption; // as listed
};

// The data cache's side of the user switch.
class IQelUserSwitchSource {
public:
    virtual ~IQelUserSwitchSource() = default;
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

extern TQelServiceSlot<IQelUserSwitchSource> QelUserSwitchSourceSlot;

// The registered source, else the empty default.
IQelUserSwitchSource &QelUserSwitchSource();
