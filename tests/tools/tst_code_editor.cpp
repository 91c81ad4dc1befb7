// Tests of the code editor window offscreen on a SQLite command table: its
// pages, the quick-insert layout, the panel across the "Code" and "Fav"
// pages, opening, the font size, the buttons of the panel, the history and
// last-changes pages, the frames of the other tools' pages, the command
// wizard's expansion, and a screenshot.
#include "uCodeToolsTest.h"

#include "foQelCode.h"
#include "foQelCommandWizard.h"
#include "foQelDmCompare.h"
#include "foQelMigration.h"
#include "foQelListsPage.h"
#include "foQelSearch.h"
#include "foQelSqlEditor.h"
#include "foQelSqlExec.h"
#include "foQelSqlOpen.h"
#include "foQelToolsPage.h"
#include "uQelCodeItem.h"
#include "uQelCodeMemo.h"
#include "uQelCodeTrees.h"
#include "uQelCommandTemplates.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uQelFindBar.h"
#include "uQelInterpreterServices.h"
#include "uQelPageBar.h"
#include "uQelScale.h"
#include "uQelSimpleGridWidget.h"
#include "uQelGridPainter.h"
#include "uQelTextGrid.h"
#include "uQelToolGrid.h"
#include "uStringIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTimer>

using namespace qeltest;

namespace {

// Answers the rights query from a plain flag, so a test can take the administrator's right away
// and give it back while the window exists.
class TSwitchableAdmin : public IQelUserRights {
public:
    bool Admin = true;
    bool RightIsAdmin() const override { return Admin; }
    QStringList UserGroups() const override { return {}; }
};

// Gives each test a window over three stored items: "alpha" with 200 lines, its child "beta", and
// "gamma" with a command named "#nosuch". SetUp only builds the window; the items are loaded by
// ShowLoaded or by the window's Execute.
class CodeEditor : public CodeToolsTest {
protected:
    void SetUp() override
    {
        // Without a platform the fixture stops here and FWindow stays null.
        if (!SetUpPlatform())
            return;
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QString("#log c=\"line %1\"  y=I").arg(i);
        Exec(CommandRow("ID-A", "alpha", "", lines.join("\r\n") + "\r\n"));
        Exec(CommandRow("ID-B", "beta", "ID-A", "-- beta\r\n#sql select 1\r\n"));
        Exec(CommandRow("ID-C", "gamma", "", "#nosuch x=1\r\n"));
        FWindow = std::make_unique<TfrmQelCode>();
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what it set up. A test may have reset
        // it already, which does no harm.
        FWindow.reset();
        CodeToolsTest::TearDown();
    }
    void ShowLoaded()
    {
        // Loads first, so the window is shown with its trees filled; the events are then processed
        // so that layout and scroll ranges are in place for the test.
        FWindow->LoadCode();
        FWindow->show();
        QApplication::processEvents();
    }
    // Walks the whole tree, nested items included, and returns the first match or nullptr. It
    // compares the name in the item's data, because the visible text can carry a mark such as
    // "alpha*".
    TQelTreeViewItem *Item(TQelTreeView *ATree, const QString &AName)
    {
        for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
            TCodeItemData *data = nullptr;
            if (TfrmQelCode::GetData(QelTreeViewItemCast(*it), data) && data->Name() == AName)
                return QelTreeViewItemCast(*it);
        }
        return nullptr;
    }
    // The name must exist in the tree, else a null item is selected.
    void Select(TQelTreeView *ATree, const QString &AName)
    {
        ATree->SetQelSelected(Item(ATree, AName));
    }
    // Lists the buttons as "caption@top", for example "#sql@48". It asks isHidden(), which tells
    // whether a button itself was hidden; isVisible() would be false for all of them while the
    // window is not shown.
    QStringList ShownButtons() const
    {
        QStringList shown;
        for (QPushButton *b : FWindow->FCodeBtns)
            if (!b->isHidden())
                shown << b->text() + "@" + QString::number(b->y());
        return shown;
    }
    // The order of these three members matters: they are destroyed in reverse, so the window goes
    // before the registration, and the registration before the object it refers to.
    TSwitchableAdmin FRights;
    TQelServiceRegistration<IQelUserRights> FRightsRegistration{QelUserRightsSlot, FRights};
    std::unique_ptr<TfrmQelCode> FWindow;
};
QEL_ON_BACKENDS(CodeEditor, Backend::Sqlite);

