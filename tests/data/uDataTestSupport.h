// This file contains the fixture the data tests share: one real database per
// run of a test (a SQLite file, a fresh PostgreSQL or MariaDB database) and
// connections of the data module to it.
#pragma once

#include "uQelDbCon.h"
#include "uQStringPrint.h"
#include "uTestSupport.h"

#include <memory>

namespace qeldatatest {

enum class TBackend { Sqlite, Postgres, MariaDb };

void PrintTo(TBackend ABackend, std::ostream *AOut);
std::string BackendName(const ::testing::TestParamInfo<TBackend> &AInfo);

// Settings of the test database for a settings section of the program.
struct TTestDb {
    TBackend Backend = TBackend::Sqlite;
    QString Provider; // "SQLite", "PostgreSQL", "MySQL"
    QString Server;   // "host:port" or empty
    QString Database; // file path or database name
    QString User;
    QString Password; // plain
};

class DbTest : public qeltest::TempDirTest, public ::testing::WithParamInterface<TBackend> {
protected:
    void SetUp() override;
    // Runs statements on the test database outside the data module.
    void Exec(const QStringList &AStatements) const;
    // Creates the user table with the active user "anna" (password "geheim",
    // user_user_id "U-ANNA").
    void CreateUserAnna() const;
    // The driver name of the test database in a settings section.
    QString DriverName() const;
    // A new connection of the data module to the test database.
    std::unique_ptr<TQelDbCon> Connect(const QString &AName = "default") const;
    TQelConnectSettingsPtr Settings() const;
    // The lines of a settings section that connects the test database
    // (password enciphered with a key table made for the test).
    QString SectionText(const QString &ASection, const QString &AExtra = QString()) const;
    // Writes QelClientFM.ini into the test folder with [DB] db_1 = ASection
    // followed by AText; returns its path.
    QString WriteIni(const QString &AText) const;
    TTestDb FDb;
    std::unique_ptr<qeltest::ScratchServerDb> FServer;
};

#define QEL_ALL_BACKENDS(Fixture)                                                        \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture,                                                \
                             ::testing::Values(::qeldatatest::TBackend::Sqlite,          \
                                               ::qeldatatest::TBackend::Postgres,        \
                                               ::qeldatatest::TBackend::MariaDb),        \
                             ::qeldatatest::BackendName)

// The data tests name the shared digest without its namespace.
using qeltest::passwordDigest;

} // namespace qeldatatest
