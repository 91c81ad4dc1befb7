// This file contains RunMode (see uQelRunMode.h).
#include "uQelRunMode.h"

int RunMode = 0;
