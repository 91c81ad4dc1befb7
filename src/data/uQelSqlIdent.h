// This file contains the check of identifiers (table and column names) that
// come from scripts, records or files before they enter SQL text: a name,
// or schema and name joined by ".", each of letters, digits, "_" and "$"
// and not beginning with a digit or "$".
#pragma once

#include <QString>

class QSqlDriver;

// The message of a name refused by these checks.
QString QelInvalidSqlNameText(const QString &AName);

bool QelIsSqlIdentifier(const QString &AName);
// Raises EQelError "Invalid table or column name: <name>" unless it is one.
void QelCheckSqlIdentifier(const QString &AName);

// A column name: ASCII letters, digits and "_", not beginning with a digit.
bool QelIsSqlColumnName(const QString &AName);
// Raises EQelError "Invalid table or column name: <name>" unless it is one.
void QelCheckSqlColumnName(const QString &AName);

// How a database spells a name that is written without quotes.
enum class TQelIdentCase { icAsWritten, icLower, icUpper };

// A checked name (a column, or a table with its schema) in the driver's
// identifier quotes, each part spelled as the database spells it unquoted:
// quoting then changes how the text parses, never which object it names.
QString QelQuoteSqlIdentifier(const QSqlDriver &ADriver, const QString &AName, TQelIdentCase ACase);
