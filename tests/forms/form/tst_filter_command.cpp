// Tests of "#filter" on a tree-page form whose filter code rebuilds the
// tree (the test builds it from C++ when the code logs "rebuild"): the node
// selected before is found again by a "Data" value, depth first and without
// regard to case, and opened on "o"; the executing interpreter is given
// back on every way out; the free edit fields run the routine on Enter and
// F12 without reading parameters, also when the code replaces the form.
#include "uFormsTestSupport.h"
#include "uQelButtonDock.h"
#include "uQelEdit.h"
#include "uQelFrmFilter.h"
#include "uQelSplitter.h"

#include "uQStringPrint.h"
#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using namespace qeltest;

namespace {

// The node the filter code builds, with its children.
struct TNodeShape {
    QString Caption;
    QString Id; // "Data" "id"; empty: the node has no such key
    std::vector<TNodeShape> Children;
};

class FilterCommand : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Rights.Admin = true;
        OnLog = [this](const QString &, const QString &AText) {
            if (AText == u"rebuild")
                Build(Rebuilt);
        };
    }
    // "#frm y=treepage" with the filter code AFilter, and the tree of ANodes.
    void Form(const QString &AFilter, const std::vector<TNodeShape> &ANodes)
    {
        ASSERT_TRUE(Run({"#frm y=treepage flt=\"" + AFilter + "\""})) << Error.toStdString();
        Build(ANodes);
        Frm().Tree()->OnSelect = [this](TQelTree *, TQelTreeNode *ANode) {
            Selections << ANode->Text;
        };
    }
    void Build(const std::vector<TNodeShape> &ANodes)
    {
        TQelTree &tree = *Frm().Tree();
        tree.Root()->ClearChilds();
        AddNodes(tree, nullptr, ANodes);
        tree.RefreshVisibleNodes();
    }
    static void AddNodes(TQelTree &ATree, TQelTreeNode *AParent,
                         const std::vector<TNodeShape> &ANodes)
    {
        for (const TNodeShape &shape : ANodes) {
            TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&ATree, AParent, shape.Caption);
            if (!shape.Id.isNull())
                node->Ini.WriteString("Data", "id", shape.Id);
            node->Ini.WriteString("Data", "other", "x");
            AddNodes(ATree, node, shape.Children);
        }
    }
    TQelTreeNode *Node(const QString &ACaption) const
    {
        for (int i = 0; i < Frm().Tree()->Root()->ChildCount(); ++i)
            if (TQelTreeNode *found = Find(Frm().Tree()->Root()->Childs(i), ACaption))
                return found;
        return nullptr;
    }
    static TQelTreeNode *Find(TQelTreeNode *ANode, const QString &ACaption)
    {
        if (ANode->Text == ACaption)
            return ANode;
        for (int i = 0; i < ANode->ChildCount(); ++i)
            if (TQelTreeNode *found = Find(ANode->Childs(i), ACaption))
                return found;
        return nullptr;
    }
    QString SelectedCaption() const
    {
        const TQelTreeNode *selected = Frm().Tree()->Selected();
        return selected ? selected->Text : QStringLiteral("(none)");
    }

    std::vector<TNodeShape> Rebuilt;
    QStringList Selections; // the tree's selection events
};

const std::vector<TNodeShape> KBefore = {{"old", "Dup", {}}, {"plain", QString(), {}}};

// A matching node two levels below a top-level node, another further down.
const std::vector<TNodeShape> KAfter = {
    {"A", "1", {{"A1", "11", {{"A11", "dup", {}}}}, {"A2", "12", {}}}},
    {"B", "DUP", {{"B1", "dup", {}}}},
    {"C", "3", {}},
};

} // namespace

