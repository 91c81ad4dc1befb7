// QSL tests of "$RANDOM" on the lookup and special lists of the data cache,
// filled from the platform tables of SQLite, PostgreSQL and MariaDB.
#include "uPlatformCachesTest.h"
#include "uPlatformTables.h"
#include "uQelDataCache.h"
#include "uQelInterpreterServices.h"
#include "uQslTestSupport.h"

using namespace qeltest;

namespace {

class RandomLookups : public PlatformCachesTest {};
QEL_ON_BACKENDS(RandomLookups, ::qeltest::Backend::Sqlite, ::qeltest::Backend::Postgres);

} // namespace

// One entry per list, so the random pick is that entry.
TEST_P(RandomLookups, KeysAndCaptionsOfLookupAndSpecialLists)
{
    StartPlatform(Generation::qg303);
    Exec(platformLookupSql(Generation::qg303, "land", {"de=Deutschland"}));
    Exec({"insert into data_special values ('S1', 'colours', 'select ckey, cvalue from "
          "data_list_item order by csort')"});
    QslRoot root;
    EXPECT_EQ(root.run("#logi <$RANDOM(ld,Land)|$RANDOM(ldv,land)|$RANDOM(ls,colours)|"
                       "$RANDOM(lsv,colours)|$RANDOM(ld,nosuch)|$RANDOM(ld,)>"),
              "");
    EXPECT_EQ(root.Log->texts("I"), QStringList({"<de|Deutschland|de|Deutschland||>"}));
}

TEST(RandomLookupService, RegisteredWithTheCaches)
{
    EXPECT_EQ(QelLookupListsSlot.Get(), nullptr);
    QelCreateCaches();
    EXPECT_NE(QelLookupListsSlot.Get(), nullptr);
    QelFreeCaches();
    EXPECT_EQ(QelLookupListsSlot.Get(), nullptr);
}