TEST_P(CodeEditor, PagesInOrder)
{
    QStringList pages;
    for (int i = 0; i < FWindow->TabControl1->count(); ++i)
        pages << FWindow->TabControl1->tabText(i);
    EXPECT_EQ(pages, QStringList({"Code", "Fav", "History", "Search", "Search2", "Last Changes",
                                  "SimpleGrid Wizard", "SQL Exec", "SQL Open", "SQL Open 2",
                                  "SQL Open 3", "SQL Select", "Tools", "Lists"}));
    EXPECT_EQ(FWindow->windowTitle(), "Code");
    EXPECT_EQ(FWindow->size(), QSize(1400, 620));
    EXPECT_EQ(FWindow->cmbCodeFontSize->currentText(), "12");
    for (QWidget *page : {FWindow->PageSqlExec(), FWindow->PageSqlOpen(1), FWindow->PageSqlOpen(2),
                          FWindow->PageSqlOpen(3), FWindow->PageSqlSelect()}) {
        ASSERT_NE(page, nullptr);
        // Index 7 is "SQL Exec", the first of the SQL pages. A widget that is no page gives -1 and
        // fails here too.
        EXPECT_GE(FWindow->TabControl1->indexOf(page), 7);
    }
    EXPECT_EQ(FWindow->PageSqlOpen(4), nullptr);
}

// At 150 % the developer windows open within the screen's available area,
// whatever their design size: the code editor, the migration window and
// its compare dialog.
TEST_P(CodeEditor, WindowsOpenWithinTheScreenAtOneHundredFiftyPerCent)
{
    TfrmQelMigration migration;
    TfrmQelDmCompare compare(&migration);
    compare.setModal(false);
    for (TfrmQelToolWindow *window :
         std::initializer_list<TfrmQelToolWindow *>{FWindow.get(), &migration, &compare}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // Scaled before it is shown, because the test is about the size and place a window opens
        // with.
        QelApplyScale(window->Desk(), 1.5);
        window->show();
        QApplication::processEvents();
        const QRect area = window->screen()->availableGeometry();
        // The frame geometry counts the title bar and borders, so a window whose contents fit but
        // whose frame sticks out fails.
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        window->hide();
    }
}

// The rank decides which buttons a short column keeps; the group gaps come
// only when more than five fit.
TEST_P(CodeEditor, QuickInsertLayout)
{
    // The expected tops fit a step of 32 with 16 kept free above and below: height 200 gives (200
    // - 32) / 32 = 5 buttons, 64 gives one and 63 none. At 250 six fit, so a new group starts 38
    // below the last button instead of 32, as from 16 to 54. The single button at 64 is "#sql",
    // not the topmost "--".
    struct TCase {
        int Height;
        QStringList Shown;
    } cases[] = {
        {200, {"--@16", "#sql@48", "#text@80", "#cmd@112", "#code@144"}},
        {250, {"--@16", "#sql@54", "#text@92", "#cmd@130", "#cmd2@162", "#code@200"}},
        {400,
         {"--@16", "#sql@54", "#sql2@86", "#text@124", "#text2@156", "#text3@188", "#cmd@226",
          "#cmd2@258", "#cmd3@290", "#code@328"}},
        {63, {}},
        {64, {"#sql@16"}},
    };
    for (const TCase &c : cases) {
        // The second argument forces the layout although the window was never shown; the last call
        // of this test leaves it out and changes nothing.
        FWindow->LayoutCodeButtons(c.Height, true);
        EXPECT_EQ(ShownButtons(), c.Shown) << c.Height;
    }
    // Nothing while the window is not visible.
    FWindow->LayoutCodeButtons(200, true);
    FWindow->LayoutCodeButtons(400);
    // Still the five buttons of the forced layout for 200; a layout for 400 would show ten.
    EXPECT_EQ(ShownButtons().size(), 5);
}

