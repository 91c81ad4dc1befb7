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
        if (!SetUpPlatform())
            return;
        FDm.reset(); // the runner is the only writer of the editor's side
    }
};
QEL_ON_EVERY_BACKEND(CodeItems);

// a with children in every case and with an umlaut, B beside it, and c
// whose parent is no row: c is held but shown nowhere.
TEST_P(CodeItems, TheTreeSortsChildrenAndLeavesOrphansOut)
{
    Exec(CommandRow("ID-A", "a", "", "#log z=a\r\n"));
    for (const char *name : {"Zeta", "beta", "Äpfel", "alpha"})
        Exec(CommandRow(QString("ID-") + name, name, "ID-A", ""));
    Exec(CommandRow("ID-B", "B", "", ""));
    Exec(CommandRow("ID-C", "c", "ID-NONE", ""));
    int rc = 0;
    EXPECT_EQ(RunSteps("load\ntree\nselect beta\nitem\nselect c\n", &rc),
              "a\n  alpha\n  Äpfel\n  beta\n  Zeta\nB\n--fav\n"
              "id=ID-beta\nname=beta\nparent=ID-A\nfav=0\ncode=\n"
              "ERROR\tselect: no item named c\n");
    EXPECT_EQ(rc, 1);
}

// Filling the panel changes nothing; edits mark the item; a saved rename
// survives "Revert"; after another writer a save is refused, the item
// shows "!", keeps its edits and stays refused.
TEST_P(CodeItems, SaveRevertAndTheConflictAfterAnotherWriter)
{
    Exec(CommandRow("ID-A", "a", "", "#log z=1\r\n"));
    const QString out = RunSteps("load\nselect a\ntree\nname a2\ncode \"#log z=2\"\ntree\n"
                                 "save\ntree\nrows default \"select name, code, progchg, "
                                 "usrchg from sys_commands\"\nrevert\nitem\n"
                                 "exec default \"update sys_commands set datechg = "
                                 "'2027-01-01 00:00:00'\"\n"
                                 "code \"#log z=3\"\nsave\ntree\nsave\n"
                                 "rows default \"select code from sys_commands\"\nitem\n");
    EXPECT_EQ(out, "a\n--fav\n"
                   "a2*\n--fav\n"
                   "a2\n--fav\n"
                   "a2\t#log z=2\\r\\n\tQEL Client\tU-ANNA\n"
                   "id=ID-A\nname=a2\nparent=\nfav=0\ncode=#log z=2\\r\\n\n"
                   "MSG\tKommando a2 konnte nicht gespeichert werden, da es zwischenteitlich "
                   "geändert wurde.\n"
                   "a2!\n--fav\n"
                   "MSG\tKommando a2 konnte nicht gespeichert werden, da es zwischenteitlich "
                   "geändert wurde.\n"
                   "#log z=2\\r\\n\n"
                   "id=ID-A\nname=a2\nparent=\nfav=0\ncode=#log z=3\\r\\n\n");
}

// "Revert" after a refused save shows the row as the other writer left it,
// not the version loaded at the start, and a save after it is accepted.
TEST_P(CodeItems, RevertAfterARefusedSaveShowsTheStoredVersion)
{
    Exec(CommandRow("ID-A", "a", "", "#log z=1\r\n"));
    const QString out = RunSteps("load\nselect a\n"
                                 "exec default \"update sys_commands set code = 'theirs', "
                                 "datechg = '2027-01-01 00:00:00'\"\n"
                                 "code mine\nsave\ntree\nrevert\ntree\nitem\n"
                                 "code again\nsave\ntree\n"
                                 "rows default \"select code from sys_commands\"\n");
    EXPECT_EQ(out, "MSG\tKommando a konnte nicht gespeichert werden, da es zwischenteitlich "
                   "geändert wurde.\n"
                   "a!\n--fav\n"
                   "a\n--fav\n"
                   "id=ID-A\nname=a\nparent=\nfav=0\ncode=theirs\n"
                   "a\n--fav\n"
                   "again\\r\\n\n");
}

// "Close" with an unsaved item asks; "No" keeps the window and the edit,
// "Yes" reverts the item and closes.  Without a change it closes at once.
TEST_P(CodeItems, CloseAsksBeforeAnUnsavedItemGoes)
{
    Exec(CommandRow("ID-A", "a", "", "old\r\n"));
    const QString out = RunSteps("load\nselect a\ncode mine\nclose\ntree\n"
                                 "answer yes\nclose\ntree\nitem\nclose\n");
    EXPECT_EQ(out, "ASK\tUngespeicherte Änderungen verwerfen?\n"
                   "a*\n--fav\n"
                   "ASK\tUngespeicherte Änderungen verwerfen?\n"
                   "CLOSE\n"
                   "a\n--fav\n"
                   "id=ID-A\nname=a\nparent=\nfav=0\ncode=old\\r\\n\n"
                   "CLOSE\n");
}
} // namespace

