// The platform-table fixtures build on every dialect and generation, and
// their sample rows go in.
#include "uPlatformTables.h"

using namespace qeltest;

namespace {

// Builds one row or more for each kind of platform table, in an order where a row comes before
// those that name it: D1 before D2, L1 before W1. Only the user rows depend on the backend as well
// as the generation.
QStringList sampleRows(Backend ABackend, Generation AGen)
{
    QStringList sql;
    sql << platformUserSql(ABackend, AGen,
                           {"U1", "anna", "abc", "anna.k", "AK", {"sales", "sales.north"}});
    sql << platformCommandSql(AGen, "C1", "hello", "#log z=hi");
    sql << platformDevtextSql(AGen, "D1", "_history", "select 1");
    sql << platformDevtextSql(AGen, "D2", "postgres", "select 2", "D1");
    sql << platformLookupSql(AGen, "land", {"de=Deutschland", "at=Österreich"});
    sql << platformLanguageSql(AGen, "L1", "English");
    sql << platformWordSql(AGen, "W1", "Yes", "L1", "Yes!");
    return sql;
}

// qg303QM is left out because the SQLite tables refuse it, as the first test checks; the MariaDB
// test uses the same list.
const Generation CAllButQm[] = {Generation::qg301, Generation::qg302, Generation::qg303};

} // namespace

class PlatformTables : public TempDirTest {};

TEST_F(PlatformTables, SqliteEveryGeneration)
{
    for (Generation gen : CAllButQm) {
        // The generation's key is part of the file name, so each round creates its tables in a
        // file of its own.
        const QString file = createSqliteFile(path(""), "p" + generationKey(gen) + ".sqlite");
        createPlatformTables(file, gen);
        EXPECT_NO_THROW(execSqlite(file, sampleRows(Backend::Sqlite, gen)))
            << generationKey(gen).toStdString();
    }
    EXPECT_THROW(platformTablesSql(Backend::Sqlite, Generation::qg303QM), std::invalid_argument);
}

TEST_F(PlatformTables, PostgresEveryGeneration)
{
    for (Generation gen :
         {Generation::qg301, Generation::qg302, Generation::qg303, Generation::qg303QM}) {
        // Declared inside the loop, so each generation gets its own server variable and its tables
        // do not meet those of the round before.
        QEL_REQUIRE_SERVER(Backend::Postgres, server);
        createPlatformTables(*server, gen);
        EXPECT_NO_THROW(server->exec(sampleRows(Backend::Postgres, gen)))
            << generationKey(gen).toStdString();
    }
}

TEST_F(PlatformTables, MariaDbEveryGeneration)
{
    for (Generation gen : CAllButQm) {
        QEL_REQUIRE_SERVER(Backend::MariaDb, server);
        createPlatformTables(*server, gen);
        EXPECT_NO_THROW(server->exec(sampleRows(Backend::MariaDb, gen)))
            << generationKey(gen).toStdString();
    }
}
