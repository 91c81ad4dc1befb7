// This file contains what the $-functions of the variables module share
// when they read their parameters: the parameter-count error, which ends the
// running command, and the reading of a parameter that may be missing.
//
// A call always carries at least one parameter ("$NOW()" has one empty one);
// a function that reads a parameter beyond the list without checking the
// count ends with the list's index error, as any list read out of range does.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

// Logs "E" AMessage through the module's root, which raises the error that
// ends the running command ("Error: " and the message).
[[noreturn]] void QelFunctionParamError(TQelVarModule &AModule, const QString &AMessage);

// Raises the parameter-count error AMessage unless AParams holds at least
// AMinCount parameters.
void QelNeedParams(TQelVarModule &AModule, const QStringList &AParams, int AMinCount,
                   const char *AMessage);

// Parameter AIndex; raises "List index out of bounds (AIndex)" when the call
// has fewer parameters.
const QString &QelParam(const QStringList &AParams, int AIndex);

// Parameter AIndex, or ADefault when the call has fewer parameters (a given
// empty parameter stays empty).
QString QelParamOr(const QStringList &AParams, int AIndex, const QString &ADefault);
