// This file contains the program's version text.
#include "uQelVersion.h"

namespace qel {

QString ProgVersion()
{
    return QStringLiteral("1.04");
}

} // namespace qel
