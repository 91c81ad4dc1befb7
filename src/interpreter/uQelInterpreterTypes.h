// This file contains the small types the interpreter and its modules share:
// the module type, the module events and the shared enumerations the
// interpreter uses (taken from the shared types unit once it is there).
#pragma once

#if __has_include("uQelTypes.h")
#include "uQelTypes.h"
#else
// Stand-ins with the values of the shared types unit, in the same order, used
// only until that unit is part of the build.
enum TQelInterType { itClient, itSrvProc, itThread };
enum TQelInterpreterFilterStatus { fsNone, fsInFilter, fsOutFilter, fsFilterDone, fsNoRights };
enum TQelRight { qrNone, qrRead, qrWrite };
enum TQelFrmObject { foTree, foPage, foPlay, foPause, foStop };
enum TQelDataQuelle {
    dqTable, dqSQL, dqData, dqLink, dqY, dqJoin, dqHttp, dqFile, dqXML, dqThread,
    dqXMLThread, dqJSON, dqJSONThread, dqNone, dqSqlAdd, dqSqlMerge, dqText
};
#endif

// What kind of interpreter a module or a line talks to.
enum TQelInterpreterModuleType { mtGlobal, mtLevel };

// The events a root passes to its modules; only ieBeforeExec, ieAfterExec and
// ieAfterShow are raised.
enum TQelInterpreterEvent { ieBeforeExec, ieAfterExec, ieBeforeLine, ieAfterLine, ieAfterShow };
