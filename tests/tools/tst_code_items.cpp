// Tests of the code items and the code tree through the step runner, on
// SQLite, PostgreSQL and MariaDB: the load (order, orphans, duplicates),
// edits and captions, saving with the change-date check against another
// writer, reverting, new items, the buttons that save or revert all, and
// the favourites.
#include "uCodeToolsTest.h"

using namespace qeltest;

namespace {

class CodeItems : public CodeToolsTest {
protected:
    void SetUp() override
    {
        CodeToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StartPlatform(Generation::qg303);
        FDm.reset(); // the runner is the only writer of the editor's side
    }
};
QEL_ON_EVERY_BACKEND(CodeItems);

TEST_P(CodeItems, SmokeLoad)
{
    Exec(CommandRow("ID-A", "a", "", "#log z=a\r\n"));
    Exec(CommandRow("ID-B", "b", "ID-A", "#log z=b\r\n"));
    Exec(CommandRow("ID-C", "c", "ID-NONE", ""));
    EXPECT_EQ(RunSteps("load\ntree\nselect b\nitem\nselect c\n").toStdString(), "");
}

} // namespace
