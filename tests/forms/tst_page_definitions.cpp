// Tests of the page definition lines on the page model: "#page", divisions,
// categories, segments and the column lines (properties, rights, header and
// footer rows, sources, null values), and the primary key of a line.
#include "uFormsTestSupport.h"

#include "uQelFrmColumnCommands.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"

using namespace qeltest;

namespace {

class PageDefinitions : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        QelRegisterGridBody();
    }
    // The page lines after "#frm y=page" and "#page".
    bool Define(const QStringList &ALines)
    {
        // The test user is no administrator and has the one group "staff", so this rights line is
        // what makes plain columns writable. It stands first so that it holds for the lines after
        // it.
        return Run(QStringList{"#rights n=frm r_staff=w", "#frm y=page", "#page n=test"} + ALines);
    }
    TQelPageSegment *Segment(int AIndex, int ACat = 0) const
    {
        // Counts segments of every kind within a category of the first division. Nothing is
        // checked for null, so call it only after Define has succeeded.
        return Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(ACat)->Segments()->Items(
            AIndex);
    }
    TQelSimpleGrid &Grid(int AIndex) const { return *Segment(AIndex)->Grid()->SimpleGrid(); }
    TQelSgColumn &Column(int ASegment, int AColumn) const
    {
        return *Grid(ASegment).Columns().Items(AColumn);
    }
};

TEST_F(PageDefinitions, PageOptions)
{
    // The second "#page" line replaces the name "test" set by Define. The two change functions
    // give one less than the number passed, and hexadecimal is accepted: 1 gives 0, and 0xA, which
    // is 10, gives 9.
    ASSERT_TRUE(Define({"#page n=Orders y=DashVert ras=Y", "#log c=$PAGE(name)",
                        "#log c=$PAGE(changerow,1)", "#log c=$PAGE(changecol,0xA)"}))
        << Error.toStdString();
    EXPECT_EQ(Frm().Page()->PageKind, pkDashVert);
    // "#log" puts three blanks after the text.
    EXPECT_EQ(Log.mid(Log.size() - 3), (QStringList{"I\tOrders   ", "I\t0   ", "I\t9   "}));
    ASSERT_TRUE(Run({"#page y=dashhor"}));
    EXPECT_EQ(Frm().Page()->PageKind, pkDashHor);
    // An unknown kind is no error but falls back to the plain page. The page was a dashboard just
    // before, so pkPage cannot be a leftover.
    ASSERT_TRUE(Run({"#page y=other"}));
    EXPECT_EQ(Frm().Page()->PageKind, pkPage);
}

TEST_F(PageDefinitions, PlainColumnOfAWriter)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg", "#grd_col f=Name"}))
        << Error.toStdString();
    // These are the values of a column that names nothing but its field. The field name is put in
    // lower case, while LineP keeps the line's parameters as they were written.
    const TQelSgColumn &column = Column(0, 0);
    EXPECT_TRUE(column.CellVisible);
    EXPECT_FALSE(column.CellReadOnly);
    EXPECT_EQ(column.Width(), 100);
    EXPECT_EQ(column.CellFieldName(), "name");
    EXPECT_EQ(column.CellType(), ctText);
    EXPECT_EQ(column.CellDataQuelle, dqSQL);
    EXPECT_EQ(column.CellNullValueAction, nvNone);
    EXPECT_EQ(column.XGridIndex, -1);
    EXPECT_EQ(column.LineP, "f=Name");
}

