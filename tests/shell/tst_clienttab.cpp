// Tests of the client tab on a real data module (SQLite and PostgreSQL): the
// caption rule, code items fetched through the command cache, the missing
// code item's log line, the interpreters' names, the command history in the
// user settings file, the need-info answers, the re-run after a user switch
// and the command box's limits for users who are no administrators.
#include "foMain.h"
#include "uShellDbTest.h"
#include "uShellTestDriver.h"
#include "uQelClientTab.h"
#include "uQelCommandHistory.h"
#include "uQelDataCache.h"
#include "uQelInterpreter.h"
#include "uQelLogPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

using namespace qeltest;

namespace {

// Each test gets a fresh platform database with two code items, "hello" and "abc", whose log lines
// show that they ran. The main window is never shown unless a test does so itself; tabs are opened
// and driven directly.
class ClientTab : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip in the base class only returns from the base's SetUp, so it has to be asked for
        // before the database is used.
        if (IsSkipped())
            return;
        QelCreateCaches();
        StartPlatform(Generation::qg303);
        Exec(platformCommandSql(FGen, "C1", "hello", "#log c=\"Hello from hello\""));
        Exec(platformCommandSql(FGen, "C2", "abc", "#log c=\"abc ran\""));
        // The history is one object for the whole process; entries left by an earlier test would
        // change the counts and the order checked below.
        CommandHistory.Clear();
        FMain = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window and its tabs go while the caches and the database still
        // exist.
        FMain.reset();
        CommandHistory.Clear();
        QelFreeCaches();
        ScratchDbTest::TearDown();
    }
    TQelClientTab *Open(const QString &ACommand = QString())
    {
        return TQelClientTab::NewTab("Neuer Tab", ACommand, false);
    }
    QStringList LogLines() const { return ShellLogLines(*FMain); }
    // The log lines without their time.
    QStringList LogTexts() const
    {
        QStringList texts;
        // The time takes 8 characters and the separator 3, so "12:34:56 - I - abc ran   " becomes
        // "I - abc ran   ". The trailing blanks belong to the line and are part of the
        // comparisons.
        for (const QString &line : LogLines())
            texts << line.mid(11);
        return texts;
    }
    // Sets the flag in the data cache directly, so a test can change sides in the middle without
    // another login.
    void SetAdmin(bool AAdmin) { DataCache->IsAdmin = AAdmin; }

    std::unique_ptr<TfrmMain> FMain;
    TModalDriver FDriver; // confirms and records the message boxes
};

QEL_ON_BACKENDS(ClientTab, Backend::Sqlite, Backend::Postgres);

// "I7" gives 7. A name without a number gives 0, which the check for at least 1 catches.
int InterNumber(const TQelClientTab *ATab)
{
    return ATab->Inter()->Name().mid(1).toInt();
}

} // namespace

TEST_P(ClientTab, CaptionRuleAndTheMissingCodeItemLine)
{
    TQelClientTab *tab = Open();
    // The caption is the command's name without its parameters. A "#" command and "x" leave it
    // alone, "nix" replaces it although no such code item exists, and "(y)", which has no name,
    // empties it.
    tab->DoCommand("abc(x=1)");
    EXPECT_EQ(tab->Caption(), "abc");
    EXPECT_EQ(FMain->TabControl1->tabText(FMain->TabControl1->indexOf(tab->Page())), "abc");
    EXPECT_EQ(LogTexts(), QStringList{"I - abc ran   "});
    tab->DoCommand("#log c=hash");
    EXPECT_EQ(tab->Caption(), "abc");
    tab->DoCommand("x");
    EXPECT_EQ(tab->Caption(), "abc");
    tab->DoCommand("nix");
    EXPECT_EQ(tab->Caption(), "nix");
    QString last = LogLines().last();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d - E - Kommando nicht gefunden: nix$")
                    .match(last)
                    .hasMatch())
        << last.toStdString();
    // Shown as "E" lines are: "x" and "nix" are no code items.
    EXPECT_EQ(FDriver.Messages(),
              QStringList({"Kommando nicht gefunden: x", "Kommando nicht gefunden: nix"}));
    tab->DoCommand("(y)");
    EXPECT_EQ(tab->Caption(), "");
    // The name goes lower-cased to the command table.
    tab->DoCommand("HELLO");
    EXPECT_EQ(LogTexts().last(), "I - Hello from hello   ");
    EXPECT_EQ(tab->Caption(), "HELLO");
}

