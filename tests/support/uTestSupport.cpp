// This file contains the helpers every test links (see uTestSupport.h).
#include "uTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace qeltest {

// Gives tests temporary folders, SQLite files and scratch server databases, plus the names a
// backend goes by in settings and messages. Database work passes through withConnection, which
// opens a Qt connection under a fresh name, hands it to a callback and removes it once the
// callback returns. Server logins are read from environment variables on demand; ScratchServerDb
// keeps the one it found, creates its database with it and uses it again in the destructor to drop
// that database.
void TempDirTest::SetUp()
{
    FDir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(FDir->isValid());
}

QString TempDirTest::path(const QString &name) const
{
    return FDir->filePath(name);
}

QString TempDirTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString file = path(name);
    QFile f(file);
    // A short write counts as a failure too, so a test never goes on with a truncated fixture.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.toStdString());
    return file;
}

QByteArray TempDirTest::readFile(const QString &name) const
{
    QFile f(path(name));
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

namespace {

// Runs fn on a connection of its own, removed again afterwards.
template <typename Fn>
void withConnection(const QString &driver, const ServerDb *server, const QString &database, Fn fn)
{
    // addDatabase replaces an existing connection of the same name, so a fresh name keeps nested
    // calls apart.
    const QString name = "qeltest_" + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The block ends db's life before removeDatabase below: Qt wants no QSqlDatabase object
        // left that still refers to the connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        db.setDatabaseName(database);
        if (server) {
            db.setHostName(server->host);
            db.setPort(server->port);
            db.setUserName(server->user);
            db.setPassword(server->password);
        }
        if (!db.open()) {
            const QString msg = db.lastError().text();
            // Drops this handle before the removal, as the end of the block does on the normal
            // path; the error text was copied out first.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw std::runtime_error("cannot open " + database.toStdString() + ": " +
                                     msg.toStdString());
        }
        fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void execAll(QSqlDatabase &db, const QStringList &statements)
{
    // Stops at the first failing statement. No transaction is opened here, so the statements
    // before it are not rolled back.
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error("SQL failed: " + sql.toStdString() + ": " +
                                     q.lastError().text().toStdString());
    }
}

std::optional<ServerDb> serverFromEnv(Backend backend)
{
    if (backend == Backend::Sqlite)
        return std::nullopt;
    const char *prefix = backend == Backend::Postgres ? "QEL_TEST_PG_" : "QEL_TEST_MY_";
    auto var = [&](const char *key) {
        return qEnvironmentVariable((QByteArray(prefix) + key).constData());
    };
    ServerDb s;
    s.qtDriver = backend == Backend::Postgres ? "QPSQL" : "QMYSQL";
    s.host = var("HOST");
    // HOST alone decides whether a server counts as configured; a missing or non-numeric PORT
    // simply becomes 0.
    if (s.host.isEmpty())
        return std::nullopt;
    s.port = var("PORT").toInt();
    s.user = var("USER");
    s.password = var("PASSWORD");
    s.database = var("DB");
    return s;
}

} // namespace

QString createSqliteFile(const QString &dir, const QString &name)
{
    const QString file = QDir(dir).filePath(name);
    // A file left from an earlier call would bring its old tables along.
    QFile::remove(file);
    withConnection("QSQLITE", nullptr, file, [](QSqlDatabase &) {});
    return file;
}

void execSqlite(const QString &file, const QStringList &statements)
{
    withConnection("QSQLITE", nullptr, file, [&](QSqlDatabase &db) { execAll(db, statements); });
}

