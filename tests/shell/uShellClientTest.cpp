// This file contains TClientFolderTest (see uShellClientTest.h).
#include "uShellClientTest.h"

#include "uOsStuff.h"
#include "uPlatformTables.h"
#include "uQelCrypt.h"
#include "uQelStartup.h"
#include "uQelLoginSettings.h"
#include "uQelUserSwitch.h"

using namespace qeltest;

void TClientFolderTest::SetUp()
{
    TempDirTest::SetUp();
    // The start-up's process-wide state, as a fresh program has it.
    StartupStage = 0;
    StartupConnectionText.clear();
    // Read once per process, so each later set-up puts back the table the first one found,
    // whatever a test has set since.
    static const QString keys = QelCryptKeyTableText();
    QelCryptSetKeyTableText(keys);
    SetRootFolder(FDir->path());
    SetUserRootFolder(FDir->path() + "/user/");
    FDbFile = createSqliteFile(FDir->path(), "client.sqlite");
    createPlatformTables(FDbFile, Generation::qg303);
    PlatformUser anna{"U-ANNA", "anna", QelPasswordHash("geheim"), "aadler", "AA", AnnaGroups()};
    execSqlite(FDbFile, platformUserSql(Backend::Sqlite, Generation::qg303, anna));
    WriteSettings("[testdb]\nName=Test DB\nuProviderName=SQLite\nDriverName=SQLite\n"
                  "Database=" +
                  FDbFile + "\nQG=303\n");
    FLayer = std::make_unique<TQelDataLayer>();
}

void TClientFolderTest::TearDown()
{
    // Both are freed here and not left to the fixture's destructor, so they go while the root
    // folders still point to the test's folder.
    FMain.reset();
    FLayer.reset();
    SetRootFolder(QString());
    SetUserRootFolder(QString());
}

void TClientFolderTest::WriteSettings(const QString &ASection)
{
    // db_1 names the section that ASection must bring with its own header, as SetUp does with
    // [testdb]; without a header its keys would land in [DB].
    writeFile("QelClientFM.ini", ("[DB]\ncount=1\ndefault=0\ndb_1=testdb\n" + ASection).toUtf8());
}