TEST_P(ClientTab, InterpretersAreNumberedInCreationOrderAndNumbersAreNotReused)
{
    TQelClientTab *first = Open();
    TQelClientTab *second = Open();
    // Tests run earlier in the same process may have used up numbers, so only the distance from
    // the first is checked: if the tabs are I5 and I6, the one opened after closing I6 must be I7.
    int n = InterNumber(first);
    EXPECT_GE(n, 1);
    EXPECT_EQ(first->Inter()->Name(), "I" + QString::number(n));
    EXPECT_EQ(second->Inter()->Name(), "I" + QString::number(n + 1));
    FMain->CloseTab(second, nullptr);
    ASSERT_TRUE(WaitFor([this] { return FMain->QelTabList().size() == 1; }));
    EXPECT_EQ(Open()->Inter()->Name(), "I" + QString::number(n + 2));
}

TEST_P(ClientTab, TheUserSettingsFileKeepsTheNewest21CommandsAndEveryComboListsAll)
{
    TQelClientTab *a = Open();
    TQelClientTab *b = Open();
    // The commands are numbered 0 to 24 and the newest is stored first, so cmd_0 holds 24 and
    // cmd_20 holds 24 - 20 = 4. The file drops the oldest four, while the combo of the other tab
    // shows all 25.
    for (int i = 0; i < 25; ++i)
        a->DoCommand(QString("#log c=%1").arg(i));
    TStringIniFile user(FDm->UserIni()->FileName());
    QStringList keys;
    user.ReadSection("Commands", keys);
    ASSERT_EQ(keys.size(), 21);
    EXPECT_EQ(user.ReadString("Commands", "cmd_0", ""), "#log c=24");
    EXPECT_EQ(user.ReadString("Commands", "cmd_20", ""), "#log c=4");
    EXPECT_EQ(b->ComboCmd()->count(), 25);
    EXPECT_EQ(b->ComboCmd()->itemText(0), "#log c=24");

    a->DoCommand("abc");
    // The same command in other letters replaces the older entry instead of adding one: cmd_1 is
    // still "#log c=24", and the combo grows from 25 to 26, not 27.
    a->DoCommand("ABC");
    TStringIniFile again(FDm->UserIni()->FileName());
    EXPECT_EQ(again.ReadString("Commands", "cmd_0", ""), "ABC");
    EXPECT_EQ(again.ReadString("Commands", "cmd_1", ""), "#log c=24");
    EXPECT_EQ(b->ComboCmd()->itemText(0), "ABC");
    EXPECT_EQ(b->ComboCmd()->count(), 26);

    // The next start reads the history back.
    CommandHistory.Clear();
    // Only what the file kept comes back, so the 26 entries of the running program shrink to 21.
    TQelClientTab::LoadCommandHistory();
    ASSERT_EQ(CommandHistory.Items().size(), 21);
    EXPECT_EQ(CommandHistory.Items().first(), "ABC");
}

