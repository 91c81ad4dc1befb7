// The tree commands where C++ must set up or inspect: "#tree_fillthread"
// with its values arriving after the command, with nodes freed meanwhile
// and with a "#page_fill" stopping it; a selection command that empties
// the tree under its own node; the focus rule of "treefocus"; closing an
// empty node with an open command; back and forward while the tree is
// disabled.  What a script shows alone is in tests/qsl/frm (tree_*).
#include "uGridDataSupport.h"

#include "dmMain.h"
#include "uQelDbCon.h"
#include "uQelFrmModule.h"
#include "uQelTree.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

using namespace qeltest;

namespace {

// Every test starts from the same state: persons P1 and P2 in the database, no row for P3, and the
// page "treepage" open in FPanel. The tests change the tree with script lines through Run, or with
// direct mouse, key and focus calls, and then read the result from the nodes or from Log.
class TreeCommands : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp, so it must be
        // checked here before the database and the page are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table person (person_id varchar(10) primary key, name varchar(40))",
              "insert into person values ('P1', 'Anna')",
              "insert into person values ('P2', 'Bernd')"});
        ASSERT_TRUE(Run({"#frm y=treepage"})) << Error.toStdString();
        // A widget has the keyboard focus only while its window is active; the hasFocus() checks
        // of the focus test depend on this.
        FPanel->activateWindow();
        QApplication::setActiveWindow(FPanel.get());
        QApplication::processEvents();
    }
    TQelTree &Tree() const { return *Frm().Tree(); }
    // The top-level node whose "Data" AField is AValue; nullptr.
    TQelTreeNode *Top(const QString &AField, const QString &AValue) const
    {
        // Only direct children of the root are searched, and the first match wins; a deeper node
        // with the same value is not found.
        for (int i = 0; i < Tree().Root()->ChildCount(); ++i)
            if (Tree().Root()->Childs(i)->IsValue(AField, AValue))
                return Tree().Root()->Childs(i);
        return nullptr;
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < Tree().Root()->ChildCount(); ++i)
            texts << Tree().Root()->Childs(i)->Text;
        return texts;
    }
    // Three nodes keyed by person_id whose caption column "name" the rows
    // lack: each shows "name" until the thread fills it; P3 has no row.
    bool AddKeyedNodes()
    {
        // P2 differs from the other two: its f_name is "Given", so it shows "Given" from the start
        // and has no column name left to replace.
        return Run({"#tree_add u=r f_person_id=P1 c1=name f_name=name",
                    "#tree_add u=r f_person_id=P2 c1=name f_name=Given",
                    "#tree_add u=r f_person_id=P3 c1=name f_name=name"});
    }
    // Runs directly before "#tree_fillthread" in the same script; its parameter has the same name
    // as the k= key given there.
    QString ThreadLine() const
    {
        return "#sql select name from person where person_id = :person_id";
    }
    // Values are delivered through the event loop, so waiting has to keep processing events. The
    // limit of 60 seconds turns a loader that never ends into a false result instead of a hanging
    // test.
    bool WaitForLoaders()
    {
        QElapsedTimer timer;
        timer.start();
        while (Frm().LoaderCount() > 0 && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more turn after the count has reached 0, for events still queued at that moment.
        QCoreApplication::processEvents();
        return Frm().LoaderCount() == 0;
    }
    // Finds part of a line. A command run by a node leaves two lines, such as "C\t#logi sel A" and
    // "I\tsel A", and either one matches "sel A".
    bool Logged(const QString &AText) const
    {
        return std::any_of(Log.begin(), Log.end(),
                           [&](const QString &ALine) { return ALine.contains(AText); });
    }
    // Compares whole lines, so counting "I\topen A" leaves out the "C\t" line of the same command.
    int LoggedCount(const QString &ALine) const { return int(Log.count(ALine)); }
};
QEL_ON_EVERY_BACKEND(TreeCommands);

// One node for each case: P1 has a row and still shows its column name, so it becomes "Anna"; P2
// has a row but another caption and keeps it; P3 has no row and stays "name".
TEST_P(TreeCommands, FillThreadWritesOnlyCaptionsThatStillHoldTheirColumnName)
{
    ASSERT_TRUE(AddKeyedNodes()) << Error.toStdString();
    ASSERT_EQ(Texts(), QStringList({"name", "Given", "name"}));
    ASSERT_TRUE(Run({ThreadLine(), "#tree_fillthread k=person_id"})) << Error.toStdString();
    EXPECT_EQ(Texts(), QStringList({"name", "Given", "name"}))
        << "values reach the nodes on a later turn of the event loop";
    EXPECT_EQ(Frm().LoaderCount(), 1);
    ASSERT_TRUE(WaitForLoaders());
    EXPECT_EQ(Texts(), QStringList({"Anna", "Given", "name"}));
    TQelTreeNode *anna = Top("person_id", "P1");
    ASSERT_NE(anna, nullptr);
    // The loaded value goes into the node's "DB" section as well as into its caption.
    EXPECT_EQ(anna->Ini.ReadString("DB", "name", QString()), "Anna");
}