// The panel moves with the page; the edits and the scroll position of the
// shown item stay; the box follows the item.
TEST_P(CodeEditor, CodeAndFavPagesShareThePanel)
{
    ShowLoaded();
    Select(FWindow->tvCode, "alpha");
    FWindow->cbCodeFav->setChecked(true);
    EXPECT_EQ(FWindow->Trees().UserFav(), QStringList{"alpha"});
    // A cursor made from the document starts at position 0 and leaves the memo's own cursor alone,
    // so the text goes in before the first line.
    QTextCursor cursor(FWindow->memCode->document());
    cursor.insertText("-- edited\n");
    FWindow->memCode->verticalScrollBar()->setValue(100);
    // The asterisk marks an item with unsaved edits.
    EXPECT_EQ(Item(FWindow->tvCode, "alpha")->text(0), "alpha*");
    FWindow->SetActivePage("Fav");
    EXPECT_TRUE(FWindow->pnlCodeEdit->isVisibleTo(FWindow->TabControl1->widget(1)));
    // Nothing is selected in the favourites tree yet, so the shared panel is empty although
    // "alpha" is still selected on the other page.
    EXPECT_EQ(FWindow->edtCodeName->text(), "");
    Select(FWindow->tvFav, "alpha");
    // Both trees lead to the same item data, so the unsaved edit made on "Code" shows up here.
    EXPECT_TRUE(FWindow->memCode->toPlainText().startsWith("-- edited\n#log"));
    EXPECT_TRUE(FWindow->cbCodeFav->isChecked());
    FWindow->memCode->verticalScrollBar()->setValue(40);
    FWindow->SetActivePage("Code");
    EXPECT_EQ(FWindow->edtCodeName->text(), "alpha");
    // The scroll position belongs to the item, not to the page: 40 was set on "Fav" and replaces
    // the 100 set on "Code" before.
    EXPECT_EQ(FWindow->memCode->verticalScrollBar()->value(), 40);
    // The memo works with "\n", while the item's code keeps "\r\n".
    EXPECT_TRUE(FWindow->SelectedData()->Code().startsWith("-- edited\r\n#log"));
    Select(FWindow->tvCode, "gamma");
    EXPECT_FALSE(FWindow->cbCodeFav->isChecked());
    EXPECT_EQ(FWindow->memCode->verticalScrollBar()->value(), 0);
    Select(FWindow->tvCode, "alpha");
    EXPECT_EQ(FWindow->memCode->verticalScrollBar()->value(), 40);
    // Undo must not reach back past the change of item, or it would put the text of "gamma" into
    // "alpha".
    EXPECT_FALSE(FWindow->memCode->document()->isUndoAvailable())
        << "another item's text never comes back by undo";
}

TEST_P(CodeEditor, OpeningAtANameAndForAdministratorsOnly)
{
    FRights.Admin = false;
    // No closing timer is needed here: without the right, Execute returns without opening the
    // window.
    FWindow->Execute("beta");
    EXPECT_FALSE(FWindow->Trees().CodeLoaded()) << "not opened for others";
    FRights.Admin = true;
    // Execute comes back only after the window is closed, so the closing is queued beforehand and
    // runs once the window handles events. The timer fires once and has to be set again for each
    // opening.
    auto closeSoon = [this] {
        QTimer::singleShot(0, FWindow.get(), [this] { FWindow->reject(); });
    };
    closeSoon();
    FWindow->Execute("beta");
    ASSERT_TRUE(FWindow->Trees().CodeLoaded());
    EXPECT_EQ(FWindow->edtCodeName->text(), "beta");
    FWindow->SetActivePage("History");
    closeSoon();
    FWindow->Execute("no such item");
    // A name that is not found leaves the page and the selection as they were, and the window
    // opens all the same.
    EXPECT_EQ(FWindow->ActivePage(), "History");
    EXPECT_EQ(FWindow->tvCode->QelSelected(), Item(FWindow->tvCode, "beta"));
    EXPECT_FALSE(FWindow->FindCommand("Beta")) << "case-sensitive";
    EXPECT_TRUE(FWindow->FindCommand("gamma"));
    // A successful find also brings the "Code" page to the front; the test was on "History" until
    // now.
    EXPECT_EQ(FWindow->ActivePage(), "Code");
    EXPECT_EQ(FWindow->edtCodeName->text(), "gamma");
}

// An item's list of tree items holds its code-tree item and its current
// favourites-tree items only.
TEST_P(CodeEditor, ItemListsFollowTheFavouritesTree)
{
    ShowLoaded();
    Select(FWindow->tvCode, "alpha");
    TCodeItemData *alpha = FWindow->SelectedData();
    TCodeItemData *beta = nullptr;
    ASSERT_TRUE(TfrmQelCode::GetData(Item(FWindow->tvCode, "beta"), beta));
    EXPECT_EQ(alpha->ItemList().size(), 1u);
    // Two rounds, because tree items left over from the first would make the lists grow beyond two
    // in the second.
    for (int i = 0; i < 2; ++i) {
        FWindow->cbCodeFav->setChecked(true);
        EXPECT_EQ(alpha->ItemList().size(), 2u);
        // "beta" was not ticked itself. It is a child of "alpha" and comes into the favourites
        // tree along with it.
        EXPECT_EQ(beta->ItemList().size(), 2u);
        FWindow->cbCodeFav->setChecked(false);
        EXPECT_EQ(alpha->ItemList().size(), 1u);
        EXPECT_EQ(beta->ItemList().size(), 1u);
    }
    EXPECT_EQ(alpha->ItemList().front()->Owner(), FWindow->tvCode);
}

