// "$GVAL" where a script alone cannot set the scene: the grid's selection,
// its filter and sort (display rows against data rows), the loop, check
// and calculation rows, and maps through the map body's interface.  What a script can show is in tests/qsl/frm
// (gval_*.qsl).
#include "uFormsTestSupport.h"

#include "uQStringPrint.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"

#include <memory>
#include <vector>

using namespace qeltest;

namespace {

// A map body with the columns and data rows of a map and a checked-state
// column, as a map unit hands them out.
class TModelMap : public TQelBodyPlaceholder {
public:
    // The columns get the segment's Parents, and the rows made later all point to this one column
    // set.
    TModelMap(TQelPageSegment &ASegment, QWidget *AParent)
        : TQelBodyPlaceholder(AParent, stMap), FColumns(ASegment.Parents)
    {
    }
    TQelSgColumns *Columns() override { return &FColumns; }
    // Adds rows up to the one asked for: DataRow(2) on an empty body creates rows 0, 1 and 2. ARow
    // must not be negative, since it is used as an index without a check.
    TQelSgRow *DataRow(int ARow) override
    {
        while (int(Rows.size()) <= ARow) {
            Rows.push_back(std::make_unique<TQelSgRow>(rtData, nullptr, &FColumns));
            // The row is already appended here, so its own index is the size less one.
            Rows.back()->RowIndex = int(Rows.size()) - 1;
        }
        return Rows[size_t(ARow)].get();
    }
    int DataRowCount() const override { return int(Rows.size()); }
    // The reading counterpart of DataRow: it adds nothing and gives nullptr outside the existing
    // rows, so a look at row 9 of 3 leaves the count at 3.
    TQelSgRow *DataRowIfAny(int ARow) const override
    {
        return ARow >= 0 && ARow < int(Rows.size()) ? Rows[size_t(ARow)].get() : nullptr;
    }
    // Empty until a test sets CheckedField; from then on the column of that name decides which
    // rows count as selected.
    QString CheckedFieldName() const override { return CheckedField; }

    // Held by pointer so that a row handed out by DataRow stays where it is when the vector grows.
    std::vector<std::unique_ptr<TQelSgRow>> Rows;
    QString CheckedField;

private:
    TQelSgColumns FColumns;
};

class GridValue : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Rights.Admin = true;
        QelRegisterGridBody();
        // Must be in place before a segment is turned into a map, because the body is made by this
        // factory.
        QelSegmentBodies().Map = [](TQelPageSegment &ASegment, QWidget *AParent) {
            return static_cast<IQelSegmentMap *>(new TModelMap(ASegment, AParent));
        };
        // Rows 0 to 3: chosen (selection column 0), amount, name.
        ASSERT_TRUE(
            Run({"#frm y=page", "#page", "#page_prim", "#page_cat c=Values", "#grd_seg n=g sc=0",
                 "#grd_col f=sel y=bool", "#grd_col f=amount y=curr", "#grd_col f=name"}))
            << Error.toStdString();
        // b and d are the chosen rows. The amounts are written with a decimal comma, and the
        // results come back the same way.
        Fill({{"N", "1,50", "a"}, {"Y", "2,25", "b"}, {"N", "4", "c"}, {"Y", "8", "d"}});
    }
    // The factories are shared by the whole process; without the reset, later tests would still
    // build TModelMap bodies.
    void TearDown() override
    {
        FormsTest::TearDown();
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // AName must be a segment of the current page, since the result is dereferenced without a
    // check.
    TQelPageSegment &Segment(const QString &AName) const
    {
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(AName);
    }
    TQelSimpleGrid &Grid() const { return *Segment("g").Grid()->SimpleGrid(); }
    IQelSegmentGrid &Body() const { return *Segment("g").Grid(); }
    // No "#grd_data" has run on this grid; its rows come from writing to the cells. Cells takes
    // the column before the row.
    void Fill(const std::vector<QStringList> &ARows)
    {
        for (int r = 0; r < int(ARows.size()); ++r)
            for (int c = 0; c < ARows[size_t(r)].size(); ++c)
                Grid().Cells(rtData, c, r)->SetText(ARows[size_t(r)].at(c));
    }
    // Evaluates the call directly, without a command around it, so the plain result can be
    // compared.
    QString Value(const QString &ACall) { return FRoot->ReplaceFunctions(ACall); }
    // Each call with its expected result.
    void Expect(std::initializer_list<std::pair<const char *, const char *>> ACalls)
    {
        for (const auto &[call, expected] : ACalls)
            EXPECT_EQ(Value(QString::fromUtf8(call)), QString::fromUtf8(expected)) << call;
    }
};

