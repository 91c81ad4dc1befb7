// The command templates in sys_devtext: the wizard's list and the expansion
// of a template family, through toolsrun's "templates" and "template T N"
// steps on every database, and the wizard dialog itself offscreen at the
// scale 1.5 (its size, place, "Ok" rule and Execute's results).
#include "foQelCommandWizard.h"
#include "uListToolsRun.h"
#include "uQelCommandTemplates.h"
#include "uQelFormsServices.h"
#include "uQelScale.h"
#include "uScratchDbTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qeltest;

namespace {

// Base for the template tests: each test puts its rows into sys_devtext of a scratch database and
// then drives the wizard through Run. Rows must be added before the Run that is to see them.
class CommandTemplates : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so
        // without this check the platform would be started with no usable database behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        StartPlatform(Generation::qg303);
    }
    // A template row; top-level ones hang below the wizard's fixed id.
    void AddTemplate(const QString &AId, const QString &AName, const QString &AText,
                     const QString &AParentId = CQelTemplateRootId)
    {
        Exec(platformDevtextSql(FGen, AId, AName, AText, AParentId));
    }
    TListToolsRun Run(const QString &ASteps)
    {
        return RunListTools(ASteps, {"--ini", path("QelClientFM.ini")}, path("config"));
    }
};
QEL_ON_EVERY_BACKEND(CommandTemplates);

} // namespace

// The rows are added out of name order, so "alpha" before "cust" proves the sorting. T3 hangs
// below T1 and T4 below an id that is not the wizard's root, so neither may be listed.
TEST_P(CommandTemplates, TheListHoldsTheTopLevelTemplatesByName)
{
    EXPECT_EQ(Run("templates\n").Out.toStdString(), "") << "no template rows";
    AddTemplate("T1", "cust", "#frm");
    AddTemplate("T2", "alpha", "#frm");
    AddTemplate("T3", "cust_list", "#grd", "T1");
    AddTemplate("T4", "other", "#frm", "NOT-THE-ROOT");
    const TListToolsRun run = Run("templates\n");
    EXPECT_EQ(run.Out.toStdString(), "alpha\ncust\n");
    EXPECT_EQ(run.ExitCode, 0);
}

