// This file contains what the data-access layer needs of the page engine
// and of the customer module, declared here so the data layer never
// includes them. Each registers its object at start-up; unregistered
// services are skipped.
#pragma once

#include <QString>

// The page engine's process-wide data cache.
class TQelPageServices {
public:
    virtual ~TQelPageServices() = default;
    // TQelDataCache.RefreshUserGroups: reloads the group paths and the
    // administrator flag of that user.
    virtual void RefreshUserGroups(const QString &AUserUserId) = 0;
};

// The customer module's data module.
class TQelCustomerServices {
public:
    virtual ~TQelCustomerServices() = default;
    // TdataWD.Init: reads and deciphers the document server's password.
    virtual void InitWD() = 0;
};

// Registration (not owned; nullptr unregisters).
void QelSetPageServices(TQelPageServices *AServices);
TQelPageServices *QelPageServices();
void QelSetCustomerServices(TQelCustomerServices *AServices);
TQelCustomerServices *QelCustomerServices();
