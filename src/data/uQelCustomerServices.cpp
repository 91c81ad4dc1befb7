// This file contains the slot of the customer module's services (see
// uQelCustomerServices.h).
#include "uQelCustomerServices.h"

TQelServiceSlot<IQelCustomerServices> QelCustomerServicesSlot;
