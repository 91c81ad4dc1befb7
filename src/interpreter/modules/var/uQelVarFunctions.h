// This file contains the function table of the variables module: the names of
// the 94 `$`-functions the module answers, in dispatch order, each with its
// handler.
//
// A name is compared exactly (the interpreter hands it over upper-cased, with
// its "$").  A row whose handler is not there yet is not answered, so the
// interpreter reports the name as an unknown function instead of pretending
// that it works.  A function family, once built, puts its handlers into the
// Function column of the table in uQelVarFunctions.cpp (the module registers
// every row that has one when it is created).
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

// One `$`-function: AModule is the module asked, ACommand the upper-case name
// with its "$", AParams the parameters as written between the commas (inner
// functions already replaced, blanks kept).  Answers the result text.
using TQelVarFunction = QString (*)(TQelVarModule &AModule, const QString &ACommand,
                                    const QStringList &AParams);

struct TQelVarFunctionRow {
    QString Name;             // upper case, with the leading "$"
    bool Unsafe;              // runs QSL code, writes files, databases or the
                              // clipboard, or sends requests: not run in the
                              // restricted replacement of texts from data
    TQelVarFunction Function; // nullptr while the function is not built
};

// The 94 rows in dispatch order.
const TQelVarFunctionRow *QelVarFunctionTable();
int QelVarFunctionCount();

// The row of a name (exact comparison, first row in table order); nullptr
// when the name is not in the table.
const TQelVarFunctionRow *QelFindVarFunction(const QString &AName);

// Installs the handler of a table name before any module is created (tests);
// false when the name is not in the table.
bool QelSetVarFunction(const QString &AName, TQelVarFunction AFunction);
