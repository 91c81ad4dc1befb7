// Tests of the tree: node captions, values and cancel, the visible list and
// its scroll bar, mouse, keys and wheel at scale 1 and 1.5, handlers that
// free nodes, and the screenshots of an enabled and a disabled tree.
#include "uQelScale.h"
#include "uQelTree.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The two sections of a node's Ini used throughout: the record's values, and the settings that
// steer how the node is shown and handled.
const QString CData = QStringLiteral("Data");
const QString CAdd = QStringLiteral("Additional");

// A shown host with a tree of 300 x 180 design units at the given scale.
class TreeTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override { Build(GetParam()); }
    // The children get their geometry in design units and QelApplyScale then enlarges them, while
    // the host is sized with the scale from the start. Activating the window and processing events
    // gives the focus tests an active window to work in.
    void Build(double AScale)
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(QelScaled(400, AScale), QelScaled(300, AScale));
        FTree = new TQelTree(FHost.get());
        FTree->setGeometry(0, 0, 300, 180);
        // A second widget that can take the focus gives Tab somewhere to go, so a tree that lets
        // Tab through would be noticed.
        FOther = new QLineEdit(FHost.get());
        FOther->setGeometry(0, 200, 100, 20);
        QelApplyScale(FHost.get(), AScale);
        FHost->show();
        FHost->activateWindow();
        QApplication::processEvents();
        FScale = AScale;
    }
    // ACount top-level nodes "N0", "N1", ...
    void AddFlat(int ACount)
    {
        for (int i = 0; i < ACount; ++i)
            TQelTreeNode::CreateInsertItem(FTree, nullptr, QStringLiteral("N%1").arg(i));
        // Creating nodes does not by itself bring the visible list up to date here; rows can be
        // relied on after this call.
        FTree->RefreshVisibleNodes();
    }
    // Takes design units and calls the mouse handler directly, so one table of positions serves
    // both scales: 36 becomes 54 at scale 1.5.
    void Click(double AX, double AY) { FTree->DeskMouseDown(QPointF(AX * FScale, AY * FScale)); }
    bool SendKey(int AKey)
    {
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
        // Events start out accepted, so without this the result would be true even if the tree
        // never touched the key.
        press.ignore();
        QCoreApplication::sendEvent(FTree, &press);
        return press.isAccepted();
    }
    bool SendWheel(int ADelta)
    {
        // The pixel delta is left empty and the angle delta carries the movement: -120 is one
        // notch down, 120 one notch up.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(FTree, &wheel);
        return wheel.isAccepted();
    }

    // Owns the tree and the line edit as the widgets' parent; the raw pointers below are valid as
    // long as it lives.
    std::unique_ptr<QWidget> FHost;
    TQelTree *FTree = nullptr;
    QLineEdit *FOther = nullptr;
    double FScale = 1;
};

// The caption joins two parts with " - " when both have text. They come from krzl and bez unless
// c1 and c2 name other columns. ld1 and ld2 name a lookup list per part, and ls1 a special list
// fed with the lookup's result: k1 becomes "Key one", then "[Key one]". A part whose key is
// unknown counts as empty, and with both empty the stored Text is used.
TEST(TreeNode, CaptionFromTwoPartsLookupsAndText)
{
    struct TCase {
        const char *Name;
        QStringList Data;       // "key=value" in "Data"
        QStringList Additional; // "key=value" in "Additional"
        const char *Caption;
    };
    const TCase cases[] = {
        {"nothing gives Text", {}, {}, "stored"},
        {"first part only", {"krzl=A"}, {}, "A"},
        {"second part only", {"bez=B"}, {}, "B"},
        {"both parts", {"krzl=A", "bez=B"}, {}, "A - B"},
        {"other columns", {"krzl=A", "nr=7", "name=Seven"}, {"c1=nr", "c2=name"}, "7 - Seven"},
        {"lookup translates", {"krzl=k1"}, {"ld1=list"}, "Key one"},
        {"lookup then special list", {"krzl=k1"}, {"ld1=list", "ls1=special"}, "[Key one]"},
        {"unknown key falls back to Text", {"krzl=zz"}, {"ld1=list"}, "stored"},
        {"unknown first key keeps second",
         {"krzl=zz", "bez=k1"},
         {"ld1=list", "ld2=list"},
         "Key one"},
        {"$ without OnFunction unchanged", {"krzl=$T(x)"}, {}, "$T(x)"},
    };
    TQelTree tree;
    for (const TCase &c : cases) {
        TQelTreeNode *node =
            TQelTreeNode::CreateInsertItem(&tree, nullptr, QStringLiteral("stored"));
        for (const QString &line : c.Data)
            node->Ini.WriteString(CData, line.section('=', 0, 0), line.section('=', 1));
        for (const QString &line : c.Additional)
            node->Ini.WriteString(CAdd, line.section('=', 0, 0), line.section('=', 1));
        // This handler answers with an empty text for whatever it does not know, so the rows
        // without ld1 also show that a plain value is not sent through a lookup.
        node->OnLookup = [](bool ASpecial, const QString &AName, const QString &AKey,
                            QString &AResult) {
            if (ASpecial)
                AResult = AName == "special" ? "[" + AKey + "]" : QString();
            else
                AResult = AName == "list" && AKey == "k1" ? QStringLiteral("Key one") : QString();
        };
        EXPECT_EQ(node->GetCaption(), QString::fromUtf8(c.Caption)) << c.Name;
    }
}

