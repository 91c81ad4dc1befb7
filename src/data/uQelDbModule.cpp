// This file contains the "db" module (see uQelDbModule.h).
#include "uQelDbModule.h"

TQelDbModule::TQelDbModule()
{
    RegisterWord(QStringLiteral("#sql_clearall"), [] {});
}