TEST_F(GridValue, TheSelectedCellAndRowOfASortedAndFilteredGrid)
{
    // Nothing is selected yet, so the calls that need a selected cell are empty. "radio" looks at
    // the selection column instead and finds b, the first row with Y.
    Expect({{"$GVAL(g)", ""}, {"$GVAL(g,name)", ""}, {"$GVAL(g,name,radio)", "b"}});
    // Sorted by amount, descending: display rows d, c, b, a.
    Grid().SortRows({QStringLiteral("1=U")});
    // Display row 1 is c in the descending order, and column 2 is the name.
    Body().SetSelectedRow(1);
    Body().SetSelectedCol(2);
    // "radio" now gives d, since d is displayed before b, and a plain row number such as 0 counts
    // display rows as well.
    Expect({{"$GVAL(g)", "c"},
            {"$GVAL(g,amount)", "4"},
            {"$GVAL(g,amount,sel)", "4"},
            {"$GVAL(g,name,radio)", "d"},
            {"$GVAL(g,?all,sel,/)", "N/4/c/"},
            {"$GVAL(g,name,0)", "d"}});
    // Filtered to the rows b and d: display row 1 shows b.
    Grid().SetFilteredRows({Grid().Rows(rtData, 0), Grid().Rows(rtData, 2)});
    // The visible amounts are 2,25 and 8: their sum is 10,25 and their median 5,125, shown as
    // 5,13. "sum" still takes all four rows, 15,75. "sumsel" equals "sumvis" here because b and d
    // are also the chosen rows.
    Expect({{"$GVAL(g,name)", "b"},
            {"$GVAL(g,!,rowcount)", "4"},
            {"$GVAL(g,!,visiblerowcount)", "2"},
            {"$GVAL(g,amount,sumvis)", "10,25"},
            {"$GVAL(g,amount,countvis)", "2"},
            {"$GVAL(g,amount,medvis)", "5,13"},
            {"$GVAL(g,amount,sum)", "15,75"},
            {"$GVAL(g,amount,sumsel)", "10,25"},
            {"$GVAL(g,name,radio)", "d"}});
    // Only two rows are visible, so row 5 does not exist. The read must give an empty text and
    // must not add rows, hence the count afterwards.
    Body().SetSelectedRow(5);
    EXPECT_EQ(Value("$GVAL(g)"), QString());
    EXPECT_EQ(Grid().RowCount(rtData), 4);
}

