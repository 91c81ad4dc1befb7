// Tests of the process-wide caches on the platform tables of SQLite,
// PostgreSQL and MariaDB: lookup and special lists filled from the database
// (and bound to a combo box), their refill ages, the user's group paths and
// administrator flag, the command cache's 60 seconds, the grid cache.
#include "uScratchDbTest.h"
#include "uQelCommandCache.h"
#include "uQelDataCache.h"
#include "uQelError.h"
#include "uQelTranslation.h"
#include "uQelUserRights.h"

#include <QComboBox>

using namespace qeltest;

namespace {

class Caches : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        QelCreateCaches();
        DataCache->Clock = [this] { return FNow; };
    }
    void TearDown() override
    {
        QelFreeCaches();
        ScratchDbTest::TearDown();
    }
    // The lists, and on MariaDB (no built-in text) a stored lookup text.
    void Start(Generation AGen = Generation::qg303)
    {
        StartPlatform(AGen);
        Exec(platformLookupSql(AGen, "land", {"de=Deutschland", "at=Österreich", "t=$T(Yes)"}));
        Exec(platformLanguageSql(AGen, "L-EN", "English"));
        Exec(platformWordSql(AGen, "W1", "Yes", "L-EN", "Yes!"));
        if (FBackend == Backend::MariaDb)
            Exec(platformDevtextSql(
                AGen, "DL", AGen == Generation::qg301 ? "_system_lookup" : "_system_lookup_202",
                "select i.ckey, coalesce(t.cvalue, coalesce(t2.cvalue, i.cvalue)) as cvalue from "
                "data_list l inner join data_list_item i on i.data_list_id = l.data_list_id left "
                "outer join translate_list_item t on t.data_list_item_id = i.data_list_item_id "
                "and t.translate_language_id = :klangid left outer join translate_list_item t2 on "
                "t2.data_list_item_id = i.data_list_item_id and t2.translate_language_id = "
                ":klangid2 where l.name = :kname order by i.csort"));
    }
    QDateTime FNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0));
};
QEL_ON_EVERY_BACKEND(Caches);

class CachesBuiltInLookup : public Caches {};
QEL_ON_BACKENDS(CachesBuiltInLookup, ::qeltest::Backend::Sqlite, ::qeltest::Backend::Postgres);

TEST_P(Caches, LookupFilledFromTheDatabaseAndBoundToACombo)
{
    Start();
    ClassSetLanguage("English");
    TQelComboHelper *land = DataCache->GetLookup("Land");
    ASSERT_EQ(land->Count(), 3);
    EXPECT_EQ(land->GetCaptionGuid("at"), "Österreich");
    EXPECT_EQ(land->GetCaptionGuid("t"), "Yes!"); // captions pass the service interpreter
    EXPECT_EQ(DataCache->GetLookup("land"), land);
    QComboBox combo;
    EXPECT_TRUE(land->FillAndSet(&combo, "de"));
    EXPECT_EQ(combo.currentText(), "Deutschland");
    EXPECT_EQ(land->GetGuid(&combo), "de");
}

// The translation into the current language wins over the item's value; a
// language switch reads the cached lists again.
TEST_P(Caches, LanguageSwitchRefillsTheLists)
{
    Start();
    TQelComboHelper *land = DataCache->GetLookup("land");
    EXPECT_EQ(land->GetCaptionGuid("de"), "Deutschland");
    Exec({"insert into translate_list_item values ('TL1', 'l:land:de', 'L-EN', 'Germany')"});
    ClassSetLanguage("English");
    EXPECT_EQ(land->GetCaptionGuid("de"), "Germany");
}

TEST_P(Caches, LookupRefillAge)
{
    Start();
    TQelComboHelper *land = DataCache->GetLookup("land");
    Exec({"update data_list_item set cvalue = 'DE' where ckey = 'de'"});
    FNow = FNow.addSecs(3599);
    EXPECT_EQ(DataCache->GetLookup("LAND")->GetCaptionGuid("de"), "Deutschland");
    FNow = FNow.addSecs(2);
    EXPECT_EQ(DataCache->GetLookup("land")->GetCaptionGuid("de"), "DE");
    EXPECT_EQ(land->LastQuery, FNow);
}

