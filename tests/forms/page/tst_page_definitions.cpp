// Tests of the page definition lines on the page model: "#page", divisions,
// categories, segments and the column lines (properties, rights, header and
// footer rows, sources, null values), and the primary key of a line.
#include "uFormsTestSupport.h"

#include "uQelButtonDock.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uQelFrmColumnCommands.h"
#include "uQelFrmPageCommands.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGridWidget.h"
#include "uStringIniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

using namespace qeltest;

namespace {

// Feeds page definition lines to the form interpreter and reads back the objects they build:
// segments, grids, columns, dock buttons. Define puts a common beginning before a test's own
// lines; Segment, Grid, Column and Buttons then address the result by position, in the order of
// the defining lines. Further Run calls continue on the same form, with Log, Error and Dialogs
// showing what a line reported. The helpers dereference what they look up, so a definition has to
// succeed before they are used.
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
        // With these rights a column that names no right of its own comes out visible and
        // writable, which PlainColumnOfAWriter checks. A test that needs other rights adds its own
        // "#rights" lines after these.
        return Run(QStringList{"#rights n=frm r_staff=w", "#frm y=page", "#page n=test"} + ALines);
    }
    // The index counts segments of every kind within the category, so a grid defined after a
    // button and a text segment is number 2. The primary division is fixed at the first.
    TQelPageSegment *Segment(int AIndex, int ACat = 0) const
    {
        return Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(ACat)->Segments()->Items(
            AIndex);
    }
    TQelSimpleGrid &Grid(int AIndex) const { return *Segment(AIndex)->Grid()->SimpleGrid(); }
    TQelSgColumn &Column(int ASegment, int AColumn) const
    {
        return *Grid(ASegment).Columns().Items(AColumn);
    }
    QList<TQelButton *> Buttons(int ASegment) const
    {
        return Segment(ASegment)->ButtonDock()->findChildren<TQelButton *>();
    }
    // Lets the root's command timer run what it holds.
    void SpinCommandTimer()
    {
        QElapsedTimer clock;
        clock.start();
        // Stops after two seconds, so a command that stays in the list ends in a failed
        // expectation and not in a hanging test run. With an empty list it returns at once.
        while (!FRoot->TimerCommandList().isEmpty() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(PageDefinitions, PageOptions)
{
    QStringList infos;
    // Set before the page is defined, so the requests of the common "#page n=test" line would be
    // recorded as well.
    FRoot->OnNeedInfo = [&infos](TQelInterpreter *, const QString &AName, const QString &AParam,
                                 QString &) { infos << AName + u'=' + AParam; };
    ASSERT_TRUE(
        Define({"#page n=Orders y=DashVert ras=Y tac=\"Tab $LEN(ab)\"", "#log c=$PAGE(name)",
                "#log c=$PAGE(changerow,1)", "#log c=$PAGE(changecol,0xA)"}))
        << Error.toStdString();
    EXPECT_EQ(Frm().Page()->PageKind, pkDashVert);
    // The whole list is compared: the caption is announced once, with "$LEN(ab)" already replaced
    // by 2, and a "#page" without "tac" announces nothing.
    EXPECT_EQ(infos, QStringList{"settabcaption=Tab 2"});
    // "#log" puts three blanks after the text.
    EXPECT_EQ(Log.mid(Log.size() - 3), (QStringList{"I\tOrders   ", "I\t0   ", "I\t9   "}));
    ASSERT_TRUE(Run({"#page y=dashhor"}));
    EXPECT_EQ(Frm().Page()->PageKind, pkDashHor);
    // An unknown kind falls back to pkPage; it does not keep the pkDashHor set just before.
    ASSERT_TRUE(Run({"#page y=other"}));
    EXPECT_EQ(Frm().Page()->PageKind, pkPage);
}

TEST_F(PageDefinitions, PlainColumnOfAWriter)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg", "#grd_col f=Name"}))
        << Error.toStdString();
    const TQelSgColumn &column = Column(0, 0);
    EXPECT_TRUE(column.CellVisible);
    EXPECT_FALSE(column.CellReadOnly);
    EXPECT_EQ(column.Width(), 100);
    // The field name is stored in lower case, while LineP further down keeps the line as it was
    // written.
    EXPECT_EQ(column.CellFieldName(), "name");
    EXPECT_EQ(column.CellType(), ctText);
    EXPECT_EQ(column.CellDataQuelle, dqSQL);
    EXPECT_EQ(column.CellNullValueAction, nvNone);
    EXPECT_EQ(column.XGridIndex, -1);
    EXPECT_EQ(column.LineP, "f=Name");
}

TEST_F(PageDefinitions, ColumnProperties)
{
    // Each row is a column line with the properties it must produce. In the first, "w=0" hides the
    // column and also drops its stretch of 3 to 0; with "w=50" the stretch of 2 survives. A type
    // word without a type of its own, such as "multiline", gives ctText.
    struct {
        const char *line;
        double width, stretch;
        bool visible;
        TQelPageCellType type;
        TQelDataQuelle source;
        // The number at the end of "q" is split off as the index: "thread3" becomes dqThread with
        // 3, and a column without "q" has 0.
        int sourceIndex;
        // The presence of the parameter decides, not its content: "nv=" with nothing after it
        // still gives nvValue with an empty text. Where "nvi" and "nvic" both stand on the line,
        // the action is nvInsertChange and the value is that of "nvic".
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
    for (const auto &c : cases)
        lines << QStringLiteral("#grd_col ") + c.line;
    ASSERT_TRUE(Define(lines)) << Error.toStdString();
    int i = 0;
    for (const auto &c : cases) {
        // All cases share one segment, so the case number is also the column number.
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
    // "cmd" is replaced while the column is defined, so "$T(x)" is stored as "x". The second
    // column uses "cmdn", which fills the same property but keeps the raw text.
    EXPECT_EQ(first.CellCommand, "x");
    // Kept raw, unlike "cmd" on the same line.
    EXPECT_EQ(first.CellColorCommand, "$T(c)");
    EXPECT_EQ(first.CellChangeCommand, "go");
    EXPECT_EQ(first.ColumnGroups, "g1");
    EXPECT_TRUE(first.CellNoData);
    EXPECT_EQ(first.CellCharCase, int(ccUpperCase));
    EXPECT_EQ(first.CellCharsIgnore, "-");
    EXPECT_EQ(first.CellCharsAllowed, "0123");
    // A comma is accepted as the decimal sign: "2,5" is read as 2.5.
    EXPECT_FLOAT_EQ(first.CellArp, 2.5f);
    EXPECT_EQ(first.CellReadOnlyFieldName, "ro");
    EXPECT_EQ(first.OpenClose, ocOnlyClose);
    EXPECT_EQ(first.JoinType, jtSum);
    const TQelSgColumn &second = Column(0, 1);
    EXPECT_EQ(second.CellCommand, "$T(x)");
    EXPECT_EQ(second.CellAlignment, taExplicitLeft);
    // "cy=x" names no known case, so the column falls back to ccNormal.
    EXPECT_EQ(second.CellCharCase, int(ccNormal));
    EXPECT_EQ(second.OpenClose, ocOnlyOpen);
    // The second line has no "jy", so this is the default join type.
    EXPECT_EQ(second.JoinType, jtKomma);
}

// The column's right is its own, capped by the segment's.
TEST_F(PageDefinitions, RightsMatrixOfAUser)
{
    // The weaker of the two rights wins: a writable column in a readable segment is visible but
    // read-only, and a segment without a right hides even a writable column. "ro=Y" on either side
    // takes the writing away and leaves the column visible.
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
    QStringList lines{"#rights n=wr r_staff=w", "#rights n=rd r_staff=r", "#page_prim",
                      "#page_cat"};
    for (const auto &c : cases)
        lines << QStringLiteral("#grd_seg %1").arg(c.segment)
              << QStringLiteral("#grd_col f=a wst=2 %1").arg(c.column);
    ASSERT_TRUE(Define(lines)) << Error.toStdString();
    int i = 0;
    for (const auto &c : cases) {
        // Here each case has a segment of its own, so the case number selects the segment and the
        // column is the first one.
        const TQelSgColumn &column = Column(i++, 0);
        const std::string label = std::string(c.segment) + " / " + c.column;
        EXPECT_EQ(column.CellVisible, c.visible) << label;
        EXPECT_EQ(column.CellReadOnly, c.readOnly) << label;
        // A hidden column reports no width and no stretch, although its line asks for "wst=2";
        // otherwise layout code would reserve room for it. The 100 is the default width, since no
        // line sets "w".
        EXPECT_EQ(column.GetWidthValue(), c.visible ? 100 : 0) << label;
        EXPECT_EQ(column.Stretch(), c.visible ? 2 : 0) << label;
    }
    EXPECT_EQ(Segment(0)->SegRight(), qrWrite);
    EXPECT_FALSE(Segment(0)->ReadOnly());
    EXPECT_EQ(Segment(4)->SegRight(), qrRead);
    EXPECT_TRUE(Segment(4)->ReadOnly());
    EXPECT_EQ(Segment(7)->SegRight(), qrNone);
    // Segment 9 is "r=wr ro=Y": the flag is folded into the right itself, so the segment reports
    // qrRead and not qrWrite.
    EXPECT_EQ(Segment(9)->SegRight(), qrRead);
}

TEST_F(PageDefinitions, HeaderAndFooterRows)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg hrc=2 frc=1",
                        "#grd_col f=a c1=A c2=B cs1=2 h1=one|^|two a2=r ss2=N fc1=$SUM(a) "
                        "fh1=Sum fa1=d2 fcs1=3 fy1=curr",
                        "#grd_col f=b c1=$T(x)"}))
        << Error.toStdString();
    TQelSimpleGrid &grid = Grid(0);
    ASSERT_EQ(grid.RowCount(rtHeader), 2);
    ASSERT_EQ(grid.RowCount(rtFooter), 1);
    // The arguments are row type, column, row. The number in a parameter name counts rows from
    // one, so "c1" and "cs1" land in row 0, "c2" and "a2" in row 1.
    const TQelSgCell &a1 = *grid.Cells(rtHeader, 0, 0);
    EXPECT_EQ(a1.Text(), "A");
    EXPECT_EQ(a1.ColSpan(), 2);
    // "|^|" in a hint stands for a line break.
    EXPECT_EQ(a1.Hint(), "one\r\ntwo");
    EXPECT_TRUE(a1.ShowSort());
    const TQelSgCell &a2 = *grid.Cells(rtHeader, 0, 1);
    EXPECT_EQ(a2.Text(), "B");
    EXPECT_EQ(a2.ColSpan(), 1);
    EXPECT_EQ(a2.Alignment(), taRightJustify);
    // "ss2=N" applies to the second header row alone; the first keeps its sort mark.
    EXPECT_FALSE(a2.ShowSort());
    const TQelSgCell &footer = *grid.Cells(rtFooter, 0, 0);
    // Header and footer differ: a footer keeps "$SUM(a)" unreplaced, as text and as command, while
    // the header text "$T(x)" of the second column is already "x".
    EXPECT_EQ(footer.Text(), "$SUM(a)");
    EXPECT_EQ(footer.Command(), "$SUM(a)");
    EXPECT_EQ(footer.Hint(), "Sum");
    EXPECT_EQ(footer.Alignment(), taDecimal2);
    EXPECT_EQ(footer.ColSpan(), 3);
    EXPECT_EQ(footer.CellType(), ctCurr);
    EXPECT_EQ(grid.Cells(rtHeader, 1, 0)->Text(), "x");
    // Texts set by a definition must not count as edits, or a freshly built page would already
    // look changed.
    EXPECT_FALSE(grid.HasChanged());
}