// Unticking "Fav" on the "Fav" page takes the shown tree item away: the
// panel follows the new selection and the item keeps its edits.
TEST_P(CodeEditor, UntickingTheShownFavourite)
{
    ShowLoaded();
    Select(FWindow->tvCode, "beta");
    FWindow->cbCodeFav->setChecked(true);
    Select(FWindow->tvCode, "gamma");
    FWindow->cbCodeFav->setChecked(true);
    FWindow->SetActivePage("Fav");
    // Selected in the favourites tree, so that unticking removes the very tree item the panel is
    // showing.
    Select(FWindow->tvFav, "beta");
    FWindow->memCode->moveCursor(QTextCursor::End);
    FWindow->memCode->insertPlainText("\n-- more");
    FWindow->cbCodeFav->setChecked(false);
    EXPECT_EQ(FWindow->Trees().UserFav(), QStringList{"gamma"});
    // The panel must not go on showing an item whose tree item is gone; the data lives on through
    // the code tree.
    EXPECT_NE(FWindow->edtCodeName->text(), "beta");
    TCodeItemData *beta = nullptr;
    ASSERT_TRUE(TfrmQelCode::GetData(Item(FWindow->tvCode, "beta"), beta));
    // The memo shows the stored code without its last line break, so "\n-- more" goes directly
    // after "select 1". Reading the code back gives "\r\n" throughout and a line break at the end
    // again.
    EXPECT_EQ(beta->Code(), "-- beta\r\n#sql select 1\r\n-- more\r\n");
    EXPECT_EQ(beta->ItemList().size(), 1u);
    EXPECT_EQ(Item(FWindow->tvCode, "beta")->text(0), "beta*");
}

// A failing first load ends the opening with its error; the next opening
// loads again.
TEST_P(CodeEditor, AFailedFirstLoadDoesNotOpen)
{
    // The name differs from "alpha" in case only. Loading fails while this row exists and works
    // again once it is deleted.
    Exec(CommandRow("ID-X", "ALPHA", "", ""));
    // The error comes before the window is shown, so nothing has to close it; the second Execute
    // below does need its timer.
    EXPECT_THROW(FWindow->Execute(""), EQelError);
    EXPECT_FALSE(FWindow->isVisible());
    EXPECT_FALSE(FWindow->Trees().CodeLoaded());
    Exec({"delete from sys_commands where sys_commands_id = 'ID-X'"});
    QTimer::singleShot(0, FWindow.get(), [this] { FWindow->reject(); });
    FWindow->Execute("");
    EXPECT_TRUE(FWindow->Trees().CodeLoaded());
}

TEST_P(CodeEditor, FontSizeIsStoredAndRestored)
{
    TStringIniFile *user = QelUserIni();
    ASSERT_NE(user, nullptr);
    // The setting keeps the index in the font size box, not the size: index 5 stands for 16
    // points.
    user->WriteInteger("Code", "FontSize", 5);
    FWindow->StartupRestore();
    EXPECT_EQ(FWindow->cmbCodeFontSize->currentText(), "16");
    EXPECT_EQ(FWindow->memCode->font().pointSize(), 16);
    EXPECT_EQ(FWindow->memHist->font().pointSize(), 16);
    FWindow->cmbCodeFontSize->setCurrentIndex(0);
    // The size is written when the window is destroyed, so the setting can only be checked after
    // this.
    FWindow.reset();
    EXPECT_EQ(user->ReadInteger("Code", "FontSize", -1), 0);
}

TEST_P(CodeEditor, GuidAndQuickInsertAreOneUndoStepEach)
{
    ShowLoaded();
    Select(FWindow->tvCode, "beta");
    FWindow->memCode->moveCursor(QTextCursor::End);
    FWindow->btnGUID->click();
    const QString text = FWindow->memCode->toPlainText();
    // The text before has 7 + 1 + 13 = 21 characters. The button adds the 4 of "  d=" and a GUID
    // of 36, which makes 61, and the insertion starts at 21.
    ASSERT_EQ(text.size(), QString("-- beta\n#sql select 1").size() + 4 + 36);
    EXPECT_TRUE(text.mid(21).startsWith("  d=")) << text.toStdString();
    EXPECT_EQ(FWindow->memCode->textCursor().position(), text.size());
    EXPECT_EQ(Item(FWindow->tvCode, "beta")->text(0), "beta*");
    // A single undo has to remove the whole insertion.
    FWindow->memCode->undo();
    EXPECT_EQ(FWindow->memCode->toPlainText(), "-- beta\n#sql select 1");
    FWindow->memCode->moveCursor(QTextCursor::Start);
    FWindow->FCodeBtns[1]->click(); // "#sql"
    EXPECT_EQ(FWindow->memCode->toPlainText(), "#sql -- beta\n#sql select 1");
    // The button toggles: the first click put "#sql " before the line with the cursor, this one
    // takes it away. The undo below brings it back, so the removal is a step of its own.
    FWindow->FCodeBtns[1]->click();
    EXPECT_EQ(FWindow->memCode->toPlainText(), "-- beta\n#sql select 1");
    FWindow->memCode->undo();
    EXPECT_EQ(FWindow->memCode->toPlainText(), "#sql -- beta\n#sql select 1");
}

