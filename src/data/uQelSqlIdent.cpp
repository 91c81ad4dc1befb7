// This file contains the identifier check (see uQelSqlIdent.h).
#include "uQelSqlIdent.h"

#include "uQelError.h"

#include <QRegularExpression>

bool QelIsSqlIdentifier(const QString &AName)
{
    static const QRegularExpression CIdent(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    return CIdent.match(AName).hasMatch();
}

void QelCheckSqlIdentifier(const QString &AName)
{
    if (!QelIsSqlIdentifier(AName))
        throw EQelError(QStringLiteral("Invalid table or column name: %1").arg(AName));
}
