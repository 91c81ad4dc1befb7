// Grids, maps and value lists filled from XML and JSON slots, on the page
// engine's real grid model (columns, rows and cells of TQelSimpleGrid, and
// of a map body) and its tree: row filling by column paths, hints,
// read-only fields, fixed texts, keys, live lookups, and a value list's
// cell fields and null-value actions with the hand-over of an inserted key
// to the selected tree node.
#include "uQStringPrint.h"
#include "uQelJsonModule.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTree.h"
#include "uQelXmlModule.h"
#include "uQslTestSupport.h"
#include "uTreeGridPage.h"

#include <QWidget>
#include <iterator>
#include <gtest/gtest.h>

namespace {

// Loads parsed XML and JSON documents into segments and checks the resulting cells directly,
// mostly without page script. A test adds a segment, describes its columns or lines, parses a
// document into slot 1 of the module and calls XmlLoopData or JsonLoopData, which fills the rows.
// Columns and their settings must be in place before that call, and so must a $VAL value that a
// line uses, since both are read during the filling. The root supplies the modules and the values,
// the page the segments.
class TreeGridTest : public ::testing::Test {
protected:
    TQelPageSegment &Segment(TQelPageSegmentType AType) { return FPage.AddSegment(AType); }
    static TQelSimpleGrid &GridOf(TQelPageSegment &ASegment)
    {
        return TTreeGridPage::GridOf(ASegment);
    }
    static TQelSgColumn &Column(TQelSimpleGrid &AGrid, const QString &AField,
                                TQelDataQuelle AQuelle)
    {
        return Column(AGrid.Columns(), AField, AQuelle);
    }
    // Columns are appended, so the order of the calls gives the column numbers used in the checks.
    // This overload also serves maps, whose columns do not come from a TQelSimpleGrid.
    static TQelSgColumn &Column(TQelSgColumns &AColumns, const QString &AField,
                                TQelDataQuelle AQuelle)
    {
        TQelSgColumn *column = AColumns.Add();
        column->SetCellFieldName(AField);
        column->CellDataQuelle = AQuelle;
        column->XGridIndex = -1;
        column->XXGridIndex = -1;
        return *column;
    }
    QString Text(TQelSimpleGrid &AGrid, int ACol, int ARow)
    {
        return AGrid.Cells(rtData, ACol, ARow)->Text();
    }

