// Value lists on the models: "#vl_data" on every database (what the
// segment keeps for the save, read-only fields against the cells' own
// rights, hints, the changed and inserted flags of the null values, the
// hand-over of a new record's key to the selected tree node, names refused
// before any statement is sent), the rights of "#vl_line" and "#vl_hist"
// for a user of one group, and what a user sees of a value list.  The
// texts a script shows are checked by tests/qsl/frm/vl_*.qsl.
#include "uGridDataSupport.h"

#include "uQStringPrint.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"
#include "uQelTree.h"

#include <QCoreApplication>

using namespace qeltest;

namespace {

// Loads value lists with "#vl_line" and "#vl_data" and compares what arrives in the page segment
// and its grid cells with tables of expected values. ValueLists works on a person table in the
// scratch database: Page puts a new two-column segment "vl" in front of a test's lines, while a
// later Run works on that same page. ValueListLines creates no table and checks how the rights of
// one user group shape the lines and cells. Cells are addressed by column and row from 0, with the
// first caption in column 0.
const QStringList CValueList{"#page", "#page_prim", "#page_cat c=Person",
                             "#vl_seg n=vl cc=2 w1=100 w2=200"};

class ValueLists : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The three records differ in "locked" on purpose: a plain "Y", an "n" with a leading
        // blank, and NULL. The read-only test relies on just these values, and another test counts
        // the three rows.
        Exec({"create table person (person_id varchar(10) primary key, name varchar(40), "
              "locked varchar(2), note varchar(40))",
              "insert into person values ('P1', 'Anna', 'Y', 'a note')",
              "insert into person values ('P2', 'Bernd', ' n', NULL)",
              "insert into person values ('P3', 'Clara', NULL, NULL)"});
    }
    bool Page(const QStringList &ALines) { return Run(CValueList + ALines); }
    TQelPageSegment &Segment() const
    {
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("vl"));
    }
    TQelSimpleGrid &Grid() const { return GridOf(Segment()); }
    TQelSgCell &Cell(int ACol, int ARow) const { return *Grid().CellIfAny(rtData, ACol, ARow); }
};
QEL_ON_EVERY_BACKEND(ValueLists);

TEST_P(ValueLists, TheSegmentKeepsTheLoadForTheSave)
{
    ASSERT_TRUE(Page({"#vl_line c1=Id f2=person_id", "#vl_line c1=Name f2=name",
                      "#vl_data t=Person kid=P2 hst=Y"}))
        << Error.toStdString();
    TQelPageSegment &segment = Segment();
    // The segment keeps the parameters as written, without the word "#vl_data" itself.
    EXPECT_EQ(segment.DataLineP, "t=Person kid=P2 hst=Y");
    EXPECT_EQ(segment.DataQuelle, dqTable);
    // The line says "Person" and gives no k: the table name is kept in lower case, and the key
    // field comes out as that name plus "_id".
    EXPECT_EQ(segment.GetDataTable(0), "person");
    EXPECT_EQ(segment.GetDataKey(0), "person_id");
    EXPECT_EQ(segment.GetQelConName(0), "default");
    EXPECT_EQ(segment.DataKeyValue, "P2");
    EXPECT_EQ(Cell(1, 1).Text(), "Bernd");
    EXPECT_FALSE(segment.IsDataLoading);
    EXPECT_FALSE(segment.HasChanged());
    EXPECT_FALSE(Grid().VlInsert);
    // The query stays open under the interpreter's name and the connection.
    const TQelDatasetPtr query = FDm->QueryData("I1~default");
    // Fatal, because the next line dereferences the query.
    ASSERT_TRUE(query);
    EXPECT_EQ(query->RecordCount(), 1);

    ASSERT_TRUE(Page({"#vl_line c1=Id f2=person_id", "#sql select * from person order by name",
                      "#vl_data q=sql t=person t2=x.Other k2=oid chg=Y"}))
        << Error.toStdString();
    EXPECT_EQ(Segment().DataQuelle, dqSQL);
    // No kid is given here, so the key is taken from the record read: ordered by name, Anna comes
    // first, and her key is P1.
    EXPECT_EQ(Segment().DataKeyValue, "P1");
    // Index 2 belongs to t2 and k2, index 0 to the plain t and k. The schema prefix stays, and the
    // whole name is put in lower case: "x.Other" becomes "x.other".
    EXPECT_EQ(Segment().GetDataTable(2), "x.other");
    EXPECT_EQ(Segment().GetDataKey(2), "oid");
    // Nothing was edited; chg=Y alone sets the flag, which the first load, without chg, left off.
    EXPECT_TRUE(Segment().HasChanged());
}