// The built-in statement under qg301 selects the columns the fill reads.
TEST_P(CachesBuiltInLookup, Qg301LookupColumns)
{
    Start(Generation::qg301);
    TQelComboHelper *land = DataCache->GetLookup("land");
    EXPECT_EQ(land->GetCaptionGuid("at"), "Österreich");
}

TEST_P(Caches, SpecialsAndTheirAge)
{
    Start();
    TQelComboHelper *none = DataCache->GetSpecial("colours");
    EXPECT_EQ(none->Count(), 0);
    EXPECT_TRUE(none->LastQuery.isNull());
    Exec({"insert into data_special values ('S1', 'colours', 'select ckey, cvalue from "
          "data_list_item order by csort')"});
    // Never filled: the next access asks again.
    TQelComboHelper *colours = DataCache->GetSpecial("Colours");
    EXPECT_EQ(colours, none);
    EXPECT_EQ(colours->Count(), 3);
    Exec({"delete from data_list_item where ckey = 'at'"});
    FNow = FNow.addSecs(599);
    EXPECT_EQ(DataCache->GetSpecial("colours")->Count(), 3);
    FNow = FNow.addSecs(2);
    EXPECT_EQ(DataCache->GetSpecial("colours")->Count(), 2);
}

// Group paths are every active group that is one of the user's active
// groups or lies above one by whole path segments ("sales.no" is not above
// "sales.north"); the user's own groups come from the login.
TEST_P(Caches, UserGroupsAndAdministrator)
{
    Start();
    Exec(platformGroupSql(FGen, "sales"));
    Exec(platformGroupSql(FGen, "sales.no"));
    Exec(platformGroupSql(FGen, "sales.n", 0));
    Exec(platformGroupSql(FGen, "sales_"));
    DataCache->RefreshUserGroups("U-ANNA");
    EXPECT_EQ(DataCache->GetUserGroups(), QStringList({"dev", "sales", "sales.north"}));
    EXPECT_FALSE(DataCache->RightIsAdmin());
    ASSERT_EQ(QelUserRightsSlot.Get(), static_cast<IQelUserRights *>(DataCache));
    EXPECT_EQ(QelUserRightsSlot.Get()->UserGroups().size(), 3);
    Exec(platformUserSql(FBackend, FGen, {"U-ADM", "root", "x", "root", "R", {"user.admin"}}));
    DataCache->RefreshUserGroups("U-ADM");
    EXPECT_EQ(DataCache->GetUserGroups(), QStringList{"user.admin"});
    EXPECT_TRUE(QelUserRightsSlot.Get()->RightIsAdmin());
    // A group whose path only begins like the administrator path gives no
    // administrator rights.
    Exec(platformUserSql(FBackend, FGen, {"U-ADM2", "root2", "x", "root2", "R", {"user.admin2"}}));
    DataCache->RefreshUserGroups("U-ADM2");
    EXPECT_EQ(DataCache->GetUserGroups(), QStringList{"user.admin2"});
    EXPECT_FALSE(QelUserRightsSlot.Get()->RightIsAdmin());
    DataCache->RefreshUserGroups("nobody");
    EXPECT_TRUE(DataCache->GetUserGroups().isEmpty());
    EXPECT_FALSE(DataCache->RightIsAdmin());
}

TEST_P(Caches, LoginLoadsTheGroupsAndAnInstallationAdminPath)
{
    StartPlatform(Generation::qg303, QString(), "AdminGroupPath=Dev");
    EXPECT_EQ(DataCache->GetUserGroups(), QStringList({"dev", "sales.north"}));
    EXPECT_TRUE(DataCache->RightIsAdmin());
}

