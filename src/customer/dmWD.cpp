// This file contains the customer module's data module (see dmWD.h).
#include "dmWD.h"

void TdataWD::InitWD() {}