// The handler changes the text in place. Two captions are built but calls ends at 1, since the one
// without a dollar sign never reaches it.
TEST(TreeNode, FunctionsInTheCaptionAreReplacedOnlyWhenThereIsADollar)
{
    TQelTree tree;
    TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&tree, nullptr, QStringLiteral("t"));
    int calls = 0;
    node->OnFunction = [&calls](QString &AText) {
        ++calls;
        AText.replace(QStringLiteral("$T(x)"), QStringLiteral("ex"));
    };
    node->Ini.WriteString(CData, "krzl", "plain");
    EXPECT_EQ(node->GetCaption(), "plain");
    EXPECT_EQ(calls, 0);
    node->Ini.WriteString(CData, "krzl", "$T(x)");
    EXPECT_EQ(node->GetCaption(), "ex");
    EXPECT_EQ(calls, 1);
}

// GetNodeValue looks at the node alone, GetNodeOrParentValue goes upwards and stops at the first
// node that has the key, even with an empty value. For "id" the leaf therefore gets the empty text
// of mid, not the "1" of top and not the default.
TEST(TreeNode, ValuesUpTheChain)
{
    TQelTree tree;
    TQelTreeNode *top = TQelTreeNode::CreateInsertItem(&tree, nullptr, "top");
    TQelTreeNode *mid = TQelTreeNode::CreateInsertItem(&tree, top, "mid");
    TQelTreeNode *leaf = TQelTreeNode::CreateInsertItem(&tree, mid, "leaf");
    tree.Root()->Ini.WriteString(CData, "rootkey", "R");
    top->Ini.WriteString(CData, "id", "1");
    mid->Ini.WriteString(CData, "id", "");
    top->Ini.WriteString(CData, "only", "T");
    struct TCase {
        const TQelTreeNode *Node;
        const char *Key;
        const char *Own;   // GetNodeValue with default "d"
        const char *Chain; // GetNodeOrParentValue with default "d"
    };
    const TCase cases[] = {
        {leaf, "id", "d", ""}, // the parent's present empty value wins
        {mid, "id", "", ""},      {top, "id", "1", "1"},
        {leaf, "only", "d", "T"}, {leaf, "rootkey", "d", "R"}, // the root is asked too
        {leaf, "none", "d", "d"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(c.Node->GetNodeValue(CData, c.Key, "d"), c.Own)
            << c.Node->Text.toStdString() << " " << c.Key;
        EXPECT_EQ(c.Node->GetNodeOrParentValue(CData, c.Key, "d"), c.Chain)
            << c.Node->Text.toStdString() << " " << c.Key;
    }
    // The root counts as level -1, so top is 0, mid 1 and leaf 2. Having no parent, the root also
    // has no index among siblings and reports -1.
    EXPECT_EQ(leaf->Level(), 2);
    EXPECT_EQ(tree.Root()->Level(), -1);
    EXPECT_EQ(tree.Root()->NodeIndex(), -1);
    EXPECT_EQ(mid->NodeIndex(), 0);
    // IsValue ignores case in both the key and the value, and an empty key gives false even
    // against an empty value.
    EXPECT_TRUE(top->IsValue("ID", "1"));
    EXPECT_TRUE(top->IsValue("only", "t"));
    EXPECT_FALSE(top->IsValue("", ""));
    EXPECT_FALSE(top->IsValue("id", "2"));
    // The tree focus is on unless "treefocus" holds "N".
    EXPECT_TRUE(leaf->GetTreeFocus());
    leaf->Ini.WriteString(CAdd, "treefocus", "N");
    EXPECT_FALSE(leaf->GetTreeFocus());
    leaf->Ini.WriteString(CAdd, "sel", "#x");
    EXPECT_EQ(leaf->GetSelectionCommand(), "#x");
    EXPECT_EQ(leaf->GetOpenCommand(), "");
    // A child index out of range throws, unlike VisibleNodes, which returns nullptr.
    EXPECT_THROW(leaf->Childs(0), std::exception);
}

// Cancelling copies the keys of the "DB" section back over "Data" one by one. krzl returns to
// "old", while bez and extra, which "DB" does not hold, keep their values. With no "DB" values
// nothing is restored. In both cases Text is rebuilt from the caption.
TEST(TreeNode, DbCancelOfAStoredNodeRestoresTheLoadedValues)
{
    struct TCase {
        const char *Name;
        QStringList Db;
        const char *Krzl;
        const char *Extra;
        const char *Text;
    };
    const TCase cases[] = {
        {"loaded values come back", {"krzl=old"}, "old", "kept", "old - B"},
        {"empty DB leaves Data", {}, "new", "kept", "new - B"},
    };
    for (const TCase &c : cases) {
        TQelTree tree;
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&tree, nullptr, "t");
        for (const QString &line : c.Db)
            node->Ini.WriteString("DB", line.section('=', 0, 0), line.section('=', 1));
        node->Ini.WriteString(CData, "krzl", "new");
        node->Ini.WriteString(CData, "bez", "B");
        node->Ini.WriteString(CData, "extra", "kept");
        // ins "0" marks the node as stored, so DbCancel restores it; with "1" the node counts as
        // new and is removed instead.
        node->Ini.WriteString(CAdd, "ins", "0");
        node->DbCancel();
        EXPECT_EQ(node->Ini.ReadString(CData, "krzl", ""), c.Krzl) << c.Name;
        EXPECT_EQ(node->Ini.ReadString(CData, "extra", ""), c.Extra) << c.Name;
        EXPECT_EQ(node->Ini.ReadString(CAdd, "ins", ""), "0") << c.Name;
        EXPECT_EQ(node->Text, c.Text) << c.Name;
    }
}

