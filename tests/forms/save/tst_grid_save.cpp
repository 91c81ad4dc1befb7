// "#save" of grids edited from C++ (SetTextChange, as the grid editor
// does) on every database: a failing row keeps every flag and writes
// nothing, an update to the stored value still counts as saved, segments
// without a save routine keep their changes, and the flags a save resets
// and keeps.  The save rules whose output alone matters are scripts in
// tests/qsl/frm.
#include "uGridDataSupport.h"

#include "uQelTree.h"

#include "uQelError.h"

#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"

using namespace qeltest;

namespace {

class GridSave : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table item (item_id varchar(10) primary key, name varchar(40), "
              "qty integer not null, usrchg varchar(36), datechg " +
                  Stamp() + ", progchg varchar(40))",
              "insert into item (item_id, name, qty) values ('A', 'one', 1)",
              "insert into item (item_id, name, qty) values ('B', 'two', 2)",
              "insert into item (item_id, name, qty) values ('C', 'three', 3)"});
    }
    // A page with the items grid (ALine is the data line) and AMore after it.
    bool Items(const QString &ALine, const QStringList &AMore = {})
    {
        return Run(QStringList{"#page", "#page_prim", "#page_cat c=Items", "#grd_seg n=items",
                               "#grd_col f=item_id", "#grd_col f=name", "#grd_col f=qty y=int",
                               "#sql select item_id, name, qty from item order by item_id", ALine} +
                   AMore);
    }
    TQelPageSegment &Segment(int AIndex = 0) const
    {
        return *Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments()->Items(
            AIndex);
    }
    TQelSimpleGrid &Grid() const { return GridOf(Segment()); }
    TQelSgCell &Cell(int ACol, int ARow) const { return *Grid().DataCells(ACol, ARow); }
    // A user's edit of a cell.
    void Edit(int ACol, int ARow, const QString &AText)
    {
        Cell(ACol, ARow).SetTextChange(AText, false, false, false);
    }
    QString Rows(const QString &AField)
    {
        QStringList values;
        const auto dataset = Open("select " + AField + " from item order by item_id");
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            values << dataset->AsString(0);
        return values.join(u'|');
    }
};
QEL_ON_EVERY_BACKEND(GridSave);

TEST_P(GridSave, AFailingRowWritesNothingAndKeepsEveryFlag)
{
    ASSERT_TRUE(Items("#grd_data q=sql t=item")) << Error.toStdString();
    Edit(1, 0, "uno");
    Edit(2, 1, ""); // NULL for a column that takes none
    Edit(1, 2, "tres");
    EXPECT_FALSE(Run({"#save"}));
    EXPECT_FALSE(Error.isEmpty()); // the driver's message
    EXPECT_EQ(Rows("name"), "one|two|three");
    EXPECT_EQ(Rows("qty"), "1|2|3");
    EXPECT_TRUE(Segment().HasChanged());
    EXPECT_TRUE(Cell(1, 0).HasChanged());
    EXPECT_TRUE(Cell(2, 1).HasChanged());
    EXPECT_TRUE(Cell(1, 2).HasChanged());

    Edit(2, 1, "7");
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("name"), "uno|two|tres");
    EXPECT_EQ(Rows("qty"), "1|7|3");
    EXPECT_EQ(Rows("progchg"), "QC - |QC - |QC - ");
    EXPECT_FALSE(Segment().HasChanged());
    EXPECT_FALSE(Cell(1, 0).HasChanged());
    EXPECT_TRUE(Grid().Rows(rtData, 0)->HasChanged()) << "rows keep their own flag";
    EXPECT_FALSE(Cell(2, 1).HasChanged());
}

TEST_P(GridSave, AnUpdateToTheStoredValueIsSaved)
{
    // Without the change columns the statement changes nothing in the row:
    // it still matched the row, so nothing is reported.
    ASSERT_TRUE(Items("#grd_data q=sql t=item hst=N")) << Error.toStdString();
    Cell(1, 1).SetTextChange("two", true, false, false);
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_FALSE(Log.join(u'\n').contains("not saved")) << Log.join(u'\n').toStdString();
    EXPECT_EQ(Rows("coalesce(progchg, '-')"), "-|-|-");
    EXPECT_FALSE(Segment().HasChanged());
}