TEST_F(PageDefinitions, ColumnProperties)
{
    // A width of 0 hides the column and drops its stretch too, so wst=3 comes out as 0. The digit
    // after a source is its index: q=y1 gives dqY and 1. Where nv and nvc both stand, the change
    // value wins, so nv=0 nvc=1 keeps "1". An empty nv= still counts as given and sets nvValue
    // with an empty text.
    struct {
        const char *line;
        double width, stretch;
        bool visible;
        TQelPageCellType type;
        TQelDataQuelle source;
        int sourceIndex;
        TQelNullValueAction nullAction;
        const char *nullValue;
    } cases[] = {
        {"f=a w=0 wst=3", 0, 0, false, ctText, dqSQL, 0, nvNone, ""},
        {"f=a w=50 wst=2 y=DateSek", 50, 2, true, ctDateSek, dqSQL, 0, nvNone, ""},
        {"f=a y=datesec q=y1", 100, 0, true, ctDateSek, dqY, 1, nvNone, ""},
        {"f=a y=multiline q=thread3", 100, 0, true, ctText, dqThread, 3, nvNone, ""},
        {"f=a nv=0 nvc=1", 100, 0, true, ctText, dqSQL, 0, nvChange, "1"},
        {"f=a nvi=x nvic=y", 100, 0, true, ctText, dqSQL, 0, nvInsertChange, "y"},
        {"f=a nv= w=100", 100, 0, true, ctText, dqSQL, 0, nvValue, ""},
    };
    QStringList lines{"#page_prim", "#page_cat", "#grd_seg"};
    // All cases become columns of one segment, so the column index below follows the order of the
    // table.
    for (const auto &c : cases)
        lines << QStringLiteral("#grd_col ") + c.line;
    ASSERT_TRUE(Define(lines)) << Error.toStdString();
    int i = 0;
    for (const auto &c : cases) {
        const TQelSgColumn &column = Column(0, i++);
        EXPECT_EQ(column.Width(), c.width) << c.line;
        EXPECT_EQ(column.Stretch(), c.stretch) << c.line;
        EXPECT_EQ(column.CellVisible, c.visible) << c.line;
        EXPECT_EQ(column.CellType(), c.type) << c.line;
        EXPECT_EQ(column.CellDataQuelle, c.source) << c.line;
        EXPECT_EQ(column.CellDataQIndex, c.sourceIndex) << c.line;
        EXPECT_EQ(column.CellNullValueAction, c.nullAction) << c.line;
        EXPECT_EQ(column.CellNullValue, c.nullValue) << c.line;
    }
}

TEST_F(PageDefinitions, FurtherColumnParameters)
{
    // The commands differ in when they are evaluated: cmd=$T(x) is resolved while the line is read
    // and stored as "x", but cmdn and ccc keep their text as written. The number of arp has a
    // decimal comma, so 2,5 becomes 2.5.
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg",
                        "#grd_col f=A yf=B h=hint l=12 a=r cmd=$T(x) ccc=$T(c) chg=go grp=g1 "
                        "nd=Y cy=Upper ci=- ca=0123 arp=2,5 rof=ro oc=c jy=SUM",
                        "#grd_col f=a cmdn=$T(x) a=el cy=x oc=o"}))
        << Error.toStdString();
    const TQelSgColumn &first = Column(0, 0);
    EXPECT_EQ(first.GetCellYFieldName(), "b");
    EXPECT_EQ(first.CellHintFieldName, "hint");
    EXPECT_EQ(first.CellMaxLength, 12);
    EXPECT_EQ(first.CellAlignment, taRightJustify);
    EXPECT_EQ(first.CellCommand, "x");
    EXPECT_EQ(first.CellColorCommand, "$T(c)");
    EXPECT_EQ(first.CellChangeCommand, "go");
    EXPECT_EQ(first.ColumnGroups, "g1");
    EXPECT_TRUE(first.CellNoData);
    EXPECT_EQ(first.CellCharCase, int(ccUpperCase));
    EXPECT_EQ(first.CellCharsIgnore, "-");
    EXPECT_EQ(first.CellCharsAllowed, "0123");
    EXPECT_FLOAT_EQ(first.CellArp, 2.5f);
    EXPECT_EQ(first.CellReadOnlyFieldName, "ro");
    EXPECT_EQ(first.OpenClose, ocOnlyClose);
    EXPECT_EQ(first.JoinType, jtSum);
    const TQelSgColumn &second = Column(0, 1);
    EXPECT_EQ(second.CellCommand, "$T(x)");
    EXPECT_EQ(second.CellAlignment, taExplicitLeft);
    // The unknown value cy=x falls back to normal case instead of failing.
    EXPECT_EQ(second.CellCharCase, int(ccNormal));
    EXPECT_EQ(second.OpenClose, ocOnlyOpen);
    // The second line has no jy, so this is the default join.
    EXPECT_EQ(second.JoinType, jtKomma);
}

