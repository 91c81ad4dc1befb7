// This file contains the modules that have no unit of their own yet: each is
// a registered class with the base behaviour only (it takes no word and no
// function).  A module's own unit replaces its class here and defines its
// factory (uQelInterpreterModuleList.h).
#pragma once

#include "uQelInterpreterCustomModule.h"

// "db": SQL buffers and statements.  Until the module's own unit arrives it
// holds no SQL buffers, so its clearing word, which every run with clearing
// sends, has nothing to free; it is still taken, so that no run logs it as an
// unknown procedure.
class TQelDbModule : public TQelInterpreterCustomModule {
public:
    TQelDbModule() { RegisterWord("#sql_clearall", [] {}); }
};

// "frm": the form builder.
class TQelFrmModule : public TQelInterpreterCustomModule {
};

// "xls": spreadsheets.
class TQelXlsModule : public TQelInterpreterCustomModule {
};

// "pdf": PDF documents.
class TQelPdfModule : public TQelInterpreterCustomModule {
};

// "web": HTTP, mail and file transfers.
class TQelWebModule : public TQelInterpreterCustomModule {
};

// "xml": XML trees.
class TQelXmlModule : public TQelInterpreterCustomModule {
};

// "json": JSON trees.
class TQelJsonModule : public TQelInterpreterCustomModule {
};

// "qm": the customer's commands.
class TQelQmModule : public TQelInterpreterCustomModule {
};