TEST_F(PageDefinitions, GridSegmentParameters)
{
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
    // "mho" limits the opened state only; without a value of its own the closed state keeps -1.
    EXPECT_EQ(grid.MaxHeightClosed, -1);
    EXPECT_TRUE(grid.AutoSizeOpened);
    EXPECT_FALSE(grid.AutoSizeClosed);
    EXPECT_EQ(grid.PdfCommand, "pdf");
    EXPECT_EQ(grid.XlsCommand, "xls");
    // "$LEN(ab)" is replaced here and gives 2, in contrast to the cross grid below.
    EXPECT_EQ(Grid(0).Columns().FixedColsCount, 2);
    EXPECT_EQ(Grid(0).Columns().LineType, ltMultiStretch);
    EXPECT_EQ(Grid(0).AddCommand, "#log");
    EXPECT_EQ(grid.Grid()->SelectionColumn(), 1);
    EXPECT_TRUE(grid.Grid()->WithoutHorizontalScrollBar());
    // "fcc" of a cross grid is raw: "$LEN(ab)" is no number.
    EXPECT_EQ(Grid(1).Columns().FixedColsCount, 0);
    TQelSgColumns &vl = Grid(2).Columns();
    // "cc=3" asks for three columns but "w3=0" creates none. "w2=-1" does create its column,
    // hidden and without width, so the two values are not interchangeable.
    ASSERT_EQ(vl.Count(), 2);
    EXPECT_EQ(vl.Items(0)->Width(), 100);
    EXPECT_TRUE(vl.Items(0)->CellVisible);
    EXPECT_EQ(vl.Items(0)->Stretch(), 2);
    EXPECT_EQ(vl.Items(1)->GetWidthValue(), 0);
    EXPECT_FALSE(vl.Items(1)->CellVisible);
}