TEST_P(ValueLists, ReadOnlyFieldsNeverLiftACellsOwnRight)
{
    // The name's own right is write, the note's is lowered to read.
    ASSERT_TRUE(Page({"#vl_line c1=Name f2=name rof2=locked h2=note",
                      "#vl_line c1=Note f2=note ro2=Y rof2=locked h2=nosuch rof1=locked"}))
        << Error.toStdString();
    // All four loads run on the one page built above, so each must replace what the load before
    // left in the cells. P1 comes twice to show that the lock returns after P2 has lifted it.
    const struct {
        const char *Key;
        bool NameReadOnly;
        const char *Hint;
    } cases[] = {
        {"P1", true, "a note"}, // "Y"
        {"P2", false, ""},      // " n" once trimmed: editable again
        {"P1", true, "a note"},
        {"P3", false, ""}, // NULL
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        ASSERT_TRUE(Run({QStringLiteral("#vl_data t=person kid=") + c.Key})) << Error.toStdString();
        EXPECT_EQ(Cell(1, 0).OwnReadOnly(), c.NameReadOnly);
        EXPECT_EQ(Cell(1, 0).Hint(), c.Hint);
        // The cell's own ro2=Y holds for P2 and P3 too, although their "locked" field would leave
        // it editable.
        EXPECT_TRUE(Cell(1, 1).OwnReadOnly());
        // The record has no field "nosuch", so the word itself stays as the hint.
        EXPECT_EQ(Cell(1, 1).Hint(), "nosuch");
        EXPECT_TRUE(Cell(0, 1).OwnReadOnly()); // a caption
    }
}

TEST_P(ValueLists, NullValuesFlagChangesAndNewRecords)
{
    // The letters after "nv" decide the flags: nvi marks the cell inserted, nvc changed, nvic
    // both. An empty nvc2= still marks the change, and where nv2 and nvc2 stand together the text
    // comes from nvc2. The "#setval" follows the line that uses $VAL(1), so the "K-7" expected for
    // P9 shows that the placeholder is replaced by the load, not when the line is defined.
    const QStringList lines{"#vl_line c1=Id f2=person_id nvic2=K-$VAL(1)",
                            "#vl_line c1=Name f2=name nvi2=nobody",
                            "#vl_line c1=Note nvc2= f2=note",
                            "#vl_line c1=Locked f2=locked nv2=N nvc2=never", "#setval n=1 z=7"};
    const struct {
        const char *Key;
        const char *Texts[4];
        // The empty braces of the P1 case stand for four times false: with a record found, its own
        // values fill the cells and no null value leaves a flag.
        bool Changed[4];
        bool Inserted[4];
        bool NewRecord;
        bool SegmentChanged;
    } cases[] = {
        {"P9",
         {"K-7", "nobody", "", "never"},
         {true, false, true, true},
         {true, true, false, false},
         true,
         true},
        {"P1", {"P1", "Anna", "a note", "Y"}, {}, {}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        ASSERT_TRUE(Page(lines + QStringList{QStringLiteral("#vl_data t=person kid=") + c.Key}))
            << Error.toStdString();
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Cell(1, r).Text(), c.Texts[r]);
            EXPECT_EQ(Cell(1, r).HasChanged(), c.Changed[r]);
            EXPECT_EQ(Cell(1, r).Inserted(), c.Inserted[r]);
        }
        // P9 has no record, which makes the list an insert; P1 has one.
        EXPECT_EQ(Grid().VlInsert, c.NewRecord);
        EXPECT_EQ(Segment().HasChanged(), c.SegmentChanged);
        EXPECT_FALSE(Segment().IsDataLoading);
    }
}

