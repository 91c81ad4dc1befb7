// This file contains the small types the interpreter and its modules share:
// the module type, the module events and the shared enumerations the
// interpreter uses come from the shared types unit.
#pragma once

#include "uQelTypes.h"

// What kind of interpreter a module or a line talks to.
enum TQelInterpreterModuleType { mtGlobal, mtLevel };

// The events a root passes to its modules; only ieBeforeExec, ieAfterExec and
// ieAfterShow are raised.
enum TQelInterpreterEvent { ieBeforeExec, ieAfterExec, ieBeforeLine, ieAfterLine, ieAfterShow };