TEST_P(GridSave, TheSelectedRowAndTheInsertedFlags)
{
    ASSERT_TRUE(Items("#grd_data q=sql t=item")) << Error.toStdString();
    Segment().Grid()->SetSelectedRow(2);
    Edit(1, 0, "uno");
    Cell(0, 0).SetInserted(true); // a row not stored yet: an insert
    Cell(0, 0).SetTextChange("D", false, false, false);
    Grid().Rows(rtData, 0)->RowInserted = true;
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    EXPECT_EQ(Rows("item_id"), "A|B|C|D");
    EXPECT_EQ(Rows("name"), "one|two|three|uno");
    EXPECT_EQ(Segment().Grid()->SelectedRow(), 2);
    EXPECT_FALSE(Cell(0, 0).Inserted());
    EXPECT_TRUE(Grid().Rows(rtData, 0)->RowInserted);
    EXPECT_EQ(Grid().Rows(rtData, 0)->DataKeyValue, "D");
}

TEST_P(GridSave, SegmentsWithoutASaveRoutineKeepTheirChanges)
{
    // A JSON-fed grid without a save command in a program without the
    // "json" and "web" modules, and an XML-fed value list.
    ASSERT_TRUE(
        Items("#grd_data q=sql t=item", {"#grd_seg n=fromjson", "#grd_col f=key", "#vl_seg n=list",
                                         "#grd_col f=v", "#text_seg n=words"}))
        << Error.toStdString();
    TQelPageSegment &json = Segment(1);
    json.DataQuelle = dqJSON;
    GridOf(json).DataCells(0, 0)->SetTextChange("k", false, false, false);
    TQelPageSegment &list = Segment(2);
    list.DataQuelle = dqXML;
    GridOf(list).DataCells(0, 0)->SetTextChange("v", false, false, false);
    TQelPageSegment &text = Segment(3);
    text.SetHasChanged(true);
    Edit(1, 0, "uno");
    ASSERT_TRUE(json.HasChanged() && list.HasChanged());
    Log.clear();
    ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
    // Only the grid that has a save routine wrote, and the log says so.
    EXPECT_EQ(Log, QStringList({"W\t#save: segment fromjson not saved: no save routine",
                                "W\t#save: segment list not saved: no save routine",
                                "I\t#save: items: 1 row written"}));
    EXPECT_TRUE(json.HasChanged());
    EXPECT_TRUE(GridOf(json).DataCells(0, 0)->HasChanged());
    EXPECT_TRUE(list.HasChanged());
    EXPECT_FALSE(text.HasChanged());
    EXPECT_FALSE(Segment().HasChanged());
    EXPECT_EQ(Rows("name"), "uno|two|three");
}

namespace {

struct TBoundCase {
    int Column;         // 1: hundredths, 2: integer
    const char *Typed;  // as the user types it
    const char *Stored; // in the database after the save; nullptr: refused
};

} // namespace

// An amount kept as whole hundredths and an integer hold every value of the
// 64-bit range exactly; one past either end is refused as it is typed and,
// set by a script, by the save, which then writes nothing.
TEST_P(GridSave, AmountsAndIntegersKeepTheir64BitRangeAndOnePastIsRefused)
{
    Exec({"create table bounds (code varchar(10) primary key, cents bigint, counter bigint, "
          "usrchg varchar(36), datechg " +
              Stamp() + ", progchg varchar(40))",
          "insert into bounds (code, cents, counter) values ('a', 1, 1)"});
    const auto page = [&] {
        return Run({"#page", "#page_prim", "#page_cat c=Bounds", "#grd_seg n=bounds",
                    "#grd_col f=code", "#grd_col f=cents y=currint", "#grd_col f=counter y=int",
                    "#sql select code, cents, counter from bounds",
                    "#grd_data q=sql t=bounds k=code"});
    };
    const auto stored = [&](int AColumn) {
        const auto dataset =
            Open(AColumn == 1 ? "select cents from bounds" : "select counter from bounds");
        return dataset->AsString(0);
    };
    const TBoundCase cases[] = {
        {1, "92.233.720.368.547.758,07", "9223372036854775807"},
        {1, "-92233720368547758,08", "-9223372036854775808"},
        {1, "92233720368547758,08", nullptr},
        {1, "-92233720368547758,09", nullptr},
        {1, "99999999999999999999", nullptr},
        {1, "999999999999999999", nullptr},
        {2, "9223372036854775807", "9223372036854775807"},
        {2, "-9223372036854775808", "-9223372036854775808"},
        {2, "9223372036854775808", nullptr},
        {2, "-9223372036854775809", nullptr},
    };
    for (const TBoundCase &c : cases) {
        SCOPED_TRACE(c.Typed);
        ASSERT_TRUE(page()) << Error.toStdString();
        const QString before = stored(c.Column);
        const QString shown = Cell(c.Column, 0).Text();
        if (!c.Stored) {
            try {
                Edit(c.Column, 0, c.Typed);
                ADD_FAILURE() << "the cell took it";
            } catch (const EQelError &error) {
                EXPECT_TRUE(error.Message().startsWith(QString("'") + c.Typed + "'"))
                    << error.Message().toStdString();
            }
            EXPECT_EQ(Cell(c.Column, 0).Text(), shown);
            // A script's text reaches the save, which refuses it.
            Cell(c.Column, 0).SetText(c.Typed);
            Cell(c.Column, 0).SetHasChanged(true);
            EXPECT_FALSE(Run({"#save"}));
            EXPECT_TRUE(Error.contains(QString("'") + c.Typed + "'")) << Error.toStdString();
            EXPECT_EQ(stored(c.Column), before);
            continue;
        }
        Edit(c.Column, 0, c.Typed);
        ASSERT_TRUE(Run({"#save"})) << Error.toStdString();
        EXPECT_EQ(stored(c.Column), c.Stored);
        // Loaded again, the cell shows the value it saved.
        const QString saved = Cell(c.Column, 0).Text();
        ASSERT_TRUE(page()) << Error.toStdString();
        EXPECT_EQ(Cell(c.Column, 0).Text(), QString(saved).remove(u'.'));
    }
}

