// This file contains the one place where a false return of Qt SQL becomes
// an exception: every caller hands over the QSqlError of the failed call.
#pragma once

#include <QSqlError>
#include <QString>

// The driver's message of AError: the database's own text when there is one,
// else the driver's text.
QString QelSqlErrorText(const QSqlError &AError);

// Raises EQelError with the driver's message of AError.
[[noreturn]] void QelRaiseSql(const QSqlError &AError);
