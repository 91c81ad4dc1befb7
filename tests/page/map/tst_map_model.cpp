// Tests of the map's data and body on a page: rows and cells made on
// demand, the month colours, the map-row setters writing the special
// columns' cells and the changed flags reaching map and segment (loads set
// none), the picture of the bitmap cache, a restored view with its
// stretch taken from the rectangle, and the view handed over when the page
// is cleared.
#include "uQelAlignLayout.h"
#include "uQelError.h"
#include "uQelMap.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MapModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelRegisterMapBody();
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 600);
        FHost->show();
        FPage = TQelPage::Place(FHost.get(), FHost.get());
        FCat = FPage->PrimaryDivs()->Add()->Categories()->Add();
        FCat->SetOpened(true);
        FSeg = FCat->Segments()->Add();
        FSeg->HeightOpened = 200;
        FSeg->SetSegmentType(stMap);
        FMap = FSeg->Map()->AsMap();
        ASSERT_NE(FMap, nullptr);
    }
    void TearDown() override
    {
        FHost.reset();
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // Columns named by the fields; a "map_" kind makes a special one.
    void Columns(const std::vector<std::pair<QString, QString>> &AColumns)
    {
        for (const auto &[field, kind] : AColumns) {
            TQelSgColumn *column = FMap->Columns()->Add();
            column->SetCellFieldName(field);
            if (const TQelMapColumnKind *special = TQelMapModel::ColumnKind(kind)) {
                FMap->*(special->Field) = field;
                column->IsMapSpecCol = true;
            }
        }
    }
    std::unique_ptr<QWidget> FHost;
    TQelPage *FPage = nullptr; // owned by the host
    TQelPageCategory *FCat = nullptr;
    TQelPageSegment *FSeg = nullptr;
    TQelMap *FMap = nullptr;
};

TEST_F(MapModel, RowsAndCellsOnDemand)
{
    EXPECT_EQ(TQelMapModel::RowCountOf(nullptr, rtData), 0);
    Columns({{"a", ""}, {"b", ""}});
    EXPECT_EQ(FMap->Cells(rtDisplayData, 1, 2)->Text(), "");
    EXPECT_EQ(FMap->DataRowCount(), 3);
    EXPECT_EQ(FMap->RowCount(rtDisplayData), 3);
    EXPECT_EQ(FMap->DataRow(2)->Count(), 2);
    EXPECT_EQ(FMap->DataRow(1)->Count(), 0);
    EXPECT_EQ(FMap->DataRow(1)->RowIndex, 1);
    EXPECT_EQ(FMap->DataRow(1)->RowType(), rtData);
    EXPECT_NE(FMap->Cells(rtHeader, 0, 0), nullptr);
    EXPECT_EQ(FMap->RowCount(rtHeader), 1);
    EXPECT_EQ(FMap->RowCount(rtData), 3);
    EXPECT_EQ(FMap->Cells(rtFooter, 0, 0), nullptr);
    EXPECT_EQ(FMap->DataRowIfAny(3), nullptr);
    EXPECT_THROW(FMap->DisplayRow(3), EQelError);
    EXPECT_THROW(FMap->DisplayRow(-1), EQelError);
    EXPECT_THROW(FMap->Cells(rtData, 2, 0), EQelError) << "past the last column";
    EXPECT_EQ(FMap->DataRowCount(), 3);
    // The rows' and cells' records name the map and its segment.
    const TQelPageParents parents = FMap->DataRow(0)->GetCell(0)->Parents();
    EXPECT_EQ(parents.Map, FMap);
    EXPECT_EQ(parents.Segment, FSeg);
    EXPECT_EQ(parents.Columns, FMap->Columns());
    EXPECT_EQ(FMap->Columns()->Parents.Map, FMap);
}

TEST_F(MapModel, MonthColours)
{
    const struct {
        int col, row;
        TAlphaColor colour;
    } cases[] = {{0, 0, 0xFF00DD00}, {1, 1, 0xFF00DDDD}, {2, 0, 0xFFFF0000},
                 {3, 1, 0xFF0000FF}, {4, 0, 0xFFFF00FF}, {5, 1, 0xFF00DD00},
                 {6, 0, 0xFFFF0000}, {9, 3, 0xFFFF0000}, {14, 2, 0xFF00DD00}};
    for (const auto &c : cases)
        EXPECT_EQ(FMap->MonthColors(c.col, c.row), c.colour) << c.col << "," << c.row;
    FMap->SetMonthColors(8, 3, 0xFF123456);
    EXPECT_EQ(FMap->MonthColors(1, 1), 0xFF123456u);
    EXPECT_EQ(FMap->MonthColors(1, 0), 0xFF00DDDDu);
    EXPECT_THROW(FMap->MonthColors(-1, 0), EQelError);
    EXPECT_THROW(FMap->MonthColors(0, -2), EQelError);
    EXPECT_THROW(FMap->SetMonthColors(-7, 0, 0), EQelError);
    EXPECT_EQ(FMap->MapTypeName(), "check");
    FMap->SetMapTypeName("mc");
    EXPECT_EQ(FMap->MapType, mtMonthCalendar);
    FMap->SetMapTypeName("MC");
    EXPECT_EQ(FMap->MapType, mtCheck);
}