TEST_P(TreeTest, DbCancelOfTheSelectedNewNodeSelectsItsParentFirst)
{
    TQelTreeNode *parent = TQelTreeNode::CreateInsertItem(FTree, nullptr, "parent");
    parent->SetOpened(true);
    TQelTreeNode *added = TQelTreeNode::CreateInsertItem(FTree, parent, "new");
    added->Ini.WriteString(CAdd, "ins", "1");
    FTree->RefreshVisibleNodes();
    // Selected before OnSelect is set, so the list records just the selection that DbCancel makes.
    FTree->SetSelected(added);
    std::vector<QString> selected;
    FTree->OnSelect = [&](TQelTree *, TQelTreeNode *ANode) {
        selected.push_back(ANode->Text);
        EXPECT_EQ(ANode->ChildCount(), 1); // the new node is still there
    };
    // The order matters: the parent is selected while the new node still exists, and the node is
    // freed after the handler has returned.
    added->DbCancel();
    EXPECT_EQ(selected, std::vector<QString>{"parent"});
    EXPECT_EQ(FTree->Selected(), parent);
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_EQ(FTree->VisibleNodesCount(), 1);
}

TEST_P(TreeTest, DbCancelWhenTheParentsHandlerFreesItsChildren)
{
    TQelTreeNode *parent = TQelTreeNode::CreateInsertItem(FTree, nullptr, "parent");
    parent->SetOpened(true);
    TQelTreeNode *added = TQelTreeNode::CreateInsertItem(FTree, parent, "new");
    TQelTreeNode::CreateInsertItem(FTree, parent, "sibling");
    added->Ini.WriteString(CAdd, "ins", "1");
    FTree->RefreshVisibleNodes();
    FTree->SetSelected(added);
    // The handler frees the very node whose DbCancel is still running. DbCancel has to notice this
    // after the selection and must not touch or free the node a second time.
    FTree->OnSelect = [](TQelTree *, TQelTreeNode *ANode) { ANode->ClearChilds(); };
    added->DbCancel();
    EXPECT_EQ(FTree->Selected(), parent);
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_EQ(FTree->VisibleNodesCount(), 1);
}

