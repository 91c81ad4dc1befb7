// This file contains what the data-access layer asks of the customer
// module: its data module, which the client start-up initialises when it
// exists.  The customer module registers it (uQelServiceSlot.h); without a
// registration the step is skipped.
#pragma once

#include "uQelServiceSlot.h"

// The customer module's data module.
class IQelCustomerServices {
public:
    virtual ~IQelCustomerServices() = default;
    // TdataWD.Init: reads and deciphers the document server's password.
    virtual void InitWD() = 0;
};

extern TQelServiceSlot<IQelCustomerServices> QelCustomerServicesSlot;