TEST_F(FilterCommand, TheNodeSelectedBeforeIsFoundAgain)
{
    struct TCase {
        const char *Name;
        const char *Line;
        const char *SelectBefore;
        const char *Selected; // afterwards
        const char *Opened;   // the found node's state
        int SelectionEvents;
    };
    const TCase cases[] = {
        {"without f only the code runs", "#filter", "old", "(none)", "", 0},
        {"the first of three, depth first, case-blind", "#filter f=id", "old", "A11", "closed", 1},
        {"o opens it", "#filter f=id o=Y", "old", "A11", "open", 1},
        {"a key the node lacks", "#filter f=id o=Y", "plain", "(none)", "", 0},
        {"a value every node has: the first node", "#filter f=other", "old", "A", "closed", 1},
        {"f replaced", "#filter f=$LOW(ID)", "old", "A11", "closed", 1},
        {"no node selected before", "#filter f=id", "", "(none)", "", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Rebuilt = KAfter;
        Form("#logi rebuild", KBefore);
        Selections.clear();
        if (*c.SelectBefore)
            Frm().Tree()->SilentTreeSelect(Node(c.SelectBefore));
        Log.clear();
        ASSERT_TRUE(Run({c.Line})) << Error.toStdString();
        EXPECT_TRUE(Log.contains("I\trebuild")) << Log.join(u'\n').toStdString();
        EXPECT_EQ(SelectedCaption(), c.Selected);
        EXPECT_EQ(Selections.size(), c.SelectionEvents);
        if (*c.Opened) {
            EXPECT_EQ(Frm().Tree()->Selected()->Opened() ? "open" : "closed",
                      std::string(c.Opened));
        }
        EXPECT_EQ(Frm().ExecInter(), nullptr);
    }
}

// The node's selection command frees it: it is not opened then.
TEST_F(FilterCommand, ANodeFreedByItsSelectionIsNotOpened)
{
    Rebuilt = KAfter;
    Form("#logi rebuild", KBefore);
    Frm().Tree()->SilentTreeSelect(Node("old"));
    Frm().Tree()->OnSelect = [this](TQelTree *ATree, TQelTreeNode *ANode) {
        Selections << ANode->Text;
        ANode->Delete();
        ATree->NodesFreed();
    };
    ASSERT_TRUE(Run({"#filter f=id o=Y"})) << Error.toStdString();
    EXPECT_EQ(Selections, QStringList({"A11"}));
    EXPECT_EQ(Node("A11"), nullptr);
}

TEST_F(FilterCommand, AnErrorInTheFilterCodeEndsTheCommandWithoutSelecting)
{
    Form("#log c=broken y=E", KAfter);
    Frm().Tree()->SilentTreeSelect(Node("B1"));
    EXPECT_FALSE(Run({"#filter f=id o=Y", "#logi not reached"}));
    EXPECT_TRUE(Error.startsWith("Error: broken")) << Error.toStdString();
    EXPECT_FALSE(Log.contains("I\tnot reached"));
    EXPECT_EQ(SelectedCaption(), "B1"); // not A11
    EXPECT_TRUE(Selections.isEmpty());
    EXPECT_EQ(Frm().ExecInter(), nullptr);
}

namespace {

// An edit field on the form's dock, bound as the free edits are.
class FilterEdit : public FilterCommand {
protected:
    TQelEdit *PlaceEdit()
    {
        TQelButtonDock *dock = Frm().QelSplitter()->Dock1();
        auto *edit = new TQelEdit(dock);
        TQelFrmFilter::BindEdit(Frm(), *edit);
        edit->show();
        QApplication::processEvents();
        return edit;
    }
};

} // namespace

// Enter and F12 run the routine with the root as executing interpreter;
// the root's last line names "f" and "o", which an edit does not read.
TEST_F(FilterEdit, EnterAndF12RunTheCodeWithoutParameters)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_F12}) {
        Rebuilt = KAfter;
        Form("#logi rebuild", KBefore);
        TQelEdit *edit = PlaceEdit();
        ASSERT_TRUE(Run({"#logi last f=id o=Y"})) << Error.toStdString();
        Frm().Tree()->SilentTreeSelect(Node("old"));
        Log.clear();
        QTest::keyClick(edit, key);
        EXPECT_EQ(Log, QStringList({"C\t#logi rebuild", "I\trebuild"}));
        EXPECT_EQ(SelectedCaption(), "(none)");
        EXPECT_EQ(Frm().ExecInter(), nullptr);
    }
}

// The filter code fails: the error is the root's event error, and the
// role of executing interpreter is given back.
TEST_F(FilterEdit, AnErrorIsReportedAndTheRoleGivenBack)
{
    Form("#log c=broken y=E", KBefore);
    TQelEdit *edit = PlaceEdit();
    Log.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Log.filter(QRegularExpression("^E\tbroken")).size(), 1)
        << Log.join(u'\n').toStdString();
    EXPECT_EQ(Frm().ExecInter(), nullptr);
    Log.clear();
    ASSERT_TRUE(Run({"#logi still running"})) << Error.toStdString();
    EXPECT_EQ(Log, QStringList({"I\tstill running"}));
}

// The code replaces the form with "#frm": the edit whose Enter ran it goes
// later, and the routine goes on with the new form.
TEST_F(FilterEdit, FilterCodeThatReplacesTheForm)
{
    Form("#frm y=treepage flt=#logi_second", KBefore);
    QPointer<TQelEdit> edit = PlaceEdit();
    QPointer<TQelTree> before = Frm().Tree();
    QTest::keyClick(edit.data(), Qt::Key_Return);
    ASSERT_TRUE(edit); // not under its own feet
    EXPECT_NE(Frm().Tree(), before.data());
    EXPECT_EQ(Frm().FilterStatement(), "#logi_second");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(edit);
    EXPECT_FALSE(before);
}

// The module's own entry, as other units call it.
TEST_F(FilterEdit, RunFilterOfTheModuleRunsTheCode)
{
    Form("#logi rebuild", KBefore);
    Rebuilt = KAfter;
    Log.clear();
    TQelFrmFilter::RunFilter(Frm(), false);
    EXPECT_EQ(Log, QStringList({"C\t#logi rebuild", "I\trebuild"}));
    EXPECT_EQ(Frm().ExecInter(), nullptr);
}