// The key cell's text goes into the node's "Data" section only if the null value marks the cell
// inserted, the node's table and key field match those of the load, and the node holds no key yet.
// With nvic2=K-$VAL(1) and value 1 set to 7, the node gets "K-7"; a node that already holds P7
// keeps it.
TEST_P(ValueLists, ANewRecordsKeyReachesTheSelectedTreeNode)
{
    ASSERT_TRUE(Run({"#frm y=treepage"})) << Error.toStdString();
    TQelTree &tree = *Frm().Tree();
    const struct {
        const char *NullValue; // of the key cell
        const char *Table;
        const char *KeyField;
        const char *Stored;
        const char *Expected;
        // The call follows the inserted null value, not the writing of a key: it is expected once
        // even where the node belongs to another table, and not at all for nvc2 and nv2.
        int Debugged;
    } cases[] = {
        {"nvi2=K-1", "person", "person_id", "", "K-1", 1},        // the node of the new record
        {"nvic2=K-$VAL(1)", "person", "person_id", "", "K-7", 1}, // the text as the cell holds it
        {"nvi2=K-1", "person", "person_id", "P7", "P7", 1},       // it knows its key already
        {"nvi2=K-1", "city", "person_id", "", "", 1},             // another table's node
        {"nvi2=K-1", "person", "name", "", "", 1},                // a node keyed otherwise
        {"nvc2=K-1", "person", "person_id", "", "", 0},           // a change, no new record
        {"nv2=K-1", "person", "person_id", "", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.NullValue) + " " + c.Table + " " + c.KeyField + " " + c.Stored);
        // A new node for each case keeps a key written by one case from being taken for a stored
        // key in the next. It has to be selected before the load runs.
        TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&tree, nullptr, "new");
        node->Ini.WriteString("Additional", "table", c.Table);
        node->Ini.WriteString("Additional", "k", c.KeyField);
        // An empty string means that the entry is left out altogether, so the node really has no
        // key.
        if (*c.Stored)
            node->Ini.WriteString("Data", "person_id", c.Stored);
        tree.SetSelected(node);
        int debugged = 0;
        FRoot->OnDebugNode = [&](TQelInterpreter *, TStringIniFile *AIni) {
            EXPECT_EQ(AIni, &node->Ini);
            ++debugged;
        };
        ASSERT_TRUE(
            Page({"#setval n=1 z=7", QStringLiteral("#vl_line c1=Id f2=person_id ") + c.NullValue,
                  "#vl_line c1=Name f2=name", "#vl_data t=person kid=P9"}))
            << Error.toStdString();
        EXPECT_EQ(node->Ini.ReadString("Data", "person_id", QString()), c.Expected);
        EXPECT_EQ(debugged, c.Debugged);
        // The missing record P9 alone decides this flag; the kind of null value matters for the
        // node, not for the list.
        EXPECT_TRUE(Grid().VlInsert); // no record, whatever the null value
        // The callback holds references to this pass's node and counter, which end with the pass,
        // so it must not stay set.
        FRoot->OnDebugNode = nullptr;
    }
}

TEST_P(ValueLists, NamesAreCheckedBeforeAnyStatement)
{
    const struct {
        const char *Line;
        const char *Error;
    } cases[] = {
        {"#vl_data t=\"person;drop table person\" kid=P1",
         "Invalid table or column name: person;drop table person"},
        {"#vl_data t=person k=\"1=1 or person_id\" kid=P1",
         "Invalid table or column name: 1=1 or person_id"},
        {"#vl_data kid=P1", "Error: #vl_data, t or k has no value"},
        {"#vl_data t=person kid=P1 db=nowhere", "Connection not found: nowhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        ASSERT_TRUE(Page({"#vl_line c1=Id f2=person_id"})) << Error.toStdString();
        // Counting starts after the page is built, so the zero below speaks of the "#vl_data" line
        // alone.
        CountStatements();
        EXPECT_FALSE(Run({QString::fromUtf8(c.Line)}));
        EXPECT_EQ(Error, c.Error);
        EXPECT_EQ(StatementCount(), 0);
        EXPECT_FALSE(Segment().IsDataLoading);
        // The segment has taken over no table name either, so a refused load leaves nothing behind
        // for a later save.
        EXPECT_EQ(Segment().GetDataTable(0), "");
    }
    // The first case carries a "drop table" in its name; three rows found here show that the table
    // outlived all the cases. The statement runs after the last count and does not disturb it.
    const auto rows = Open("select count(*) from person");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->AsString(0), "3");
}

TEST_P(ValueLists, AMissingFieldEndsTheLoadOnAnyLine)
{
    // The lines are filled from the top: Id and Name have their fields, City has none and stops
    // the load before Later is reached.
    ASSERT_TRUE(Page({"#vl_line c1=Id f2=person_id", "#vl_line c1=Name f2=name",
                      "#vl_line c1=City f2=city", "#vl_line c1=Later f2=thread q2=thread"}))
        << Error.toStdString();
    EXPECT_FALSE(Run({"#vl_data t=person kid=P1"}));
    EXPECT_EQ(Error, "Error: #vldata, f \"city\" not found");
    // What was filled before the error stays in the cells; there is no rollback.
    EXPECT_EQ(Cell(1, 1).Text(), "Anna");
    EXPECT_FALSE(Segment().IsDataLoading);
    // A cell that waits for a loader thread is no error.
    ASSERT_TRUE(Page({"#vl_line c1=Id f2=person_id", "#vl_line c1=Later f2=thread q2=thread",
                      "#vl_data t=person kid=P1"}))
        << Error.toStdString();
    // The cell stays empty for now, though the record has no field "thread" either.
    EXPECT_EQ(Cell(1, 1).Text(), "");
}

