// This file contains the page and customer service registry (see
// uQelPageServices.h).
#include "uQelPageServices.h"

namespace {

TQelPageServices *GPage = nullptr;         // not owned
TQelCustomerServices *GCustomer = nullptr; // not owned

} // namespace

void QelSetPageServices(TQelPageServices *AServices)
{
    GPage = AServices;
}

TQelPageServices *QelPageServices()
{
    return GPage;
}

void QelSetCustomerServices(TQelCustomerServices *AServices)
{
    GCustomer = AServices;
}

TQelCustomerServices *QelCustomerServices()
{
    return GCustomer;
}
