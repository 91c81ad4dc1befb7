// Structured grids on the grid model, on every database ("$GVAL" does not
// read them): the rows the nodes emit record by record (key changes, "nc",
// conditions that fail and hold on the next record, additional rows), the
// cells a node line configures and fills, the collected values, missing
// key and data fields, what "#sgrd_data" does without rights, without a
// statement or with another source, and the node list it empties however
// it ends; "#sgrd_hf"; and what a user sees.
#include "uGridDataSupport.h"

#include "uQStringPrint.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"

#include <QCoreApplication>

using namespace qeltest;

namespace {

const QString CCustomerNode = QStringLiteral("#sgrd_node k=customer_id c1=C f2=customer_id");
const QString COrderNode = QStringLiteral("#sgrd_node k=order_id c1=O f2=order_id");
// Records pos A to B.
const QString CRecords =
    QStringLiteral("#sql select * from orders where pos between :a and :b order by pos");

class StructuredGrids : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table orders (pos integer, customer_id varchar(10), city varchar(40), "
              "order_id varchar(10), cents integer, stamp " +
                  Stamp() + ", flag varchar(1), note varchar(40))",
              // (C1, O1), (C1, O2), (C2, O3)
              "insert into orders values (1, 'C1', 'Bonn', 'O1', 1234, '2024-03-05 13:05:09', "
              "'x', 'first')",
              "insert into orders values (2, 'C1', 'Bonn', 'O2', 5, NULL, NULL, NULL)",
              "insert into orders values (3, 'C2', 'Köln', 'O3', NULL, NULL, 'x', NULL)",
              // (C1, O1), (C2, O1)
              "insert into orders values (10, 'C1', 'B', 'O1', NULL, NULL, NULL, NULL)",
              "insert into orders values (11, 'C2', 'A', 'O1', NULL, NULL, NULL, NULL)",
              "insert into orders values (12, 'C3', 'B', 'O1', NULL, NULL, NULL, NULL)",
              // a condition on flag: (C1, O1, -), (C1, O1, x), (C1, O2, -)
              "insert into orders values (20, 'C1', 'bad honnef', 'O1', NULL, NULL, NULL, NULL)",
              "insert into orders values (21, 'C1', 'Bad Honnef', 'O1', NULL, NULL, 'x', NULL)",
              "insert into orders values (22, 'C1', 'a,b', 'O2', NULL, NULL, NULL, NULL)",
              "insert into orders values (23, 'C1', 'say \"hi\"', 'O2', NULL, NULL, NULL, NULL)",
              "insert into orders values (24, 'C1', 'Zell', 'O2', NULL, NULL, NULL, NULL)",
              "insert into orders values (25, 'C1', 'Öhringen', 'O2', NULL, NULL, NULL, NULL)",
              "insert into orders values (26, 'C1', '  ', 'O2', NULL, NULL, NULL, NULL)"});
    }
    // A page with a structured grid "s" of three columns, then ALines.
    bool Page(const QStringList &ALines, const QString &ASegment = QString())
    {
        return Run(QStringList{"#page", "#page_prim", "#page_cat c=Orders",
                               "#sgrd_seg n=s cc=3 w1=60 w2=120 w3=90 " + ASegment} +
                   ALines);
    }
    TQelPageSegment &Segment() const
    {
        return *Frm().Page()->PrimaryDivs()->FindSegmentByName(QStringLiteral("s"));
    }
    TQelSimpleGrid &Grid() const { return GridOf(Segment()); }
    TQelSgCell &Cell(int ACol, int ARow) const { return *Grid().CellIfAny(rtData, ACol, ARow); }
    // Each row as its first two cells show it: "C C1", "O O1".
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < Grid().RowCount(rtData); ++r)
            rows << Cell(0, r).Text() + u' ' + Cell(1, r).Text();
        return rows;
    }
    QString SqlBuffer() { return FRoot->ReplaceFunctions("$SQLTEXT(1)").trimmed(); }
};
QEL_ON_EVERY_BACKEND(StructuredGrids);

