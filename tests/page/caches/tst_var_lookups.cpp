// QSL tests of "$LOOKUP" and "$INVLOOKUP" on a lookup list of the data
// cache, filled from the platform tables of SQLite.
#include "uPlatformCachesTest.h"
#include "uPlatformTables.h"
#include "uQelDataCache.h"
#include "uQslTestSupport.h"

using namespace qeltest;

namespace {

class VarLookups : public PlatformCachesTest {};
QEL_ON_BACKENDS(VarLookups, ::qeltest::Backend::Sqlite);

} // namespace

TEST_P(VarLookups, CaptionOfAKeyAndKeyOfACaption)
{
    StartPlatform(Generation::qg303);
    Exec(platformLookupSql(Generation::qg303, "land", {"de=Deutschland", "at=Österreich"}));
    QslRoot root;
    EXPECT_EQ(
        root.run("#logi <$LOOKUP(Land,at)|$LOOKUP(land,xx)|$LOOKUP(land,xx,?)|$LOOKUP(land,,?)|"
                 "$INVLOOKUP(land,deutschland)|$INVLOOKUP(land,Nirgendwo,-)|$LOOKUP(nosuch,de)>"),
        "");
    EXPECT_EQ(root.Log->texts("I"), QStringList({"<Österreich||?|?|de|-|>"}));
}
