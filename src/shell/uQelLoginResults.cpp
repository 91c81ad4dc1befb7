// This file contains the published login values (see uQelLoginResults.h).
#include "uQelLoginResults.h"

int LoginDbNumber = 0;
QString LoginName;
QString LoginPasswordHash;