    qeltest::QslRoot FRoot;
    TTreeGridPage FPage;
};

TEST_F(TreeGridTest, XmlLoopDataFillsOneRowPerElementNamedPfx)
{
    // The cast to a reference throws when the module is of another type, so the test fails here
    // instead of working on a wrong object.
    auto &xml = dynamic_cast<TQelXmlModule &>(*FRoot.Root->GetModule(QStringLiteral("xml")));
    TQelPageSegment &segment = Segment(stGrid);
    segment.SetDataKey(0, QStringLiteral("id"));
    TQelSimpleGrid &grid = GridOf(segment);
    TQelSgColumn &id = Column(grid, QStringLiteral("id"), dqXML);
    id.CellHintFieldName = QStringLiteral("note");
    id.CellReadOnlyFieldName = QStringLiteral("locked");
    Column(grid, QStringLiteral("d"), dqXML).CellCommand = QStringLiteral("conv_yyyy");
    // Without a field name the column takes its text from "z=" of its line settings; $VAL(1)
    // becomes "fixed" through the "#setval" below, which therefore has to run before the rows are
    // filled.
    Column(grid, QString(), dqXML).LineP = QStringLiteral("z=$VAL(1)");
    Column(grid, QStringLiteral("x"), dqXML).SetCellType(ctLookupLive);
    FRoot.run(QStringLiteral("#setval n=1 z=fixed"));
    // The element "Row" differs from "row" in case and is passed over, so the record with id 8
    // becomes grid row 1 and the count is 2. No element "x" exists, and the lookup cells are made
    // all the same.
    TQelXmlModule::Parse(
        xml.GetParsedXml(1),
        u"<list><row><id>7</id><d>20240115</d><note>n7</note><locked>Y</locked></row>"
        u"<Row><id>skipped</id></Row>"
        u"<row><id>8</id><locked>N</locked></row></list>");
    xml.XmlLoopData(segment, *FRoot.Root, QStringLiteral("path=list pfx=row"));
    ASSERT_EQ(grid.RowCount(rtData), 2);
    EXPECT_EQ(Text(grid, 0, 0), QStringLiteral("7"));
    // The column's command turns 20240115 into the date as shown.
    EXPECT_EQ(Text(grid, 1, 0), QStringLiteral("15.01.2024"));
    EXPECT_EQ(Text(grid, 2, 0), QStringLiteral("fixed"));
    EXPECT_EQ(grid.Cells(rtData, 0, 0)->Hint(), QStringLiteral("n7"));
    // The second record has no "note" element, so the name of the hint field itself becomes the
    // hint.
    EXPECT_EQ(grid.Cells(rtData, 0, 1)->Hint(), QStringLiteral("note"));
    EXPECT_TRUE(grid.Cells(rtData, 0, 0)->OwnReadOnly());
    EXPECT_FALSE(grid.Cells(rtData, 0, 1)->OwnReadOnly());
    // The key value is read from the field set by SetDataKey, separately for each row.
    EXPECT_EQ(grid.Rows(rtData, 1)->DataKeyValue, QStringLiteral("8"));
    // every live-lookup cell gets a caption list of its own
    TQelComboHelper *first = grid.Cells(rtData, 3, 0)->LookupHelper();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(grid.Cells(rtData, 3, 1)->LookupHelper(), first);
}

TEST_F(TreeGridTest, JsonGridTakesOnlyJsonColumnsAndTheTrueReadOnlyValue)
{
    auto &json = dynamic_cast<TQelJsonModule &>(*FRoot.Root->GetModule(QStringLiteral("json")));
    TQelPageSegment &segment = Segment(stGrid);
    TQelSimpleGrid &grid = GridOf(segment);
    Column(grid, QStringLiteral("a.b"), dqJSON).CellReadOnlyFieldName = QStringLiteral("ro");
    // Same path as the first column but another source: its cells must stay empty although the
    // JSON document has a value there.
    Column(grid, QStringLiteral("a.b"), dqXML);
    json.ParseSlot(1,
                   u"{\"items\":[{\"a\":{\"b\":1.5},\"ro\":true},{\"a\":{\"b\":2},\"ro\":false}]}");
    json.JsonLoopData(segment, nullptr, *FRoot.Root, QStringLiteral("path=items"));
    ASSERT_EQ(grid.RowCount(rtData), 2);
    // Numbers are shown with a decimal comma, 1.5 as "1,5", and a whole number without decimals.
    // Read-only is decided by the JSON value true, where the XML grid used "Y".
    EXPECT_EQ(Text(grid, 0, 0), QStringLiteral("1,5"));
    EXPECT_EQ(Text(grid, 0, 1), QStringLiteral("2"));
    EXPECT_EQ(Text(grid, 1, 0), QString());
    EXPECT_TRUE(grid.Cells(rtData, 0, 0)->OwnReadOnly());
    EXPECT_FALSE(grid.Cells(rtData, 0, 1)->OwnReadOnly());
}

TEST_F(TreeGridTest, ValueListNullActionsAndTheKeyHandOverToTheTreeNode)
{
    auto &json = dynamic_cast<TQelJsonModule &>(*FRoot.Root->GetModule(QStringLiteral("json")));
    TQelPageSegment &segment = Segment(stValueList);
    // The table has to match the "table" entry of the tree node below, and the node's "k" entry
    // names the key field; together they tell which inserted value belongs to the node.
    segment.SetDataTable(0, QStringLiteral("person"));
    TQelSimpleGrid &grid = GridOf(segment);
    grid.Columns().Add();
    // The digit in an action's name is the column counted from 1, so "nvi1" concerns grid column
    // 0. An "i" marks the filled cell as inserted, a "c" as changed, "ic" as both and neither
    // letter as none. In the city line "nvc1" wins over "nv1", which gives Bonn and not x.
    const struct {
        const char *Field;
        const char *HintField;
        int QIndex;
        const char *LineP;
    } rows[] = {
        {"id", "", 0, "nvi1=$VAL(1)"},      // missing: inserted, not changed, handed over
        {"name", "note", 0, "nvc1=never"},  // present: the node's value and hint
        {"city", "", 0, "nvc1=Bonn nv1=x"}, // missing: changed, nothing handed over
        {"zip", "zipnote", 0, "nv1=00000"}, // missing: plain value, the hint field as hint
        {"id", "", 1, "nvic1=K-2"},         // another source's key: not handed over
    };
    const int rowCount = int(std::size(rows));
    for (int r = 0; r < rowCount; ++r) {
        grid.Rows(rtData, r)->LineP = QString::fromUtf8(rows[r].LineP);
        TQelSgCell *cell = grid.Cells(rtData, 0, r);
        cell->SetDataFieldName(QString::fromUtf8(rows[r].Field));
        cell->SetDataHintFieldName(QString::fromUtf8(rows[r].HintField));
        cell->SetDataQIndex(rows[r].QIndex);
    }
    TQelTree tree(FPage.Host());
    TQelTreeNode *node = TQelTreeNode::CreateInsertItem(&tree, nullptr, QStringLiteral("new"));
    node->Ini.WriteString(QStringLiteral("Additional"), QStringLiteral("table"),
                          QStringLiteral("person"));
    node->Ini.WriteString(QStringLiteral("Additional"), QStringLiteral("k"), QStringLiteral("id"));
    // The hand-over goes to the selected node, so the selection must stand before the data is
    // loaded.
    tree.SetSelected(node);
    int handedOver = 0;
    // Called when a node has received a value; the count shows that one of the two "id" lines was
    // handed over and not both.
    FRoot.Root->OnDebugNode = [&](TQelInterpreter *, TStringIniFile *AIni) {
        EXPECT_EQ(AIni, &node->Ini);
        ++handedOver;
    };
    FRoot.run(QStringLiteral("#setval n=1 z=K-1"));
    json.ParseSlot(1, u"{\"p\":{\"name\":\"Ada\",\"note\":\"n1\"}}");
    json.JsonLoopData(segment, &tree, *FRoot.Root, "path=p");

    // The grid keeps the text of the node it was filled from, with the node's name in front and
    // without the values the null actions put in.
    EXPECT_EQ(grid.GridJson,
              QStringLiteral("\"p\": {\r\n  \"name\":\"Ada\",\r\n  \"note\":\"n1\"\r\n}"));
    // One inserted cell is enough to make the whole list a new record.
    EXPECT_TRUE(grid.VlInsert);
    TQelSgCell *id = grid.Cells(rtData, 0, 0);
    EXPECT_EQ(id->Text(), QStringLiteral("K-1"));
    EXPECT_TRUE(id->Inserted());
    EXPECT_FALSE(id->HasChanged());
    // The key is written under "Data" with its field name. K-1 and not K-2 stands there, because
    // the second "id" line has the source index 1.
    EXPECT_EQ(node->Ini.ReadString(QStringLiteral("Data"), QStringLiteral("id"), QString()),
              QStringLiteral("K-1"));
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(Text(grid, 0, 1), QStringLiteral("Ada"));
    EXPECT_EQ(grid.Cells(rtData, 0, 1)->Hint(), QStringLiteral("n1"));
    TQelSgCell *city = grid.Cells(rtData, 0, 2);
    EXPECT_EQ(city->Text(), QStringLiteral("Bonn"));
    EXPECT_TRUE(city->HasChanged());
    EXPECT_FALSE(city->Inserted());
    EXPECT_EQ(Text(grid, 0, 3), QStringLiteral("00000"));
    EXPECT_FALSE(grid.Cells(rtData, 0, 3)->HasChanged());
    // The document has no "zipnote", so the field's name serves as the hint, as in the XML grid;
    // "note" in the name line is present and gives "n1".
    EXPECT_EQ(grid.Cells(rtData, 0, 3)->Hint(), QStringLiteral("zipnote"));
    TQelSgCell *otherKey = grid.Cells(rtData, 0, 4);
    EXPECT_EQ(otherKey->Text(), QStringLiteral("K-2"));
    EXPECT_TRUE(otherKey->Inserted());
    EXPECT_TRUE(otherKey->HasChanged());
}

TEST_F(TreeGridTest, ValueListWithoutAnInsertedValueIsNoNewRecord)
{
    auto &json = dynamic_cast<TQelJsonModule &>(*FRoot.Root->GetModule(QStringLiteral("json")));
    TQelPageSegment &segment = Segment(stValueList);
    TQelSimpleGrid &grid = GridOf(segment);
    grid.Columns().Add();
    grid.Rows(rtData, 0)->LineP = QStringLiteral("nvc1=Bonn");
    grid.Cells(rtData, 0, 0)->SetDataFieldName(QStringLiteral("city"));
    // Empty text counts as a null value, so "nvc1" puts Bonn into the cell. That is a change but
    // no insert, and VlInsert stays false.
    json.ParseSlot(1, u"{\"city\":\"\"}"); // present, but empty
    // An empty path takes the whole document, so the kept text has no name in front; it still
    // shows the empty city, not Bonn.
    json.JsonLoopData(segment, nullptr, *FRoot.Root, QString());
    EXPECT_EQ(Text(grid, 0, 0), QStringLiteral("Bonn"));
    EXPECT_FALSE(grid.VlInsert);
    EXPECT_EQ(grid.GridJson, QStringLiteral("{\r\n  \"city\":\"\"\r\n}"));
}

TEST_F(TreeGridTest, MapSegmentsTakeTheirRowsFromXmlAndJson)
{
    // Both modules have a slot 1 of their own, so the two documents do not overwrite each other.
    auto &xml = dynamic_cast<TQelXmlModule &>(*FRoot.Root->GetModule(QStringLiteral("xml")));
    auto &json = dynamic_cast<TQelJsonModule &>(*FRoot.Root->GetModule(QStringLiteral("json")));
    TQelXmlModule::Parse(xml.GetParsedXml(1), u"<seats><seat><no>1A</no><x>40</x></seat>"
                                              u"<seat><no>1B</no><x>60</x></seat></seats>");
    json.ParseSlot(1, u"{\"seats\":[{\"no\":\"2A\",\"x\":40}]}");
    // The seats differ per source (1A and 1B against 2A), so a map filled from the wrong module
    // would show in the count and in the key.
    const struct {
        TQelDataQuelle Quelle;
        int Rows;
        const char *SecondNo;
    } cases[] = {{dqXML, 2, "1B"}, {dqJSON, 1, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Quelle));
        TQelPageSegment &segment = Segment(stMap);
        segment.SetDataKey(0, QStringLiteral("no"));
        TQelSgColumns &columns = TTreeGridPage::MapColumnsOf(segment);
        // The columns get the source of the case, because a loader fills just the columns of its
        // own kind.
        Column(columns, QStringLiteral("no"), c.Quelle);
        Column(columns, QStringLiteral("x"), c.Quelle).SetCellType(ctInt);
        if (c.Quelle == dqXML)
            xml.XmlLoopData(segment, *FRoot.Root, QStringLiteral("path=seats pfx=seat"));
        else
            json.JsonLoopData(segment, nullptr, *FRoot.Root, QStringLiteral("path=seats"));
        // Checked with ASSERT, since the lines below reach into row 0 and, for XML, into row 1.
        ASSERT_EQ(TTreeGridPage::MapRowCount(segment), c.Rows);
        TQelSgRow *first = segment.Map()->DataRow(0);
        // The map's own rows, which the map draws and saves.
        ASSERT_NE(segment.Map()->AsMap(), nullptr);
        EXPECT_EQ(first->Parents().Map, segment.Map()->AsMap());
        EXPECT_EQ(first->GetCell(1)->Text(), QStringLiteral("40"));
        // The type set on the column has to arrive at the cell.
        EXPECT_EQ(first->GetCell(1)->CellType(), ctInt);
        EXPECT_EQ(first->DataKeyValue,
                  c.Quelle == dqXML ? QStringLiteral("1A") : QStringLiteral("2A"));
        if (c.SecondNo) {
            EXPECT_EQ(segment.Map()->DataRow(1)->GetCell(0)->Text(), QString::fromUtf8(c.SecondNo));
        }
    }
}

} // namespace
