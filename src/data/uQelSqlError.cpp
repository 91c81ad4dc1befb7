// This file contains the conversion of Qt SQL errors (see uQelSqlError.h).
#include "uQelSqlError.h"

#include "uQelError.h"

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
