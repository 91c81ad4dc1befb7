// This file contains TdataWD, the customer module's data module.  The data
// module's start-up calls its InitWD once the customer layer has
// registered it (uQelCustomerServices.h); it holds what the document
// server's commands need, and nothing yet while they are not built.
#pragma once

#include "uQelCustomerServices.h"

class TdataWD : public IQelCustomerServices {
public:
    // TdataWD.Init: nothing to read while the document server's commands
    // are not built.
    void InitWD() override;
};