TEST_P(TreeCommands, FillThreadSkipsNodesFreedMeanwhileAndBelowOnlyItsTop)
{
    ASSERT_TRUE(AddKeyedNodes()) << Error.toStdString();
    // P3 must be selected first, because u=s refers to the selected node both here and in the fill
    // below. The child gets the key P1, which has a row, so there is a value that could arrive for
    // it.
    ASSERT_TRUE(Run({"#tree_sel y=rf f=person_id z=P3", "#tree_add u=s f_person_id=P1 c1=name "
                                                        "f_name=name"}))
        << Error.toStdString();
    // Only the subtree below the selected node P3, whose one child then goes.
    ASSERT_TRUE(Run({ThreadLine(), "#tree_fillthread k=person_id u=s", "#tree_clearnode"}))
        << Error.toStdString();
    ASSERT_TRUE(WaitForLoaders());
    // The top node P1 still shows "name" although its row exists: the fill stayed below P3.
    EXPECT_EQ(Texts(), QStringList({"name", "Given", "name"}));
    EXPECT_EQ(Top("person_id", "P3")->ChildCount(), 0);
    // The whole tree, emptied before any value arrives.
    ASSERT_TRUE(Run({ThreadLine(), "#tree_fillthread k=person_id", "#tree_clear"}))
        << Error.toStdString();
    // The loader has to finish even though none of its nodes is left.
    ASSERT_TRUE(WaitForLoaders());
    EXPECT_EQ(Tree().Root()->ChildCount(), 0);
}

TEST_P(TreeCommands, PageFillStopsTheTreeLoaderBeforeAnyValueArrives)
{
    ASSERT_TRUE(AddKeyedNodes()) << Error.toStdString();
    ASSERT_TRUE(
        Run({ThreadLine(), "#tree_fillthread k=person_id", "#page_fill cmd=\"#logi page\""}))
        << Error.toStdString();
    EXPECT_EQ(Frm().LoaderCount(), 0) << "the page fill joined it";
    // Gives any value still queued the chance to arrive, so that the next check shows that none
    // does.
    QCoreApplication::processEvents();
    EXPECT_EQ(Texts(), QStringList({"name", "Given", "name"}));
}

TEST_P(TreeCommands, ASelectionCommandThatEmptiesTheTreeLeavesNothingBehind)
{
    ASSERT_TRUE(Run({"#tree_add u=r f_n=A s=\"#tree_clear\" o=\"#tree_clear\"",
                     "#tree_add u=l f_n=B s=#logi_never", "#tree_add u=r f_n=C s=\"#logi C\""}))
        << Error.toStdString();
    // By the user: a click on the text of A.
    Tree().RefreshVisibleNodes();
    // At x = 40 the click selects the node; the click at x = 5 further down hits the same row but
    // opens it.
    Tree().DeskMouseDown(QPointF(40, 5));
    EXPECT_EQ(Tree().Root()->ChildCount(), 0);
    EXPECT_EQ(Tree().Selected(), nullptr);
    // By a command, which goes on afterwards; the pending and remembered
    // nodes are gone with the tree.
    ASSERT_TRUE(Run({"#tree_add u=r f_n=A s=\"#tree_clear\" sn=Y", "#tree_add u=r f_n=C",
                     "#tree_sel y=rf f=n z=C", "#tree_sel y=rf f=n z=A", "#tree_back", "#tree_fwd",
                     "#tree_add u=spec f_n=D", "#tree_add u=l f_n=E", "#logi went on"}))
        << Error.toStdString();
    EXPECT_TRUE(Logged("went on"));
    ASSERT_EQ(Tree().Root()->ChildCount(), 1) << "D went to the root, and E below it";
    EXPECT_TRUE(Tree().Root()->Childs(0)->IsValue("n", "D"));
    EXPECT_EQ(Tree().Root()->Childs(0)->ChildCount(), 1);
    // An open command that empties the tree under the node being opened.
    ASSERT_TRUE(Run({"#tree_clear", "#tree_add u=r f_n=A o=\"#tree_clear\""}))
        << Error.toStdString();
    // The node has only an open command, so it is this command that empties the tree.
    Tree().DeskMouseDown(QPointF(5, 5));
    EXPECT_EQ(Tree().Root()->ChildCount(), 0);
}

TEST_P(TreeCommands, TheTreeTakesTheFocusUnlessTheNodeSaysNo)
{
    auto *other = new QLineEdit(FPanel.get());
    other->show();
    ASSERT_TRUE(
        Run({"#tree_add u=r f_n=Y s=\"#logi yes\"", "#tree_add u=r f_n=N tf=N s=\"#logi no\""}))
        << Error.toStdString();
    other->setFocus();
    QApplication::processEvents();
    // Without the focus on the line edit beforehand, the check after selecting N would prove
    // nothing.
    ASSERT_TRUE(other->hasFocus());
    ASSERT_TRUE(Run({"#tree_sel y=rf f=n z=N"})) << Error.toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus()) << "treefocus N: the focus stays where it was";
    ASSERT_TRUE(Run({"#tree_sel y=rf f=n z=Y"})) << Error.toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(Tree().hasFocus());
}

