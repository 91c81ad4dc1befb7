// This file contains the provider table (see uQelDbDriver.h).
#include "uQelDbDriver.h"

#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelSqliteDriver.h"

namespace {

// Turns a provider name from the settings into the Qt driver and database kind by a linear search
// of a constant table. The name is trimmed and compared without regard to case, and the result
// carries the table's spelling, so " sqlite " gives "SQLite".
struct TProviderRow {
    const char *Name;
    const char *QtDriver;
    TQelDbKind Kind;
    bool SqlServer;
};

// The last two rows share driver and kind; only the SqlServer flag tells them apart.
const TProviderRow CProviders[] = {
    {"SQLite", KQelSqliteDriverName, TQelDbKind::dkSqlite, false},
    {"PostgreSQL", "QPSQL", TQelDbKind::dkPostgres, false},
    {"MySQL", "QMYSQL", TQelDbKind::dkMySql, false},
    {"InterBase", "QIBASE", TQelDbKind::dkFirebird, false},
    {"ODBC", "QODBC", TQelDbKind::dkOdbc, false},
    {"SQL Server", "QODBC", TQelDbKind::dkOdbc, true},
};

} // namespace

TQelProvider QelProviderOf(const QString &AProviderName)
{
    const QString name = AProviderName.trimmed();
    for (const TProviderRow &row : CProviders) {
        if (name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0) {
            TQelProvider p;
            p.ProviderName = QLatin1String(row.Name);
            p.QtDriver = QLatin1String(row.QtDriver);
            p.Kind = row.Kind;
            p.SqlServer = row.SqlServer;
            return p;
        }
    }
    throw EQelError(QelDataMsg::ProviderNotSupported.arg(name));
}
