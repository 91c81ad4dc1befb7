// This file contains the one place where a false return of Qt SQL becomes
// an exception: every caller hands over the QSqlError of the failed call.
#pragma once

#include "uQelDbDriver.h"

#include <QSqlError>
#include <QString>

// The driver's message of AError: the database's own text when there is one,
// else the driver's text.
QString QelSqlErrorText(const QSqlError &AError);

// Raises EQelError with the driver's message of AError.
[[noreturn]] void QelRaiseSql(const QSqlError &AError);

// True when AError may say that the connection to the server is gone (the
// server ended, restarted or dropped the session) rather than that the
// server refused the statement: on PostgreSQL an error without the
// server's SQLSTATE (the client library's own) or of the classes 08
// (connection exception) and 57P (shutdown); on MySQL and MariaDB the
// client codes of a lost or refused connection and the server's
// "connection killed" and "shutdown in progress".  Other databases: never.
bool QelSqlConnectionLost(const QSqlError &AError, TQelDbKind AKind);