// "hrc" and "frc" are replaced for grids and structured grids, raw for the
// cross grids ("$LEN(abc)" is then no number: the defaults 1 and 0).
TEST_F(PageDefinitions, RowCountsRawOrReplaced)
{
    // Carries texts for three header and two footer rows, the highest counts used below; the
    // smaller grids get more texts than they have rows.
    const QString column = "#grd_col f=a c1=x c2=y c3=z fc1=s fc2=t";
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg hrc=$LEN(abc) frc=$LEN(ab)", column,
                        "#sgrd_seg hrc=$LEN(ab) frc=$LEN(a) cc=0", column,
                        "#xgrd_seg hrc=$LEN(abc) frc=$LEN(ab)", column,
                        "#xxgrd_seg hrc=2 frc=$LEN(ab)", column}))
        << Error.toStdString();
    // In segment order. The last grid shows both sides of the raw reading: "hrc=2" is a plain
    // number and counts, while "frc=$LEN(ab)" is not one and gives 0.
    const struct {
        int header, footer;
    } expected[] = {{3, 2}, {2, 1}, {1, 0}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Grid(i).RowCount(rtHeader), expected[i].header) << i;
        EXPECT_EQ(Grid(i).RowCount(rtFooter), expected[i].footer) << i;
    }
}