namespace {

// "Add sub item" names the child after the selected item's name, whatever
// its caption shows; a new item is stored by its first save; "Revert" on a
// new item empties its code and keeps its name.
TEST_P(CodeItems, NewItemsAndTheirFirstSave)
{
    Exec(CommandRow("ID-ABC", " abc ", "", "x\r\n"));
    const QString out =
        RunSteps("load\nselect \" abc \"\ncode changed\naddsub\ntree\nitem\n"
                 "select \" abc \"\nexec default \"update sys_commands set datechg = "
                 "'2027-01-01 00:00:00'\"\nsave\naddsub\ntree\n"
                 "addroot\ntree\ncode \"#log z=new\"\nrevert\nitem\ncode \"#log z=new\"\nsave\n"
                 "rows default \"select name, code, parent from sys_commands order by name\"\n"
                 "select abc_\ncode y\nsave\nrows default \"select count(*) from sys_commands\"\n");
    const QStringList lines = out.split('\n');
    ASSERT_EQ(lines.size(), 28) << out.toStdString();
    EXPECT_EQ(lines.mid(0, 4), QStringList({" abc *", "  abc_", "--fav", "id=" + lines[3].mid(3)}));
    EXPECT_EQ(lines[3].size(), 3 + 36);
    EXPECT_EQ(lines.mid(4, 4), QStringList({"name=abc_", "parent=ID-ABC", "fav=0", "code="}));
    EXPECT_EQ(lines.mid(8, 5),
              QStringList({"MSG\tKommando  abc  konnte nicht gespeichert werden, da es "
                           "zwischenteitlich geändert wurde.",
                           " abc !", "  abc_", "  abc_", "--fav"}));
    EXPECT_EQ(lines.mid(13, 5),
              QStringList({" abc !", "  abc_", "  abc_", "Neue Routine", "--fav"}));
    EXPECT_EQ(
        lines.mid(18, 5).join('|'),
        QStringList({"id=" + lines[18].mid(3), "name=Neue Routine", "parent=", "fav=0", "code="})
            .join('|'));
    EXPECT_EQ(lines.mid(23),
              QStringList({" abc \tx\\r\\n\t", "Neue Routine\t#log z=new\\r\\n\t",
                           "MSG\tName already used by another code item: abc_", "2", ""}))
        << "a second abc_ is refused: the first one holds the name";
}

// Saving all with one item changed by another writer names that item and
// keeps the window open; the others are stored.  Reverting all closes.
TEST_P(CodeItems, SaveAllWithAConflictKeepsTheWindowOpen)
{
    for (const char *name : {"a", "b", "c"})
        Exec(CommandRow(QString("ID-") + name, name, "", "old\r\n"));
    const QString out = RunSteps(
        "load\nselect a\ncode newa\nselect b\ncode newb\nselect c\ncode newc\n"
        "exec default \"update sys_commands set datechg = '2027-01-01 00:00:00' where name = "
        "'b'\"\nsaveall\ntree\nrows default \"select name, code from sys_commands order by "
        "name\"\nitem\nrevertall\ntree\nitem\nsaveall\n");
    EXPECT_EQ(out, "MSG\tDie folgenden Kommandos konnte nicht gespeichert werden, \\r\\nda sie "
                   "zwischenteitlich geändert wurden:\\r\\n\\r\\nb\\r\\n\n"
                   "a\nb!\nc\n--fav\n"
                   "a\tnewa\\r\\n\nb\told\\r\\n\nc\tnewc\\r\\n\n"
                   "id=ID-c\nname=c\nparent=\nfav=0\ncode=newc\\r\\n\n"
                   "CLOSE\n"
                   "a\nb\nc\n--fav\n"
                   "id=ID-c\nname=c\nparent=\nfav=0\ncode=newc\\r\\n\n"
                   "CLOSE\n");
}

// "Save all and refresh tree" reloads only when every save went through;
// "Refresh tree" asks first.
TEST_P(CodeItems, SaveAndRefreshAndRefresh)
{
    for (const char *name : {"a", "b"})
        Exec(CommandRow(QString("ID-") + name, name, "", "old\r\n"));
    const QString out = RunSteps(
        "load\nselect a\ncode newa\nselect b\ncode newb\n"
        "exec default \"update sys_commands set datechg = '2027-01-01 00:00:00' where name = "
        "'b'\"\nsaverefresh\ntree\nitem\n"
        "refresh\ntree\nanswer yes\nrefresh\ntree\nitem\n"
        "select a\nname a1\nsaverefresh\ntree\n");
    EXPECT_EQ(out, "MSG\tDie folgenden Kommandos konnte nicht gespeichert werden, \\r\\nda sie "
                   "zwischenteitlich geändert wurden:\\r\\n\\r\\nb\\r\\n\n"
                   "a\nb!\n--fav\n"
                   "id=ID-b\nname=b\nparent=\nfav=0\ncode=newb\\r\\n\n"
                   "ASK\tRevert all unsavedchanges?\n"
                   "a\nb!\n--fav\n"
                   "ASK\tRevert all unsavedchanges?\n"
                   "a\nb\n--fav\n"
                   "id=\nname=\nparent=\nfav=0\ncode=\n"
                   "a1\nb\n--fav\n");
}

// The load stops at a name that is there twice (case ignored) and names it;
// another name of an item is refused before anything is written; a row
// without a change date can be saved; a database error keeps the edits.
TEST_P(CodeItems, DuplicatesNamesWithoutDateAndDatabaseErrors)
{
    Exec(CommandRow("ID-1", "Twice", "", ""));
    Exec(CommandRow("ID-2", "twice", "", ""));
    Exec(CommandRow("ID-3", "other", "", "", "null"));
    int rc = 0;
    QString out = RunSteps("load\ntree\n", &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(out == "ERROR\tDuplicate name in the command table: twice\n--fav\n" ||
                out == "ERROR\tDuplicate name in the command table: Twice\n--fav\n")
        << out.toStdString();
    Exec({"delete from sys_commands where sys_commands_id = 'ID-2'"});
    out = RunSteps("load\nselect other\nname TWICE\nsave\ntree\nname other\ncode x\nsave\n"
                   "code y\nsave\nrows default \"select code from sys_commands where name = "
                   "'other'\"\nexec default \"drop table sys_commands\"\ncode z\nsave\ntree\n"
                   "item\n");
    const QStringList lines = out.split('\n');
    ASSERT_GE(lines.size(), 10) << out.toStdString();
    EXPECT_EQ(lines.mid(0, 5), QStringList({"MSG\tName already used by another code item: TWICE",
                                            "TWICE*", "Twice", "--fav", "y\\r\\n"}));
    EXPECT_TRUE(lines[5].startsWith("MSG\t") && lines[5].size() > 10) << out.toStdString();
    EXPECT_EQ(lines.mid(6), QStringList({"other*", "Twice", "--fav", "id=ID-3", "name=other",
                                         "parent=", "fav=0", "code=z\\r\\n", ""}));
}

// The favourites of the logged-in user: each one with its subtree, twice
// when inside another; the box follows the shown item; edits show in
// every tree item; a sub item made on "Fav" also shows in the code tree and
// outlives the rebuild of the favourites; load errors are not reported.
TEST_P(CodeItems, Favourites)
{
    Exec(CommandRow("ID-A", "a", "", ""));
    Exec(CommandRow("ID-B", "b", "ID-A", ""));
    Exec(CommandRow("ID-C", "c", "", ""));
    Exec({"insert into sys_userfav (name, user_user_id) values ('c', 'U-OTHER')"});
    const QString out =
        RunSteps("load\ntree\nselect a\nfav on\nselect b\nfav on\ntree\n"
                 "rows default \"select name, user_user_id from sys_userfav order by name, "
                 "user_user_id\"\ncode x\ntree\nselect c\nitem\nselect b\nitem\nfav off\ntree\n"
                 "select fav a\naddsub fav\ntree\nselect c\nfav on\ntree\n"
                 "code cc\nexec default \"update sys_commands set datechg = '2027-01-01 00:00:00' "
                 "where name = 'c'\"\nsaveall\ntree\n"
                 "exec default \"drop table sys_userfav\"\nload\ntree\n");
    EXPECT_EQ(out, "a\n  b\nc\n--fav\n"
                   "a\n  b\nc\n--fav\na\n  b\nb\n"
                   "a\tU-ANNA\nb\tU-ANNA\nc\tU-OTHER\n"
                   "a\n  b*\nc\n--fav\na\n  b*\nb*\n"
                   "id=ID-C\nname=c\nparent=\nfav=0\ncode=\n"
                   "id=ID-B\nname=b\nparent=ID-A\nfav=1\ncode=x\\r\\n\n"
                   "a\n  b*\nc\n--fav\na\n  b*\n"
                   "a\n  b*\n  a_\nc\n--fav\na\n  b*\n  a_\n"
                   "a\n  b*\n  a_\nc\n--fav\na\n  b*\nc\n"
                   // Refused in the code tree and again in the favourites tree;
                   // b, saved in the first walk, is not changed in the second.
                   "MSG\tDie folgenden Kommandos konnte nicht gespeichert werden, \\r\\nda sie "
                   "zwischenteitlich geändert wurden:\\r\\n\\r\\nc\\r\\nc\\r\\n\n"
                   "a\n  b\n  a_\nc!\n--fav\na\n  b\nc!\n"
                   "a\n  b\nc\n--fav\n");
}

} // namespace
