// This file contains the shared data test fixture (see uDataTestSupport.h).
#include "uDataTestSupport.h"

#include "uQelCrypt.h"

namespace qeldatatest {

// Gives each data test a database of the backend chosen by its parameter. SetUp has to run first:
// it fills FDb, from which the connection settings and the ini section text are built, and sets
// FServer for the server backends only. Statements go to that server or, when it is null, to the
// SQLite file. The backend names also label the test instances.
std::string BackendName(const ::testing::TestParamInfo<TBackend> &AInfo)
{
    switch (AInfo.param) {
    case TBackend::Sqlite:
        return "Sqlite";
    case TBackend::Postgres:
        return "Postgres";
    case TBackend::MariaDb:
        return "MariaDb";
    }
    return "?";
}

// Only the parameter is read from the info, so the index 0 has no effect.
void PrintTo(TBackend ABackend, std::ostream *AOut)
{
    *AOut << BackendName(::testing::TestParamInfo<TBackend>(ABackend, 0));
}

void DbTest::SetUp()
{
    TempDirTest::SetUp();
    // Static, so the table text is made once and every test of the process uses the same keys.
    static const QString keys = QelCryptKeyTableText();
    QelCryptSetKeyTableText(keys);
    writeFile("QelClientFM.keys", keys.toUtf8()); // for programs started by the test
    FDb.Backend = GetParam();
    if (FDb.Backend == TBackend::Sqlite) {
        FDb.Provider = "SQLite";
        FDb.Database = qeltest::createSqliteFile(FDir->path());
        // Leaves FServer null, which Exec takes as the sign for SQLite.
        return;
    }
    const auto kind = FDb.Backend == TBackend::Postgres ? qeltest::ServerKind::Postgres
                                                        : qeltest::ServerKind::MariaDb;
    QEL_REQUIRE_SERVER(kind, server);
    // Moved into the fixture so that the database lasts until the test ends.
    FServer = std::move(server);
    const qeltest::ServerDb &db = FServer->db();
    FDb.Provider = FDb.Backend == TBackend::Postgres ? "PostgreSQL" : "MySQL";
    FDb.Server = db.host + ":" + QString::number(db.port);
    FDb.Database = db.database;
    FDb.User = db.user;
    FDb.Password = db.password;
}

void DbTest::Exec(const QStringList &AStatements) const
{
    if (FServer)
        FServer->exec(AStatements);
    else
        qeltest::execSqlite(FDb.Database, AStatements);
}

TQelConnectSettingsPtr DbTest::Settings() const
{
    auto s = std::make_shared<TQelConnectSettings>();
    s->Section = "testdb";
    s->ProviderName = FDb.Provider;
    s->Server = FDb.Server;
    s->Database = FDb.Database;
    s->User = FDb.User;
    s->Password = FDb.Password;
    // The closing slash makes Root a folder prefix that file names can follow directly.
    s->Root = FDir->path() + "/";
    return s;
}

void DbTest::CreateUserAnna() const
{
    Exec({"create table user_user (user_user_id varchar(36), login varchar(40), cpassword "
          "varchar(128), status int, shortname varchar(10), firstname varchar(40), "
          "lastname varchar(40), userid varchar(20), tel varchar(40), email varchar(80))",
          "insert into user_user values ('U-ANNA', 'anna', '" + passwordDigest("geheim") +
              "', 1, 'AA', 'Anna', 'Adler', 'aadler', '', '')"});
}

QString DbTest::DriverName() const
{
    return FDb.Backend == TBackend::Sqlite     ? "SQLite"
           : FDb.Backend == TBackend::Postgres ? "Postgres"
                                               : "MySQL";
}

QString DbTest::SectionText(const QString &ASection, const QString &AExtra) const
{
    QStringList lines;
    // QelEncrypt needs the key table that SetUp has set; a started program reads the same table
    // from the keys file.
    lines << "[" + ASection + "]" << "Name=" + ASection << "uProviderName=" + FDb.Provider
          << "DriverName=" + DriverName() << "uServer=" + FDb.Server << "Database=" + FDb.Database
          << "User=" + FDb.User << "Password=" + QelEncrypt(123, FDb.Password);
    if (!AExtra.isEmpty())
        lines << AExtra;
    return lines.join("\n") + "\n";
}

QString DbTest::WriteIni(const QString &AText) const
{
    return writeFile("QelClientFM.ini", AText.toUtf8());
}

std::unique_ptr<TQelDbCon> DbTest::Connect(const QString &AName) const
{
    // Each call opens a connection of its own, which the caller owns.
    auto con = std::make_unique<TQelDbCon>(AName);
    con->Connect(Settings(), {});
    return con;
}

} // namespace qeldatatest