TEST_F(MapModel, SettersWriteTheSpecialCellsAndFlagTheChange)
{
    Columns({{"cap", "map_c"},
             {"x", "map_x"},
             {"y", "map_y"},
             {"done", "map_z"},
             {"size", "map_s"},
             {"col", "map_q"},
             {"pos", "map_p"},
             {"note", ""}});
    TQelSgRow &row = *FMap->DataRow(0);
    // While the segment loads, the cells take the texts without a flag.
    FSeg->IsDataLoading = true;
    row.SetCaption("Hall");
    row.SetPos(QPoint(-12, 40));
    row.SetIsChecked(true);
    row.SetFontSize(14);
    row.SetFontColor(0xFF000000u);
    row.CaptionPos = lpRight;
    row.SetHint("no column: only stored");
    FSeg->IsDataLoading = false;
    const QStringList texts{"Hall", "-12", "40", "Y", "14", "4278190080", "", ""};
    for (int c = 0; c < texts.size(); ++c)
        EXPECT_EQ(row.GetCell(c)->Text(), texts.at(c)) << c;
    EXPECT_EQ(row.Hint(), "no column: only stored");
    EXPECT_FALSE(row.HasChanged());
    EXPECT_FALSE(FMap->HasChanged());
    EXPECT_FALSE(FSeg->HasChanged());
    // A change outside the load flags cell, row, map and segment; the
    // segment's reset clears map, rows and cells.
    row.SetIsChecked(false);
    EXPECT_EQ(row.GetCell(3)->Text(), "N");
    EXPECT_TRUE(row.GetCell(3)->HasChanged());
    EXPECT_TRUE(row.HasChanged());
    EXPECT_TRUE(FMap->HasChanged());
    EXPECT_TRUE(FSeg->HasChanged());
    FSeg->SetHasChanged(false);
    EXPECT_FALSE(row.GetCell(3)->HasChanged());
    EXPECT_FALSE(row.HasChanged());
    EXPECT_FALSE(FMap->HasChanged());
}

TEST_F(MapModel, PictureViewAndHandOver)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("plan.png");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(file));
    FPage->SetAutoSize();
    FPage->Resize();
    QelActivateLayouts(FHost.get());
    QApplication::processEvents();
    FMap->SetPictureFileName(file);
    EXPECT_EQ(FMap->PictureFileName(), file);
    EXPECT_EQ(FMap->BmpPaint().size(), QSize(400, 300));
    EXPECT_GT(FMap->ZoomView().Stretch(), 0) << "fitted to the desk";
    EXPECT_FALSE(FMap->ZoomView().HorzBar().Enabled);
    // A file that gives no picture raises and keeps the picture.
    EXPECT_THROW(FMap->SetPictureFileName(dir.filePath("none.png")), EQelError);
    EXPECT_EQ(FMap->BmpBack().size(), QSize(400, 300));
    FMap->SetPictureFileName(QString());
    EXPECT_TRUE(FMap->BmpBack().isNull());
    FMap->SetPictureFileName(file);
    // A stored view: the stretch is the picture's width over the
    // rectangle's (a whole-number stretch of the store is not taken).
    FMap->SetDestRect(-100, -50, 700, 550, 10, 200, 20, 150, 1);
    EXPECT_TRUE(FMap->RectLoaded());
    EXPECT_DOUBLE_EQ(FMap->ZoomView().Stretch(), 0.5);
    EXPECT_TRUE(FMap->ZoomView().HorzBar().Enabled);
    EXPECT_EQ(FMap->ZoomView().HorzBar().Value, 10);
    FHost->resize(700, 500);
    QelActivateLayouts(FHost.get());
    QApplication::processEvents();
    EXPECT_EQ(FMap->ZoomView().DestRect().Left, -100) << "a restored view survives resizes";
    int handed = 0;
    TQelStoredView view;
    FMap->Definition = "plan";
    FMap->OnSaveRect = [&](const TQelPageParents &ASender, const TQelStoredView &AView,
                           const QString &ADefinition) {
        ++handed;
        view = AView;
        EXPECT_EQ(ADefinition, "plan");
        EXPECT_EQ(ASender.Map, FMap);
        EXPECT_EQ(ASender.Segment, FSeg);
    };
    FPage->Clear();
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(view.DestRect.Right, 700);
    EXPECT_DOUBLE_EQ(view.Stretch, 0.5);
}

} // namespace