QStringList sqlStatements(const QString &text)
{
    QStringList statements;
    QString current;
    // A statement ends only where a line ends with a semicolon, so "A;\nB;" gives "A" and "B",
    // while "A; B;" on one line stays the single entry "A; B". Comment lines are dropped even in
    // the middle of a statement.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        current += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

namespace {

// The names of one backend, in the order of the enum.
struct BackendNames {
    const char *param;          // of an instantiation
    const char *server;         // in messages
    const char *provider;       // uProviderName of a settings section
    const char *settingsDriver; // DriverName of a settings section
    const char *driver;         // DriverName as the data module reports it
};

// namesOf uses the enum's number as the index, so a new backend needs its row at the matching
// position.
const BackendNames CBackendNames[] = {
    {"Sqlite", "SQLite", "SQLite", "SQLite", "sqlite"},
    {"Postgres", "PostgreSQL", "PostgreSQL", "Postgres", "postgres"},
    {"MariaDb", "MariaDB", "MySQL", "MySQL", "mysql"},
};

const BackendNames &namesOf(Backend ABackend)
{
    return CBackendNames[static_cast<int>(ABackend)];
}

} // namespace

std::string backendName(const ::testing::TestParamInfo<Backend> &AInfo)
{
    return namesOf(AInfo.param).param;
}

void PrintTo(Backend ABackend, std::ostream *AOut)
{
    *AOut << backendName(::testing::TestParamInfo<Backend>(ABackend, 0));
}

bool serverConfigured(Backend backend)
{
    return serverFromEnv(backend).has_value();
}

bool serverAnswers(const ServerDb &server)
{
    // Any failure to open counts as no answer, a refused login or an absent database included.
    // PrivateDbServer polls this while its server comes up.
    try {
        withConnection(server.qtDriver, &server, server.database, [](QSqlDatabase &) {});
        return true;
    } catch (const std::runtime_error &) {
        return false;
    }
}

const char *serverName(Backend ABackend)
{
    return namesOf(ABackend).server;
}

QString providerName(Backend ABackend)
{
    return QString::fromLatin1(namesOf(ABackend).provider);
}

QString settingsDriverName(Backend ABackend)
{
    return QString::fromLatin1(namesOf(ABackend).settingsDriver);
}

QString driverName(Backend ABackend)
{
    return QString::fromLatin1(namesOf(ABackend).driver);
}

std::unique_ptr<ScratchServerDb> ScratchServerDb::create(Backend backend)
{
    if (backend == Backend::Sqlite)
        throw std::invalid_argument("SQLite has no test server: use createSqliteFile");
    const auto admin = serverFromEnv(backend);
    // Null means only that no server is configured; one that is configured but cannot be reached
    // raises from withConnection below.
    if (!admin)
        return nullptr;
    ServerDb db = *admin;
    // Gives "qeltest_" plus 12 lower-case hex digits, 20 characters that need no quoting in CREATE
    // or DROP DATABASE.
    db.database = "qeltest_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    withConnection(admin->qtDriver, &*admin, admin->database,
                   [&](QSqlDatabase &c) { execAll(c, {"CREATE DATABASE " + db.database}); });
    return std::unique_ptr<ScratchServerDb>(new ScratchServerDb(backend, *admin, db));
}

ScratchServerDb::ScratchServerDb(Backend backend, ServerDb admin, ServerDb db)
    : FBackend(backend), FAdmin(std::move(admin)), FDb(std::move(db))
{
}

ScratchServerDb::~ScratchServerDb()
{
    try {
        // Connects to the admin database, since PostgreSQL does not drop the database a session is
        // connected to.
        withConnection(FAdmin.qtDriver, &FAdmin, FAdmin.database, [&](QSqlDatabase &c) {
            // PostgreSQL refuses to drop a database that others still use; FORCE ends those
            // sessions first.
            const QString force = FBackend == Backend::Postgres ? " WITH (FORCE)" : "";
            execAll(c, {"DROP DATABASE IF EXISTS " + FDb.database + force});
        });
    } catch (const std::exception &) {
        // A scratch database left behind is harmless; the server is thrown away.
    }
}

QString passwordDigest(const QString &APassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(APassword.toUtf8(), QCryptographicHash::Sha512).toHex());
}

void ScratchServerDb::exec(const QStringList &statements) const
{
    withConnection(FDb.qtDriver, &FDb, FDb.database,
                   [&](QSqlDatabase &c) { execAll(c, statements); });
}

FileSizeLimit::FileSizeLimit(unsigned long ABytes)
{
    // Writing past the limit raises SIGXFSZ, which would end the test program by default. Ignored,
    // it leaves the write to fail with an error the tested code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    FSavedCurrent = limit.rlim_cur;
    // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft one
    // again without special rights.
    limit.rlim_cur = ABytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = FSavedCurrent;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace qeltest