// "#page" frees what the cursor pointed at: later lines need new objects
// (under AddressSanitizer this also shows that nothing freed is touched).
TEST_F(PageDefinitions, PageForgetsTheCursor)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg", "#grd_col f=a", "#page"}));
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
    // Each line runs by itself, so each has to notice the missing object on its own. They cover
    // the levels from a column, a text line and a button up to the category, which lacks its
    // primary division.
    for (const char *line :
         {"#grd_col f=b", "#text_line x", "#btns_btn c=x", "#grd_seg", "#page_cat"}) {
        EXPECT_FALSE(Run({line})) << line;
        EXPECT_TRUE(Error.contains("no ")) << Error.toStdString();
    }
    // The failed lines must not have created a parent on the way.
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
}

TEST_F(PageDefinitions, EverySegmentWordAndAlias)
{
    struct {
        const char *line;
        TQelPageSegmentType type;
    } cases[] = {
        {"#text_seg", stText},       {"#segtext n=x", stText},       {"#memo_seg q=none", stMemo},
        {"#segmemo q=none", stMemo}, {"#vl_seg", stValueList},       {"#segvl n=x", stValueList},
        {"#grd_seg", stGrid},        {"#seggrd n=x", stGrid},        {"#xgrd_seg", stXGrid},
        {"#segxgrd n=x", stXGrid},   {"#xxgrd_seg", stXXGrid},       {"#segxxgrd n=x", stXXGrid},
        {"#sgrd_seg", stSGrid},      {"#sgrdseg n=x", stSGrid},      {"#btns_seg", stButtons},
        {"#segbtns n=x", stButtons}, {"#segbuttons n=x", stButtons},
    };
    QStringList lines{"#prim", "#cat c=aliases"};
    for (const auto &c : cases)
        lines << c.line;
    ASSERT_TRUE(Define(lines)) << Error.toStdString();
    int i = 0;
    for (const auto &c : cases)
        EXPECT_EQ(Segment(i++)->SegmentType(), c.type) << c.line;
    // The order matters, since every line goes to the segment defined last. The two buttons
    // therefore come first, while "#segbuttons" from the table is still current; the five column
    // words then all fall into the new plain grid, and the text line into the last segment.
    ASSERT_TRUE(Run({"#segbtn c=a", "#segbutton c=b", "#seggrd", "#grdcol f=a", "#xgrd_col f=b",
                     "#xgrdcol f=c", "#xxgrd_col f=d", "#xxgrdcol f=e", "#segtext", "#textline x"}))
        << Error.toStdString();
    const int n = int(std::size(cases));
    EXPECT_EQ(Buttons(n - 1).size(), 2);
    EXPECT_EQ(Grid(n).Columns().Count(), 5);
    EXPECT_EQ(Segment(n + 1)->Lines(), QStringList{"x"});
    // "#grid" begins a new page as "#page" does, so the divisions defined so far are gone.
    ASSERT_TRUE(Run({"#grid n=again"}));
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
    EXPECT_EQ(Log.filter("unknown procedure").size(), 0) << Log.join(u'\n').toStdString();
}