TEST_P(CodeEditor, HistoryAndLastChangesPages)
{
    Exec({"insert into sys_commands_hist (sys_commands_hist_id, sys_commands_id, name, code, "
          "parent, usrchg, datechg, progchg) values ('H1', 'ID-B', 'beta', 'old code\r\n', '', "
          "'U-ANNA', '2025-05-05 05:05:05', 'x')"});
    ShowLoaded();
    Select(FWindow->tvCode, "beta");
    FWindow->SetActivePage("History");
    ASSERT_EQ(FWindow->sgHist->DataRowCount(), 1);
    // Choosing a row fills the memo and the edits beside the list; the stored user 'U-ANNA'
    // appears there as "AA".
    FWindow->sgHist->SetSelectedRow(0);
    EXPECT_EQ(FWindow->memHist->toPlainText(), "old code");
    EXPECT_EQ(FWindow->edtHistUser->text(), "AA");
    EXPECT_EQ(FWindow->edtHistName->text(), "beta");

    FWindow->SetActivePage("Last Changes");
    ASSERT_EQ(FWindow->sgLastChanges->DataRowCount(), 3);
    EXPECT_TRUE(FWindow->lblLastChanges->text().startsWith("Letzte Änderung "));
    // Kept to show later that coming back to the page did not load the list again.
    const QDateTime first = FWindow->LastChangesDate();
    FWindow->sgLastChanges->SetSelectedRow(2);
    const QString selected = FWindow->sgLastChanges->Text(0, 2);
    // Stored behind the window's back, with a date later than the others so that it belongs at the
    // top of a freshly loaded list.
    Exec(CommandRow("ID-D", "delta", "", "", "'2030-01-01 00:00:00'"));
    FWindow->SetActivePage("Code");
    FWindow->SetActivePage("Last Changes");
    EXPECT_EQ(FWindow->sgLastChanges->DataRowCount(), 3) << "within 5 minutes: as loaded";
    EXPECT_EQ(FWindow->LastChangesDate(), first);
    // A direct call loads at once, however young the list is; only the change of page respects the
    // five minutes.
    FWindow->LoadLastChanges();
    ASSERT_EQ(FWindow->sgLastChanges->DataRowCount(), 4);
    EXPECT_EQ(FWindow->sgLastChanges->Text(0, 0), "delta");
    // The selection follows the item's name, not the row number, since "delta" has come in above
    // it.
    EXPECT_EQ(FWindow->sgLastChanges->Text(0, FWindow->sgLastChanges->SelectedRow()), selected);
    // A double click on a change leads to that item on the "Code" page.
    FWindow->sgLastChangesCellDblClick(FWindow->sgLastChanges->SelectedRow());
    EXPECT_EQ(FWindow->ActivePage(), "Code");
    EXPECT_EQ(FWindow->edtCodeName->text(), selected);
}

