// Tests of the code export file and the search and replace over code items
// through the step runner, on SQLite, PostgreSQL and MariaDB: the file's
// blocks and bytes, the round trip through the import, the import's
// placement, refusals and rollback, the two search terms, the favourites'
// scope, replacing in found lines and jumping to a found line.
#include "uCodeToolsTest.h"

#include <QFile>

using namespace qeltest;

namespace {

class CodeSearch : public CodeToolsTest {
protected:
    void SetUp() override
    {
        if (!SetUpPlatform())
            return;
        FDm.reset(); // the runner is the only writer of the editor's side
    }
    QByteArray FileBytes(const QString &AName) const
    {
        QFile file(path(AName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void WriteFile(const QString &AName, const QByteArray &ABytes) const
    {
        QFile file(path(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }
    // a with the children c and B (sorted B, c), d under c; codes with
    // characters outside Latin-1, empty, ending in CR LF and not.
    void FourItems(const QString &ACodeA) const
    {
        Exec(CommandRow("ID-A", "a", "", ACodeA));
        Exec(CommandRow("ID-C", "c", "ID-A", "one\r\n"));
        Exec(CommandRow("ID-B", "B", "ID-A", ""));
        Exec(CommandRow("ID-D", "d", "ID-C", "x\r\ny"));
    }
    static QByteArray FourItemsFile(const QByteArray &ACodeA)
    {
        return "@@code@@\r\nID-A\r\na\r\n\r\n" + ACodeA + "\r\n" +
               "@@code@@\r\nID-B\r\nB\r\nID-A\r\n\r\n"
               "@@code@@\r\nID-C\r\nc\r\nID-A\r\none\r\n\r\n"
               "@@code@@\r\nID-D\r\nd\r\nID-C\r\nx\r\ny\r\n";
    }
    QString Rows() const
    {
        return "rows default \"select sys_commands_id, name, parent, code from sys_commands "
               "order by sys_commands_id\"\n";
    }
};
QEL_ON_EVERY_BACKEND(CodeSearch);

// The blocks in pre-order with their children sorted; "ł" makes the file
// UTF-8 with a BOM.  Importing it into an emptied table and exporting again
// gives the same bytes and rows.
TEST_P(CodeSearch, ExportAndImportRoundTripByteForByte)
{
    FourItems(QString::fromUtf8("ä € ł\r\n"));
    const QString file = path("a.qsl");
    const QString before = RunSteps("load\n" + Rows());
    const QString out =
        RunSteps("load\nselect a\nexport \"" + file + "\"\n" +
                 "exec default \"delete from sys_commands\"\nload\n"
                 "import \"" +
                 file + "\"\ntree\n" + Rows() + "select a\nexport \"" + path("b.qsl") + "\"\n");
    EXPECT_EQ(FileBytes("a.qsl"), "\xEF\xBB\xBF" + FourItemsFile("ä € ł\r\n"));
    EXPECT_EQ(FileBytes("b.qsl"), FileBytes("a.qsl"));
    EXPECT_EQ(out, "MSG\t4 code items imported\na\n  B\n  c\n    d\n--fav\n" + before);
}

// Every character in Windows-1252: one byte each, no BOM; read back alike.
TEST_P(CodeSearch, AWindows1252FileReadsBack)
{
    FourItems(QString::fromUtf8("ä €"));
    const QString file = path("a.qsl");
    const QString before = RunSteps("load\n" + Rows());
    RunSteps("load\nselect a\nexport \"" + file + "\"\n");
    EXPECT_EQ(FileBytes("a.qsl"), FourItemsFile("\xE4 \x80"));
    const QString out = RunSteps("exec default \"delete from sys_commands\"\nload\nimport \"" +
                                 file + "\"\n" + Rows());
    EXPECT_EQ(out, "MSG\t4 code items imported\n" + before);
}

// No selection, a cancelled dialog and "No" at the overwrite question write
// nothing; "Yes" replaces the file.  The exported values are the editor's,
// unsaved edits included.
TEST_P(CodeSearch, ExportOnlyWithASelectionAndAfterTheOverwriteQuestion)
{
    Exec(CommandRow("ID-A", "a", "", "old\r\n"));
    WriteFile("old.qsl", "keep");
    const QString out =
        RunSteps("load\nexport \"" + path("none.qsl") + "\"\nselect a\n" +
                 "code edited\nexport \"\"\nanswer no\nexport \"" + path("old.qsl") + "\"\n");
    EXPECT_EQ(FileBytes("none.qsl"), "<none>");
    EXPECT_EQ(FileBytes("old.qsl"), "keep");
    EXPECT_EQ(out, "ASK\tFile " + path("old.qsl") + " already exists. Overwrite?\n");
    RunSteps("load\nselect a\ncode edited\nanswer yes\nexport \"" + path("old.qsl") + "\"\n");
    EXPECT_EQ(FileBytes("old.qsl"), "@@code@@\r\nID-A\r\na\r\n\r\nedited\r\n\r\n");
}

// An existing id is updated and keeps its row's parent; a new first block
// goes under the selected item; later blocks take their parent line; lines
// before the first block join its code.
TEST_P(CodeSearch, ImportUpdatesInsertsAndPlacesTheFirstBlock)
{
    Exec(CommandRow("ID-R", "r", "", ""));
    Exec(CommandRow("ID-A", "a", "ID-R", "old\r\n"));
    WriteFile("upd.qsl", "@@code@@\r\nID-A\r\nA2\r\n\r\nnew\r\n"
                         "@@code@@\r\nID-N\r\nn\r\nID-A\r\nn1\r\nn2\r\n");
    WriteFile("new.qsl", "stray\r\n@@code@@\r\nID-M\r\nm\r\nID-X\r\nm1\r\n");
    const QString out = RunSteps("load\nimport \"" + path("upd.qsl") + "\"\nselect r\nimport \"" +
                                 path("new.qsl") + "\"\ntree\n" + Rows());
    EXPECT_EQ(out, "MSG\t2 code items imported\nMSG\t1 code items imported\n"
                   "r\n  A2\n    n\n  m\n--fav\n"
                   "ID-A\tA2\tID-R\tnew\nID-M\tm\tID-R\tstray\\r\\nm1\n"
                   "ID-N\tn\tID-A\tn1\\r\\nn2\nID-R\tr\t\t\n");
}

// A name another row has (case ignored) rolls the whole file back and
// reloads nothing; with unsaved changes the import asks first, and "No"
// imports nothing.
TEST_P(CodeSearch, ImportRefusalsRollBackAndKeepTheEdits)
{
    Exec(CommandRow("ID-A", "a", "", "old\r\n"));
    WriteFile("clash.qsl", "@@code@@\r\nID-N\r\nn\r\n\r\nx\r\n"
                           "@@code@@\r\nID-M\r\nA\r\n\r\ny\r\n");
    const QString out =
        RunSteps("load\nselect a\ncode edited\nanswer no\nimport \"" + path("clash.qsl") +
                 "\"\nanswer yes\nimport \"" + path("clash.qsl") + "\"\ntree\n" + Rows() +
                 "import \"" + path("missing.qsl") + "\"\n");
    EXPECT_EQ(out, "ASK\tRevert all unsavedchanges?\nASK\tRevert all unsavedchanges?\n"
                   "MSG\tName already used by another code item: A\na*\n--fav\n"
                   "ID-A\ta\t\told\\r\\n\n"
                   "ASK\tRevert all unsavedchanges?\n"
                   "MSG\tCannot open file \"" +
                       path("missing.qsl") + "\". No such file or directory\n");
}

// Both terms, in any case; empty terms list every line; the favourites'
// scope lists an item shown twice twice; a double click shows the item
// with the caret at the start of the line.
TEST_P(CodeSearch, SearchTermsScopeAndOpen)
{
    Exec(CommandRow("ID-Q", "q", "", "Select x From t\r\nselect x\r\n"));
    Exec(CommandRow("ID-P", "p", "ID-Q", "FROM a select\r\n\r\n"));
    Exec(CommandRow("ID-E", "e", "", ""));
    const QString out = RunSteps("load\nsearch select FROM\nsearch \"\" \"\"\nopen 2\nopen 4\n"
                                 "select q\nfav on\nselect p\nfav on\nsearch \"\" from fav\n");
    EXPECT_EQ(out, "q\t1\tSelect x From t\np\t1\tFROM a select\n"
                   "q\t1\tSelect x From t\nq\t2\tselect x\np\t1\tFROM a select\np\t2\t\n"
                   "name=q\nline=2\nname=p\nline=2\n"
                   "p\t1\tFROM a select\nq\t1\tSelect x From t\np\t1\tFROM a select\n");
}

// Foo(FOO) becomes bar(bar) in the found line only, and the code then ends
// with a line break; an empty text to replace changes no text but marks the
// item; the panel shows the new code of its item.
TEST_P(CodeSearch, ReplaceInFoundLines)
{
    Exec(CommandRow("ID-F", "f", "", "Foo(FOO)\r\nfoo kept\r\nlast"));
    Exec(CommandRow("ID-G", "g", "", "foo\r\n"));
    const QString out = RunSteps("load\nselect f\nsearch foo \"(\"\nreplace foo bar\ntree\nitem\n"
                                 "search foo \"\"\nreplace \"\" x\ntree\nitem\n");
    EXPECT_EQ(out, "f\t1\tFoo(FOO)\n"
                   "f*\ng\n--fav\nid=ID-F\nname=f\nparent=\nfav=0\n"
                   "code=bar(bar)\\r\\nfoo kept\\r\\nlast\\r\\n\n"
                   "f\t2\tfoo kept\ng\t1\tfoo\n"
                   "f*\ng*\n--fav\nid=ID-F\nname=f\nparent=\nfav=0\n"
                   "code=bar(bar)\\r\\nfoo kept\\r\\nlast\\r\\n\n");
}

// CR, LF and CR LF each end a line; a last line without a break counts;
// a line holding a term twice is listed once.
TEST_P(CodeSearch, LinesAndTheirNumbers)
{
    Exec(CommandRow("ID-L", "l", "", "a\rb x\n\r\nx end x\r\ny"));
    const QString out = RunSteps("load\nsearch x \"\"\nsearch \"\" \"\"\nsearch \"\" Y\n"
                                 "search x END\n");
    EXPECT_EQ(out, "l\t2\tb x\nl\t4\tx end x\n"
                   "l\t1\ta\nl\t2\tb x\nl\t3\t\nl\t4\tx end x\nl\t5\ty\n"
                   "l\t5\ty\nl\t4\tx end x\n");
}

// More results than the grid's first 100 rows: exactly one row per result.
TEST_P(CodeSearch, ManyResultsGiveExactlyAsManyRows)
{
    QString code;
    for (int i = 1; i <= 250; ++i)
        code += QString("line %1\r\n").arg(i);
    Exec(CommandRow("ID-M", "m", "", code));
    const QStringList lines = RunSteps("load\nsearch line \"\"\n").split('\n');
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines.at(249), "m\t250\tline 250");
}

} // namespace