// A generated column (the cross grids) reads "cnd", "c", "oc", "cy", the
// null values and "jy" from the executing line, the rest from its own line.
TEST_F(PageDefinitions, StoredColumnLineAgainstTheExecutingLine)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg"}));
    // Every parameter here also stands on the stored line with another value, so each expectation
    // below shows which line was read: "nvc=5" beats "nv=1", but "w=60" beats "w=10".
    FRoot->SetLineP("c=Executing nvc=5 jy=sum oc=c cy=u w=10 f=exec");
    TQelSgColumn *column = TQelFrmColumnCommands::DefineColumn(
        Frm(), "c=Stored nv=1 jy=x oc=o cy=l w=60 f=Stored", nullptr, 1, 2);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->Caption, "Executing");
    EXPECT_EQ(column->CellNullValueAction, nvChange);
    EXPECT_EQ(column->CellNullValue, "5");
    EXPECT_EQ(column->JoinType, jtSum);
    EXPECT_EQ(column->OpenClose, ocOnlyClose);
    EXPECT_EQ(column->CellCharCase, int(ccUpperCase));
    EXPECT_EQ(column->Width(), 60);
    EXPECT_EQ(column->CellFieldName(), "stored");
    EXPECT_EQ(column->LineP, "c=Stored nv=1 jy=x oc=o cy=l w=60 f=Stored");
    EXPECT_EQ(column->XGridIndex, 1);
    EXPECT_EQ(column->XXGridIndex, 2);
    // A false condition on the executing line gives a null pointer and adds no column, so the
    // count stays at the one created above. Callers have to expect the null.
    FRoot->SetLineP("cnd=N");
    EXPECT_EQ(TQelFrmColumnCommands::DefineColumn(Frm(), "f=x", nullptr, -1, -1), nullptr);
    EXPECT_EQ(Grid(0).Columns().Count(), 1);
}

TEST_F(PageDefinitions, PrimaryKeyOfALine)
{
    ASSERT_TRUE(Define({}));
    // An explicit "k" wins over the table name.
    EXPECT_EQ(TQelFrmColumnCommands::GetPrimaryKey(Frm(), "k=kunde_id t=x", QString()), "kunde_id");
    // The suffix selects the numbered parameter "t2". The part before the dot is dropped and "_id"
    // is added, so "crm.kunde" gives "kunde_id".
    EXPECT_EQ(TQelFrmColumnCommands::GetPrimaryKey(Frm(), "t2=crm.kunde", "2"), "kunde_id");
    // With suffix "2" the plain "t" is not used as a substitute; the key stays empty.
    EXPECT_EQ(TQelFrmColumnCommands::GetPrimaryKey(Frm(), "t=kunde", "2"), "");
}

TEST_F(PageDefinitions, DockButtonsByRight)
{
    ASSERT_TRUE(Define({"#rights n=wr r_staff=w", "#rights n=rd r_staff=r", "#page_prim",
                        "#page_cat", "#btns_seg", "#btns_btn c=Write r=wr w=90 se=BC h=tip nl=Y",
                        "#btns_btn c=Read r=rd", "#btns_btn c=None r=no",
                        "#btns_btn c=Lowered r=wr ro=Y", "#btns_btn c=Skipped cnd=N"}))
        << Error.toStdString();
    const QList<TQelButton *> buttons = Buttons(0);
    // Five lines give three buttons: no right and a false condition both mean that no button is
    // created. A button with a reading right does exist but is disabled.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), "Write");
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_EQ(buttons[0]->Right, qrWrite);
    EXPECT_EQ(buttons[0]->StatusEnabled, "bc");
    EXPECT_EQ(buttons[0]->LineP, "c=Write r=wr w=90 se=BC h=tip nl=Y");
    EXPECT_EQ(TQelButtonDock::Tag(buttons[0]), TQelButtonDock::CNewLineTag);
    EXPECT_EQ(buttons[1]->text(), "Read");
    EXPECT_FALSE(buttons[1]->isEnabled());
    EXPECT_EQ(buttons[1]->Right, qrRead);
    // The default when a line has no "se"; a given value is stored in lower case, as "BC" shows
    // above.
    EXPECT_EQ(buttons[1]->StatusEnabled, "b");
    EXPECT_EQ(buttons[2]->text(), "Lowered");
    EXPECT_FALSE(buttons[2]->isEnabled());
}