// The first "open A" comes from o=Y, which opens the node on selection; the second comes from the
// Left key, which closes it.
TEST_P(TreeCommands, ClosingANodeWithoutChildrenRunsItsOpenCommandAsOpeningDoes)
{
    ASSERT_TRUE(Run(
        {"#tree_add u=r f_n=A s=\"#logi sel\" o=\"#logi open A\"", "#tree_sel y=rf f=n z=A o=Y"}))
        << Error.toStdString();
    EXPECT_EQ(LoggedCount("I\topen A"), 1);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    Tree().setFocus();
    QCoreApplication::sendEvent(&Tree(), &left);
    EXPECT_FALSE(Tree().Selected()->Opened());
    EXPECT_EQ(LoggedCount("I\topen A"), 2) << "closed while it has no children";
}

TEST_P(TreeCommands, BackAndForwardDoNothingWhileTheTreeIsDisabled)
{
    ASSERT_TRUE(
        Run({"#tree_add u=r f_n=A s=\"#logi sel A\"", "#tree_add u=r f_n=B s=\"#logi sel B\"",
             "#tree_sel y=rf f=n z=A", "#tree_sel y=rf f=n z=B"}))
        << Error.toStdString();
    Tree().SetTreeEnabled(false);
    // Selecting A during the setup has already logged "sel A", which would spoil the check below.
    Log.clear();
    ASSERT_TRUE(Run({"#tree_back"})) << Error.toStdString();
    EXPECT_TRUE(Tree().Selected()->IsValue("n", "B"));
    EXPECT_FALSE(Logged("sel A"));
    Tree().SetTreeEnabled(true);
    ASSERT_TRUE(Run({"#tree_back", "#tree_fwd"})) << Error.toStdString();
    // Back runs the select command of A, then forward that of B, so the history survived the
    // disabled step.
    EXPECT_EQ(Log, QStringList({"C\t#logi sel A", "I\tsel A", "C\t#logi sel B", "I\tsel B"}));
}

// The cases show how values are derived: t=Main.Person is stored as "main.person", while the key
// takes the part after the dot with its case kept, plus IdExt. An explicit k=pid replaces that
// key. "ins" is written only when a table is given, and without s= or tf= the node gets
// "_page_empty" and "J".
TEST_P(TreeCommands, AddedNodesWriteTheirIniFromTheLine)
{
    const QString id = dataMain->DefaultCon()->IdExt;
    struct {
        const char *Line;
        QStringList Additional; // "key=value" of the keys below, "-" for missing
    } cases[] = {
        {"#tree_add u=r", {"-", "-", "-", "_page_empty", "J", "-", "-"}},
        {"#tree_add u=r t=Main.Person tf=N o=\"#logi o\" c1=Name ld1=Towns",
         {"main.person", "Person" + id, "1", "_page_empty", "N", "#logi o", "name"}},
        {"#tree_add u=r t=person k=pid s=\"#logi s\"",
         {"person", "pid", "1", "#logi s", "J", "-", "-"}},
        {"#tree_add u=r k=pid", {"-", "pid", "-", "_page_empty", "J", "-", "-"}},
    };
    // The order must match the Additional lists above; index 5, used below for HasOpenCommand, is
    // "open".
    const QStringList keys{"table", "k", "ins", "sel", "treefocus", "open", "c1"};
    for (const auto &c : cases) {
        // Clearing first makes the new node Childs(0) in each case.
        ASSERT_TRUE(Run({"#tree_clear", c.Line})) << Error.toStdString();
        const TQelTreeNode *node = Tree().Root()->Childs(0);
        QStringList seen;
        for (const QString &key : keys)
            seen << node->GetNodeValue("Additional", key, "-");
        EXPECT_EQ(seen, c.Additional) << c.Line;
        EXPECT_EQ(node->HasOpenCommand, c.Additional.value(5) != u"-") << c.Line;
    }
}

TEST_P(TreeCommands, AnErrorOfAClickedNodesCommandIsReportedAndTheTreeGoesOn)
{
    ASSERT_TRUE(Run({"#tree_add u=r f_n=A s=\"#log y=E c=broken\""})) << Error.toStdString();
    Tree().RefreshVisibleNodes();
    // The command fails inside the mouse handler, so its error has to end up in Log rather than
    // leave the call as an exception.
    Tree().DeskMouseDown(QPointF(40, 5)); // must not throw
    EXPECT_TRUE(Logged("broken"));
    EXPECT_TRUE(Tree().Selected()->IsValue("n", "A")) << "the selection stays on the node";
}

} // namespace
