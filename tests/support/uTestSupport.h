// This file contains the helpers every test links: a temporary folder per
// test, the database backends the tests run on, temporary SQLite files and
// fresh databases on the PostgreSQL and MariaDB servers that the test command
// starts.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace qeltest {

// A test fixture with its own empty folder, removed after the test.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Absolute path of a file inside the test's folder.
    QString path(const QString &name) const;
    // Writes raw bytes into a file of the test's folder; returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;
    std::unique_ptr<QTemporaryDir> FDir;
};

// Path of a new, empty SQLite database file inside dir.
QString createSqliteFile(const QString &dir, const QString &name = "test.sqlite");

// Runs the statements on a SQLite file (throws std::runtime_error on failure).
void execSqlite(const QString &file, const QStringList &statements);

// The statements of a fixture script: each ended by ";" at the end of a
// line; lines starting with "--" are comments.
QStringList sqlStatements(const QString &text);

// The databases the tests run on. Parameterised tests take one as their
// parameter and are named after it ("Db/Queries.Name/Sqlite").
enum class Backend { Sqlite, Postgres, MariaDb };

// "Sqlite", "Postgres" or "MariaDb": the name of an instantiation.
std::string backendName(const ::testing::TestParamInfo<Backend> &AInfo);
void PrintTo(Backend ABackend, std::ostream *AOut);
// "SQLite", "PostgreSQL" or "MariaDB", for messages.
const char *serverName(Backend ABackend);
// The uProviderName of the backend in a settings section ("SQLite",
// "PostgreSQL", "MySQL").
QString providerName(Backend ABackend);
// The DriverName of the backend in a settings section ("SQLite", "Postgres",
// "MySQL").
QString settingsDriverName(Backend ABackend);
// The DriverName the data module reports ("sqlite", "postgres", "mysql").
QString driverName(Backend ABackend);

// Connection data of a database on a test server.
struct ServerDb {
    QString qtDriver; // "QPSQL" or "QMYSQL"
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

// A fresh database on a test server, dropped again when the object goes.
// The scratch database of SQLite is a file: createSqliteFile.
class ScratchServerDb {
public:
    // Nothing when the server's variables are not set (outside CI only).
    // std::invalid_argument for Backend::Sqlite, which has no server.
    static std::unique_ptr<ScratchServerDb> create(Backend backend);
    ~ScratchServerDb();
    Backend backend() const { return FBackend; }
    const ServerDb &db() const { return FDb; }
    // Runs statements on the scratch database (throws on failure).
    void exec(const QStringList &statements) const;

private:
    ScratchServerDb(Backend backend, ServerDb admin, ServerDb db);
    Backend FBackend;
    ServerDb FAdmin; // the base database of the test role
    ServerDb FDb;    // the scratch database
};

// The lower-case hex SHA-512 digest of a password's UTF-8 bytes, as the
// user table keeps it.
QString passwordDigest(const QString &APassword);

// True when the connection variables of the server are set; false for SQLite.
bool serverConfigured(Backend backend);

// True when a connection to the server's database opens now.
bool serverAnswers(const ServerDb &server);

// While it lives, a file of the process may grow to ABytes at most (a full
// disk for the code under test); SIGXFSZ is ignored, so a write beyond
// fails instead of ending the test program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long ABytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long FSavedCurrent;
};

} // namespace qeltest

// Declares `var` as a fresh scratch database on the server of `backend`
// (Postgres or MariaDb); skips the test outside CI when the server is not
// configured and fails it inside CI.
#define QEL_REQUIRE_SERVER(backend, var)                                                           \
    auto var = ::qeltest::ScratchServerDb::create(backend);                                        \
    if (!var) {                                                                                    \
        if (qEnvironmentVariable("CI") == "true")                                                  \
            FAIL() << ::qeltest::serverName(backend) << " test server not configured";             \
        GTEST_SKIP() << ::qeltest::serverName(backend)                                             \
                     << " test server not configured (run scripts/test.sh)";                       \
    }