// The click reads "cmd" and "cnf" at the click and queues the command on the
// root's timer; a question answered "No" queues nothing.
TEST_F(PageDefinitions, DockButtonClickRunsItsCommandAfterTheClick)
{
    ASSERT_TRUE(
        Define({"#page_prim", "#page_cat", "#btns_seg",
                "#btns_btn c=Ask cmd=\"#log c=ran:$VAR(who)\" cnf=\"Sure, $VAR(who)?\"",
                "#btns_btn c=Blank cmd=\"#log c=blank\" cnf=\"   \"", "#var_set n=who z=anna"}))
        << Error.toStdString();
    const QList<TQelButton *> buttons = Buttons(0);
    ASSERT_EQ(buttons.size(), 2);
    Log.clear();
    Dialogs.Answers = {daNo};
    buttons[0]->click();
    EXPECT_TRUE(FRoot->TimerCommandList().isEmpty());
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0], QStringLiteral("%1|QEL Client|Sure, anna?").arg(int(dkYesNo)));
    Dialogs.Answers = {daYes};
    buttons[0]->click();
    // The queue holds the replaced command, so a later change of the variable would no longer
    // affect it.
    EXPECT_EQ(FRoot->TimerCommandList(), QStringList{"#log c=ran:anna"});
    EXPECT_FALSE(Log.contains("I\tran:anna   ")) << "runs only after the click";
    buttons[1]->click();
    EXPECT_EQ(Dialogs.Shown.size(), 2) << "a blank question asks nothing";
    SpinCommandTimer();
    EXPECT_TRUE(Log.contains("I\tran:anna   ")) << Log.join(u'\n').toStdString();
    EXPECT_TRUE(Log.contains("I\tblank   ")) << Log.join(u'\n').toStdString();
    EXPECT_TRUE(buttons[0]->isEnabled());
}

// A button whose command defines the page again frees itself with the page:
// the command runs from the timer, after the click has been handled.
TEST_F(PageDefinitions, DockButtonThatRedefinesThePage)
{
    ASSERT_TRUE(
        Define({"#page_prim", "#page_cat", "#btns_seg", "#btns_btn c=Again cmd=\"#page n=again\""}))
        << Error.toStdString();
    // A QPointer becomes null when its object is destroyed, so the test can ask about the button
    // after the page has gone.
    QPointer<TQelButton> button = Buttons(0).value(0);
    ASSERT_TRUE(button);
    button->click();
    SpinCommandTimer();
    // Outside a running event loop, processEvents can leave deferred deletions pending; sending
    // them explicitly makes sure the button is gone before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button);
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->Count(), 0);
    ASSERT_TRUE(Run({"#logi $PAGE(name)"}));
    // "#logi" writes the text without the three blanks that "#log" adds.
    EXPECT_EQ(Log.last(), "I\tagain");
}

TEST_F(PageDefinitions, MemoLinkedToAValueListOrAGrid)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#vl_seg n=Address cc=2 w1=100 w2=100",
                        "#grd_seg n=orders", "#grd_col f=note", "#grd_col f=Note w=50",
                        "#grd_col f=other"}))
        << Error.toStdString();
    TQelSimpleGrid &vl = Grid(0);
    // The cells are filled by hand, since no data is loaded here: column 0 holds "street", column
    // 1 "remark". This has to happen before the memo lines, which look the names up while they are
    // being defined.
    vl.Cells(rtData, 0, 0)->SetDataFieldName("street");
    vl.Cells(rtData, 1, 0)->SetDataFieldName("remark");
    vl.Cells(rtData, 1, 0)->SetText("by the gate");
    ASSERT_TRUE(Run({"#memo_seg n=m1 q=link i=address f=zip z=keep",
                     "#memo_seg n=m2 q=link i=ADDRESS f=$LOW(REMARK) z=dropped",
                     "#memo_seg n=m3 q=link i=orders f=note"}))
        << Error.toStdString();
    // No cell is called "zip", so the memo takes its text from "z" and stays unlinked.
    TQelPageSegment &missing = *Segment(2);
    EXPECT_EQ(missing.Lines(), QStringList{"keep"});
    EXPECT_EQ(missing.LinkedCell, nullptr);
    // The search must not enlarge the value list: there is still one row, and CellIfAny finds
    // nothing in the next.
    EXPECT_EQ(vl.RowCount(rtData), 1);
    EXPECT_EQ(vl.CellIfAny(rtData, 0, 1), nullptr);
    TQelPageSegment &linked = *Segment(3);
    // The segment name matches regardless of case and "f" is replaced first, so the cell "remark"
    // is found. Its text then wins over "z=dropped".
    EXPECT_EQ(linked.Lines(), QStringList{"by the gate"});
    EXPECT_EQ(linked.LinkedCell, vl.Cells(rtData, 1, 0));
    // The link runs both ways: the memo knows its cell and the cell its memo.
    EXPECT_EQ(vl.Cells(rtData, 1, 0)->LinkedSegment(), &linked);
    EXPECT_FALSE(linked.HasChanged());
    TQelSgColumns &columns = Grid(1).Columns();
    EXPECT_TRUE(columns.HasLinkedColumns);
    EXPECT_EQ(columns.Items(0)->LinkedSegment, Segment(4));
    // In a grid the memo is linked to columns, not to one cell, and to each column with that
    // field. "f=Note" counts too, because field names are stored in lower case.
    EXPECT_EQ(columns.Items(1)->LinkedSegment, Segment(4));
    EXPECT_EQ(columns.Items(2)->LinkedSegment, nullptr);
}