// "template T N" answers the wizard and clicks "Command Wizard" in the code
// editor: the items land in its tree as new, changed items (marked "*"),
// where later steps find, show and save them.
TEST_P(CommandTemplates, AFamilyBecomesNewChangedItemsUnderTheNewName)
{
    // The old name is replaced wherever it occurs, in names and texts alike, ignoring case and
    // word boundaries: "Cust" becomes "order", "cust_list" becomes "order_list", and "customer"
    // becomes "orderomer". The family is three levels deep (T1, T3, T4) to show that grandchildren
    // are renamed and placed too.
    AddTemplate("T1", "cust", "#frm c=Cust\r\n-- customer list: $T(cust)");
    AddTemplate("T2", "cust_list", "#grd_seg n=CUST_list", "T1");
    AddTemplate("T3", "cust_dlg", "", "T1");
    AddTemplate("T4", "cust_dlg_x", "x", "T3");
    const TListToolsRun run =
        Run("template cust order\ntree\nselect order\nitem\nselect order_dlg_x\nitem\n");
    const std::string out = run.Out.toStdString();
    // The comparison stops before the first "id=" line that the "item" step prints, so the test
    // does not depend on the ids of the new items. The expected tree has order_list before
    // order_dlg, which is not alphabetical.
    EXPECT_EQ(out.substr(0, out.find("id=")), "selected=order\n"
                                              "order*\n"
                                              "  order_list*\n"
                                              "  order_dlg*\n"
                                              "    order_dlg_x*\n"
                                              "--fav\n");
    EXPECT_NE(out.find("name=order\nparent=\nfav=0\n"
                       "code=#frm c=order\\r\\n-- orderomer list: $T(order)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("name=order_dlg_x\n"), std::string::npos) << out;
    EXPECT_NE(out.find("code=x\n"), std::string::npos) << out;
    EXPECT_EQ(run.ExitCode, 0);
}

// A template the wizard does not list, or a blank new name (the wizard's
// "Ok" then answers no choice), makes nothing; the selection stays.
TEST_P(CommandTemplates, NamesAreBoundAndMissingRowsMakeNothing)
{
    // The apostrophes would end a string literal if the names were pasted into the SQL text; as
    // bound values they pass unchanged. "it's" is also replaced inside the template text, giving
    // "we're here".
    AddTemplate("T1", "it's", "-- it's here");
    AddTemplate("", "blank", "#frm");
    const TListToolsRun run = Run("template \"it's\" \"we're\"\nselect \"we're\"\nitem\n"
                                  "template gone new\ntemplate \"it's\" \"  \"\ntree\n");
    const std::string out = run.Out.toStdString();
    EXPECT_NE(out.find("name=we're\nparent=\nfav=0\ncode=-- we're here\n"), std::string::npos)
        << out;
    // Everything from the only "code=" line to the end is compared, so any extra output of the two
    // fruitless "template" steps would show. Each of them just reports the selection that was
    // there before, and the tree still holds one item.
    EXPECT_EQ(out.substr(out.find("code=")), "code=-- we're here\n"
                                             "selected=we're\n"
                                             "selected=we're\n"
                                             "we're*\n"
                                             "--fav\n");
    EXPECT_EQ(run.ExitCode, 0);
}

// A template that refers to itself shows its message as the editor does;
// the items made before it stay in the tree.
TEST_P(CommandTemplates, AChildNamedLikeAnAncestorStopsOnlyItsBranch)
{
    // The rows form the chain tpl, tpl_x, tpl: T3 bears the name of its grandparent and is
    // refused. Its sibling T4 must still arrive as new_y, and the message does not change the exit
    // code.
    AddTemplate("T1", "tpl", "a");
    AddTemplate("T2", "tpl_x", "b", "T1");
    AddTemplate("T3", "tpl", "c", "T2");
    AddTemplate("T4", "tpl_y", "d", "T2");
    const TListToolsRun run = Run("template tpl new\ntree\n");
    EXPECT_EQ(run.Out.toStdString(), "MSG\tTemplate refers to itself: tpl\n"
                                     "selected=new\n"
                                     "new*\n"
                                     "  new_x*\n"
                                     "    new_y*\n"
                                     "--fav\n");
    EXPECT_EQ(run.ExitCode, 0);
}

// Rows with the reserved names _code_wizard_names, _code_wizard_byname and _code_wizard_byparent
// hold SQL that takes the place of the wizard's own queries. Each replacement behaves visibly
// differently, so the output tells which query ran.
TEST_P(CommandTemplates, SiteTextsReplaceTheBuiltInQueries)
{
    AddTemplate("T1", "Zeta", "z of ZETA");
    AddTemplate("T2", "zeta_kid", "kid", "T1");
    AddTemplate("T3", "alpha", "a");
    // This query ignores the parent, so the child zeta_kid is listed and alpha is not. Both LIKE
    // patterns are needed where LIKE minds case. The descending order is the same with either kind
    // of collation: "z" sorts after "Z" by code, and "zeta_kid" after its prefix "zeta" when case
    // is ignored.
    AddTemplate("S1", "_code_wizard_names",
                "select name from sys_devtext where name like 'z%' or name like 'Z%' "
                "order by name desc",
                "");
    // Comparing in lower case lets the step's "zeta" find the row "Zeta" on every database. The
    // text "z of ZETA" then becomes "z of beta".
    AddTemplate("S2", "_code_wizard_byname",
                "select sys_devtext_id, ctext from sys_devtext where lower(name) = lower(:kname)",
                "");
    AddTemplate("S3", "_code_wizard_byparent",
                "select name, parent from sys_devtext where parent = :kparent", "");
    // "saveall" writes the new items (the tree loses their marks) and closes.
    const TListToolsRun run =
        Run("templates\ntemplate zeta beta\nselect beta\nitem\nsaveall\ntree\n");
    const std::string out = run.Out.toStdString();
    EXPECT_EQ(out.substr(0, out.find("id=")), "zeta_kid\nZeta\nselected=beta\n");
    EXPECT_NE(out.find("code=z of beta\n"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.find("CLOSE")), "CLOSE\nbeta\n  beta_kid\n--fav\n");
    EXPECT_EQ(run.ExitCode, 0);
}

namespace {

// Stands in for the main window to give the wizard a scale of 150 percent; it has no widget and
// drops log lines.
class TScaledMain : public IQelMainWindow {
public:
    int ScalePercent() const override { return 150; }
    QWidget *Window() const override { return nullptr; }
    void Log(const QString &, const QString &) override {}
};

// Answers the wizard as a user would: picks a row (-1: none), types a name
// and closes it with "Ok" or otherwise.
class TWizardUser : public IQelDialogService {
public:
    int Row = -1;
    QString Name;
    bool Ok = true;
    TQelDialogAnswer ExecModal(QDialog &AWindow, TQelDialogKind, const QString &,
                               const QString &) override
    {
        // The cast to a reference throws if some other dialog is shown, so a wrong window cannot
        // pass as the wizard.
        auto &wizard = dynamic_cast<TfrmCommandWizard &>(AWindow);
        wizard.ListBox1->setCurrentRow(Row);
        wizard.Edit1->setText(Name);
        // A disabled button cannot be clicked, so a wish for "Ok" counts only while the wizard has
        // it enabled; otherwise the answer is the same as closing the window.
        return Ok && wizard.btnOk->isEnabled() ? daOk : daClosed;
    }
    void ShowProgress(QDialog &) override {}
};

// A fixture class of its own, because the backends are bound to the class: the dialog tests need
// only SQLite, while the inherited tests' fixture runs on every database.
class CommandWizardDialog : public CommandTemplates {};
QEL_ON_BACKENDS(CommandWizardDialog, Backend::Sqlite);

} // namespace

TEST_P(CommandWizardDialog, ScaledBesideTheCodeEditorWithOkOnlyForANamedEntry)
{
    {
        // FormShow is called directly, as it fills the list and sets the button without the window
        // having to appear. The block ends this wizard before rows are added, so the next one
        // starts fresh.
        TfrmCommandWizard empty(nullptr);
        empty.FormShow();
        EXPECT_EQ(empty.ListBox1->count(), 0) << "no template rows";
        EXPECT_FALSE(empty.btnOk->isEnabled()) << "only \"Abort\" closes it";
    }
    AddTemplate("T1", "cust", "#frm");
    // The empty name sorts first, so row 0 is the entry without text and row 1 is "cust"; the row
    // numbers below rely on this.
    AddTemplate("T2", "", "#frm");
    TScaledMain main;
    // The scale must be registered before the wizard is built and shown. The object is declared
    // ahead of its registration and so outlives it.
    TQelServiceRegistration<IQelMainWindow> mainRegistration(QelMainWindowSlot, main);
    QWidget editor;
    editor.move(100, 80);
    TfrmCommandWizard wizard(&editor);
    wizard.FormShow();
    EXPECT_EQ(wizard.windowTitle(), "Command Wizard ");
    EXPECT_EQ(wizard.width(), 577 + 11);
    EXPECT_EQ(wizard.height(), 588 + 31);
    // The wizard opens 20 pixels right of and below the editor's position: 100 + 20 and 80 + 20.
    // This offset is not multiplied by the scale.
    EXPECT_EQ(wizard.pos(), QPoint(120, 100));
    EXPECT_EQ(wizard.ListBox1->geometry(), QRect(QelScaled(16, 1.5), QelScaled(24, 1.5),
                                                 QelScaled(345, 1.5), QelScaled(216, 1.5)));
    ASSERT_EQ(wizard.ListBox1->count(), 2);
    EXPECT_EQ(wizard.ListBox1->item(0)->text(), "");
    EXPECT_FALSE(wizard.btnOk->isEnabled()) << "nothing selected";
    wizard.ListBox1->setCurrentRow(1);
    EXPECT_TRUE(wizard.btnOk->isEnabled());
    wizard.ListBox1->setCurrentRow(0);
    EXPECT_FALSE(wizard.btnOk->isEnabled()) << "an entry without text";

    wizard.ListBox1->setCurrentRow(1);
    wizard.Edit1->setText("order");
    wizard.show();
    QCoreApplication::processEvents();
    // Saving an image does not create missing directories, so the folder beside the test program
    // is made first.
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
    EXPECT_TRUE(wizard.grab().save(QCoreApplication::applicationDirPath() +
                                   "/artifacts/command_wizard.png"));
}

TEST_P(CommandWizardDialog, ExecuteAnswersOnlyForASelectedTemplateAndANewName)
{
    AddTemplate("T1", "cust", "#frm");
    // The third case shows that the outputs can change although the result is false: "Ok" was
    // accepted, so the template name and the trimmed, now empty, new name are written back. A
    // caller must therefore go by the result, not by the strings. With "Ok" disabled or the window
    // closed, both strings stay as they were.
    struct {
        const char *Name;
        int Row;
        const char *Typed;
        bool Ok;
        bool Result;
        const char *Sel;     // ASelCommand afterwards (it enters as "before")
        const char *NewName; // ANewName afterwards
    } cases[] = {
        {"chosen and named", 0, "  order ", true, true, "cust", "order"},
        {"no entry selected: \"Ok\" stays disabled", -1, "order", true, false, "before", "before"},
        {"a name of blanks only", 0, "   ", true, false, "cust", ""},
        {"closed otherwise", 0, "order", false, false, "before", "before"},
    };
    for (const auto &c : cases) {
        TWizardUser user;
        user.Row = c.Row;
        user.Name = c.Typed;
        user.Ok = c.Ok;
        TQelServiceRegistration<IQelDialogService> registration(QelDialogServiceSlot, user);
        // Both strings enter with a value no case could produce, so an untouched output differs
        // from an emptied one.
        QString sel = "before", name = "before";
        EXPECT_EQ(TfrmCommandWizard::Execute(sel, name, nullptr), c.Result) << c.Name;
        EXPECT_EQ(sel, c.Sel) << c.Name;
        EXPECT_EQ(name, c.NewName) << c.Name;
    }
}
