// Round trips through the test databases: a SQLite file and the PostgreSQL and
// MariaDB servers the test command starts.
#include "uTestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace qeltest;

namespace {

// Sends a text with non-ASCII letters through a table and returns what comes back. Failed steps
// are only recorded, since a function with a result cannot use ASSERT; without a row the result
// stays empty and the caller's comparison fails too.
QString roundTrip(const ServerDb &s)
{
    const QString name = QUuid::createUuid().toString();
    QString result;
    {
        // The block ends the lives of the query and the connection handle before removeDatabase,
        // which Qt requires to be called with no user of the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase(s.qtDriver, name);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("CREATE TABLE t (v VARCHAR(20))"));
        EXPECT_TRUE(q.exec("INSERT INTO t VALUES ('Grüße')"));
        EXPECT_TRUE(q.exec("SELECT v FROM t"));
        if (q.next())
            result = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

class SelfTest : public TempDirTest {};

TEST_F(SelfTest, SqliteFileRoundTrip)
{
    const QString file = createSqliteFile(FDir->path());
    execSqlite(file, {"CREATE TABLE t (v TEXT)", "INSERT INTO t VALUES ('x')"});
    EXPECT_NO_THROW(execSqlite(file, {"SELECT v FROM t"}));
    // An unknown column proves that execSqlite raises SQL errors, without which the
    // EXPECT_NO_THROW above would show nothing.
    EXPECT_THROW(execSqlite(file, {"SELECT nope FROM t"}), std::runtime_error);
}

TEST(ServerSelfTest, PostgresRoundTrip)
{
    QEL_REQUIRE_SERVER(Backend::Postgres, scratch);
    EXPECT_EQ(roundTrip(scratch->db()), QString::fromUtf8("Grüße"));
}

TEST(ServerSelfTest, MariaDbRoundTrip)
{
    QEL_REQUIRE_SERVER(Backend::MariaDb, scratch);
    EXPECT_EQ(roundTrip(scratch->db()), QString::fromUtf8("Grüße"));
}
