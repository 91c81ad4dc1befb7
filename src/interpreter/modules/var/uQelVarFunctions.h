// This file contains the function table of the variables module: the names of
// the 94 `$`-functions the module answers, in dispatch order, each with its
// flags, synopsis and handler (uQelModuleTables.h).
//
// A name is compared exactly (the interpreter hands it over upper-cased, with
// its "$").  The handlers live in the family units (text, number, date,
// distance, list, settings, test, hash and file functions).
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