TEST_F(PageDefinitions, MemoFromAFileWithCapitals)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/Notes.TXT";
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows line ends and a final line break: the memo must show two lines, without carriage
    // returns and without an empty third.
    file.write("First line\r\nSecond line\r\n");
    file.close();
    ASSERT_TRUE(Define({"#page_prim", "#page_cat",
                        QStringLiteral("#memo_seg q=file fn=\"%1\" ww=N").arg(name),
                        QStringLiteral("#memo_seg q=file fn=\"%1\" z=kept").arg(name.toLower())}))
        << Error.toStdString();
    TQelPageSegment &memo = *Segment(0);
    EXPECT_EQ(memo.Lines(), (QStringList{"First line", "Second line"}));
    // The table name is lowered like other names, so the path used for the file has to be kept
    // separately in DataFileName.
    EXPECT_EQ(memo.GetDataTable(0), name.toLower());
    EXPECT_EQ(memo.DataFileName, name);
    EXPECT_FALSE(memo.WordWrap());
    EXPECT_FALSE(memo.HasChanged());
    EXPECT_EQ(Segment(1)->Lines(), QStringList{"kept"}) << "file names are case-sensitive";
}

TEST_F(PageDefinitions, TextLinesAndOpenStates)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat c=Main", "#text_seg oc=OC",
                        "#text_line first  \"line\"", "#textline", "#memo_seg q=none z=start",
                        "#text_line added", "#grd_seg oc=anything"}))
        << Error.toStdString();
    // The rest of the line is taken literally, with its double blank and its quotes, and a bare
    // "#textline" adds an empty line.
    EXPECT_EQ(Segment(0)->Lines(), (QStringList{"first  \"line\"", ""}));
    // Text lines also go to a memo, after the text that "z" gave it.
    EXPECT_EQ(Segment(1)->Lines(), (QStringList{"start", "added"}));
    EXPECT_FALSE(Segment(1)->HasChanged());
    TQelPageCategory &category = *Frm().Page()->PrimaryDivs()->Items(0)->Categories()->Items(0);
    category.SetOpened(false);
    EXPECT_FALSE(Segment(0)->Panel()->isHidden()) << "oc=OC shows it closed too";
    // A value of "oc" that is not recognised behaves like the normal case: shown when open, hidden
    // when closed. isHidden reads the widget's own flag, so the test needs no window on the
    // screen.
    EXPECT_TRUE(Segment(2)->Panel()->isHidden());
    category.SetOpened(true);
    EXPECT_FALSE(Segment(2)->Panel()->isHidden());
}