// The parent of a top-level node is the root, so the root gets selected although it never has a
// row in the visible list.
TEST_P(TreeTest, ACancelledTopLevelNodeSelectsTheRoot)
{
    TQelTreeNode *added = TQelTreeNode::CreateInsertItem(FTree, nullptr, "new");
    added->Ini.WriteString(CAdd, "ins", "1");
    FTree->RefreshVisibleNodes();
    FTree->SetSelected(added);
    added->DbCancel();
    EXPECT_EQ(FTree->Selected(), FTree->Root());
    EXPECT_EQ(FTree->VisibleNodesCount(), 0);
}

TEST_P(TreeTest, AnOnSelectHandlerThatClearsTheTree)
{
    AddFlat(100);
    FTree->OnSelect = [](TQelTree *ATree, TQelTreeNode *) { ATree->Root()->ClearChilds(); };
    // Node 50 would normally scroll the tree to 42. The handler frees it in the middle of
    // SetSelected, so the code after the event must not use the node any more, and the scroll
    // value ends at 0.
    FTree->SetSelected(FTree->VisibleNodes(50));
    EXPECT_EQ(FTree->Selected(), nullptr); // the handle reads nil once the node is gone
    EXPECT_EQ(FTree->ScrollValue(), 0);
    FTree->RefreshVisibleNodes();
    EXPECT_EQ(FTree->VisibleNodesCount(), 0);
    // Paints at once, so that a leftover pointer to a freed node would show up here.
    FTree->repaint();
}

TEST_P(TreeTest, VisibleListInDepthFirstOrder)
{
    TQelTreeNode *a = TQelTreeNode::CreateInsertItem(FTree, nullptr, "a");
    TQelTreeNode *a1 = TQelTreeNode::CreateInsertItem(FTree, a, "a1");
    TQelTreeNode::CreateInsertItem(FTree, a1, "a11");
    TQelTreeNode::CreateInsertItem(FTree, a, "a2");
    TQelTreeNode::CreateInsertItem(FTree, nullptr, "b");
    std::vector<TQelTreeNode *> events;
    FTree->OnOpenClose = [&](TQelTree *, TQelTreeNode *ANode) { events.push_back(ANode); };
    FTree->RefreshVisibleNodes();
    // Besides joining the captions it checks that each node's VisibleIndex matches its position, a
    // rule that the scrolling relies on.
    auto texts = [this] {
        QStringList list;
        for (int i = 0; i < FTree->VisibleNodesCount(); ++i) {
            EXPECT_EQ(FTree->VisibleNodes(i)->VisibleIndex, i);
            list << FTree->VisibleNodes(i)->Text;
        }
        return list.join(' ');
    };
    EXPECT_EQ(texts(), "a b");
    // SetOpened rebuilds the list itself, so no refresh is needed between these steps. Children of
    // a closed node are left out with all that lies below them.
    a->SetOpened(true);
    EXPECT_EQ(texts(), "a a1 a2 b");
    a1->SetOpened(true);
    EXPECT_EQ(texts(), "a a1 a11 a2 b");
    a->SetOpened(false);
    EXPECT_EQ(texts(), "a b");
    a->SetOpened(false); // the event every time, changed or not
    // Four calls, four events: a opened, a1 opened, a closed and a closed once more.
    EXPECT_EQ(events.size(), 4u);
    // An index outside the two visible rows gives nullptr on either side.
    EXPECT_EQ(FTree->VisibleNodes(-1), nullptr);
    EXPECT_EQ(FTree->VisibleNodes(2), nullptr);
}