TEST_P(ClientTab, TheCommandBoxRunsCodeOnlyForAdministrators)
{
    TQelClientTab *tab = Open();
    SetAdmin(false);
    // The gate must see through leading blanks, upper and lower case and a parameter list, hence
    // these four spellings. The refusal appears both in the log and on the caption label.
    for (const char *cmd : {"#log c=x", "  #log c=x", "xlive", "XLive(a=1)"}) {
        tab->RunTypedCommand(cmd);
        EXPECT_FALSE(LogTexts().contains("I - x   ")) << cmd;
        EXPECT_TRUE(LogTexts().last().endsWith(" only for administrators")) << cmd;
        EXPECT_TRUE(tab->CaptionLabelText().endsWith(" only for administrators")) << cmd;
    }
    // A refused command leaves no trace in the history, so it cannot be picked from the list
    // later.
    EXPECT_FALSE(CommandHistory.Items().contains("#log c=x"));
    // Code items by name still run, with parameters.
    tab->RunTypedCommand("hello(a=1)");
    EXPECT_EQ(LogTexts().last(), "I - Hello from hello   ");

    // Typing Enter goes through the same gate (50 ms later).
    tab->ComboCmd()->setEditText("#log c=typed");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(tab->ComboCmd()->lineEdit(), &enter);
    // That nothing happens cannot be waited for, so the test lets a fixed 150 ms pass, well beyond
    // the delay of 50 ms.
    WaitFor([] { return false; }, 150);
    EXPECT_FALSE(LogTexts().contains("I - typed   "));

    SetAdmin(true);
    tab->RunTypedCommand("#log c=x");
    EXPECT_EQ(LogTexts().last(), "I - x   ");
    tab->ComboCmd()->setEditText("#log c=typed");
    QCoreApplication::sendEvent(tab->ComboCmd()->lineEdit(), &enter);
    ASSERT_TRUE(WaitFor([this] { return LogTexts().last() == "I - typed   "; }, 1000));
}

TEST_P(ClientTab, NeedInfoAnswers)
{
    TQelClientTab *tab = Open();
    // Both values are written through the data module's own settings objects, one in the program's
    // file and one in the user's, to show that "ini" and "usrini" read different places.
    FDm->Ini()->WriteString("Data", "colour", "blue");
    FDm->UserIni()->WriteString("Userdata", "last", "42");
    tab->DoCommand("abc");
    TQelInterpreter *inter = tab->Inter();
    EXPECT_EQ(inter->NeedInfo("prog", ""), "QEL-Client abc");
    // The name is matched without regard to case. Without a parameter the answer is the user's id;
    // "shortname" selects another field of the same user.
    EXPECT_EQ(inter->NeedInfo("USRID", ""), "U-ANNA");
    EXPECT_EQ(inter->NeedInfo("usrid", "shortname"), "AA");
    EXPECT_EQ(inter->NeedInfo("rightusrid", ""), FDm->RightUserId);
    EXPECT_EQ(inter->NeedInfo("ini", "colour"), "blue");
    EXPECT_EQ(inter->NeedInfo("ini", "nothing"), "");
    EXPECT_EQ(inter->NeedInfo("usrini", "last"), "42");
    EXPECT_EQ(inter->NeedInfo("root", ""), FDm->Root());
    // This request is a command in disguise: the answer is empty, and the effect is the tab's new
    // caption.
    EXPECT_EQ(inter->NeedInfo("settabcaption", "Renamed"), "");
    EXPECT_EQ(tab->Caption(), "Renamed");
}

TEST_P(ClientTab, ANewRightUserRunsTheLastCommandAgain)
{
    TQelClientTab *tab = Open("hello");
    // Opening the tab with a command may already have logged the line, so the checks count from
    // here. Setting the same user again must add nothing, another user exactly one run.
    int before = LogTexts().count("I - Hello from hello   ");
    tab->SetRightUserId(tab->RightUserId());
    EXPECT_EQ(LogTexts().count("I - Hello from hello   "), before);
    tab->SetRightUserId("U-OTHER");
    EXPECT_EQ(LogTexts().count("I - Hello from hello   "), before + 1);
    EXPECT_EQ(tab->RightUserId(), "U-OTHER");
}