// ---------------------------------------------------------------------------
// Rights and errors of the definition lines, for a user of the group "staff"
// ---------------------------------------------------------------------------

class ValueListLines : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // The factories must be in place before a test's lines create segments, as the tests go
        // through the grid of the segment body.
        QelRegisterGridBody();
        // "none" is granted only to another group. For this user r=none therefore gives no right
        // at all, r=read gives reading, and the form itself can be written.
        ASSERT_TRUE(Run({"#rights n=frm r_staff=w", "#rights n=read r_staff=r",
                         "#rights n=none r_other=w", "#frm y=page"}))
            << Error.toStdString();
    }
    void TearDown() override
    {
        FormsTest::TearDown();
        // The registry is process-wide; putting an empty one back keeps this fixture's grid body
        // out of the tests that follow.
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    TQelPageSegment *Segment() const
    {
        return Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("vl"));
    }
    TQelSimpleGrid &Grid() const { return *Segment()->Grid()->SimpleGrid(); }
};

TEST_F(ValueListLines, TheLineAndEachCellFollowTheirOwnRights)
{
    // A missing right works differently by level: on the segment or the line it leaves no row at
    // all, on a single cell it leaves the cell in place, invisible and read-only. Reading rights
    // on the line, or its ro=Y, change none of the data cells' flags.
    const struct {
        const char *Segment; // rights of the segment line
        const char *Line;    // rights of the value-list line
        int Rows;
        bool CellReadOnly[3]; // own flag of the data cells: default, r2=read, r2=none
        bool CellVisible[3];
        // Own flag and effect part in the second case: the default cell's own flag is false, yet
        // r=read on the segment makes it read-only for the user.
        bool Effective; // the default cell as the user meets it
    } cases[] = {
        {"", "", 1, {false, true, true}, {true, true, false}, false},
        {"r=read", "", 1, {false, true, true}, {true, true, false}, true},
        {"r=none", "", 0, {}, {}, false},
        {"", "r=none", 0, {}, {}, false},
        {"", "r=read", 1, {false, true, true}, {true, true, false}, false},
        {"", "ro=Y", 1, {false, true, true}, {true, true, false}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Segment) + " / " + c.Line);
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat",
                         QStringLiteral("#vl_seg n=vl cc=4 w1=50 w2=50 w3=50 w4=50 ") + c.Segment,
                         QStringLiteral("#vl_line c1=A f2=a f3=b r3=read f4=c r4=none ") + c.Line}))
            << Error.toStdString();
        ASSERT_EQ(Grid().RowCount(rtData), c.Rows);
        // Without a row there are no cells to look up, and the checks below would dereference
        // nothing.
        if (c.Rows == 0)
            continue;
        for (int i = 0; i < 3; ++i) {
            // Column 0 is the caption, so data cell i stands in column i + 1.
            const TQelSgCell &cell = *Grid().CellIfAny(rtData, i + 1, 0);
            EXPECT_EQ(cell.OwnReadOnly(), c.CellReadOnly[i]) << i;
            EXPECT_EQ(cell.Visible(), c.CellVisible[i]) << i;
        }
        EXPECT_EQ(Grid().CellIfAny(rtData, 1, 0)->ReadOnly(), c.Effective);
        EXPECT_TRUE(Grid().CellIfAny(rtData, 0, 0)->ReadOnly());
    }
}

TEST_F(ValueListLines, HistoryLeavesOutWhatTheUserMayNotSee)
{
    const struct {
        const char *Segment;
        const char *Line;
        bool Hidden;
    } cases[] = {
        {"", "", false},
        {"", "r=read", false},
        {"", "r=none", true},
        {"r=none", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Segment) + " / " + c.Line);
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat",
                         QStringLiteral("#vl_seg n=vl w1=50 w2=50 ") + c.Segment,
                         QStringLiteral("#vl_hist f=Salary ") + c.Line}))
            << Error.toStdString();
        // The field is kept in lower case, "Salary" as "salary". The list names what is to be left
        // out, so it stays empty when the user may at least read, and a segment without rights
        // hides the field as the line's own r=none does.
        EXPECT_EQ(Segment()->HistoryNoShowFields, c.Hidden ? QStringList{"salary"} : QStringList());
    }
}