// A viewport of 180 units holds ten rows of 18. Selecting below it keeps one more row in view: 50
// + 2 - 10 = 42. Selecting at or above the first row puts one row before it: 10 gives 9. Node 99
// would give 91, but the value is capped at 100 - 10 = 90.
TEST_P(TreeTest, ScrollBarAndSelectionScroll)
{
    struct TCase {
        int Nodes;
        int StartValue;
        int Select;
        bool Shown;
        int Max;
        int Value;
    };
    EXPECT_EQ(FTree->height(), QelScaled(180, FScale));
    const TCase cases[] = {
        {8, 0, 5, false, 0, 0},       {100, 0, 0, true, 100, 0},
        {100, 0, 50, true, 100, 42},  {100, 42, 45, true, 100, 42}, // inside the band: no scroll
        {100, 42, 42, true, 100, 41},                               // one row of context above
        {100, 0, 99, true, 100, 90}, // kept within maximum - viewport
        {100, 30, 10, true, 100, 9},
    };
    for (const TCase &c : cases) {
        FTree->Root()->ClearChilds();
        AddFlat(c.Nodes);
        EXPECT_EQ(FTree->ScrollViewport(), 10);
        EXPECT_EQ(FTree->ScrollBarShown(), c.Shown) << c.Nodes;
        EXPECT_EQ(FTree->ScrollMaximum(), c.Max) << c.Nodes;
        // Drops the selection without raising OnSelect, so each case starts from nothing selected.
        FTree->SilentTreeSelect(nullptr);
        // The start value is reached by wheel, one row per notch from 0, because the earlier
        // case's scroll position went with its nodes. Without a bar there is nothing to scroll.
        if (c.Shown)
            for (int i = 0; i < c.StartValue; ++i)
                SendWheel(-120);
        EXPECT_EQ(FTree->ScrollValue(), c.StartValue);
        FTree->SetSelected(FTree->VisibleNodes(c.Select));
        EXPECT_EQ(FTree->ScrollValue(), c.Value) << c.Nodes << " select " << c.Select;
    }
}

TEST_P(TreeTest, TheScrollUsesTheIndexTheNodeHasAfterTheEvent)
{
    AddFlat(100);
    TQelTreeNode *target = FTree->VisibleNodes(60);
    FTree->OnSelect = [](TQelTree *ATree, TQelTreeNode *) {
        // Ten nodes come in before the selected one.
        TQelTreeNode *first = ATree->Root()->Childs(0);
        // Opened before the children are added, so that they take up rows and push the target
        // down.
        first->SetOpened(true);
        for (int i = 0; i < 10; ++i)
            first->AddNode();
        ATree->RefreshVisibleNodes();
    };
    FTree->SetSelected(target);
    // The target moves from 60 to 70, and 70 + 2 - 10 = 62. An index taken before the event would
    // scroll to 52 and leave the node out of view.
    EXPECT_EQ(target->VisibleIndex, 70);
    EXPECT_EQ(FTree->ScrollValue(), 62);
}

