// The XML segment loader on the page engine's real grid: the answer's
// record elements reach the grid's rows through the exchange layer's tree
// parse service and the "xml" module's row fill, and the parse service's
// trees as the web loaders read them.
#include "uHttpPeer.h"
#include "uQStringPrint.h"
#include "uQelLoadSegmentThread.h"
#include "uQelLoaderGridView.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQslTestSupport.h"
#include "uTreeGridPage.h"

#include <gtest/gtest.h>

namespace {

// Loads three XML records from a test HTTP peer into a segment's grid and checks its cells, then
// checks the parse service's XML and JSON trees directly. XmlColumn adds the columns first,
// because the loader fills cells by the field names it finds there. The loader gets the grid
// through a view and is run by Init, Start and Wait before a cell is read.
TQelSgColumn &XmlColumn(TQelSimpleGrid &AGrid, const QString &AField)
{
    TQelSgColumn *column = AGrid.Columns().Add();
    column->SetCellFieldName(AField);
    column->CellDataQuelle = dqXML;
    column->XGridIndex = -1;
    column->XXGridIndex = -1;
    return *column;
}

TEST(WebSegmentLoaderOnAPage, RecordElementsBecomeRowsOfTheGrid)
{
    qeltest::HttpPeer peer(false);
    ASSERT_FALSE(peer.Plain.isEmpty()) << "the peer did not start";
    qeltest::QslRoot root;
    TTreeGridPage page;
    TQelPageSegment &segment = page.AddSegment(stGrid);
    TQelSimpleGrid &grid = TTreeGridPage::GridOf(segment);
    XmlColumn(grid, QStringLiteral("id"));
    // The hint takes its own field, so a name cell shows the record's name but hints its id.
    XmlColumn(grid, QStringLiteral("name")).CellHintFieldName = QStringLiteral("id");
    TQelLoaderGridView view(grid, &segment);
    TQelLoadSegmentThread loader;
    loader.ThreadType = TQelLoadDataThreadType::ttSegGrdXml;
    loader.Segment = &view;
    loader.Inter = root.Root.get();
    loader.LineP =
        QStringLiteral("url=") + peer.Plain + QStringLiteral("/many/3 path=r.rows pfx=row");
    ASSERT_TRUE(loader.Init());
    loader.Start();
    loader.Wait();
    ASSERT_EQ(grid.RowCount(rtData), 3);
    // Cells takes the column before the row: column 0 is id and column 1 is name, in the order
    // they were added.
    EXPECT_EQ(grid.Cells(rtData, 0, 2)->Text(), QStringLiteral("2"));
    EXPECT_EQ(grid.Cells(rtData, 1, 2)->Text(), QStringLiteral("Row 2"));
    EXPECT_EQ(grid.Cells(rtData, 1, 1)->Hint(), QStringLiteral("1"));
}

TEST(TreeParseService, NodesOfXmlAndJsonTrees)
{
    const IQelTreeParseService *parser = QelTreeParseServiceSlot.Get();
    ASSERT_NE(parser, nullptr);
    const TQelParsedTreePtr xml =
        parser->Parse(TQelTreeKind::tkXml, QStringLiteral("<a><b> x </b><b>y</b></a>"));
    const TQelTreeNodeRef a = xml->FindNode(xml->Root(), QStringLiteral("a"), QStringLiteral("."));
    ASSERT_TRUE(a);
    EXPECT_EQ(xml->ChildCount(a), 2);
    EXPECT_EQ(xml->Name(xml->Child(a, 1)), QStringLiteral("b"));
    // The blanks around the text are cut: " x " reads as "x".
    EXPECT_EQ(xml->ValueText(xml->Child(a, 0)), QStringLiteral("x"));
    EXPECT_FALSE(xml->IsObject(a));
    // An empty path yields the start node itself, while a name without a match yields null.
    EXPECT_EQ(xml->FindNode(a, QString(), QStringLiteral(".")), a);
    EXPECT_EQ(xml->FindNode(a, QStringLiteral("c"), QStringLiteral(".")), nullptr);

    // The date stands without quotes, which standard JSON does not allow, yet the service parses
    // it.
    const TQelParsedTreePtr json = parser->Parse(
        TQelTreeKind::tkJson, QStringLiteral(R"({"o":{"n":1.5},"l":[{"d":2024-01-15}]})"));
    // The key is "o", so the lookup by "O" ignores case.
    const TQelTreeNodeRef o =
        json->FindNode(json->Root(), QStringLiteral("O"), QStringLiteral("."));
    ASSERT_TRUE(o);
    EXPECT_TRUE(json->IsObject(o));
    // Values come out in German notation: 1.5 as "1,5" and 2024-01-15 as "15.01.2024".
    EXPECT_EQ(json->ValueText(json->Child(o, 0)), QStringLiteral("1,5"));
    // The caller picks the separator, and a number steps into a list: "l/0/d" is d of the first
    // element of l.
    EXPECT_EQ(
        json->ValueText(json->FindNode(json->Root(), QStringLiteral("l/0/d"), QStringLiteral("/"))),
        QStringLiteral("15.01.2024"));
    EXPECT_FALSE(
        json->IsObject(json->FindNode(json->Root(), QStringLiteral("l"), QStringLiteral("."))));
}

} // namespace
