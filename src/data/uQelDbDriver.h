// This file contains the database clients the program can reach on this
// system: the provider names of the settings file mapped to Qt SQL drivers.
#pragma once

#include <QString>

// The Qt SQL driver family behind a connection.
enum class TQelDbKind { dkSqlite, dkPostgres, dkMySql, dkFirebird, dkOdbc };

struct TQelProvider {
    QString ProviderName; // as written in the settings file
    QString QtDriver;     // "QELSQLITE" (our own), "QPSQL", "QMYSQL", "QIBASE", "QODBC"
    TQelDbKind Kind = TQelDbKind::dkSqlite;
    bool SqlServer = false; // "SQL Server" through ODBC
    bool FileBased() const
    {
        return Kind == TQelDbKind::dkSqlite || Kind == TQelDbKind::dkFirebird;
    }
};

// The provider of a settings value (compared without regard to case):
// "SQLite", "PostgreSQL", "MySQL" (MariaDB too), "InterBase" (Firebird),
// "ODBC", "SQL Server". Raises EQelError naming the provider for every other
// one (Oracle, DB2, ASE, Advantage, Access, DBF, MongoDB, Redshift, cloud
// services) and for an empty value.
TQelProvider QelProviderOf(const QString &AProviderName);
