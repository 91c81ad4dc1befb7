// Tests of the developer tools' tree offscreen: the expand and collapse
// pairs (also for clicks), the class-tested access to items and the
// selection, and the placing with its margins.
#include "uQelControls.h"
#include "uQelError.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Both Wire overloads write into the one Log, so it shows the order in which item and tree
// handlers ran. The handlers hold this, so the object must not be copied or moved once wired.
struct TEvents {
    QStringList Log;
    void Wire(TQelTreeView &ATree)
    {
        ATree.OnItemExpand = [this](TQelTreeView *, TQelTreeViewItem *AItem) {
            Log << "tree expand " + AItem->text(0);
        };
        ATree.OnItemCollapse = [this](TQelTreeView *, TQelTreeViewItem *AItem) {
            Log << "tree collapse " + AItem->text(0);
        };
    }
    void Wire(TQelTreeViewItem &AItem)
    {
        AItem.OnChangeExpanded = [this](TQelTreeViewItem *A) {
            Log << "item expand " + A->text(0);
        };
        AItem.OnChangeCollapsed = [this](TQelTreeViewItem *A) {
            Log << "item collapse " + A->text(0);
        };
    }
};

// The item's own handler runs before the tree's. A second SetIsExpanded(true) on an open item
// reports the collapse pair instead of staying silent. The cases share one tree and each starts
// from the state the last one left, so their order matters.
TEST(ToolTree, ExpandAndCollapsePairsInOrder)
{
    TQelTreeView tree;
    auto *parent = new TQelTreeViewItem(&tree, nullptr, "p");
    new TQelTreeViewItem(&tree, parent, "child");
    TEvents events;
    events.Wire(tree);
    events.Wire(*parent);
    struct TCase {
        const char *What;
        std::function<void()> Act;
        QStringList Log;
    } cases[] = {
        {"expand", [&] { parent->SetIsExpanded(true); }, {"item expand p", "tree expand p"}},
        {"expanded again",
         [&] { parent->SetIsExpanded(true); },
         {"item collapse p", "tree collapse p"}},
        {"collapse", [&] { parent->SetIsExpanded(false); }, {"item collapse p", "tree collapse p"}},
        // What a click on the branch does: the view's own expand and collapse.
        {"click open", [&] { tree.expandItem(parent); }, {"item expand p", "tree expand p"}},
        {"click shut", [&] { tree.collapseItem(parent); }, {"item collapse p", "tree collapse p"}},
    };
    for (const TCase &c : cases) {
        // Clearing first leaves in the log just what this one action reported.
        events.Log.clear();
        c.Act();
        EXPECT_EQ(events.Log, c.Log) << c.What;
    }
}

// A plain QTreeWidget has no expand and collapse handlers of the TQelTreeView kind, so the item
// has to cope with such an owner and report through its own handlers alone.
TEST(ToolTree, AnItemOfAnotherTreeReportsOnlyItsOwnEvents)
{
    QTreeWidget plain;
    auto *item = new TQelTreeViewItem(&plain, nullptr, "x");
    new TQelTreeViewItem(&plain, item, "y");
    TEvents events;
    events.Wire(*item);
    item->SetIsExpanded(true);
    item->SetIsExpanded(false);
    EXPECT_EQ(events.Log, QStringList({"item expand x", "item collapse x"}));
}

// Two kinds of error are kept apart: an index outside the list, and a valid index holding an item
// of another class. No selection at all is neither and gives nullptr.
TEST(ToolTree, ItemsAndSelectionAreClassTested)
{
    TQelTreeView tree;
    EXPECT_EQ(tree.QelSelected(), nullptr);
    auto *first = new TQelTreeViewItem(&tree, nullptr, "first");
    auto *child = new TQelTreeViewItem(&tree, first, "child");
    // The foreign items land at index 1, behind the proper ones at index 0, and belong to the tree
    // from here on.
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"foreign"}));
    first->addChild(new QTreeWidgetItem(QStringList{"foreign child"}));
    EXPECT_EQ(tree.GetQelItem(0), first);
    EXPECT_EQ(first->GetItemByIndex(0), child);
    struct TCase {
        const char *What;
        std::function<void()> Act;
        const char *Message;
    } cases[] = {
        {"top-level of another class", [&] { tree.GetQelItem(1); }, "Invalid class typecast"},
        {"child of another class", [&] { first->GetItemByIndex(1); }, "Invalid class typecast"},
        {"top-level index", [&] { tree.GetQelItem(2); }, "List index out of bounds (2)"},
        {"negative index", [&] { tree.GetQelItem(-1); }, "List index out of bounds (-1)"},
        {"child index", [&] { child->GetItemByIndex(0); }, "List index out of bounds (0)"},
        {"selected of another class",
         [&] {
             // Selecting a foreign item is allowed; the error comes when QelSelected reads it
             // back.
             tree.setCurrentItem(tree.topLevelItem(1));
             tree.QelSelected();
         },
         "Invalid class typecast"},
    };
    for (const TCase &c : cases) {
        try {
            c.Act();
            // Reached only when the action returned without throwing.
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EQelError &E) {
            EXPECT_EQ(E.Message(), c.Message) << c.What;
        }
    }
    // The foreign item is still selected from the last case, so this also shows that a new
    // selection can replace it without an error.
    tree.SetQelSelected(child);
    EXPECT_EQ(tree.QelSelected(), child);
    tree.SetQelSelected(nullptr);
    EXPECT_EQ(tree.QelSelected(), nullptr);
}

// Eight units stay free on each side, so 300 x 200 leaves 284 x 184. After the host is resized to
// 400 x 100 the tree follows to 384 x 84.
TEST(ToolTree, PlaceFillsTheParentLessEight)
{
    QWidget host;
    host.resize(300, 200);
    TQelTreeView *tree = TQelTreeView::Place(&host);
    host.show();
    // The layout's work is done through events, so they are processed before the geometry is read,
    // here and after the resize.
    QApplication::processEvents();
    EXPECT_EQ(tree->parentWidget(), &host);
    EXPECT_EQ(tree->geometry(), QRect(8, 8, 284, 184));
    host.resize(400, 100);
    QApplication::processEvents();
    EXPECT_EQ(tree->geometry(), QRect(8, 8, 384, 84));
}

// A freed item tells its data object, children first.
TEST(ToolTree, FreedItemsTellTheirData)
{
    struct TData : TQelTreeData {
        QStringList *Gone;
        // The item's text is still readable at this moment, although the item is on its way out.
        void TreeItemGone(TQelTreeViewItem *AItem) override { *Gone << AItem->text(0); }
    };
    QStringList gone;
    TData data;
    // Gone has to be set before the tree dies, since the calls come from its destructor. The inner
    // block ends the tree while data and gone still exist.
    data.Gone = &gone;
    {
        TQelTreeView tree;
        auto *parent = new TQelTreeViewItem(&tree, nullptr, "p");
        auto *child = new TQelTreeViewItem(&tree, parent, "c");
        parent->SetQelData(&data);
        child->SetQelData(&data);
    }
    EXPECT_EQ(gone, QStringList({"c", "p"}));
}

} // namespace