// Each tool's frame sits on its page; an SQL frame is initialised when its
// page is first shown.
TEST_P(CodeEditor, TheToolPagesHoldTheirFrames)
{
    auto page = [&](const QString &ACaption) {
        for (int i = 0; i < FWindow->TabControl1->count(); ++i)
            if (FWindow->TabControl1->tabText(i) == ACaption)
                return FWindow->TabControl1->widget(i);
        // The cast gives both return statements of the lambda the same type, which its deduced
        // return type requires.
        return static_cast<QWidget *>(nullptr);
    };
    const std::pair<const char *, QWidget *> frames[] = {
        {"Search", FWindow->Search(1)},
        {"Search2", FWindow->Search(2)},
        {"SQL Exec", FWindow->SqlExec()->Desk()},
        {"SQL Open", FWindow->SqlOpen(1)->Desk()},
        {"SQL Open 2", FWindow->SqlOpen(2)->Desk()},
        {"SQL Open 3", FWindow->SqlOpen(3)->Desk()},
        {"SQL Select", FWindow->SqlSelect()->Desk()},
        {"Tools", FWindow->ToolsPage()},
        {"Lists", FWindow->ListsPage()},
    };
    for (const auto &[caption, frame] : frames) {
        ASSERT_NE(page(caption), nullptr) << caption;
        // Some frames are the page widget itself and others lie inside it; both are accepted.
        EXPECT_TRUE(page(caption) == frame || page(caption)->isAncestorOf(frame)) << caption;
    }
    EXPECT_NE(FWindow->Search(1), FWindow->Search(2));
    ShowLoaded();
    // The pages have not been shown yet, so the database box is empty and there are no command
    // buttons.
    EXPECT_EQ(FWindow->SqlOpen(2)->cmbDatabase->count(), 0);
    EXPECT_EQ(FWindow->SqlExec()->SqlExecButtonCount(), 0);
    FWindow->SetActivePage("SQL Open 2");
    FWindow->SetActivePage("SQL Exec");
    EXPECT_GT(FWindow->SqlOpen(2)->cmbDatabase->count(), 0);
    // Showing "SQL Open 2" must not initialise its neighbour, which was never opened.
    EXPECT_EQ(FWindow->SqlOpen(3)->cmbDatabase->count(), 0);
    EXPECT_GT(FWindow->SqlExec()->SqlExecButtonCount(), 0) << "the buttons of SQLite";
}

TEST_P(CodeEditor, TheFontSizeReachesTheToolMemos)
{
    // Index 7 is 24 points. The SQL pages have not been shown, so the size must also reach frames
    // that are not initialised yet.
    FWindow->cmbCodeFontSize->setCurrentIndex(7);
    // The elements of a braced list in a range loop must all have one type, hence the cast of the
    // code memo.
    for (QPlainTextEdit *memo :
         {FWindow->SqlOpen(1)->memSql, FWindow->SqlOpen(3)->memSql, FWindow->SqlSelect()->memSql,
          FWindow->SqlExec()->memSqlExec1, FWindow->ListsPage()->memUpper,
          static_cast<QPlainTextEdit *>(FWindow->memCode)})
        EXPECT_EQ(memo->font().pointSize(), 24);
}

// The wizard's choice makes new changed items at the top of the code tree,
// the first one selected; a template that refers to itself raises, and the
// items made before stay.
TEST_P(CodeEditor, ATemplateExpandsIntoTheCodeTree)
{
    // "cust_list" hangs under "cust", so both are expanded together. The second "loop" hangs under
    // the first, which is the template that refers to itself.
    Exec(platformDevtextSql(FGen, "T1", "cust", "#frm c=Cust", CQelTemplateRootId));
    Exec(platformDevtextSql(FGen, "T2", "cust_list", "#grd", "T1"));
    Exec(platformDevtextSql(FGen, "T3", "loop", "a", CQelTemplateRootId));
    Exec(platformDevtextSql(FGen, "T4", "loop", "b", "T3"));
    ShowLoaded();
    TQelTreeViewItem *made = QelExpandCommandTemplate(FWindow->Trees(), "cust", "order");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(FWindow->tvCode->QelSelected(), made);
    // The new name replaces the template's name throughout: "cust" becomes "order", "cust_list"
    // becomes "order_list", and "c=Cust" in the code becomes "c=order" despite its capital.
    EXPECT_EQ(made->text(0), "order*");
    ASSERT_EQ(made->childCount(), 1);
    EXPECT_EQ(made->child(0)->text(0), "order_list*");
    EXPECT_EQ(FWindow->edtCodeName->text(), "order");
    EXPECT_EQ(FWindow->memCode->toPlainText(), "#frm c=order");
    TCodeItemData *child = nullptr;
    ASSERT_TRUE(TfrmQelCode::GetData(QelTreeViewItemCast(made->child(0)), child));
    // The id edit shows the selected item, which is the new parent, so the child must name that
    // id.
    EXPECT_EQ(child->Parent(), FWindow->edtCodeId->text());
    EXPECT_EQ(child->Inserted(), u'I');
    // An unknown template makes nothing, returns null and also clears the selection in the code
    // tree.
    EXPECT_EQ(QelExpandCommandTemplate(FWindow->Trees(), "nosuch", "x"), nullptr);
    EXPECT_EQ(FWindow->tvCode->QelSelected(), nullptr);
    // Caught by hand rather than with EXPECT_THROW, so that the message can be compared.
    try {
        QelExpandCommandTemplate(FWindow->Trees(), "loop", "ring");
        ADD_FAILURE() << "no error";
    } catch (const EQelError &E) {
        EXPECT_EQ(E.Message(), "Template refers to itself: loop");
    }
    // The outer "loop" had become "ring" before the inner one raised the error, and it is not
    // taken back.
    EXPECT_NE(Item(FWindow->tvCode, "ring"), nullptr);
}