TEST_F(PageDefinitions, CategoryOpenStateFromTheUserSettings)
{
    auto ini = std::make_unique<TStringIniFile>(QString());
    // Ownership moves to QelSetUserIni in the next step; the plain pointer is kept to inspect the
    // settings and must not be used after they are replaced at the end.
    TStringIniFile *user = ini.get();
    QelSetUserIni(std::move(ini));
    const QString section = TQelFrmPageCommands::COpenCloseSection;
    user->WriteString(section, "orders", "C");
    // The result is stored and asserted last. ASSERT_TRUE leaves the function at once, which here
    // would skip the reset of the global settings.
    const bool ran = Define({"#page_prim", "#page_cat oci=orders", "#page_cat oci=notes o=N",
                             "#page_cat o=N", "#page_cat oci=$LOW(KEY)"});
    TQelPageCategories &categories = *Frm().Page()->PrimaryDivs()->Items(0)->Categories();
    if (ran) {
        // The stored "C" decides, although the line says nothing about being closed.
        EXPECT_FALSE(categories.Items(0)->Opened());
        EXPECT_EQ(user->ReadString(section, "orders", ""), "C");
        // With "oci" but no stored entry the category starts open in spite of "o=N", and that
        // state is written at once as "O". The next category has no "oci", so there "o=N" does
        // close it.
        EXPECT_TRUE(categories.Items(1)->Opened());
        EXPECT_EQ(user->ReadString(section, "notes", ""), "O");
        EXPECT_FALSE(categories.Items(2)->Opened());
        EXPECT_EQ(categories.Items(3)->OpenCloseIni, "key");
        // Opening and closing later writes the state back under the same key.
        categories.Items(0)->SetOpened(true);
        EXPECT_EQ(user->ReadString(section, "orders", ""), "O");
        categories.Items(0)->SetOpened(false);
        EXPECT_EQ(user->ReadString(section, "orders", ""), "C");
    }
    // The settings are global, so they are taken away again before the next test can read them.
    QelSetUserIni(nullptr);
    ASSERT_TRUE(ran) << Error.toStdString();
}

TEST_F(PageDefinitions, FindSegmentByTheLinesName)
{
    ASSERT_TRUE(Define({"#page_prim", "#page_cat", "#grd_seg n=Orders", "#text_seg n=notes"}));
    // FindSegment reads "i" from the current line, with replacement; its argument only labels the
    // error message.
    FRoot->SetLineP("i=$LOW(NOTES)");
    EXPECT_EQ(Frm().FindSegment("#grd_add"), Segment(1));
    FRoot->SetLineP("i=orders");
    EXPECT_EQ(Frm().FindSegment("#grd_add"), Segment(0));
    FRoot->SetLineP("i=none");
    // An unknown name gives a null pointer, whereas a line without "i" throws, as the next step
    // shows.
    EXPECT_EQ(Frm().FindSegment("#grd_add"), nullptr);
    FRoot->SetLineP("x=1");
    try {
        Frm().FindSegment("#grd_add");
        ADD_FAILURE() << "no error";
    } catch (...) {
        EXPECT_EQ(QelCurrentErrorMessage(), "Error: FindSegment (#grd_add) - Parameter i not set");
    }
    // The error is logged as well as thrown; the log entry is marked with "E" in place of the
    // "Error: " prefix.
    EXPECT_EQ(Log.last(), "E\tFindSegment (#grd_add) - Parameter i not set");
}

TEST_F(PageDefinitions, ScreenshotOfAPage)
{
    QStringList lines{"#page_prim",
                      "#page_cat c=Customer sz=1100",
                      "#btns_seg c=Actions",
                      "#btns_btn c=Save w=100 cmd=#save",
                      "#btns_btn c=Cancel w=100 cmd=#cancel",
                      "#text_seg c=Notes",
                      "#text_line Orders of the last twelve months.",
                      "#grd_seg c=Orders hrc=2 frc=1"};
    // "Date" spans two columns through "cs1=2", so the "shipped" column has no "c1" of its own and
    // gives just its second heading.
    const char *columns[] = {
        "f=nr w=80 c1=Order c2=No. fc1=Sum",
        "f=date w=110 y=date c1=Date cs1=2 c2=Ordered",
        "f=shipped w=110 y=date c2=Shipped",
        "f=customer w=200 c1=Customer c2=Name",
        "f=amount w=120 y=curr a=r c1=Amount c2=EUR fc1=0,00 fa1=r",
        "f=paid w=60 y=bool c1=Paid c2=Y/N",
    };
    for (const char *column : columns)
        lines << QStringLiteral("#grd_col ") + column;
    lines << "#page_ready";
    ASSERT_TRUE(Define(lines)) << Error.toStdString();
    TQelSimpleGrid &grid = Grid(2);
    ASSERT_EQ(grid.Columns().Count(), 6);
    // One text for each column, in the order of the definitions above; the count asserted before
    // guards the loop.
    const char *row[] = {"1001", "02.03.2026", "05.03.2026", "Adler GmbH", "1.250,00", "Y"};
    for (int c = 0; c < 6; ++c)
        grid.Cells(rtData, c, 0)->SetText(row[c]);
    // The row was added by hand after "#page_ready", so the grid height is calculated again first,
    // then the page is laid out, and pending events are handled before the picture is taken.
    Segment(2)->GridCalcHeight();
    Frm().Page()->Resize();
    QCoreApplication::processEvents();
    // Checks that the image could be saved; its content is not compared with anything.
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("frm_page.png")));
}

} // namespace