TEST_P(Caches, CommandCacheFromTheCommandTable)
{
    Start();
    Exec(platformCommandSql(FGen, "C1", "hello", "#log z=1"));
    QDateTime now = FNow;
    CommandCache->SetClock([&] { return now; });
    QStringList code;
    ASSERT_TRUE(CommandCache->GetCommand("hello", code));
    EXPECT_EQ(code, QStringList{"#log z=1"});
    Exec({"update sys_commands set code = '#log z=2'"});
    now = now.addSecs(59);
    ASSERT_TRUE(CommandCache->GetCommand("HELLO", code));
    EXPECT_EQ(code, QStringList{"#log z=1"});
    now = now.addSecs(2);
    ASSERT_TRUE(CommandCache->GetCommand("hello", code));
    EXPECT_EQ(code, QStringList{"#log z=2"});
    Exec({"delete from sys_commands"});
    now = now.addSecs(61);
    EXPECT_FALSE(CommandCache->GetCommand("hello", code));
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(CommandCache->Count(), 0);
}

// The three language and name parameters are bound only when the statement
// has exactly those three; a fill keeps a field per name of AAdd.
TEST_P(Caches, QueryFillBindsExactlyThreeParameters)
{
    Start();
    ClassSetLanguage("English");
    TQelComboHelper h(true);
    h.FillFromQuery("select coalesce(:klangid, 'unbound') as k, 'c' as v, :kname as x", "k", "v",
                    "land");
    EXPECT_EQ(h.GetGuidFromIndex(1), "unbound");
    h.FillFromQuery("select :klangid as k, :kname as v, :klangid2 as x", "k", "v", "land");
    ASSERT_EQ(h.Count(), 2);
    EXPECT_EQ(h.GetCaptionGuid("L-EN"), "land");
    const QStringList add{"x"};
    h.FillFromQuery("select 'k1' as k, 'v1' as v, 'extra' as x", "k", "v", "", &add);
    TStringIniFile *ini = nullptr;
    ASSERT_TRUE(h.GetIniIndex(1, ini));
    EXPECT_EQ(ini->ReadString("Additional", "x", ""), "extra");
    EXPECT_THROW(h.FillFromQuery("select 'k1' as k", "k", "nosuch", ""), EQelError);
}

TEST(CommandCache, AsksOnceWithinSixtySeconds)
{
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    int asked = 0;
    bool exists = true;
    TQelCommandCache cache(
        [&](const QString &AName, QStringList &ACode) {
            ++asked;
            ACode = QStringList{"#log z=" + AName};
            return exists;
        },
        [&] { return now; });
    QStringList code;
    EXPECT_TRUE(cache.GetCommand("a", code));
    now = now.addSecs(60);
    EXPECT_TRUE(cache.GetCommand("A", code));
    EXPECT_EQ(asked, 1);
    now = now.addSecs(1);
    EXPECT_TRUE(cache.GetCommand("a", code));
    EXPECT_EQ(asked, 2);
    cache.RefreshCommand("never", "x");
    EXPECT_EQ(cache.Count(), 1);
    cache.RefreshCommand("A", "#one\r\n#two\r\n");
    now = now.addSecs(30);
    EXPECT_TRUE(cache.GetCommand("a", code));
    EXPECT_EQ(code, QStringList({"#one", "#two"}));
    EXPECT_EQ(asked, 2);
    exists = false;
    EXPECT_FALSE(cache.GetCommand("b", code));
    EXPECT_EQ(cache.Count(), 1);
}

TEST(GridCache, EntriesAndDimensions)
{
    TQelDataCache cache;
    EXPECT_EQ(cache.FindGridCache("g"), nullptr);
    TQelGridSegmentCache &g = cache.GridCacheEntry("G");
    g.SetDimensions(2, 3);
    g.GetCell(1, 2).Text = "x";
    EXPECT_EQ(cache.FindGridCache("g")->GetCell(1, 2).Text, "x");
    EXPECT_THROW(g.GetCell(2, 0), EQelError);
    g.SetDimensions(1, 1);
    EXPECT_EQ(g.GetCell(0, 0).Text, "");
    cache.ClearGridChache();
    EXPECT_EQ(cache.FindGridCache("g"), nullptr);
}

} // namespace