TEST_P(ClientTab, TheDebugPageFollowsItsBoxAndAScriptClosesItsTab)
{
    TQelClientTab *tab = Open();
    EXPECT_FALSE(tab->Inter()->DebugLogActive());
    tab->DoCommand("#log c=quiet");
    EXPECT_TRUE(tab->DebugMemo()->toPlainText().isEmpty());
    tab->DebugActive()->setChecked(true);
    EXPECT_TRUE(tab->Inter()->DebugLogActive());
    tab->DoCommand("#log c=traced");
    EXPECT_TRUE(tab->DebugMemo()->toPlainText().contains("#log c=traced"))
        << tab->DebugMemo()->toPlainText().toStdString();
    // Takes the first button found on the page; the check of its text makes sure that it is the
    // one that clears the log.
    QPushButton *clear = tab->DebugPage()->findChild<QPushButton *>();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), "Clear log ");
    clear->click();
    EXPECT_TRUE(tab->DebugMemo()->toPlainText().isEmpty());

    // "#tab_new" opens a tab that keeps its caption for a "#" command.
    tab->DoCommand("#tab_new c=Second cmd=\"#log c=new\"");
    // Stops the test here on failure, because the next line reads the second element. That pointer
    // is not used any more once the wait below has seen the tab go.
    ASSERT_EQ(FMain->QelTabList().size(), 2u);
    TQelClientTab *second = FMain->QelTabList()[1].get();
    EXPECT_EQ(second->Caption(), "Second");
    // "#tab_close" closes its own tab 100 ms later; the debug page goes at once.
    second->DoCommand("#tab_close");
    EXPECT_EQ(second->DebugMemo(), nullptr);
    ASSERT_TRUE(WaitFor([this] { return FMain->QelTabList().size() == 1; }));
    EXPECT_EQ(FMain->QelTabList()[0].get(), tab);
}

TEST_P(ClientTab, ClosingTheHistoryDropDownWithEscapeRunsNothingAndChoosingRunsTheEntry)
{
    TQelClientTab *tab = Open();
    SetAdmin(true);
    tab->DoCommand("#log c=older");
    tab->DoCommand("#log c=newer");
    const int before = LogTexts().size();
    QComboBox *combo = tab->ComboCmd();
    // A popup needs a shown window, and showing the main window starts the login. The queued
    // answer lets it end, and waiting for Terminating() makes sure that no login dialog is left
    // over the combo.
    TModalDriver driver; // the window on the screen: its login gate is aborted
    driver.QueueLogin("anna", "geheim", 0, false);
    FMain->show();
    ASSERT_TRUE(WaitFor([this] { return FMain->Terminating(); }));
    combo->showPopup();
    ASSERT_TRUE(WaitFor([combo] { return combo->view()->isVisible(); }, 1000));
    // Row 0 is the newest command, so row 1 is "#log c=older". Making it current only marks it, as
    // hovering does; a run would add a line to the log and change the count taken before.
    combo->view()->setCurrentIndex(combo->model()->index(1, 0)); // under the mouse
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(combo->view(), &escape);
    WaitFor([] { return false; }, 150);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(LogTexts().size(), before) << LogTexts().join(" | ").toStdString();

    // Choosing an entry runs it.
    combo->showPopup();
    ASSERT_TRUE(WaitFor([combo] { return combo->view()->isVisible(); }, 1000));
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    // The same row as before, now confirmed with Return, so the key alone decides between running
    // the entry and dropping it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(combo->view(), &enter);
    ASSERT_TRUE(WaitFor([this] { return LogTexts().last() == "I - older   "; }, 1000))
        << LogTexts().join(" | ").toStdString();
}

TEST_P(ClientTab, TheNextCommandsCaptionReplacesARefusal)
{
    TQelClientTab *tab = Open();
    SetAdmin(false);
    tab->RunTypedCommand("#log c=x");
    EXPECT_EQ(tab->CaptionLabelText(), "QSL code only for administrators");
    tab->RunTypedCommand("hello");
    EXPECT_EQ(tab->CaptionLabelText(), "hello");
    // A refusal changes only the label and not the caption behind it, which stays "hello". The
    // next command keeps that caption, so the label has to be written again even though the
    // caption is unchanged.
    tab->RunTypedCommand("xlive");
    tab->DoCommand("#log c=y"); // a command that keeps the tab's caption
    EXPECT_EQ(tab->CaptionLabelText(), "hello");
}
