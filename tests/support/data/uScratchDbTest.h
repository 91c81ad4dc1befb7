// This file contains the fixture of the tests that run on a real database:
// one scratch database per test on the backend of its parameter (a SQLite
// file in the test's folder, a fresh PostgreSQL or MariaDB database), the
// settings sections that connect the data module to it and the start of a
// data module on it, with or without the platform tables of one generation.
//
// It needs the data module, so only test programs that link qel_data use it
// (the library qel_test_data_support).
//
//     class MyTest : public qeltest::ScratchDbTest {};
//     QEL_ON_EVERY_BACKEND(MyTest);
//     TEST_P(MyTest, Something) {
//         StartPlatform(qeltest::Generation::qg303);
//         Exec(qeltest::platformCommandSql(FGen, "C1", "hello", "#log z=hi"));
//         ... dataMain / FDm ...
//     }
//
// Behaviour that one database alone has goes into a fixture instantiated on
// that backend only (QEL_ON_BACKENDS), never into a test that skips.
#pragma once

#include "dmMain.h"
#include "uPlatformTables.h"
#include "uQelDbCon.h"
#include "uQStringPrint.h"
#include "uTestSupport.h"

#include <memory>

namespace qeltest {

// The data module's generation of a platform-table generation.
TQelGeneration qelGeneration(Generation AGen);

class ScratchDbTest : public TempDirTest, public ::testing::WithParamInterface<Backend> {
protected:
    // Makes the scratch database, sets a key table made for the test and
    // writes it as QelClientFM.keys for programs the test starts. Skips (or
    // fails under CI) when the server of the backend is not configured.
    void SetUp() override;
    // Ends the data module and clears the published login values.
    void TearDown() override;

    // Runs statements on the scratch database outside the data module.
    void Exec(const QStringList &AStatements) const;
    // "select n from 1 to ACount" as one query on the test's backend: the
    // columns id and name ("v<n>") as texts, ordered by n.
    QString Series(int ACount) const;
    // Creates a bare user table with the active user "anna" (password
    // "geheim", user_user_id "U-ANNA").
    void CreateUserAnna() const;

    // The connection settings of the scratch database (section "testdb").
    TQelConnectSettingsPtr Settings() const;
    // A new connection of the data module to the scratch database.
    std::unique_ptr<TQelDbCon> Connect(const QString &AName = "default") const;
    // The lines of a settings section that connects the scratch database
    // (password enciphered with the test's key table), AExtra last.
    QString SectionText(const QString &ASection, const QString &AExtra = QString()) const;
    // Writes AText as QelClientFM.ini into the test folder; returns its path.
    QString WriteIni(const QString &AText) const;

    // A data module on the settings file, the test folder as its root and
    // "user" below it as the user folder; not started yet.
    std::unique_ptr<TdataMain> NewDataMain(const QString &AIniFile) const;
    // Creates the platform tables of AGen with the user "anna" (password
    // "geheim", user_user_id "U-ANNA", userid "aadler", member of the groups
    // "sales.north" and "dev"), writes the settings file of the scratch
    // database as the only one ("testdb", QG of AGen, then AExtraSection;
    // AExtraSys in [SYS]) and starts FDm on it, login included.
    void StartPlatform(Generation AGen, const QString &AExtraSection = QString(),
                       const QString &AExtraSys = QString());

    Backend FBackend = Backend::Sqlite;
    QString FSqliteFile;                      // the scratch database on SQLite
    std::unique_ptr<ScratchServerDb> FServer; // the scratch database on a server
    Generation FGen = Generation::qg303;      // of the platform tables
    std::unique_ptr<TdataMain> FDm;           // started by StartPlatform
};

} // namespace qeltest

// Instantiates Fixture on SQLite, PostgreSQL and MariaDB.
#define QEL_ON_EVERY_BACKEND(Fixture)                                                              \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture,                                                          \
                             ::testing::Values(::qeltest::Backend::Sqlite,                         \
                                               ::qeltest::Backend::Postgres,                       \
                                               ::qeltest::Backend::MariaDb),                       \
                             ::qeltest::backendName)

// Instantiates Fixture on the named backends only, for behaviour that not
// every database has (a SQLite file, the tessmar schema of PostgreSQL).
#define QEL_ON_BACKENDS(Fixture, ...)                                                              \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture, ::testing::Values(__VA_ARGS__), ::qeltest::backendName)
