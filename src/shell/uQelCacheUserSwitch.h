// This file contains TQelCacheUserSwitch, the user switch's source on the
// page engine's data cache: the user list (the developer text "_user_lookup"
// with the filter, else the special list "system_user_lu" under qg303QM or
// "system_user_all"), the right user's groups and the administrator flags.
// The main program registers one after it made the caches.
#pragma once

#include "uQelUserSwitch.h"

class TQelCacheUserSwitch : public IQelUserSwitchSource {
public:
    QVector<TQelUserEntry> LoadUsers(const QString &AFilter) override;
    void RefreshUserGroups(const QString &AUserUserId) override;
    void RefreshAll() override;
    bool RightIsAdmin() const override;
    bool IsAdmin() const override;
    void SetIsAdmin(bool AValue) override;
};