// Rows are 18 high: y 5 hits a, 23 hits b, 41 hits c, and 100 lies below the last row. The toggle
// area moves right with the level; on level 1 it covers 35.9 but no longer 36. A disabled tree
// refuses the selection but still opens and closes nodes.
TEST_P(TreeTest, ClicksToggleOrSelect)
{
    struct TCase {
        const char *Name;
        double X, Y;
        bool Enabled;
        const char *Toggled;  // text of the node toggled, "" for none
        const char *Selected; // text of the selected node, "" for none
    };
    const TCase cases[] = {
        {"x 10 on a top-level node toggles it", 10, 5, true, "a", ""},
        {"x 10 on a node with children", 10, 23, true, "b", ""},
        {"x 20 selects", 20, 5, true, "", "a"},
        {"x 36 on level 1 is still the toggle", 35.9, 41, true, "c", ""},
        {"x 36 on level 1 selects", 36, 41, true, "", "c"},
        {"below the last node nothing", 30, 100, true, "", ""},
        {"disabled: no selection", 20, 5, false, "", ""},
        {"disabled: toggles still", 10, 5, false, "a", ""},
    };
    for (const TCase &c : cases) {
        FTree->Root()->ClearChilds();
        TQelTreeNode *a = TQelTreeNode::CreateInsertItem(FTree, nullptr, "a");
        TQelTreeNode::CreateInsertItem(FTree, nullptr, "b");
        TQelTreeNode *b = FTree->Root()->Childs(1);
        b->SetOpened(true);
        TQelTreeNode::CreateInsertItem(FTree, b, "c");
        FTree->RefreshVisibleNodes();
        FTree->SilentTreeSelect(nullptr);
        FTree->SetTreeEnabled(c.Enabled);
        QString toggled;
        int selects = 0;
        // The handlers are set after the nodes are built, so opening b during the setup is not
        // taken for the click.
        FTree->OnOpenClose = [&](TQelTree *, TQelTreeNode *ANode) { toggled = ANode->Text; };
        FTree->OnSelect = [&](TQelTree *, TQelTreeNode *) { ++selects; };
        const bool aOpened = a->Opened();
        Click(c.X, c.Y);
        EXPECT_EQ(toggled, c.Toggled) << c.Name;
        EXPECT_EQ(FTree->Selected() ? FTree->Selected()->Text : QString(), c.Selected) << c.Name;
        EXPECT_EQ(selects, *c.Selected ? 1 : 0) << c.Name;
        // a has no children, yet its opened state must flip all the same.
        if (QString(c.Toggled) == "a") {
            EXPECT_NE(a->Opened(), aOpened) << c.Name;
        }
        // The click takes the focus in each case, even below the last node and on a disabled tree.
        EXPECT_TRUE(FTree->hasFocus()) << c.Name;
        // Both handlers refer to variables of this pass. Left in place, the SetOpened call in the
        // next pass would write to variables that no longer exist.
        FTree->OnOpenClose = nullptr;
        FTree->OnSelect = nullptr;
    }
}

// The rows are played in sequence on one tree. Right opens a without moving the selection, so Down
// reaches a1; Left closes it again, so the last Down goes from a straight to b. At either end the
// selection stays put.
TEST_P(TreeTest, KeysAreSwallowed)
{
    TQelTreeNode *a = TQelTreeNode::CreateInsertItem(FTree, nullptr, "a");
    TQelTreeNode::CreateInsertItem(FTree, a, "a1");
    TQelTreeNode::CreateInsertItem(FTree, nullptr, "b");
    FTree->RefreshVisibleNodes();
    FTree->setFocus();
    ASSERT_TRUE(FTree->hasFocus());
    struct TCase {
        int Key;
        const char *Selected; // after the key
    };
    FTree->SilentTreeSelect(a);
    const TCase cases[] = {
        {Qt::Key_Tab, "a"},     {Qt::Key_Return, "a"}, {Qt::Key_Enter, "a"}, {Qt::Key_Right, "a"},
        {Qt::Key_Down, "a1"},   {Qt::Key_Down, "b"},   {Qt::Key_Down, "b"},  {Qt::Key_Up, "a1"},
        {Qt::Key_Up, "a"},      {Qt::Key_Up, "a"},     {Qt::Key_Left, "a"},  {Qt::Key_Down, "b"},
        {Qt::Key_Backtab, "b"}, {Qt::Key_A, "b"},
    };
    for (const TCase &c : cases) {
        // Keys without a function in the tree, such as A or Return, are accepted too, and Tab and
        // Backtab do not move the focus to the line edit.
        EXPECT_TRUE(SendKey(c.Key)) << c.Key;
        EXPECT_EQ(FTree->Selected()->Text, c.Selected) << c.Key;
        EXPECT_TRUE(FTree->hasFocus()) << c.Key;
    }
    EXPECT_FALSE(a->Opened());
    // Accepting this event would tell Qt to deliver F9 as an ordinary key press, and a shortcut on
    // that key would not fire.
    QKeyEvent overrideEvent(QEvent::ShortcutOverride, Qt::Key_F9, Qt::NoModifier);
    overrideEvent.ignore();
    QCoreApplication::sendEvent(FTree, &overrideEvent);
    EXPECT_FALSE(overrideEvent.isAccepted()); // the main window's shortcuts still work
}

