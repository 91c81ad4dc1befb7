// Tests of the history and last-changes lists of the code editor on
// SQLite, PostgreSQL and MariaDB, with the data module in this process.
#include "uCodeToolsTest.h"

#include "uQelCodeTrees.h"
#include "uQelControls.h"
#include "uQelError.h"

using namespace qeltest;

namespace {

class CodeHistory : public CodeToolsTest {
protected:
    // Another version of a code item in the history table.
    void HistRow(const QString &AHistId, const QString &AId, const QString &AName,
                 const QString &ACode, const QString &ADate, const QString &AUser = "U-ANNA")
    {
        Exec({QString("insert into sys_commands_hist (sys_commands_hist_id, sys_commands_id, "
                      "name, code, parent, %1, datechg, progchg) values (%2, %3, %4, %5, '', "
                      "%6, %7, 'test')")
                  .arg(UserColumn(), sqlLiteral(AHistId), sqlLiteral(AId), sqlLiteral(AName),
                       sqlLiteral(ACode), sqlLiteral(AUser), sqlLiteral(ADate))});
    }
    TQelTreeView FCode, FFav;
};
QEL_ON_EVERY_BACKEND(CodeHistory);

TEST_P(CodeHistory, VersionsOfOneItemNewestFirst)
{
    StartPlatform(Generation::qg303);
    HistRow("H1", "ID-A", "a", "v1\r\n", "2026-01-01 10:00:00");
    HistRow("H2", "ID-A", "a", "v2\r\n", "2026-01-03 10:00:00", "U-NOBODY");
    HistRow("H3", "ID-B", "b", "other\r\n", "2026-01-02 10:00:00");
    TQelCodeTrees trees(&FCode, &FFav);
    const std::vector<TQelCodeHistoryRow> rows = trees.LoadHistory("ID-A");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Code, "v2\r\n");
    EXPECT_EQ(rows[0].User, "");
    EXPECT_EQ(rows[1].Code, "v1\r\n");
    EXPECT_EQ(rows[1].User, "AA");
    EXPECT_EQ(rows[1].Name, "a");
    EXPECT_TRUE(rows[1].DateChange.startsWith("01.01.2026")) << rows[1].DateChange.toStdString();
    EXPECT_TRUE(trees.LoadHistory("").empty());
    EXPECT_TRUE(trees.LoadHistory("ID-NEVER-STORED").empty());
}

// The newest changes first, with the login of their writer, in each
// dialect; under generation 301 the writer is in "userchg".
TEST_P(CodeHistory, LastChangesInEveryDialectAndGeneration)
{
    for (Generation gen : {Generation::qg303, Generation::qg301}) {
        SCOPED_TRACE(generationKey(gen).toStdString());
        if (FDm) {
            FDm.reset();
            TearDown();
            SetUp();
        }
        StartPlatform(gen);
        Exec(CommandRow("ID-A", "a", "", "", "'2026-01-01 10:00:00'"));
        Exec(CommandRow("ID-B", "b", "", "", "'2026-03-04 05:06:07'"));
        Exec(CommandRow("ID-N", "never", "", "", "null"));
        TQelCodeTrees trees(&FCode, &FFav);
        const std::vector<TQelLastChangeRow> rows = trees.LoadLastChanges();
        ASSERT_EQ(rows.size(), 3u);
        const auto b = std::find_if(rows.begin(), rows.end(),
                                    [](const TQelLastChangeRow &R) { return R.Name == "b"; });
        const auto a = std::find_if(rows.begin(), rows.end(),
                                    [](const TQelLastChangeRow &R) { return R.Name == "a"; });
        ASSERT_TRUE(a != rows.end() && b != rows.end());
        EXPECT_LT(b - rows.begin(), a - rows.begin());
        EXPECT_EQ(b->LastChange, "04.03.2026 05:06:07");
        EXPECT_EQ(b->User, "anna");
    }
}

// A command table whose name is no identifier never reaches the statement.
TEST_P(CodeHistory, TheCommandTableMustBeAnIdentifier)
{
    StartPlatform(Generation::qg303, "CommandTable=sys_commands c, user_user");
    TQelCodeTrees trees(&FCode, &FFav);
    EXPECT_THROW(trees.LoadLastChanges(), EQelError);
    EXPECT_THROW(trees.LoadCode(), EQelError);
}

} // namespace
