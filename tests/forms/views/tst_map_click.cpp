// Tests of ticking a map built by the map lines, on every backend: a real
// click on a row of "#map_data" runs the ticked column's change command
// through the page's after-edit event, once, with the row's cell; a
// change command that runs "#page" clears the page under the click, which
// the map survives.
#include "uGridDataSupport.h"

#include "uQelIconFont.h"
#include "uQelMapWidget.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace qeltest;

namespace {

class MapClick : public GridDataTest {
protected:
    void SetUp() override
    {
        GridDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QelLoadIconFonts();
        QelRegisterMapWidget();
        QImage plan(600, 400, QImage::Format_RGB32);
        plan.fill(Qt::white);
        FPicture = FDir.filePath(QStringLiteral("plan.png"));
        plan.save(FPicture);
        Exec({"create table rooms (id integer, room varchar(20), x integer, y integer, "
              "done varchar(1), ok varchar(1))",
              "insert into rooms values (1, 'A', 150, 100, 'Y', 'Y')",
              "insert into rooms values (2, 'B', 450, 300, 'N', 'Y')",
              "insert into rooms values (3, 'C', 300, 200, 'N', 'N')"});
    }
    void TearDown() override
    {
        QelSetMapMaker(nullptr);
        GridDataTest::TearDown();
    }
    // The page with the map "m" of the rooms; AChange: the ticked column's
    // change command.
    TQelMapWidget *Build(const QString &AChange)
    {
        const bool built =
            Run({"#page", "#page_prim", "#page_cat", "#map_seg n=m fn=" + FPicture + " ho=300",
                 "#grd_col f=room y=map_c", "#grd_col f=x y=map_x", "#grd_col f=y y=map_y",
                 "#grd_col f=done y=map_z chg=" + AChange, "#grd_col f=ok y=map_e", "#grd_col f=id",
                 "#sql select * from rooms order by id", "#map_data q=sql", "#page_ready"});
        EXPECT_TRUE(built) << Error.toStdString();
        if (!built)
            return nullptr;
        TQelPageSegment *seg = Frm().Page()->PrimaryDivs()->FindSegmentByName("m");
        EXPECT_NE(seg, nullptr);
        QApplication::processEvents();
        return seg ? dynamic_cast<TQelMapWidget *>(seg->Map()) : nullptr;
    }
    static QPoint DeskPx(const TQelMapWidget &AMap, QPointF APicture)
    {
        const TQelZoomView &view = AMap.ZoomView();
        return QPoint(int(std::lround(view.DestRect().Left + APicture.x() / view.Stretch())),
                      int(std::lround(view.DestRect().Top + APicture.y() / view.Stretch())));
    }
    QStringList Logged(const QString &AText) const { return Log.filter(AText); }
    int Ran() const { return int(Log.count(QStringLiteral("I\tchanged"))); }

    QTemporaryDir FDir;
    QString FPicture;
};
QEL_ON_EVERY_BACKEND(MapClick);

} // namespace

// The click unticks room A: the cell "done" becomes "N", the change command
// runs once and sees the map's change; room C cannot be ticked.
TEST_P(MapClick, ClickRunsTheChangeCommandOnce)
{
    TQelMapWidget *map = Build("\"#logi changed\"");
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->DataRowCount(), 3);
    ASSERT_TRUE(map->DisplayRow(0)->IsChecked());
    QTest::mouseClick(map->Desk(), Qt::LeftButton, {}, DeskPx(*map, {150, 100}));
    EXPECT_FALSE(map->DisplayRow(0)->IsChecked());
    EXPECT_EQ(map->DisplayRow(0)->GetCellByFieldName("done")->Text(), "N");
    EXPECT_TRUE(map->HasChanged());
    EXPECT_EQ(Ran(), 1) << Log.join("\n").toStdString();
    QTest::mouseClick(map->Desk(), Qt::LeftButton, {}, DeskPx(*map, {300, 200}));
    EXPECT_FALSE(map->DisplayRow(2)->IsChecked());
    EXPECT_EQ(Ran(), 1);
    EXPECT_EQ(map->ClickRow, -1);
}

// "#page" from the click's change command: the page is cleared under the
// click; the map goes later, nothing freed is reached.
TEST_P(MapClick, ChangeCommandClearingThePage)
{
    TQelMapWidget *map = Build("#page");
    ASSERT_NE(map, nullptr);
    QPointer<TQelMapWidget> alive(map);
    QTest::mouseClick(map->Desk(), Qt::LeftButton, {}, DeskPx(*map, {450, 300}));
    EXPECT_EQ(Frm().Page()->PrimaryDivs()->FindSegmentByName("m"), nullptr);
    if (alive) {
        EXPECT_EQ(alive->ClickRow, -1);
        alive->Desk()->repaint();
    }
    QTest::qWait(30);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(Logged("E\t").isEmpty()) << Log.join("\n").toStdString();
}

// "#page_val row=click" in the change command writes into the row being
// ticked (room B), not into the first row.
TEST_P(MapClick, PageValueOfTheClickedRow)
{
    TQelMapWidget *map = Build("\"#page_val i=m f=room row=click z=ticked\"");
    ASSERT_NE(map, nullptr);
    QTest::mouseClick(map->Desk(), Qt::LeftButton, {}, DeskPx(*map, {450, 300}));
    EXPECT_EQ(map->DisplayRow(1)->GetCellByFieldName("room")->Text(), "ticked")
        << Log.join("\n").toStdString();
    EXPECT_EQ(map->DisplayRow(0)->GetCellByFieldName("room")->Text(), "A");
    EXPECT_EQ(map->ClickRow, -1);
}
