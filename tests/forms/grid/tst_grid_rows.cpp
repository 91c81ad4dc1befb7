// Grid row operations and value functions that need C++ to set up or
// look: "#page_val" selecting a cell and setting the header, shown on the
// offscreen panel, and "$FND" over a tree that C++ builds (the selector
// words, the parent's value, the default).
#include "uFormsTestSupport.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTree.h"

#include <QCoreApplication>

using namespace qeltest;

namespace {

// Drives the form builder with script commands and then checks the C++ objects behind them: grid
// cells and headers, tree nodes and the log. Each test opens its form with "#frm" before anything
// else, because the page and the tree are both reached through Frm(). The tree and the colour
// formulas are set up in C++ between two steps, so the order of script, set-up and check matters
// in each test.
class GridRows : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Rights.Admin = true;
        QelRegisterGridBody();
    }
};

TEST_F(GridRows, PageValSelectsTheCellAndSetsTheHeader)
{
    // Keys go to column 0 and values to column 1, so row=1 is the row of key b, and its value 2 is
    // what "chosen" replaces.
    ASSERT_TRUE(
        Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Values sz=600", "#text a=1",
             "#text b=2", "#text c=3", "#grd_seg n=g c=\"Old header\"",
             "#grd_col f=key w=120 c1=Key", "#grd_col f=value w=160 c1=Value", "#grd_data q=text",
             "#page_ready", "#page_val i=g f=value row=1 z=chosen y=valsel c=\"Header set by c\""}))
        << Error.toStdString();
    TQelPageSegment *segment = Frm().Page()->PrimaryDivs()->FindSegmentByName("g");
    ASSERT_TRUE(segment);
    // The selection is asked of the widget itself, so the interface that Grid() returns is cast
    // down.
    auto *widget = dynamic_cast<TQelSimpleGridWidget *>(segment->Grid());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->SelectedRow(), 1);
    EXPECT_EQ(widget->SelectedCol(), 1);
    EXPECT_EQ(segment->Header(), "Header set by c");
    EXPECT_EQ(widget->Grid().DataCells(1, 1)->Text(), "chosen");
    // Lets pending layout and paint events run before the panel is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("grid_page_val.png")));
}

TEST_F(GridRows, FndReadsTheSelectedNodeOrItsParents)
{
    ASSERT_TRUE(Run({"#frm y=treepage"})) << Error.toStdString();
    TQelTree &tree = *Frm().Tree();
    TQelTreeNode *parent = TQelTreeNode::CreateInsertItem(&tree, nullptr, "parent");
    // Both nodes have a name but only the parent has a city, so each result tells which node
    // answered.
    parent->Ini.WriteString("Data", "city", "Bonn");
    parent->Ini.WriteString("Data", "name", "Parent");
    TQelTreeNode *child = TQelTreeNode::CreateInsertItem(&tree, parent, "child");
    child->Ini.WriteString("Data", "name", "Child");
    child->Ini.WriteString("Data", "empty", "");
    // Has to come before the cases, as the selector words start from the selected node.
    tree.SilentTreeSelect(child);
    const struct {
        const char *Call;
        // An empty entry counts like a missing one: "empty" exists on the child, yet the default
        // is returned.
        const char *Value;
    } cases[] = {
        {"$FND(s,name)", "Child"},       {"$FND(sel,city)", "Bonn"},      // only the parent has it
        {"$FND(sp,name)", "Parent"},     {"$FND(spp,name,none)", "none"}, // the root gives no node
        {"$FND(S,name,upper)", "upper"}, // selector words are lower case
        {"$FND(r,name,root)", "root"},   {"$FND(s,empty,default)", "default"},
        {"$FND(s,missing)", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Call);
        // Keeps a line logged by an earlier case from satisfying this one.
        Log.clear();
        ASSERT_TRUE(Run({QStringLiteral("#logi [%1]").arg(c.Call)})) << Error.toStdString();
        EXPECT_TRUE(Log.contains(QStringLiteral("I\t[%1]").arg(c.Value)))
            << Log.join('\n').toStdString();
    }
    // A selector without a field name makes the whole command fail instead of giving an empty
    // text.
    EXPECT_FALSE(Run({"#logi [$FND(s)]"}));
    EXPECT_TRUE(Error.contains("FindTreeValue2 - 2 params needed")) << Error.toStdString();
}

TEST_F(GridRows, CciReadsTheCellBeingCalculated)
{
    ASSERT_TRUE(Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Lights", "#text a=12",
                     "#text b=7", "#text c=1", "#text d=x", "#grd_seg n=g", "#grd_col f=key",
                     "#grd_col f=value y=int", "#grd_data q=text", "#page_ready"}))
        << Error.toStdString();
    TQelPageSegment *segment = Frm().Page()->PrimaryDivs()->FindSegmentByName("g");
    ASSERT_TRUE(segment);
    TQelSimpleGrid &grid = *segment->Grid()->SimpleGrid();
    // The colour formula of each cell (a loaded grid copies its column's).
    for (int r = 0; r < 4; ++r)
        grid.DataCells(1, r)->SetCellColorCommand("$CCI(!,H,10,5)");
    grid.RecalcCells();
    // The limits are 10 and 5: 12 passes both and turns red, 7 passes only 5 and turns yellow, 1
    // passes neither, and x is not a number.
    const TQelCellColor colors[] = {ccRed, ccYellow, ccNone, ccNone};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid.DataCells(1, r)->CellColor(), colors[r]);
    }
}

} // namespace