TEST_F(GridValue, TheRowsOfRunningLoopsChecksAndCalculations)
{
    TQelSimpleGrid &grid = Grid();
    // With nothing running, the row numbers are -1 and a field read through them is empty, not an
    // error.
    Expect({{"$GVAL(g,!,looprow)", "-1"},
            {"$GVAL(g,!,checkrow)", "-1"},
            {"$GVAL(g,!,calcrow)", "-1"},
            {"$GVAL(g,name,looprow)", ""},
            {"$GVAL(g,name,checkrow)", ""},
            {"$GVAL(g,name,calcrow)", ""},
            {"$GVAL(g,name,data)", ""},
            {"$GVAL(g,name,link)", ""},
            {"$GVAL(g,name,change)", ""},
            {"$GVAL(g,name,saverow)", ""},
            {"$GVAL(g,name,lookuplive)", ""}});
    // Set by hand to stand in for a running loop, check and calculation. The first two live on the
    // grid, the calculation row on the segment.
    grid.LoopRow = 1;
    grid.CheckRow = 2;
    Segment("g").CountRow = 3;
    // Each word picks its own row: 1 is b, 2 is c, 3 is d. The first cell of row 3 that is not
    // empty is the Y of the selection column.
    Expect({{"$GVAL(g,!,looprow)", "1"},
            {"$GVAL(g,!,checkrow)", "2"},
            {"$GVAL(g,!,calcrow)", "3"},
            {"$GVAL(g,name,looprow)", "b"},
            {"$GVAL(g,name,checkrow)", "c"},
            {"$GVAL(g,name,calcrow)", "d"},
            {"$GVAL(g,?firstnempty,calcrow)", "Y"}});
    grid.LoopRow = 7; // beyond the rows
    EXPECT_EQ(Value("$GVAL(g,name,looprow)"), QString());
    EXPECT_EQ(grid.RowCount(rtData), 4);
}

TEST_F(GridValue, MapsThroughTheirBody)
{
    TQelPageSegment &map = *Segment("g").Parents.Category->Segments()->Add();
    map.SegmentName = QStringLiteral("m");
    // Builds the body through the factory from SetUp, so it has to come before Map() is used.
    map.SetSegmentType(stMap);
    // A cast to a reference throws if the body is of another type, so the test cannot go on with a
    // wrong one.
    auto &body = dynamic_cast<TModelMap &>(*map.Map());
    TQelSgColumns &columns = *body.Columns();
    // The order gives the cell indexes used below: caption 0, checked 1, seats 2.
    for (const char *field : {"caption", "checked", "seats"}) {
        TQelSgColumn *column = columns.Add();
        column->SetCellFieldName(QString::fromUtf8(field));
    }
    columns.Items(2)->SetCellType(ctInt);
    const QStringList rows[] = {{"1A", "Y", "2"}, {"1B", "N", "3"}, {"2A", "Y", "4"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            body.DataRow(r)->GetCell(c)->SetText(rows[r].at(c));
    map.CountRow = 1;
    // Seats add up to 2 + 3 + 4 = 9. An empty field name reads the first column, so row 2 gives
    // 2A. "sumsel" is 0 while no checked field is named, and words that need a grid's selection or
    // loop give an empty text.
    Expect({{"$GVAL(m)", ""},
            {"$GVAL(m,seats,2)", "4"},
            {"$GVAL(m,,2)", "2A"},
            {"$GVAL(m,0,calcrow)", "1B"},
            {"$GVAL(m,seats,sum)", "9"},
            {"$GVAL(m,seats,sumvis)", "9"},
            {"$GVAL(m,seats,sumsel)", "0"},
            {"$GVAL(m,seats,med)", ""},
            {"$GVAL(m,caption,all)", ""},
            {"$GVAL(m,?sum,1,,,int)", "3"},
            {"$GVAL(m,!,calcrow)", "1"},
            {"$GVAL(m,!,rowcount)", ""},
            {"$GVAL(m,seats,looprow)", ""},
            {"$GVAL(m,seats,sel)", ""},
            {"$GVAL(m,seats,2,,,,display)", "4"},
            {"$GVAL(m,seats,9)", ""}});
    // Rows 0 and 2 have Y in this column, so the selected seats are 2 + 4 = 6.
    body.CheckedField = QStringLiteral("checked");
    EXPECT_EQ(Value("$GVAL(m,seats,sumsel)"), "6");
    EXPECT_EQ(Value("$GVAL(m,seats,countsel)"), "2");
    // None of the reads, not even the one of row 9, may have added a row.
    EXPECT_EQ(body.DataRowCount(), 3);
}

} // namespace
