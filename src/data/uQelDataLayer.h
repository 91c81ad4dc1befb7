// This file contains the life of the data-access layer around the data
// module: the main program makes one TQelDataLayer after the application
// object and drops it before the application object goes. Its end saves
// and frees the user settings file (which outlives the data module, since
// windows save their positions into it as they go), frees the named-query
// table and clears StartupConnectionText.
#pragma once

#include "uStringIniFile.h"

#include <memory>

class TQelDataLayer {
public:
    // The SQLite library is set up by the first SQLite connection
    // (QelOpenDatabase), so that a start-up without one does not load it.
    TQelDataLayer() = default;
    ~TQelDataLayer();
    TQelDataLayer(const TQelDataLayer &) = delete;
    TQelDataLayer &operator=(const TQelDataLayer &) = delete;
};

// The user settings file; none before the data module's start-up made it.
TStringIniFile *QelUserIni();
// Replaces the user settings file (the data module's start-up).
void QelSetUserIni(std::unique_ptr<TStringIniFile> AIni);