TEST_F(ValueListLines, TheLinesNeedAValueList)
{
    for (const char *word : {"#vl_line", "#vl_data", "#vl_hist", "#vlline", "#vldata"}) {
        SCOPED_TRACE(word);
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat", "#grd_seg n=g", "#grd_col f=a"}))
            << Error.toStdString();
        EXPECT_FALSE(Run({QString::fromUtf8(word) + " c1=A f2=a"}));
        // The message repeats the word as the script wrote it, so the short spelling "#vlline"
        // appears there unchanged.
        EXPECT_EQ(Error, "Error: " + QString::fromUtf8(word) + ": no value-list segment");
        TQelPageSegment &grid = *Frm().Page()->PrimaryDivs()->FindSegmentByName("g");
        // The refused word must not touch the grid segment that happens to be current: no row, and
        // no kept load line.
        EXPECT_EQ(grid.Grid()->SimpleGrid()->RowCount(rtData), 0);
        EXPECT_TRUE(grid.DataLineP.isEmpty());
        // After a bare "#page" no segment exists at all, and the answer is the same error.
        EXPECT_FALSE(Run({"#page", QString::fromUtf8(word) + " c1=A"}));
        EXPECT_EQ(Error, "Error: " + QString::fromUtf8(word) + ": no value-list segment");
    }
}

TEST_F(ValueListLines, AJsonSourceNeedsTheJsonModule)
{
    // This program links the form builder without the exchange layer.
    ASSERT_TRUE(
        Run({"#page", "#page_prim", "#page_cat", "#vl_seg n=vl w1=50 w2=50", "#vl_line c1=A f2=a"}))
        << Error.toStdString();
    EXPECT_FALSE(Run({"#vl_data q=json path=p"}));
    EXPECT_EQ(Error, "Error: #vl_data, source not available: json");
    EXPECT_FALSE(Segment()->IsDataLoading);
    // The source is noted on the segment before its availability is checked, so it remains after
    // the error, while the loading flag is off.
    EXPECT_EQ(Segment()->DataQuelle, dqJSON);
}

TEST_F(ValueListLines, AValueListAsTheUserSeesIt)
{
    // Set after SetUp has run its lines as a staff user; the page below is built with full rights.
    Rights.Admin = true;
    ASSERT_TRUE(Run(
        {"#page", "#page_prim", "#page_cat c=Person sz=700",
         "#vl_seg n=vl c=Person cc=4 w1=110 w2=220 w3=110 w4=220", "#text m=Mrs", "#text f=Mr",
         "#vl_line c1=Name f2=name z2=\"Ada Lovelace\" c3=Title f4=title y4=lookup ld4=tvl1 "
         "z4=m",
         "#vl_line c1=Address f2=address z2=\"12 Long Street, 53111 Bonn\" cs2=3",
         "#vl_line c1=Password f2=pw pw2=Y z2=secret c3=Amount f4=amount y4=curr a4=d2 "
         "z4=1234,5",
         "#vl_line c1=\"Member since\" f2=since ro2=Y z2=01.02.2003 c3=Note f4=note z4=editable",
         "#page_ready"}))
        << Error.toStdString();
    TQelSimpleGrid &grid = Grid();
    // The display text is what gets drawn, not the stored value: the lookup turns "m" into "Mrs"
    // by the "#text" lines, and pw2=Y puts stars in place of "secret".
    EXPECT_EQ(grid.CellIfAny(rtData, 3, 0)->GetDisplayText(true), "Mrs");
    EXPECT_EQ(grid.CellIfAny(rtData, 1, 2)->GetDisplayText(true), "******");
    EXPECT_TRUE(grid.CellIfAny(rtData, 1, 3)->ReadOnly());
    EXPECT_FALSE(grid.CellIfAny(rtData, 3, 3)->ReadOnly());
    // Layout and pending events come first, so that the picture shows the page in its final
    // arrangement.
    Frm().Page()->Resize();
    QCoreApplication::processEvents();
    const QImage shot = FPanel->grab().toImage();
    // The picture is saved for a person to look at; the test checks only that saving worked, not
    // what the image shows.
    EXPECT_TRUE(shot.save(ArtifactPath("value_list.png")));
}

} // namespace