// "#cancel" and "ras" on a tree-page form, with nodes made from C++.
class TreeForm : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        ASSERT_TRUE(Run({"#frm y=treepage"})) << Error.toStdString();
        TQelTree &tree = *Frm().Tree();
        Stored = TQelTreeNode::CreateInsertItem(&tree, nullptr, "stored");
        Stored->Ini.WriteString("Data", "name", "edited");
        Stored->Ini.WriteString("DB", "name", "loaded");
        Stored->Ini.WriteString("Additional", "sel", "#logi selected stored");
        New = TQelTreeNode::CreateInsertItem(&tree, Stored, "new");
        New->Ini.WriteString("Additional", "ins", "1");
        New->Ini.WriteString("Additional", "sel", "#logi selected new");
        tree.RefreshVisibleNodes();
    }
    TQelTreeNode *Stored = nullptr; // not owned: the tree's
    TQelTreeNode *New = nullptr;
};

TEST_F(TreeForm, ANewNodeGoesAndItsParentSelectionRebuildsThePage)
{
    TQelTree &tree = *Frm().Tree();
    tree.SetSelected(New);
    tree.SetTreeEnabled(false);
    Frm().CheckMemo()->show();
    Log.clear();
    ASSERT_TRUE(Run({"#cancel"})) << Error.toStdString();
    EXPECT_EQ(tree.Selected(), Stored);
    EXPECT_EQ(Stored->ChildCount(), 0);
    EXPECT_TRUE(tree.TreeEnabled());
    EXPECT_TRUE(Frm().CheckMemo()->isHidden());
    EXPECT_EQ(Log, QStringList({"C\t#logi selected stored", "I\tselected stored"}));
    EXPECT_EQ(Stored->GetNodeValue("Data", "name", QString()), "edited");
}

TEST_F(TreeForm, AStoredNodeGetsItsLoadedValuesBack)
{
    TQelTree &tree = *Frm().Tree();
    tree.SetSelected(Stored);
    Log.clear();
    ASSERT_TRUE(Run({"#cancel"})) << Error.toStdString();
    EXPECT_EQ(Stored->GetNodeValue("Data", "name", QString()), "loaded");
    EXPECT_EQ(tree.Selected(), Stored);
    EXPECT_EQ(Log, QStringList({"C\t#logi selected stored", "I\tselected stored"}));
    // Without a selection command the page is emptied.
    Stored->Ini.WriteString("Additional", "sel", "");
    ASSERT_TRUE(Run({"#page", "#page_prim", "#cancel"})) << Error.toStdString();
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
}

TEST_F(TreeForm, RasRunsTheSelectionAgainAfterASaveOfNothing)
{
    Frm().Tree()->SetSelected(Stored);
    Log.clear();
    ASSERT_TRUE(Run({"#page ras=Y asc=\"#logi after\"", "#save"})) << Error.toStdString();
    EXPECT_EQ(Log, QStringList({"C\t#logi after", "I\tafter", "C\t#logi selected stored",
                                "I\tselected stored"}));
}

TEST_F(TreeForm, WithoutASelectedNodeNothingHappens)
{
    Log.clear();
    ASSERT_TRUE(Run({"#cancel"})) << Error.toStdString();
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    EXPECT_EQ(Stored->ChildCount(), 1);
}

} // namespace
