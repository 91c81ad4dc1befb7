// This file contains the "db" module (see uQelDbModule.h).
#include "uQelDbModule.h"

TQelDbModule::TQelDbModule()
{
    static const TQelWordRow<TQelDbModule> words[] = {
        {"#sql_clearall", wkExact, "#sql_clearall", [](TQelDbModule &, int) {}},
    };
    RegisterWords(words);
}
