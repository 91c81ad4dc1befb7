// This file contains the modules that have no unit of their own yet: each is
// a registered class with the base behaviour only (it takes no word and no
// function).  A module's own unit replaces its class here and defines its
// factory (uQelInterpreterModuleList.h).
#pragma once

#include "uQelInterpreterCustomModule.h"

// "db": SQL buffers and statements.
class TQelDbModule : public TQelInterpreterCustomModule {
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
