// This file contains the data layer of the database benchmarks as the
// program starts it (the cipher's key table, the data layer, user 1 logged
// in) and a benchmark run on a SQLite file and on a scratch database of the
// PostgreSQL test server.
#pragma once

#include "uBenchServer.h"
#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelDataServices.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class TBenchDataLayer {
public:
    TBenchDataLayer() { QelShellServices().SetLoginValues(1, QString(), QString()); }

private:
    // The key table before the data layer.
    struct TKeyTable {
        TKeyTable() { QelCryptSetKeyTableText(QelCryptKeyTableText()); }
    };
    TKeyTable FKeyTable;
    TQelDataLayer FLayer;
};

// Runs ABench(label, settings section) on a SQLite file and on a scratch
// database of the PostgreSQL test server (when its variables are set),
// each filled by AFill(connection, is PostgreSQL).
inline void OnSqliteAndPostgres(const std::function<void(QSqlDatabase &, bool)> &AFill,
                                const std::function<void(const char *, const QString &)> &ABench)
{
    {
        const TBenchSqliteFile file([&](QSqlDatabase &ADb) { AFill(ADb, false); });
        ABench("SQLite", SqliteBenchSection(file.Path()));
    }
    const TBenchScratchPg scratchDb;
    if (!scratchDb.Made())
        return;
    FillPgDatabase(scratchDb.Name(), [&](QSqlDatabase &ADb) { AFill(ADb, true); });
    ABench("PostgreSQL", PgBenchSection(scratchDb.Name()));
}
