// This file contains the conversion of Qt SQL errors (see uQelSqlError.h).
#include "uQelSqlError.h"

#include "uQelError.h"

#include <QStringList>

// Turns a QSqlError into a message, an exception or a yes/no answer about a lost connection. The
// message takes the database's text, then the driver's, then a fixed phrase, each trimmed first,
// so it is never empty; the raising function throws exactly that message. The connection test
// ignores the wording and decides by error type, database kind and native code.
QString QelSqlErrorText(const QSqlError &AError)
{
    const QString db = AError.databaseText().trimmed();
    const QString driver = AError.driverText().trimmed();
    if (db.isEmpty())
        return driver.isEmpty() ? QStringLiteral("Unknown database error") : driver;
    return db;
}

void QelRaiseSql(const QSqlError &AError)
{
    throw EQelError(QelSqlErrorText(AError));
}

bool QelSqlConnectionLost(const QSqlError &AError, TQelDbKind AKind)
{
    if (AError.type() == QSqlError::NoError)
        return false;
    const QString code = AError.nativeErrorCode();
    switch (AKind) {
    case TQelDbKind::dkPostgres:
        // A prefix decides here: "08006" and "57P01" count as lost, "23505" (unique violation)
        // does not.
        return code.isEmpty() || code.startsWith(QLatin1String("08")) ||
               code.startsWith(QLatin1String("57P"));
    case TQelDbKind::dkMySql: {
        // CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_SERVER_GONE_ERROR,
        // CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED; ER_SERVER_SHUTDOWN,
        // ER_CONNECTION_KILLED, ER_CLIENT_INTERACTION_TIMEOUT.
        static const QStringList lost{QStringLiteral("2002"), QStringLiteral("2003"),
                                      QStringLiteral("2006"), QStringLiteral("2013"),
                                      QStringLiteral("2055"), QStringLiteral("1053"),
                                      QStringLiteral("1927"), QStringLiteral("4031")};
        // The whole code must match, so an empty code is not a lost connection here, unlike on
        // PostgreSQL.
        return lost.contains(code);
    }
    case TQelDbKind::dkSqlite:
    case TQelDbKind::dkFirebird:
    case TQelDbKind::dkOdbc:
        break;
    }
    return false;
}