TEST_P(TreeTest, DownAndUpFromANodeThatIsNoLongerVisible)
{
    TQelTreeNode *a = TQelTreeNode::CreateInsertItem(FTree, nullptr, "a");
    a->SetOpened(true);
    TQelTreeNode *a1 = TQelTreeNode::CreateInsertItem(FTree, a, "a1");
    TQelTreeNode::CreateInsertItem(FTree, nullptr, "b");
    FTree->RefreshVisibleNodes();
    FTree->setFocus();
    struct TCase {
        int Key;
        const char *Selected;
    };
    const TCase cases[] = {{Qt::Key_Down, "a"}, {Qt::Key_Up, "a1"}};
    for (const TCase &c : cases) {
        a->SetOpened(true);
        FTree->SilentTreeSelect(a1);
        // Closing the parent leaves a1 selected although it has no row any more.
        a->SetOpened(false);
        TQelTreeNode *found = nullptr;
        EXPECT_EQ(FTree->FindNode(a1, fmVisiblePrior, found), false);
        SendKey(c.Key);
        // Down goes to the top row, a, while Up finds no earlier row and keeps a1 selected.
        EXPECT_EQ(FTree->Selected()->Text, c.Selected) << c.Key;
    }
}

// fmNext and fmPrior move among siblings, so a leads to b past its open child. The visible modes
// follow the rows a, a1, b and cross levels. A null reference, the root and a step past either end
// find nothing.
TEST_P(TreeTest, FindNodeModes)
{
    TQelTreeNode *a = TQelTreeNode::CreateInsertItem(FTree, nullptr, "a");
    a->SetOpened(true);
    TQelTreeNode *a1 = TQelTreeNode::CreateInsertItem(FTree, a, "a1");
    TQelTreeNode *b = TQelTreeNode::CreateInsertItem(FTree, nullptr, "b");
    FTree->RefreshVisibleNodes();
    struct TCase {
        TQelTreeNode *Ref;
        TQelTreeFindMode Mode;
        TQelTreeNode *Result;
    };
    const TCase cases[] = {
        {a, fmSelf, a},
        {a, fmNext, b},
        {b, fmNext, nullptr},
        {a, fmPrior, nullptr},
        {b, fmPrior, a},
        {a1, fmNext, nullptr},
        {a1, fmVisibleNext, b},
        {a1, fmVisiblePrior, a},
        {a, fmVisiblePrior, nullptr},
        {b, fmVisibleNext, nullptr},
        {nullptr, fmSelf, nullptr},
        {FTree->Root(), fmNext, nullptr},
    };
    for (const TCase &c : cases) {
        // Set to a real node beforehand, so a failed search has to overwrite it with nullptr.
        TQelTreeNode *found = a;
        EXPECT_EQ(FTree->FindNode(c.Ref, c.Mode, found), c.Result != nullptr) << int(c.Mode);
        EXPECT_EQ(found, c.Result) << int(c.Mode);
    }
}

// Twelve nodes in ten rows leave a largest scroll value of 2. Even a delta of -1 or 15 moves a
// whole row, and big deltas stop at the ends. An event that cannot move anything stays unaccepted,
// so a parent can use it. The position carries over from case to case.
TEST_P(TreeTest, OneWheelNotchPerRowAndTheEndsPassedOn)
{
    AddFlat(12);
    struct TCase {
        int Delta;
        bool Handled;
        int Value;
    };
    const TCase cases[] = {
        {120, false, 0}, {-1, true, 1},  {-720, true, 2}, {-120, false, 2},
        {15, true, 1},   {480, true, 0}, {120, false, 0},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(SendWheel(c.Delta), c.Handled) << c.Delta;
        EXPECT_EQ(FTree->ScrollValue(), c.Value) << c.Delta;
    }
    FTree->Root()->ClearChilds();
    AddFlat(3);
    EXPECT_FALSE(SendWheel(-120)); // no bar
}

TEST_P(TreeTest, ClickOnAScrolledTree)
{
    AddFlat(100);
    for (int i = 0; i < 5; ++i)
        SendWheel(-120);
    // y 37 lies in the third row on screen, and with five rows scrolled away that is node 5 + 2 =
    // 7. x 30 is right of the toggle, so the click selects.
    Click(30, 2 * 18 + 1);
    ASSERT_NE(FTree->Selected(), nullptr);
    EXPECT_EQ(FTree->Selected()->Text, "N7");
}