// Enter and F3 in the first term's edit search; other keys only type.
TEST_P(CodeEditor, EnterAndF3InTheFirstTermSearch)
{
    ShowLoaded();
    FWindow->SetActivePage("Search2");
    TfrmQelSearch &search = *FWindow->Search(2);
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Tab, 0}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_F3, 1}};
    for (const auto &[key, rows] : keys) {
        // Emptied before each key, so that the row count shows what this key did and not the one
        // before.
        search.sgSearch->SetDataRowCount(0);
        search.edtSearch1->setText("beta");
        QTest::keyClick(search.edtSearch1, key);
        EXPECT_EQ(search.sgSearch->DataRowCount(), rows) << int(key);
    }
    EXPECT_EQ(FWindow->Search(1)->sgSearch->DataRowCount(), 0) << "the other page keeps its list";
}

TEST_P(CodeEditor, SearchPageScreenshot)
{
    ShowLoaded();
    FWindow->resize(1400, 620);
    FWindow->SetActivePage("Search");
    TfrmQelSearch &search = *FWindow->Search(1);
    // Upper case finds the lower-case text. Of the numbers 1 to 200, those starting with 1 match:
    // 1, 10 to 19 and 100 to 199, which is 1 + 10 + 100 = 111.
    search.edtSearch1->setText("LINE 1");
    // Each of the 200 lines holds a quotation mark, so an either-or search would list 200 rows;
    // 111 shows that both terms must match.
    search.edtSearch2->setText("\"");
    search.edtReplace->setText("line");
    search.edtReplaceWith->setText("row");
    search.btnSearchClick();
    EXPECT_EQ(search.sgSearch->DataRowCount(), 111);
    QApplication::processEvents();
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(FWindow->grab().save(dir + "/code_search.png"));
}

// "SQL Open" shows its result with the header at once, run after run, in
// a window that was not resized since.
TEST_P(CodeEditor, SqlOpenShowsItsResultRightAfterARun)
{
    ShowLoaded();
    // The only resize in this test. From here on the grid has to lay itself out after a run
    // without a resize to trigger it.
    FWindow->resize(1100, 620);
    FWindow->SetActivePage("SQL Open");
    QApplication::processEvents();
    TfrmSqlOpen &open = *FWindow->SqlOpen(1);
    // The second query has other columns than the first, so its header and cells must be laid out
    // anew over an earlier result.
    for (const char *sql : {"select name, parent from sys_commands order by name",
                            "select sys_commands_id, name, code, datechg from sys_commands"}) {
        SCOPED_TRACE(sql);
        open.memSql->setPlainText(sql);
        open.btnOpenClick();
        QApplication::processEvents();
        TQelSimpleGrid &grid = open.sgSelect->Grid();
        // The first query selects just two columns, so the grid must hold one more than the result
        // has; the cells checked below are in column 1.
        ASSERT_GT(grid.Columns().Count(), 2);
        // An empty rectangle would mean that the cell has no place in the displayed grid.
        EXPECT_FALSE(open.sgSelect->Painter().DisplayRect(grid.Cells(rtHeader, 1, 0)).isEmpty());
        EXPECT_FALSE(open.sgSelect->Painter().DisplayRect(grid.DataCells(1, 0)).isEmpty());
    }
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(FWindow->grab().save(dir + "/sql_open_after_run.png"));
}

// The select builder's check column shows check boxes, ticked or not,
// never the words "true" and "false".
TEST_P(CodeEditor, TheSelectBuilderTicksWithCheckBoxes)
{
    ShowLoaded();
    TfrmSqlEditor &builder = *FWindow->SqlSelect();
    // The page is not shown in this test, so the initialisation that showing it would bring is
    // called directly.
    builder.Init();
    for (int i = 0; i < builder.lbTables->count(); ++i)
        if (builder.lbTables->item(i)->text() == "sys_commands")
            builder.lbTables->setCurrentRow(i);
    builder.lbTablesChange();
    const TQelSimpleGrid &grid = builder.sgFields->Grid();
    // The test uses rows 0 and 1, so the table needs at least two fields.
    ASSERT_GT(QelToolGridRowCount(grid), 1);
    builder.sgFieldsCellClick(0, 1);
    // Asks the drawing code which character it would paint for the check column's cell, so the
    // test need not compare pixels.
    const auto glyph = [&](int ARow) {
        bool glyphType = false;
        return QelGridCellGlyph(grid.Columns().Items(0)->CellType(), QelToolGridText(grid, 0, ARow),
                                grid.Columns().Items(0)->CellType(), true, stGrid, glyphType);
    };
    EXPECT_EQ(glyph(1), char32_t(0xF14A)); // ticked
    EXPECT_EQ(glyph(0), char32_t(0xF0C8)); // not ticked
    // Only row 1 is ticked, so the list of selected columns is that one name, taken from column 1
    // of the grid.
    EXPECT_EQ(builder.GetSelectedColumns(), QelToolGridText(grid, 1, 1));
    // With true the handler ticks the rows instead of clearing them, as row 0 shows.
    builder.btnNoneClick(true);
    EXPECT_EQ(glyph(0), char32_t(0xF14A));
}

