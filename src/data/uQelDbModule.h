// This file contains TQelDbModule, the "db" module: SQL buffers and
// statements of the data layer.
//
// Every run with clearing sends its clearing word "#sql_clearall"; the module
// takes it, so that no run logs it as an unknown procedure.
#pragma once

#include "uQelInterpreterCustomModule.h"

class TQelDbModule : public TQelInterpreterCustomModule {
public:
    TQelDbModule();
};
