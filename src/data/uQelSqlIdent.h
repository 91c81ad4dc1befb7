// This file contains the check of identifiers (table and column names) that
// come from scripts, records or files before they enter SQL text: a name,
// or schema and name joined by ".", each of letters, digits, "_" and "$"
// and not beginning with a digit or "$".
#pragma once

#include <QString>

bool QelIsSqlIdentifier(const QString &AName);
// Raises EQelError "Invalid table or column name: <name>" unless it is one.
void QelCheckSqlIdentifier(const QString &AName);
