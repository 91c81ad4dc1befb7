// This file contains the evaluation of a condition whose operands hold a
// placeholder for a value from data (a grid cell's text).
//
// The condition is split into its " AND " / " OR " chain, its groups and
// its comparison operators first; only then is every occurrence of the
// placeholder (without regard to case) in each operand replaced by the
// value, and the operand trimmed.  A value such as "1 OR x" or "==" thus
// stays one operand and cannot change what the condition tests.
#pragma once

#include <QString>

class TQelCustomInterpreter;

bool QelParseBoolWithPlaceholder(TQelCustomInterpreter &AInter, const QString &AStmnt,
                                 const QString &APlaceholder, const QString &AValue);