TEST_P(TreeTest, BeginEndUpdateRebuildsOnce)
{
    int opens = 0;
    FTree->OnOpenClose = [&](TQelTree *, TQelTreeNode *) { ++opens; };
    // Two nested calls need two EndUpdate calls; the list is rebuilt by the one that closes the
    // outer pair and stays empty until then.
    FTree->BeginUpdate();
    FTree->BeginUpdate();
    for (int i = 0; i < 50; ++i) {
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(FTree, nullptr, "x");
        node->SetOpened(true);
        TQelTreeNode::CreateInsertItem(FTree, node, "y");
    }
    EXPECT_EQ(FTree->VisibleNodesCount(), 0);
    FTree->EndUpdate();
    EXPECT_EQ(FTree->VisibleNodesCount(), 0);
    FTree->EndUpdate();
    EXPECT_EQ(FTree->VisibleNodesCount(), 100);
    // OnOpenClose is not held back by the update: it came once for each of the 50 opened nodes.
    // The 100 rows are those nodes with one child each.
    EXPECT_EQ(opens, 50);
    FTree->EndUpdate(); // an extra end changes nothing
    EXPECT_EQ(FTree->VisibleNodesCount(), 100);
}

// Each TEST_P runs once per scale. The names avoid the dot of 1.5, as googletest allows no such
// character in a test name.
INSTANTIATE_TEST_SUITE_P(Scales, TreeTest, ::testing::Values(1.0, 1.5), [](const auto &AInfo) {
    return AInfo.param == 1.0 ? "Scale1" : "Scale15";
});

// Three levels, the selected node, open and closed triangles and a node
// with an open command and no children.
void BuildSample(TQelTree *ATree)
{
    // Text is filled from the caption after both values are written, so the "1003" node with its
    // empty second part shows the number alone.
    const auto add = [ATree](TQelTreeNode *AParent, const QString &AKrzl, const QString &ABez) {
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(ATree, AParent, QString());
        node->Ini.WriteString(CData, "krzl", AKrzl);
        node->Ini.WriteString(CData, "bez", ABez);
        node->Text = node->GetCaption();
        return node;
    };
    ATree->BeginUpdate();
    TQelTreeNode *customers = add(nullptr, "K", "Customers");
    customers->SetOpened(true);
    TQelTreeNode *north = add(customers, "N", "North");
    north->SetOpened(true);
    add(north, "1001", "Miller & Sons");
    TQelTreeNode *selected = add(north, "1002", "Baker Ltd");
    add(north, "1003", "");
    // Stays closed, so its child takes no row and the sample has eight visible nodes in all.
    TQelTreeNode *south = add(customers, "S", "South");
    add(south, "2001", "Hidden while closed");
    TQelTreeNode *lazy = add(customers, "W", "West (loads on opening)");
    lazy->HasOpenCommand = true;
    add(nullptr, "A", "Articles");
    ATree->EndUpdate();
    // Done after EndUpdate, when the rows exist, and silently, so that no OnSelect is raised.
    ATree->SilentTreeSelect(selected);
}

// Writes into an artifacts directory next to the executable and creates it if needed. The test
// fails when saving fails; the picture itself is not compared with anything.
void SaveShot(QWidget *AWidget, const QString &AName)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(AWidget->grab().save(dir + "/" + AName));
}

TEST(TreeScreenshot, EnabledAndDisabled)
{
    for (const bool enabled : {true, false}) {
        QWidget host;
        host.resize(320, 200);
        TQelTree *tree = TQelTree::Place(&host);
        host.show();
        QApplication::processEvents();
        BuildSample(tree); // the fills run on a shown form
        // Disabled after the sample is built and selected, so both pictures show the same nodes
        // and selection.
        tree->SetTreeEnabled(enabled);
        EXPECT_EQ(tree->VisibleNodesCount(), 8);
        // Eight rows of 18 take 144 of the 184 units, so no bar is needed. The tree measures 320 -
        // 16 by 200 - 16.
        EXPECT_FALSE(tree->ScrollBarShown());
        EXPECT_EQ(tree->geometry(), QRect(8, 8, 304, 184));
        SaveShot(&host, enabled ? "tree.png" : "tree_disabled.png");
    }
}

} // namespace
