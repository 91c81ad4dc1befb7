// This file contains the fixture of the tests on a real database (see
// uScratchDbTest.h).
#include "uScratchDbTest.h"

#include "uQelCrypt.h"
#include "uQelDataServices.h"

namespace qeltest {

TQelGeneration qelGeneration(Generation AGen)
{
    // Indexed by the enumerator's value, so a new Generation needs its entry at the same position
    // here, or the lookup gives a wrong one or runs past the array.
    static const TQelGeneration generations[] = {qg301, qg302, qg303, qg303QM}; // enum order
    return generations[static_cast<int>(AGen)];
}

void ScratchDbTest::SetUp()
{
    TempDirTest::SetUp();
    // Built once per process; each test then sets the same text again.
    static const QString keys = QelCryptKeyTableText();
    QelCryptSetKeyTableText(keys);
    writeFile("QelClientFM.keys", keys.toUtf8());
    FBackend = GetParam();
    if (FBackend == Backend::Sqlite) {
        // On SQLite FServer stays null, and Exec, Settings and SectionText choose their branch by
        // that pointer.
        FSqliteFile = createSqliteFile(FDir->path());
        return;
    }
    QEL_REQUIRE_SERVER(FBackend, server);
    FServer = std::move(server);
}

void ScratchDbTest::TearDown()
{
    // The data module ends first, while the scratch database it is connected to still exists.
    FDm.reset();
    QelShellServices().SetLoginValues(0, QString(), QString());
}

// Series(3) gives ("1", "v1"), ("2", "v2"), ("3", "v3"). Sorting uses the number and not the text,
// so 10 follows 9 instead of 1. ACount must be at least 1, since SQLite's recursive query yields
// its first row in any case.
QString ScratchDbTest::Series(int ACount) const
{
    if (GetParam() == Backend::Postgres)
        return QString("select cast(n as varchar(20)) as id, 'v' || n as name from "
                       "generate_series(1, %1) as g(n) order by n")
            .arg(ACount);
    if (GetParam() == Backend::MariaDb)
        return QString("select cast(seq as char(20)) as id, concat('v', seq) as name from "
                       "seq_1_to_%1 order by seq")
            .arg(ACount);
    return QString("with recursive c(n) as (select 1 union all select n + 1 from c where n "
                   "< %1) select cast(n as char(20)) as id, 'v' || n as name from c "
                   "order by n")
        .arg(ACount);
}

void ScratchDbTest::Exec(const QStringList &AStatements) const
{
    if (FServer)
        FServer->exec(AStatements);
    else
        execSqlite(FSqliteFile, AStatements);
}

void ScratchDbTest::CreateUserAnna() const
{
    // The table stores the digest of the password, so a login has to present
    // passwordDigest("geheim") and not the plain word.
    Exec({"create table user_user (user_user_id varchar(36), login varchar(40), cpassword "
          "varchar(128), status int, shortname varchar(10), firstname varchar(40), "
          "lastname varchar(40), userid varchar(20), tel varchar(40), email varchar(80))",
          "insert into user_user values ('U-ANNA', 'anna', '" + passwordDigest("geheim") +
              "', 1, 'AA', 'Anna', 'Adler', 'aadler', '', '')"});
}

TQelConnectSettingsPtr ScratchDbTest::Settings() const
{
    auto s = std::make_shared<TQelConnectSettings>();
    s->Section = "testdb";
    s->ProviderName = providerName(FBackend);
    if (FServer) {
        const ServerDb &db = FServer->db();
        // Host and port travel in one string, as in the uServer line of SectionText; the two must
        // describe the same database.
        s->Server = db.host + ":" + QString::number(db.port);
        s->Database = db.database;
        s->User = db.user;
        s->Password = db.password;
    } else {
        s->Database = FSqliteFile;
    }
    s->Root = FDir->path() + "/";
    return s;
}

std::unique_ptr<TQelDbCon> ScratchDbTest::Connect(const QString &AName) const
{
    auto con = std::make_unique<TQelDbCon>(AName);
    con->Connect(Settings(), {});
    return con;
}

QString ScratchDbTest::SectionText(const QString &ASection, const QString &AExtra) const
{
    QStringList lines{"[" + ASection + "]", "Name=" + ASection,
                      "uProviderName=" + providerName(FBackend),
                      "DriverName=" + settingsDriverName(FBackend)};
    if (FServer) {
        const ServerDb &db = FServer->db();
        // Unlike Settings, which carries the plain password, the file gets it enciphered with the
        // key table from SetUp, so that table must be unchanged when the file is read.
        lines << "uServer=" + db.host + ":" + QString::number(db.port) << "Database=" + db.database
              << "User=" + db.user << "Password=" + QelEncrypt(123, db.password);
    } else {
        lines << "Database=" + FSqliteFile;
    }
    // AExtra may hold several lines of its own, joined by line breaks, as StartPlatform passes
    // them. Being last, they still belong to this section.
    if (!AExtra.isEmpty())
        lines << AExtra;
    return lines.join("\n") + "\n";
}

QString ScratchDbTest::WriteIni(const QString &AText) const
{
    return writeFile("QelClientFM.ini", AText.toUtf8());
}

std::unique_ptr<TdataMain> ScratchDbTest::NewDataMain(const QString &AIniFile) const
{
    return std::make_unique<TdataMain>(
        TdataMain::TPlaces{FDir->path(), AIniFile, FDir->path() + "/user"});
}

void ScratchDbTest::StartPlatform(Generation AGen, const QString &AExtraSection,
                                  const QString &AExtraSys)
{
    FGen = AGen;
    QStringList sql = platformTablesSql(FBackend, AGen);
    sql << platformUserSql(
        FBackend, AGen,
        {"U-ANNA", "anna", passwordDigest("geheim"), "aadler", "AA", {"sales.north", "dev"}});
    // The tables and the user must be there before Init, whose start includes the login.
    Exec(sql);
    QString extra = "QG=" + generationKey(AGen);
    if (!AExtraSection.isEmpty())
        extra += "\n" + AExtraSection;
    // AExtraSys stands before the [DB] line so that its entries fall into [SYS]. The name in db_1
    // has to equal the section name given to SectionText.
    const QString ini = "[SYS]\n" + AExtraSys + "\n[DB]\ncount=1\ndefault=1\ndb_1=testdb\n" +
                        SectionText("testdb", extra);
    const QString iniFile = WriteIni(ini);
    // The same digest as in the user row above; if the two differed, the login wouldn't match.
    QelShellServices().SetLoginValues(1, "anna", passwordDigest("geheim"));
    FDm = NewDataMain(iniFile);
    // A failure here leaves only StartPlatform; the calling test goes on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(FDm->Init());
}

} // namespace qeltest
