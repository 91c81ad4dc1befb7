// This file contains the message texts of the data-access layer, kept in one
// place so callers and tests share them.
#pragma once

#include <QString>

namespace QelDataMsg {

// Supplies the wording of the data layer's errors and notices as shared constants. A marker such
// as %1 is filled with arg(), which returns a new string, so the constant stays reusable. The
// dataset code throws several of them inside EQelError.
inline const QString ProviderNotSupported =
    QStringLiteral("Database provider not supported on this system: \"%1\"");
inline const QString TransactionActive =
    QStringLiteral("A transaction is already active on connection %1");
inline const QString NoTransaction = QStringLiteral("No transaction is active on connection %1");
inline const QString ParamNotFound = QStringLiteral("Parameter '%1' not found");
inline const QString ParamIndex = QStringLiteral("Parameter index out of range: %1");
// Filled with a name or a number: FieldByName puts in the name it sought, CheckCol the column
// index, so column 7 of a three-field dataset gives "Field '7' not found".
inline const QString FieldNotFound = QStringLiteral("Field '%1' not found");
// CheckCol tests for this before the column range, so a closed dataset reports it even for a bad
// column.
inline const QString DatasetClosed = QStringLiteral("Dataset not open: %1");
// ValueAt raises this for a row outside 0 to the row count minus 1, as at Eof or in an empty
// dataset.
inline const QString NoCurrentRecord = QStringLiteral("No current record: %1");
inline const QString ConnectionNotFound = QStringLiteral("Connection not found: %1");
inline const QString NotConnected = QStringLiteral("Connection %1 is not connected");
inline const QString Reconnected = QStringLiteral("Connection %1 reconnected");
inline const QString LostInTransaction =
    QStringLiteral("Connection %1 was lost during a transaction: nothing of it was written");
inline const QString DuplicateConnection = QStringLiteral("Duplicate connection name: %1");
inline const QString PasswordNotEnciphered =
    QStringLiteral("the password of section %1 is not enciphered");
inline const QString DatabaseFileGone =
    QStringLiteral("The database file was deleted or replaced while the program ran: %1");
inline const QString DatabaseFileMissing = QStringLiteral("Database file not found: %1");
// Has no marker; the trailing space separates whatever is appended.
inline const QString ErrorConnecting = QStringLiteral("Error connecting ");
inline const QString ErrorConnectingMigration = QStringLiteral("Error connecting Migration-DB ");
inline const QString LoginIncorrect = QStringLiteral("Login incorrect");
inline const QString ThreadError = QStringLiteral("Fehler bei der Thread-Ausführung");
// Chained arg() calls would also replace a %2 inside the first value; arg(a, b) fills both in one
// pass.
inline const QString LoaderSwallowed = QStringLiteral("Loader on %1: %2");
inline const QString MaskedValue = QStringLiteral("********");

} // namespace QelDataMsg
