// This file contains the function table of the variables module: the names of
// the 94 `$`-functions the module answers, in dispatch order, each with its
// flags, synopsis and handler (uQelModuleTables.h).
//
// A name is compared exactly (the interpreter hands it over upper-cased, with
// its "$").  A row whose handler is not there yet is not registered, so the
// interpreter reports the name as an unknown function instead of pretending
// that it works.  A function family, once built, puts its handlers and
// synopses into its rows of the table in uQelVarFunctions.cpp.
#pragma once

#include "uQelModuleTables.h"

#include <QString>

class TQelVarModule;

using TQelVarFunctionTable = TQelFunctionRow<TQelVarModule>[94];

// The 94 rows in dispatch order.
const TQelVarFunctionTable &QelVarFunctionTable();
int QelVarFunctionCount();

// The row of a name (exact comparison, first row in table order); nullptr
// when the name is not in the table.
const TQelFunctionRow<TQelVarModule> *QelFindVarFunction(const QString &AName);
