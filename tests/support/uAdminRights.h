// This file contains TAdminRights, the user rights of an administrator
// registered as the program's while it lives, for the tests and
// benchmarks that drive administrator-only forms in their own process.
#pragma once

#include "uQelInterpreterServices.h"

#include <QStringList>

class TAdminRights : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return {}; }

private:
    TQelServiceRegistration<IQelUserRights> FRegistration{QelUserRightsSlot, *this};
};