// The column's right is its own, capped by the segment's.
TEST_F(PageDefinitions, RightsMatrixOfAUser)
{
    // Either side can only take away. A writable column in a read-only segment is shown but
    // locked; a missing right on the column or on the segment hides the column; ro=Y locks it and
    // leaves it visible.
    struct {
        const char *segment, *column;
        bool visible, readOnly;
    } cases[] = {
        {"r=wr", "r=wr", true, false}, {"r=wr", "r=rd", true, true},
        {"r=wr", "r=no", false, true}, {"r=wr", "r=wr ro=Y", true, true},
        {"r=rd", "r=wr", true, true},  {"r=rd", "r=rd", true, true},
        {"r=rd", "r=no", false, true}, {"r=no", "r=wr", false, true},
        {"r=no", "r=rd", false, true}, {"r=wr ro=Y", "r=wr", true, true},
    };
    // Only "wr" and "rd" are defined here. No line defines "no", which leaves the user without any
    // right under that name.
    QStringList lines{"#rights n=wr r_staff=w", "#rights n=rd r_staff=r", "#page_prim",
                      "#page_cat"};
    // Every case gets its own segment with a single column, so case i is found as column 0 of
    // segment i.
    for (const auto &c : cases)
        lines << QStringLiteral("#grd_seg %1").arg(c.segment)
              << QStringLiteral("#grd_col f=a wst=2 %1").arg(c.column);
    ASSERT_TRUE(Define(lines)) << Error.toStdString();
    int i = 0;
    for (const auto &c : cases) {
        const TQelSgColumn &column = Column(i++, 0);
        const std::string label = std::string(c.segment) + " / " + c.column;
        EXPECT_EQ(column.CellVisible, c.visible) << label;
        EXPECT_EQ(column.CellReadOnly, c.readOnly) << label;
        // A hidden column must give up both its width and its stretch, or it would still take room
        // in the layout; wst=2 is there to show the second.
        EXPECT_EQ(column.GetWidthValue(), c.visible ? 100 : 0) << label;
        EXPECT_EQ(column.Stretch(), c.visible ? 2 : 0) << label;
    }
    // The indexes are rows of the table: 0 is r=wr, 4 is r=rd, 7 is r=no and 9 is r=wr ro=Y, where
    // ro=Y lowers the segment's right from write to read.
    EXPECT_EQ(Segment(0)->SegRight(), qrWrite);
    EXPECT_FALSE(Segment(0)->ReadOnly());
    EXPECT_EQ(Segment(4)->SegRight(), qrRead);
    EXPECT_TRUE(Segment(4)->ReadOnly());
    EXPECT_EQ(Segment(7)->SegRight(), qrNone);
    EXPECT_EQ(Segment(9)->SegRight(), qrRead);
}

TEST_F(PageDefinitions, HeaderAndFooterRows)
{
    // The digit at the end of a parameter is the row, counted from 1: c1 and h1 go to header row
    // 0, c2, a2 and ss2 to header row 1, and fc1 to footer row 0. In a hint, |^| becomes a line
    // break.
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg hrc=2 frc=1",
                        "#grd_col f=a c1=A c2=B cs1=2 h1=one|^|two a2=r ss2=N fc1=$SUM(a) "
                        "fh1=Sum fa1=d2 fcs1=3 fy1=curr",
                        "#grd_col f=b c1=$T(x)"}))
        << Error.toStdString();
    TQelSimpleGrid &grid = Grid(0);
    ASSERT_EQ(grid.RowCount(rtHeader), 2);
    ASSERT_EQ(grid.RowCount(rtFooter), 1);
    // The arguments are the row type, the column and the row, the last two counted from 0.
    const TQelSgCell &a1 = *grid.Cells(rtHeader, 0, 0);
    EXPECT_EQ(a1.Text(), "A");
    EXPECT_EQ(a1.ColSpan(), 2);
    EXPECT_EQ(a1.Hint(), "one\r\ntwo");
    EXPECT_TRUE(a1.ShowSort());
    const TQelSgCell &a2 = *grid.Cells(rtHeader, 0, 1);
    EXPECT_EQ(a2.Text(), "B");
    EXPECT_EQ(a2.ColSpan(), 1);
    EXPECT_EQ(a2.Alignment(), taRightJustify);
    // Sorting is shown unless it is switched off, and ss2=N does that for the second row alone.
    EXPECT_FALSE(a2.ShowSort());
    const TQelSgCell &footer = *grid.Cells(rtFooter, 0, 0);
    // A footer keeps its expression unresolved, as text and as command, whereas the header text
    // $T(x) of the second column is resolved to "x" at once.
    EXPECT_EQ(footer.Text(), "$SUM(a)");
    EXPECT_EQ(footer.Command(), "$SUM(a)");
    EXPECT_EQ(footer.Hint(), "Sum");
    EXPECT_EQ(footer.Alignment(), taDecimal2);
    EXPECT_EQ(footer.ColSpan(), 3);
    EXPECT_EQ(footer.CellType(), ctCurr);
    EXPECT_EQ(grid.Cells(rtHeader, 1, 0)->Text(), "x");
    // Setting up captions and footers must not count as an edit of the grid.
    EXPECT_FALSE(grid.HasChanged());
}

