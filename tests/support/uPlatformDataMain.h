// This file contains a test fixture that starts the real data module on a
// database holding the platform tables of one generation: a SQLite file, a
// fresh PostgreSQL or a fresh MariaDB database, a settings file for it and
// the logged-in user "anna" (password "geheim", user_user_id "U-ANNA",
// userid "aadler", member of the groups "sales.north" and "dev").
//
// Header only: it needs the data module, so only test programs that link
// qel_data include it (tests/data, tests/page and above).
//
//     class MyTest : public qeltest::PlatformDataMainTest {};
//     QEL_PLATFORM_DIALECTS(MyTest);
//     TEST_P(MyTest, Something) {
//         StartPlatform(qeltest::Generation::qg303);
//         Exec(qeltest::platformCommandSql(FGen, "C1", "hello", "#log z=hi"));
//         ... dataMain / FDm ...
//     }
#pragma once

#include "dmMain.h"
#include "uPlatformTables.h"
#include "uQelCrypt.h"
#include "uQelDataServices.h"
#include "uTestSupport.h"

#include <memory>

namespace qeltest {

inline std::string dialectName(const ::testing::TestParamInfo<Dialect> &AInfo)
{
    switch (AInfo.param) {
    case Dialect::Sqlite:
        return "Sqlite";
    case Dialect::Postgres:
        return "Postgres";
    case Dialect::MariaDb:
        return "MariaDb";
    }
    return "?";
}

inline void PrintTo(Dialect ADialect, std::ostream *AOut)
{
    *AOut << dialectName(::testing::TestParamInfo<Dialect>(ADialect, 0));
}

inline TQelGeneration qelGeneration(Generation AGen)
{
    switch (AGen) {
    case Generation::qg301:
        return qg301;
    case Generation::qg302:
        return qg302;
    case Generation::qg303:
        return qg303;
    case Generation::qg303QM:
        return qg303QM;
    }
    return qg301;
}

class PlatformDataMainTest : public TempDirTest, public ::testing::WithParamInterface<Dialect> {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        static const QString keys = QelCryptKeyTableText();
        QelCryptSetKeyTableText(keys);
        FDialect = GetParam();
        if (FDialect == Dialect::Sqlite) {
            FDatabase = createSqliteFile(FDir->path());
            return;
        }
        const ServerKind kind =
            FDialect == Dialect::Postgres ? ServerKind::Postgres : ServerKind::MariaDb;
        QEL_REQUIRE_SERVER(kind, server);
        FServer = std::move(server);
    }

    void TearDown() override
    {
        FDm.reset();
        QelShellServices().SetLoginValues(0, QString(), QString());
    }

    // Runs statements on the test database outside the data module.
    void Exec(const QStringList &AStatements) const
    {
        if (FServer)
            FServer->exec(AStatements);
        else
            execSqlite(FDatabase, AStatements);
    }

    // The settings section of the test database.
    QString SectionText(const QString &AExtra) const
    {
        QStringList lines{"[testdb]", "Name=testdb"};
        if (FDialect == Dialect::Sqlite) {
            lines << "uProviderName=SQLite" << "DriverName=SQLite" << "Database=" + FDatabase;
        } else {
            const ServerDb &db = FServer->db();
            lines << (FDialect == Dialect::Postgres ? "uProviderName=PostgreSQL"
                                                    : "uProviderName=MySQL")
                  << (FDialect == Dialect::Postgres ? "DriverName=Postgres" : "DriverName=MySQL")
                  << "uServer=" + db.host + ":" + QString::number(db.port)
                  << "Database=" + db.database << "User=" + db.user
                  << "Password=" + QelEncrypt(123, db.password);
        }
        lines << "QG=" + generationKey(FGen);
        if (!AExtra.isEmpty())
            lines << AExtra;
        return lines.join("\n") + "\n";
    }

    // Creates the platform tables of AGen with the user anna, writes the
    // settings file and starts the data module (Init, login included).
    void StartPlatform(Generation AGen, const QString &AExtraSection = QString(),
                       const QString &AExtraSys = QString())
    {
        FGen = AGen;
        QStringList sql = platformTablesSql(FDialect, AGen);
        sql << platformUserSql(FDialect, AGen,
                               {"U-ANNA", "anna", passwordDigest("geheim"), "aadler", "AA",
                                {"sales.north", "dev"}});
        Exec(sql);
        const QString ini = "[SYS]\n" + AExtraSys + "\n[DB]\ncount=1\ndefault=1\ndb_1=testdb\n" +
                            SectionText(AExtraSection);
        const QString iniFile = writeFile("QelClientFM.ini", ini.toUtf8());
        QelShellServices().SetLoginValues(1, "anna", passwordDigest("geheim"));
        FDm = std::make_unique<TdataMain>(
            TdataMain::TPlaces{FDir->path(), iniFile, FDir->path() + "/user"});
        ASSERT_TRUE(FDm->Init());
    }

    QString DriverName() const { return driverName(FDialect); }

    Dialect FDialect = Dialect::Sqlite;
    Generation FGen = Generation::qg303;
    QString FDatabase; // SQLite file
    std::unique_ptr<ScratchServerDb> FServer;
    std::unique_ptr<TdataMain> FDm;
};

} // namespace qeltest

#define QEL_PLATFORM_DIALECTS(Fixture)                                                   \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture,                                                \
                             ::testing::Values(::qeltest::Dialect::Sqlite,               \
                                               ::qeltest::Dialect::Postgres,             \
                                               ::qeltest::Dialect::MariaDb),             \
                             ::qeltest::dialectName)

// Instantiates Fixture for the named dialects only, for behaviour that one
// database alone has (the tessmar schema and "::" casts of PostgreSQL).
#define QEL_DIALECTS(Fixture, ...)                                                       \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture, ::testing::Values(__VA_ARGS__),                \
                             ::qeltest::dialectName)