TEST_P(StructuredGrids, ANodeEmitsWhenItsKeyChanges)
{
    const struct {
        const char *Range;
        const char *CustomerNode; // more parameters of the customer node
        QStringList Rows;
    } cases[] = {
        {"a=1 b=3", "", {"C C1", "O O1", "O O2", "C C2", "O O3"}},
        // nc: after a customer row every deeper node starts afresh.
        {"a=10 b=11", "nc=Y", {"C C1", "O O1", "C C2", "O O1"}},
        {"a=10 b=11", "", {"C C1", "O O1", "C C2"}},
        {"a=10 b=12", "nc=N", {"C C1", "O O1", "C C2", "C C3"}},
        // No record, no row.
        {"a=100 b=101", "nc=Y", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Range) + " " + c.CustomerNode);
        ASSERT_TRUE(Page({CCustomerNode + u' ' + c.CustomerNode, COrderNode, CRecords,
                          QStringLiteral("#sgrd_data ") + c.Range}))
            << Error.toStdString();
        EXPECT_EQ(Rows(), c.Rows);
        EXPECT_EQ(SqlBuffer(), "");
        EXPECT_FALSE(Segment().IsDataLoading);
    }
}

TEST_P(StructuredGrids, AFailingConditionTriesTheNextRecordAgain)
{
    // The condition reads the record being offered ($ISNULL of the load's
    // query); "Y AND" keeps the node when "#sgrd_node" reads it as a switch.
    ASSERT_TRUE(Page({CCustomerNode, COrderNode + " cnd=\"Y AND $ISNULL(default,flag) = N\"",
                      CRecords, "#sgrd_data a=20 b=22"}))
        << Error.toStdString();
    // 20 (O1, no flag): nothing; 21 (O1 again, flag): the row; 22 (O2, no
    // flag): nothing.
    EXPECT_EQ(Rows(), (QStringList{"C C1", "O O1"}));

    // A condition false when "#sgrd_node" runs makes no node at all.
    ASSERT_TRUE(Page({CCustomerNode, COrderNode + " cnd=N", COrderNode + " cnd=$VAL(7)", CRecords,
                      "#sgrd_data a=1 b=3"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(), (QStringList{"C C1", "C C2"}));
}

TEST_P(StructuredGrids, UMakesAdditionalRows)
{
    const struct {
        const char *U;
        bool Additional;
    } cases[] = {{"u=a", true},  {"u=W", true}, {"u=$VAL(5)", true},
                 {"u=x", false}, {"", false},   {"u=\" a\"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.U);
        ASSERT_TRUE(
            Page({"#setval n=5 z=Additional", CCustomerNode,
                  COrderNode + u' ' + QString::fromUtf8(c.U), CRecords, "#sgrd_data a=1 b=1"}))
            << Error.toStdString();
        ASSERT_EQ(Grid().RowCount(rtData), 2);
        const TQelSgRow &order = *Grid().RowIfAny(rtData, 1);
        EXPECT_EQ(order.IsAdditionalRow, c.Additional);
        EXPECT_FALSE(Grid().RowIfAny(rtData, 0)->IsAdditionalRow);
        EXPECT_EQ(order.LineP, (COrderNode.mid(11) + u' ' + QString::fromUtf8(c.U)).trimmed());
        EXPECT_EQ(order.SGridZeile, order.LineP);
    }
}

TEST_P(StructuredGrids, TheNodeLineConfiguresAndFillsTheCells)
{
    ASSERT_TRUE(Page({"#setval n=1 z=Y", "#setval n=2 z=NodeColour", "#setval n=3 z=CellColour",
                      "#sgrd_node k=order_id ro=$VAL(1) ccc=$VAL(2) c1=$VAL(2) f2=order_id "
                      "h2=note a2=r cs2=2 ccc3=$VAL(3) f3=cents y3=currint arp3=5 rof3=flag",
                      "#sgrd_node k=customer_id f1=stamp y1=datemin f2=stamp y2=datesek h2=nofield "
                      "f3=city z3=$VAL(2)",
                      CRecords, "#sgrd_data a=1 b=2"},
                     "cc=3"))
        << Error.toStdString();
    // Rows: O1, C1, O2.
    ASSERT_EQ(Grid().RowCount(rtData), 3);
    const TQelSgCell &caption = Cell(0, 0);
    EXPECT_EQ(caption.Text(), "NodeColour");
    EXPECT_TRUE(caption.ReadOnly());
    EXPECT_TRUE(caption.Visible());
    EXPECT_EQ(caption.CellColorCommand(), "NodeColour");
    const TQelSgCell &key = Cell(1, 0);
    EXPECT_EQ(key.Text(), "O1");
    EXPECT_EQ(key.DataFieldName(), "order_id");
    EXPECT_TRUE(key.ReadOnly()); // the node's ro
    EXPECT_EQ(key.Hint(), "first");
    EXPECT_EQ(key.Alignment(), taRightJustify);
    EXPECT_EQ(key.ColSpan(), 2);
    EXPECT_EQ(key.CellColorCommand(), "NodeColour");
    const TQelSgCell &cents = Cell(2, 0);
    EXPECT_EQ(cents.Text(), "12,34");
    EXPECT_EQ(cents.CellColorCommand(), "CellColour");
    // No arp<n> or rof<n> for a node's cells.
    EXPECT_EQ(cents.CellArp(), 0);
    EXPECT_EQ(cents.ReadOnlyFieldName(), "");
    EXPECT_EQ(Cell(2, 2).Text(), "0,05");

    const TQelSgCell &minutes = Cell(0, 1);
    EXPECT_EQ(minutes.Text(), "05.03.2024 13:05");
    EXPECT_FALSE(minutes.ReadOnly());
    EXPECT_EQ(minutes.CellColorCommand(), "");
    EXPECT_EQ(Cell(1, 1).Text(), "05.03.2024 13:05:09");
    EXPECT_EQ(Cell(1, 1).Hint(), "nofield");
    EXPECT_EQ(Cell(2, 1).Text(), "Bonn"); // the field's text replaces z3
}

TEST_P(StructuredGrids, CollectedValuesGoToTheTargetSortedOnce)
{
    const struct {
        const char *Range;
        const char *Target;
        const char *Read;
        const char *Expected;
    } cases[] = {
        {"a=10 b=12", "cln=cities", "$VAR(cities)", "A,B"},
        {"a=10 b=12", "cln=4", "$VAL(4)", "A,B"},
        // Blanks alone are no value; case aside a value is there once, in
        // its first spelling; German order (Ö with the O).
        {"a=20 b=26", "cln=cities", "$VAR(cities)",
         "\"a,b\",\"bad honnef\",Öhringen,\"say \"\"hi\"\"\",Zell"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Range);
        ASSERT_TRUE(Page({CCustomerNode, CRecords,
                          QStringLiteral("#sgrd_data clfn=City %1 %2").arg(c.Range, c.Target),
                          QStringLiteral("#logi [%1]").arg(c.Read)}))
            << Error.toStdString();
        EXPECT_EQ(Log.last(), QStringLiteral("I\t[%1]").arg(QString::fromUtf8(c.Expected)));
    }
    // A field the records lack collects nothing, and the target is cleared.
    ASSERT_TRUE(Page({"#var_set n=cities z=old", CCustomerNode, CRecords,
                      "#sgrd_data clfn=nofield cln=cities a=1 b=3", "#logi [$VAR(cities)]"}))
        << Error.toStdString();
    EXPECT_EQ(Log.last(), "I\t[]");
}

TEST_P(StructuredGrids, AMissingKeyFieldWarnsAndTakesC)
{
    ASSERT_TRUE(Page({"#sgrd_node k=nofield c=All c1=All", CRecords, "#sgrd_data a=1 b=3"}))
        << Error.toStdString();
    // One key for every record: one row.
    ASSERT_EQ(Grid().RowCount(rtData), 1);
    EXPECT_EQ(Cell(0, 0).Text(), "All");
    EXPECT_EQ(Log.count("W\t#sgrid_data - can not find key field: nofield"), 3)
        << Log.join(u'\n').toStdString();
    // Without k and t the node has no key field: c is the key, no warning.
    Log.clear();
    ASSERT_TRUE(Page({"#sgrd_node c1=Total", CRecords, "#sgrd_data a=1 b=3"}))
        << Error.toStdString();
    EXPECT_EQ(Grid().RowCount(rtData), 1);
    EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
    // t names the key field: the table without schema and "_id".
    ASSERT_TRUE(Page({"#sgrd_node t=x.Customer c1=C", CRecords, "#sgrd_data a=1 b=3"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(), (QStringList{"C ", "C "}));
}

TEST_P(StructuredGrids, TheNodeListIsEmptiedHoweverTheLoadEnds)
{
    // A missing data field ends the load: rows before stay.
    ASSERT_TRUE(Page({CCustomerNode, COrderNode + " f3=nofield"})) << Error.toStdString();
    EXPECT_FALSE(Run({CRecords, "#sgrd_data a=1 b=3"}));
    EXPECT_EQ(Error, "Error: #sgrd_data, f \"nofield\" not found");
    EXPECT_EQ(Rows(), (QStringList{"C C1", "O O1"}));
    EXPECT_FALSE(Segment().IsDataLoading);
    // ... and the nodes are gone: the next load emits nothing.
    ASSERT_TRUE(Run({CRecords, "#sgrd_data a=1 b=3"})) << Error.toStdString();
    EXPECT_EQ(Grid().RowCount(rtData), 2);

    // A cell waiting for a loader thread is no missing field.
    ASSERT_TRUE(Page({COrderNode + " f3=nofield q3=thread1", CRecords, "#sgrd_data a=1 b=1"}))
        << Error.toStdString();
    EXPECT_EQ(Rows(), (QStringList{"O O1"}));

    // An empty statement loads nothing and says nothing; a source other than
    // SQL loads nothing.  Either way the nodes are gone afterwards.
    for (const char *line : {"#sgrd_data", "#sgrd_data q=json", "#sgrd_data q=table t=orders"}) {
        SCOPED_TRACE(line);
        Log.clear();
        ASSERT_TRUE(Page({CCustomerNode, QString::fromUtf8(line)})) << Error.toStdString();
        EXPECT_EQ(Grid().RowCount(rtData), 0);
        EXPECT_TRUE(Log.isEmpty()) << Log.join(u'\n').toStdString();
        ASSERT_TRUE(Run({CRecords, "#sgrd_data a=1 b=3"})) << Error.toStdString();
        EXPECT_EQ(Grid().RowCount(rtData), 0);
    }
    EXPECT_EQ(Segment().DataQuelle, dqSQL);
    ASSERT_TRUE(Page({"#sgrd_data q=json"})) << Error.toStdString();
    EXPECT_EQ(Segment().DataQuelle, dqJSON);
}

TEST_P(StructuredGrids, WithoutCndOrRightsNothingHappens)
{
    FRights.Admin = false;
    ASSERT_TRUE(Run({"#rights n=frm r_staff=w", "#rights n=read r_staff=r"}));
    for (const char *line : {"#sgrd_data cnd=N", "#sgrd_data r=none", "#sgrd_data r=none ro=Y"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(Page({CCustomerNode, CRecords, QString::fromUtf8(line) + " a=1 b=3"}))
            << Error.toStdString();
        EXPECT_EQ(Grid().RowCount(rtData), 0);
        EXPECT_EQ(Segment().DataLineP, "");
        EXPECT_NE(SqlBuffer(), "");
        // The node list stays for the next load.
        ASSERT_TRUE(Run({"#sgrd_data r=read a=1 b=3"})) << Error.toStdString();
        EXPECT_EQ(Rows(), (QStringList{"C C1", "C C2"}));
    }
}

TEST_P(StructuredGrids, TheSegmentKeepsTheLoad)
{
    ASSERT_TRUE(Page({CCustomerNode, CRecords, "#sgrd_data a=1 b=3 chg=Y t=orders"}))
        << Error.toStdString();
    TQelPageSegment &segment = Segment();
    EXPECT_EQ(segment.DataLineP, "a=1 b=3 chg=Y t=orders");
    EXPECT_EQ(segment.GetQelConName(0), "default");
    EXPECT_EQ(segment.DataQuelle, dqSQL);
    EXPECT_TRUE(segment.HasChanged());
    EXPECT_FALSE(segment.IsDataLoading);
    ASSERT_TRUE(Page({CCustomerNode, CRecords, "#sgrd_data a=1 b=3 chg=N"})) << Error.toStdString();
    EXPECT_FALSE(Segment().HasChanged());
}

TEST_P(StructuredGrids, TheWordsNeedTheirSegmentAndConnection)
{
    const struct {
        const char *Segment;
        const char *Word;
        const char *Error;
    } cases[] = {
        {"#grd_seg n=s", "#sgrd_data", "Error: #sgrd_data: no structured-grid segment"},
        {"#vl_seg n=s w1=10 w2=10", "#sgrddata", "Error: #sgrddata: no structured-grid segment"},
        {"#xgrd_seg n=s", "#sgrd_hf c11=A", "Error: #sgrd_hf: no structured-grid segment"},
        {"#xxgrd_seg n=s", "#sgrdhf c11=A", "Error: #sgrdhf: no structured-grid segment"},
        {"#sgrd_seg n=s cc=1 w1=10", "#sgrd_data db=nowhere", "Connection not found: nowhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Word);
        ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat", c.Segment})) << Error.toStdString();
        // "#sgrd_node" needs no segment: it only adds to the node list.
        ASSERT_TRUE(Run({CCustomerNode, "#sql select 1"})) << Error.toStdString();
        EXPECT_FALSE(Run({c.Word}));
        EXPECT_EQ(Error, QString::fromUtf8(c.Error));
        EXPECT_EQ(SqlBuffer(), "select 1");
        EXPECT_EQ(Segment().DataLineP, "");
        EXPECT_FALSE(Segment().IsDataLoading);
        Run({"#sql_clearall"});
    }
    // The node lines stayed, one per case: each emits its row.
    ASSERT_TRUE(Page({CRecords, "#sgrd_data a=1 b=1"})) << Error.toStdString();
    EXPECT_EQ(Rows(), QStringList(int(std::size(cases)), "C C1"));
}

TEST_P(StructuredGrids, HeaderAndFooterCellsFromTheirNames)
{
    QStringList widths;
    for (int i = 1; i <= 11; ++i)
        widths << QString("w%1=20").arg(i);
    ASSERT_TRUE(Run({"#page", "#page_prim", "#page_cat",
                     "#sgrd_seg n=s cc=11 hrc=11 frc=2 " + widths.join(u' '), "#setval n=1 z=Two",
                     "#sgrd_hf c111=Both c12=$VAL(1) h12=\"a|^|b\" a12=r cs12=2 fc11=$VAL(1) "
                     "fa11=r fcs11=2 fy11=curr fc23=F23 cs13=$VAL(9)"}))
        << Error.toStdString();
    TQelSimpleGrid &grid = Grid();
    const auto head = [&grid](int ACol, int ARow) { return grid.CellIfAny(rtHeader, ACol, ARow); };
    const auto foot = [&grid](int ACol, int ARow) { return grid.CellIfAny(rtFooter, ACol, ARow); };
    // c111: row 1 of column 11 and row 11 of column 1.
    EXPECT_EQ(head(10, 0)->Text(), "Both");
    EXPECT_EQ(head(0, 10)->Text(), "Both");
    EXPECT_EQ(head(1, 0)->Text(), "Two");
    EXPECT_EQ(head(1, 0)->Hint(), "a\r\nb");
    EXPECT_EQ(head(1, 0)->Alignment(), taRightJustify);
    EXPECT_EQ(head(1, 0)->ColSpan(), 2);
    EXPECT_EQ(head(2, 0)->ColSpan(), 1); // no number: the default
    EXPECT_EQ(head(5, 5)->Text(), "");
    EXPECT_EQ(head(5, 5)->Alignment(), taLeftJustify);
    EXPECT_EQ(foot(0, 0)->Text(), "Two");
    EXPECT_EQ(foot(0, 0)->Alignment(), taRightJustify);
    EXPECT_EQ(foot(0, 0)->ColSpan(), 2);
    EXPECT_EQ(foot(0, 0)->CellType(), ctCurr);
    EXPECT_EQ(foot(2, 1)->Text(), "F23");
    EXPECT_EQ(foot(2, 1)->CellType(), ctText);
    // With cnd=N nothing changes.
    ASSERT_TRUE(Run({"#sgrd_hf c111=Other fc11=Other cnd=N"})) << Error.toStdString();
    EXPECT_EQ(head(10, 0)->Text(), "Both");
    EXPECT_EQ(foot(0, 0)->Text(), "Two");
}

// What a user sees of a structured grid (one database is enough for that).
class StructuredGridScreen : public StructuredGrids {};
QEL_ON_BACKENDS(StructuredGridScreen, Backend::Sqlite);

TEST_P(StructuredGridScreen, CustomersOrdersAndNotes)
{
    Exec({"create table lines (customer_id varchar(10), cname varchar(40), city varchar(40), "
          "order_id varchar(10), day date, item varchar(40), cents integer, note varchar(60))",
          "insert into lines values ('K1', 'Anna Berg', 'Bonn', 'A-100', '2024-03-01', "
          "'Desk', 24900, 'deliver to the back door')",
          "insert into lines values ('K1', 'Anna Berg', 'Bonn', 'A-100', '2024-03-01', "
          "'Lamp', 3950, 'deliver to the back door')",
          "insert into lines values ('K1', 'Anna Berg', 'Bonn', 'A-101', '2024-03-09', "
          "'Chair', 8900, NULL)",
          "insert into lines values ('K2', 'Bernd Roth', 'Köln', 'B-200', '2024-04-02', "
          "'Shelf', 12000, 'call first')",
          "insert into lines values ('K2', 'Bernd Roth', 'Köln', 'B-200', '2024-04-02', "
          "'Books', 1500, 'call first')"});
    ASSERT_TRUE(Run(
        {"#page", "#page_prim", "#page_cat c=Orders sz=700",
         "#sgrd_seg n=s c=\"Orders by customer\" cc=4 hrc=1 frc=1 w1=110 w2=170 w3=110 w4=110",
         "#sgrd_hf c11=Customer c12=Order c13=Date c14=Amount a14=r fc11=\"5 lines\" fcs11=3 "
         "fc14=\"543,50\" fa14=r fy14=curr",
         "#sgrd_node k=customer_id nc=Y c1=Customer f2=cname f3=city cs3=2 ro=Y",
         "#sgrd_node k=order_id f1=order_id a1=r f2=day y2=date c3=Order",
         "#sgrd_node k=order_id u=a cnd=\"Y AND $ISNULL(default,note) = N\" c1=Note f2=note cs2=3",
         "#sgrd_node k=item f2=item f4=cents y4=currint a4=r",
         "#sql select * from lines order by customer_id, order_id, item", "#sgrd_data",
         "#page_ready"}))
        << Error.toStdString();
    ASSERT_EQ(Grid().RowCount(rtData), 2 + 3 + 2 + 5);
    EXPECT_TRUE(Grid().RowIfAny(rtData, 2)->IsAdditionalRow);
    Segment().GridCalcHeight();
    Frm().Page()->Resize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPanel->grab().toImage().save(ArtifactPath("structured_grid.png")));
}

} // namespace
