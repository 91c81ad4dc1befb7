// This file contains QelRegisterLinkedLayers, which registers the interpreter
// modules of every layer the including program links.  A layer library
// exports its define (QEL_LAYER_...) to the programs that link it, so the
// test main and the benchmarks register exactly what they link.
#pragma once

#ifdef QEL_LAYER_INTERPRETER
#include "uQelInterpreterModules.h"
#endif
#ifdef QEL_LAYER_DATA
#include "uQelDataModules.h"
#endif
#ifdef QEL_LAYER_FORMS
#include "uQelFormsModules.h"
#endif
#ifdef QEL_LAYER_EXCHANGE
#include "uQelExchangeModules.h"
#endif
#ifdef QEL_LAYER_TOOLS
#include "uQelToolsRegistration.h"
#endif
#ifdef QEL_LAYER_CUSTOMER
#include "uQelCustomerModules.h"
#endif

inline void QelRegisterLinkedLayers()
{
#ifdef QEL_LAYER_INTERPRETER
    QelRegisterInterpreterModules();
#endif
#ifdef QEL_LAYER_DATA
    QelRegisterDataModules();
#endif
#ifdef QEL_LAYER_FORMS
    QelRegisterFormsModules();
#endif
#ifdef QEL_LAYER_EXCHANGE
    QelRegisterExchangeModules();
#endif
#ifdef QEL_LAYER_TOOLS
    QelRegisterTools();
#endif
#ifdef QEL_LAYER_CUSTOMER
    QelRegisterCustomerModules();
#endif
}