TEST_F(PageDefinitions, GridSegmentParameters)
{
    // One segment of each kind, so index 0 is the plain grid, 1 the cross grid and 2 the value
    // list.
    ASSERT_TRUE(Define({"#page_prim", "#page_cat",
                        "#grd_seg n=g c=Orders b=XA oc=OC hrc=0 fcc=$LEN(ab) clt=MS sc=1 whs=Y "
                        "acmd=#log mho=300 aso=Y pc=pdf xc=xls",
                        "#xgrd_seg fcc=$LEN(ab) hrc=3", "#vl_seg cc=3 w1=100 w2=-1 w3=0 wst1=2"}))
        << Error.toStdString();
    TQelPageSegment &grid = *Segment(0);
    EXPECT_EQ(grid.SegmentName, "g");
    EXPECT_EQ(grid.Header(), "Orders");
    EXPECT_EQ(grid.Buttons(), "XA");
    EXPECT_EQ(grid.OpenClose(), ocOpenAndClose);
    EXPECT_EQ(grid.MaxHeightOpened, 300);
    // Only the opened height was given with mho; -1 is what the closed height keeps when it is not
    // set.
    EXPECT_EQ(grid.MaxHeightClosed, -1);
    EXPECT_TRUE(grid.AutoSizeOpened);
    EXPECT_FALSE(grid.AutoSizeClosed);
    EXPECT_EQ(grid.PdfCommand, "pdf");
    EXPECT_EQ(grid.XlsCommand, "xls");
    // In a plain grid fcc is evaluated before it is read as a number: $LEN(ab) is 2.
    EXPECT_EQ(Grid(0).Columns().FixedColsCount, 2);
    EXPECT_EQ(Grid(0).Columns().LineType, ltMultiStretch);
    EXPECT_EQ(Grid(0).AddCommand, "#log");
    EXPECT_EQ(grid.Grid()->SelectionColumn(), 1);
    EXPECT_TRUE(grid.Grid()->WithoutHorizontalScrollBar());
    // "fcc" of a cross grid is raw: "$LEN(ab)" is no number.
    EXPECT_EQ(Grid(1).Columns().FixedColsCount, 0);
    TQelSgColumns &vl = Grid(2).Columns();
    // Three columns are asked for, but w3=0 creates none. A width of -1 does create its column,
    // hidden and with a width value of 0.
    ASSERT_EQ(vl.Count(), 2);
    EXPECT_EQ(vl.Items(0)->Width(), 100);
    EXPECT_TRUE(vl.Items(0)->CellVisible);
    EXPECT_EQ(vl.Items(0)->Stretch(), 2);
    EXPECT_EQ(vl.Items(1)->GetWidthValue(), 0);
    EXPECT_FALSE(vl.Items(1)->CellVisible);
}

// "#page" frees what the cursor pointed at: later lines need new objects
// (under AddressSanitizer this also shows that nothing freed is touched).
TEST_F(PageDefinitions, PageForgetsTheCursor)
{
    // The last "#page" comes when a division, a category, a segment and a column are all current.
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg", "#grd_col f=a", "#page"}));
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
    for (const char *line : {"#grd_col f=b", "#text_line x", "#btns_btn c=x", "#grd_seg",
                             "#page_cat"}) {
        // Each line runs by itself because an error ends a run; it must fail for want of a parent
        // object rather than attach to the old one.
        EXPECT_FALSE(Run({line})) << line;
        EXPECT_TRUE(Error.contains("no ")) << Error.toStdString();
    }
    // The refused lines must not have left a division behind.
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
}

TEST_F(PageDefinitions, PrimaryKeyOfALine)
{
    ASSERT_TRUE(Define({}));
    // A key given with k= is taken as it is, even though a table is named too.
    EXPECT_EQ(TQelFrmColumnCommands::GetPrimaryKey(Frm(), "k=kunde_id t=x", QString()),
              "kunde_id");
    // The last argument is the number of the table parameter: with "2" the key comes from t2,
    // without its schema and with "_id" added, so crm.kunde gives kunde_id. The next line has only
    // t, so number 2 finds nothing and the result is empty.
    EXPECT_EQ(TQelFrmColumnCommands::GetPrimaryKey(Frm(), "t2=crm.kunde", "2"), "kunde_id");
    EXPECT_EQ(TQelFrmColumnCommands::GetPrimaryKey(Frm(), "t=kunde", "2"), "");
}

} // namespace