// At 150 % and in a small window the snippet buttons show their whole
// captions and every page can be reached.
TEST_P(CodeEditor, SnippetButtonsAndPagesAtOneHundredFiftyPerCent)
{
    ShowLoaded();
    // The second size is far below the design size, where captions and page buttons are most
    // likely to be cut off.
    for (QSize size : {QSize(1400, 900), QSize(500, 350)}) {
        SCOPED_TRACE(size.width());
        FWindow->resize(size);
        // Applied again after each resize, so that the layout is worked out for the current window
        // size.
        QelApplyScale(FWindow->Desk(), 1.5);
        QApplication::processEvents();
        for (QPushButton *b : FWindow->FCodeBtns) {
            if (b->isHidden())
                continue;
            // Asks for 4 pixels more than the bare text, so a caption may not touch both edges of
            // its button.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 4, b->width())
                << b->text().toStdString();
            EXPECT_GE(b->height(), b->fontMetrics().height());
        }
        // Every page's button whole and in view, "Tools" and "Lists" too.
        for (int i = 0; i < FWindow->TabControl1->count(); ++i) {
            QToolButton *page = FWindow->PageBar->Button(i);
            ASSERT_TRUE(page);
            // A button's position is relative to its parent, so it is mapped to the window before
            // the two rectangles are compared.
            const QRect rect(page->mapTo(FWindow.get(), QPoint(0, 0)), page->size());
            EXPECT_TRUE(FWindow->rect().contains(rect))
                << page->text().toStdString() << " " << rect.x() << "," << rect.y() << " "
                << rect.width() << "x" << rect.height() << " in " << FWindow->width() << "x"
                << FWindow->height();
            EXPECT_LE(page->fontMetrics().horizontalAdvance(page->text()), page->width())
                << page->text().toStdString();
        }
    }
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(FWindow->grab().save(dir + "/code_editor_150.png"));
    QelApplyScale(FWindow->Desk(), 1.0);
}

TEST_P(CodeEditor, Screenshot)
{
    ShowLoaded();
    // Must come after loading: the row gets another change date than the loaded item knows, which
    // the Save below then meets.
    Exec({"update sys_commands set datechg = '2027-01-01 00:00:00' where name = 'gamma'"});
    FWindow->resize(1400, 620);
    Select(FWindow->tvCode, "gamma");
    FWindow->memCode->moveCursor(QTextCursor::End);
    FWindow->memCode->insertPlainText("#log c=\"changed\"\n");
    // Saving does not clear the mark here; the item ends up as "gamma!", in contrast to the
    // "alpha*" of a merely edited item.
    FWindow->SelectedData()->Save();
    FWindow->btnCodeFullExpandClick();
    Select(FWindow->tvCode, "alpha");
    FWindow->memCode->moveCursor(QTextCursor::Start);
    // Puts a comment, a block and a command at the top, so the picture shows different kinds of
    // code lines together.
    FWindow->memCode->insertPlainText("-- a comment\n~ $VAL(0)=1\n#sql2 select $SQLTEXT(1)\n~~\n");
    FWindow->FindBar->ShowReplace();
    FWindow->FindBar->edtFind->setText("line 1");
    FWindow->FindBar->FindNext();
    // The pending painting and layout must be done before the window is grabbed.
    QApplication::processEvents();
    EXPECT_EQ(Item(FWindow->tvCode, "alpha")->text(0), "alpha*");
    EXPECT_EQ(Item(FWindow->tvCode, "gamma")->text(0), "gamma!");
    const QString dir = QCoreApplication::applicationDirPath() + "/artifacts";
    QDir().mkpath(dir);
    EXPECT_TRUE(FWindow->grab().save(dir + "/code_editor.png"));
}

} // namespace
