// This file contains the program's version text.
#include "uQelVersion.h"

QString ProgVersion()
{
    return QStringLiteral("1.04");
}
