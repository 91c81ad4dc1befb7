// Tests of the map widget offscreen, on a page: ticking by real clicks and
// what stops it, the drag that stays a click, overlapping rows, the wheel,
// the header buttons, month calendars, the hint box, a restored view, a
// click whose command clears the page, scale 1.5, and four screenshots.
#include "uQelAlignLayout.h"
#include "uQelIconFont.h"
#include "uQelMapWidget.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The fixed text font of the owner-drawn widget tests.
const QFont CMapFont(QStringLiteral("DejaVu Sans"), 9);
constexpr TAlphaColor CBlue = 0xFF1040C0;

QString ArtifactPath(const QString &AName)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir + u'/' + AName;
}

// A light floor plan: pale rooms on white, walls in grey, a grid every 100
// pixels.
QImage FloorPlan(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(QColor(0xFA, 0xFA, 0xF5));
    QPainter p(&image);
    p.setPen(QPen(QColor(0xE8, 0xE8, 0xE0), 1));
    for (int x = 100; x < AWidth; x += 100)
        p.drawLine(x, 0, x, AHeight);
    for (int y = 100; y < AHeight; y += 100)
        p.drawLine(0, y, AWidth, y);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 6));
    p.drawRect(3, 3, AWidth - 6, AHeight - 6);
    p.drawLine(AWidth / 2, 0, AWidth / 2, AHeight * 2 / 5);
    p.drawLine(0, AHeight / 2, AWidth * 3 / 5, AHeight / 2);
    return image;
}

struct TRow {
    TRow(QPoint APos, bool ACanCheck = true, bool AIsChecked = false, QString ACaption = {},
         TQelDiaLegendPos ACaptionPos = lpNone, int AFontSize = 20, bool ABold = false,
         QString AHint = {}, QStringList ADays = {})
        : Pos(APos), CanCheck(ACanCheck), IsChecked(AIsChecked), Caption(std::move(ACaption)),
          CaptionPos(ACaptionPos), FontSize(AFontSize), Bold(ABold), Hint(std::move(AHint)),
          Days(std::move(ADays))
    {
    }
    QPoint Pos;
    bool CanCheck;
    bool IsChecked;
    QString Caption;
    TQelDiaLegendPos CaptionPos;
    int FontSize;
    bool Bold;
    QString Hint;
    QStringList Days;
};

struct TEdit {
    QString Text;
    QString Command;
    bool Changed = false;
    int ClickRow = -2;
    TQelSgCell *Cell = nullptr;
};

class MapWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelLoadIconFonts();
        QelRegisterMapWidget();
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 600);
        QelSetPageLog(
            [this](const QString &AType, const QString &AText) { FLog << AType + ": " + AText; });
        FPicture = FDir.filePath(QStringLiteral("plan.png"));
        FloorPlan(800, 500).save(FPicture);
    }
    void TearDown() override
    {
        QelSetPageLog(nullptr);
        FHost.reset();
        QelSetMapMaker(nullptr);
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // A page with one map segment of AHeight design units; the map's
    // ticked column "done" (bool), the other columns as the rows need.
    TQelMapWidget *MakeMap(const std::vector<TRow> &ARows, TQelMapType AType = mtCheck,
                           double AHeight = 400)
    {
        FHost->show();
        FPage = TQelPage::Place(FHost.get(), FHost.get());
        TQelPagePrimaryDiv *div = FPage->PrimaryDivs()->Add();
        div->AutoSize = true;
        div->SetSize(-1);
        TQelPageCategory *cat = div->Categories()->Add();
        cat->AutoSize = true;
        cat->SetSize(100);
        cat->SetOpened(true);
        FSeg = cat->Segments()->Add();
        FSeg->SetSegmentType(stMap);
        FSeg->HeightOpened = AHeight;
        FSeg->MapStartDate = QDate(2024, 9, 1);
        auto *map = dynamic_cast<TQelMapWidget *>(FSeg->Map());
        EXPECT_NE(map, nullptr);
        map->setFont(CMapFont);
        map->MapType = AType;
        map->MonthCalendarSize = 70;
        TQelSgColumn *done = map->Columns()->Add();
        done->SetCellFieldName(QStringLiteral("done"));
        done->SetCellType(ctBool);
        done->CellChangeCommand = QStringLiteral("#change done");
        map->Field_IsChecked = QStringLiteral("done");
        for (size_t i = 0; i < ARows.size(); ++i) {
            const TRow &r = ARows[i];
            TQelSgRow *row = map->DataRow(int(i));
            row->SetPos(r.Pos);
            row->SetCanCheck(r.CanCheck);
            row->SetIsChecked(r.IsChecked);
            row->SetCaption(r.Caption);
            row->CaptionPos = r.CaptionPos;
            row->SetFontSize(r.FontSize);
            row->SetFontBold(r.Bold);
            // A drawing colour (ARGB) in either kind of map.
            row->SetFontColor(AType == mtCheck ? CBlue : 0xFF000000u);
            row->SetHint(r.Hint);
            row->JoinList = r.Days;
        }
        map->ResetChangedFlags();
        FSeg->SetHasChanged(false);
        map->SetPictureFileName(FPicture);
        FPage->SetAutoSize();
        FPage->Resize();
        QelActivateLayouts(FHost.get());
        QApplication::processEvents();
        FPage->AfterEdit = [this, map](const TQelPageParents &ASender, QString &AText, bool &,
                                       const QString &ACommand, bool AChanged) {
            FEdits.push_back({AText, ACommand, AChanged, map->ClickRow, ASender.Cell});
            if (OnEdit)
                OnEdit();
        };
        return map;
    }
    // The desk point (widget pixels) of a picture point.
    static QPoint DeskPx(const TQelMapWidget *AMap, QPointF APicture)
    {
        const TQelZoomView &view = AMap->ZoomView();
        const double f = QelScaleOf(AMap);
        return QPoint(int(std::lround((view.DestRect().Left + APicture.x() / view.Stretch()) * f)),
                      int(std::lround((view.DestRect().Top + APicture.y() / view.Stretch()) * f)));
    }
    static void Click(TQelMapWidget *AMap, QPoint ADesk)
    {
        QTest::mouseClick(AMap->Desk(), Qt::LeftButton, {}, ADesk);
        QApplication::processEvents();
    }
    // Pixels of the picture's ink (the row's colour) inside the middle half
    // of a row's check box.
    static int InkInBox(const TQelMapWidget *AMap, int ARow)
    {
        const QRectF box = AMap->DisplayRow(ARow)->CheckboxRect;
        const QRect inner = QRectF(box.center() - QPointF(box.width() / 5, box.height() / 5),
                                   QSizeF(box.width() * 0.4, box.height() * 0.4))
                                .toAlignedRect();
        int ink = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (qBlue(AMap->BmpPaint().pixel(x, y)) > 150 &&
                    qRed(AMap->BmpPaint().pixel(x, y)) < 120)
                    ++ink;
        return ink;
    }
    static int CountColor(const QImage &AImage, const QRect &AArea, QRgb AColor)
    {
        int n = 0;
        const QRect area = AArea.intersected(AImage.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((AImage.pixel(x, y) & 0xFFFFFF) == (AColor & 0xFFFFFF))
                    ++n;
        return n;
    }
    void ExpectNoErrors()
    {
        for (const QString &line : FLog)
            EXPECT_FALSE(line.startsWith(QStringLiteral("E:"))) << line.toStdString();
    }

    std::unique_ptr<QWidget> FHost;
    QTemporaryDir FDir;
    QString FPicture;
    QStringList FLog;
    TQelPage *FPage = nullptr;
    TQelPageSegment *FSeg = nullptr;
    std::vector<TEdit> FEdits;
    std::function<void()> OnEdit;
};

const std::vector<TRow> KTwoRows = {
    {QPoint(200, 150), true, true, QStringLiteral("A"), lpRight},
    {QPoint(600, 350), true, false, QStringLiteral("B"), lpLeft},
};

} // namespace

// A click on a ticked row unticks it, flags row, map and segment, raises
// one after-edit event with the ticked cell, "N", the column's change
// command and HasChanged, ClickRow the row while it runs; the page status
// is set; the picture shows the new glyph.
TEST_F(MapWidget, ClickUnticksAndFlags)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    int statuses = 0;
    FPage->OnStatus = [&statuses](QObject *, TQelGridStatus) { ++statuses; };
    const int inkBefore = InkInBox(map, 0);
    const QImage deskBefore = map->Desk()->grab().toImage();
    Click(map, DeskPx(map, {200, 150}));
    TQelSgRow *row = map->DisplayRow(0);
    EXPECT_FALSE(row->IsChecked());
    EXPECT_TRUE(row->HasChanged());
    EXPECT_TRUE(map->HasChanged());
    EXPECT_TRUE(FSeg->HasChanged());
    EXPECT_FALSE(map->DisplayRow(1)->HasChanged());
    ASSERT_EQ(FEdits.size(), 1u);
    EXPECT_EQ(FEdits[0].Text, QStringLiteral("N"));
    EXPECT_EQ(FEdits[0].Command, QStringLiteral("#change done"));
    EXPECT_TRUE(FEdits[0].Changed);
    EXPECT_EQ(FEdits[0].ClickRow, 0);
    EXPECT_EQ(FEdits[0].Cell, row->GetCellByFieldName(QStringLiteral("done")));
    EXPECT_EQ(FEdits[0].Cell->Text(), QStringLiteral("N"));
    EXPECT_EQ(map->ClickRow, -1);
    EXPECT_GT(statuses, 0);
    // The check mark went from the middle of the box, on the picture and
    // on the desk.
    EXPECT_LT(InkInBox(map, 0), inkBefore / 2);
    EXPECT_NE(map->Desk()->grab().toImage(), deskBefore);
    // The second click ticks it again: "Y".
    Click(map, DeskPx(map, {200, 150}));
    EXPECT_TRUE(row->IsChecked());
    ASSERT_EQ(FEdits.size(), 2u);
    EXPECT_EQ(FEdits[1].Text, QStringLiteral("Y"));
    EXPECT_EQ(InkInBox(map, 0), inkBefore);
    ExpectNoErrors();
}

// The redraw after a click gives the pixels a whole refresh gives.
TEST_F(MapWidget, ClickRedrawMatchesARefresh)
{
    std::vector<TRow> rows = KTwoRows;
    rows.push_back({QPoint(212, 158), true, false, QStringLiteral("over"), lpBottom, 24, true});
    TQelMapWidget *map = MakeMap(rows);
    Click(map, DeskPx(map, {200, 150}));
    const QImage clicked = map->BmpPaint().copy();
    map->MapRefresh();
    EXPECT_EQ(clicked, map->BmpPaint());
}

// Nothing changes: in a read-only segment, in a month-calendar map, on a
// row that cannot be ticked, with a read-only ticked column, off any row.
TEST_F(MapWidget, ClicksThatChangeNothing)
{
    struct TCase {
        const char *Name;
        TQelMapType Type;
        bool CanCheck;
        std::function<void(TQelMapWidget *, TQelPageSegment *)> Setup;
        QPointF At;
    };
    const TCase cases[] = {
        {"read-only segment",
         mtCheck,
         true,
         [](TQelMapWidget *, TQelPageSegment *ASeg) { ASeg->SetReadOnly(true); },
         {200, 150}},
        {"month calendar", mtMonthCalendar, true, nullptr, {200, 150}},
        {"cannot be ticked", mtCheck, false, nullptr, {200, 150}},
        {"read-only column",
         mtCheck,
         true,
         [](TQelMapWidget *AMap, TQelPageSegment *) {
             AMap->Columns()->Items(0)->CellReadOnly = true;
         },
         {200, 150}},
        {"no row", mtCheck, true, nullptr, {400, 50}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 600);
        FEdits.clear();
        TQelMapWidget *map = MakeMap({{QPoint(200, 150), c.CanCheck, true}}, c.Type);
        if (c.Setup)
            c.Setup(map, FSeg);
        const QImage before = map->BmpPaint().copy();
        Click(map, DeskPx(map, c.At));
        EXPECT_TRUE(map->DisplayRow(0)->IsChecked());
        EXPECT_FALSE(map->DisplayRow(0)->HasChanged());
        EXPECT_FALSE(map->HasChanged());
        EXPECT_FALSE(FSeg->HasChanged());
        EXPECT_TRUE(FEdits.empty());
        EXPECT_EQ(map->BmpPaint(), before);
        EXPECT_EQ(map->ClickRow, -1);
    }
    ExpectNoErrors();
}

// Without a ticked column the row is toggled and flagged; no event.
TEST_F(MapWidget, ClickWithoutTickedColumn)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    map->Field_IsChecked.clear();
    Click(map, DeskPx(map, {600, 350}));
    EXPECT_TRUE(map->DisplayRow(1)->IsChecked());
    EXPECT_TRUE(map->DisplayRow(1)->HasChanged());
    EXPECT_TRUE(map->HasChanged());
    EXPECT_TRUE(FEdits.empty());
    EXPECT_EQ(map->ClickRow, -1);
}

// A drag of 30 x 10 is a click at the up position; 30 x 30 zooms.
TEST_F(MapWidget, SmallDragIsAClickAtTheUpPosition)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    const double stretch = map->ZoomView().Stretch();
    const QPoint up = DeskPx(map, {600, 350});
    QTest::mousePress(map->Desk(), Qt::LeftButton, {}, up - QPoint(30, 10));
    QTest::mouseRelease(map->Desk(), Qt::LeftButton, {}, up);
    EXPECT_TRUE(map->DisplayRow(1)->IsChecked());
    EXPECT_TRUE(map->DisplayRow(0)->IsChecked());
    EXPECT_DOUBLE_EQ(map->ZoomView().Stretch(), stretch);
    QTest::mousePress(map->Desk(), Qt::LeftButton, {}, up - QPoint(30, 30));
    QTest::mouseRelease(map->Desk(), Qt::LeftButton, {}, up);
    EXPECT_TRUE(map->DisplayRow(1)->IsChecked()) << "a zoom ticks nothing";
    EXPECT_LT(map->ZoomView().Stretch(), stretch);
    EXPECT_EQ(FEdits.size(), 1u);
}

// Of two overlapping rows the earlier gets the click and the hint; the
// hint row follows the mouse, repainting only when it changes, and leaving
// the desk clears it.
TEST_F(MapWidget, OverlappingRowsEarlierWins)
{
    TQelMapWidget *map =
        MakeMap({{QPoint(300, 200), true, false, {}, lpNone, 20, false, QStringLiteral("first")},
                 {QPoint(306, 206), true, false, {}, lpNone, 20, false, QStringLiteral("second")}});
    const QPoint overlap = DeskPx(map, {303, 203});
    QTest::mouseMove(map->Desk(), overlap);
    EXPECT_EQ(map->HintRow(), 0);
    QApplication::processEvents();
    const int paints = map->PaintCount();
    QTest::mouseMove(map->Desk(), overlap + QPoint(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(map->PaintCount(), paints) << "same row, no repaint";
    const QImage desk = map->Desk()->grab().toImage();
    EXPECT_GT(CountColor(desk, desk.rect(), 0xFFFFFF00), 50) << "the hint box";
    Click(map, overlap);
    EXPECT_TRUE(map->DisplayRow(0)->IsChecked());
    EXPECT_FALSE(map->DisplayRow(1)->IsChecked());
    const QRectF second = map->DisplayRow(1)->CheckboxRect;
    QTest::mouseMove(map->Desk(), DeskPx(map, second.bottomRight() - QPointF(2, 2)));
    EXPECT_EQ(map->HintRow(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(map->Desk(), &leave);
    EXPECT_EQ(map->HintRow(), -1);
}

// The hint box flips left at the right edge and up at the bottom edge.
TEST_F(MapWidget, HintBoxFlipsAtTheEdges)
{
    TQelMapWidget *map = MakeMap(
        {{QPoint(400, 250), true, false, {}, lpNone, 20, false, QStringLiteral("in the middle")},
         {QPoint(0, 0),
          true,
          false,
          {},
          lpNone,
          20,
          false,
          QStringLiteral("at the corner\nsecond line")}});
    // Zoomed in, the second row near the desk's right-bottom corner.
    map->ZoomInOut(125);
    map->DisplayRow(1)->SetPos(map->ZoomView().DeskToPicture(
        QPointF(map->DeskDesignWidth() - 12, map->DeskDesignHeight() - 12)));
    map->MapRefresh();
    const QFont font = map->DesignFont();
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        const TQelSgRow &row = *map->DisplayRow(i);
        QTest::mouseMove(map->Desk(), DeskPx(map, QPointF(row.Pos())));
        ASSERT_EQ(map->HintRow(), i);
        const TQelMapHint hint = QelMapHintOf(row, map->ZoomView(), font);
        const QPoint corner = DeskPx(map, row.CheckboxRect.bottomRight());
        if (i == 0) {
            EXPECT_NEAR(hint.Box.left(), corner.x(), 1);
            EXPECT_NEAR(hint.Box.top(), corner.y(), 1);
        } else {
            EXPECT_LT(hint.Box.right(), corner.x());
            EXPECT_LT(hint.Box.bottom(), corner.y());
            EXPECT_GT(hint.Box.height(), 2 * QFontMetricsF(font).height()) << "two lines";
        }
        const QImage desk = map->Desk()->grab().toImage();
        const QRect inner = hint.Box.toAlignedRect().adjusted(2, 2, -2, -2);
        EXPECT_GT(CountColor(desk, inner, 0xFFFFFF00), inner.width() * inner.height() / 2);
    }
}

// The wheel: towards the user 111, away 90, one step per 120; zooming out
// until the whole picture shows disables the bars; the event stays
// unhandled, so that the page scrolls as well.
TEST_F(MapWidget, WheelZoomsAndStaysUnhandled)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    TQelZoomView want = map->ZoomView();
    const auto wheel = [&](int ADelta) {
        const QPointF at(100, 100);
        QWheelEvent event(at, map->Desk()->mapToGlobal(at), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(map->Desk(), &event);
        want.Wheel(ADelta);
        return event.isAccepted();
    };
    EXPECT_FALSE(wheel(-120)) << "unhandled";
    EXPECT_DOUBLE_EQ(map->ZoomView().Stretch(), want.Stretch());
    EXPECT_TRUE(map->verticalScrollBar()->isEnabled());
    wheel(-60);
    wheel(-60);
    EXPECT_DOUBLE_EQ(map->ZoomView().Stretch(), want.Stretch());
    for (int i = 0; i < 4; ++i)
        wheel(120);
    EXPECT_DOUBLE_EQ(map->ZoomView().Stretch(), want.Stretch());
    EXPECT_FALSE(map->horizontalScrollBar()->isEnabled());
    EXPECT_FALSE(map->verticalScrollBar()->isEnabled());
}

// The "+" and "-" header buttons: 125 shows the middle 60 %, 80 widens
// the whole view to 150 %.
TEST_F(MapWidget, HeaderButtonsZoom)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    FSeg->SetHeader(QStringLiteral("Plan"));
    FSeg->SetButtons(QStringLiteral("+-"));
    QelActivateLayouts(FHost.get());
    QApplication::processEvents();
    ASSERT_EQ(FSeg->HeaderButtons().size(), 2u);
    map->Zoom0();
    const TQelZoomView whole = map->ZoomView();
    const double inView = std::max(800.0, 500 * whole.DeskWidth() / whole.DeskHeight());
    QTest::mouseClick(FSeg->HeaderButtons()[0], Qt::LeftButton);
    EXPECT_NEAR(map->ZoomView().Stretch(), whole.Stretch() * 0.6, whole.Stretch() * 0.01);
    EXPECT_NEAR(map->ZoomView().HorzBar().Viewport, std::min(800.0, inView * 0.6), 2);
    map->Zoom0();
    QTest::mouseClick(FSeg->HeaderButtons()[1], Qt::LeftButton);
    EXPECT_NEAR(map->ZoomView().Stretch(), whole.Stretch() * 1.5, whole.Stretch() * 0.01);
    EXPECT_FALSE(map->horizontalScrollBar()->isEnabled());
}

// Month calendars: a month starting on a Sunday has its first square in
// the seventh column; a day after the month is filled below it; "kein
// Datum" and a day before the month are left out with one warning.
TEST_F(MapWidget, MonthCalendars)
{
    // No caption: every pixel of the box belongs to the squares.
    TQelMapWidget *map = MakeMap(
        {{QPoint(300, 200),
          true,
          false,
          QStringLiteral("Raum 1"),
          lpNone,
          14,
          true,
          {},
          {QStringLiteral("01.09.2024"), QStringLiteral("15.10.2024"), QStringLiteral("kein Datum"),
           QStringLiteral("20.08.2024"), QStringLiteral("03.09.2024")}}},
        mtMonthCalendar);
    const double e = 10;
    const QImage &paint = map->BmpPaint();
    const auto fillAt = [&](int AIndex) {
        const QRectF square = QelMapDaySquare(QPointF(300, 200), e, AIndex);
        return paint.pixel(square.center().toPoint()) | 0xFF000000;
    };
    EXPECT_EQ(fillAt(6), map->MonthColors(6, 0)) << "Sunday, the seventh column";
    EXPECT_EQ(fillAt(8), map->MonthColors(1, 1)) << "a Tuesday of an odd week";
    EXPECT_EQ(fillAt(50), map->MonthColors(1, 1)) << "below the month";
    EXPECT_EQ(fillAt(7), QRgb(0xFFFAFAF5)) << "an unfilled day";
    // The outline of an unfilled day of the month, none before the month.
    const QRectF second = QelMapDaySquare(QPointF(300, 200), e, 7);
    EXPECT_LT(qRed(paint.pixel(int(second.center().x()), int(second.top()))), 0xF0) << "outlined";
    const QRectF before = QelMapDaySquare(QPointF(300, 200), e, 5);
    EXPECT_EQ(paint.pixel(int(before.center().x()), int(before.top())), QRgb(0xFFFAFAF5));
    EXPECT_EQ(paint.pixel(before.center().toPoint()), QRgb(0xFFFAFAF5));
    EXPECT_EQ(map->DisplayRow(0)->CheckboxRect, QRectF(260, 180, 70, 40));
    EXPECT_EQ(FLog.filter(QStringLiteral("W:")).size(), 1) << FLog.join("\n").toStdString();
    ExpectNoErrors();
    map->MapRefresh();
    EXPECT_EQ(FLog.filter(QStringLiteral("W:")).size(), 2) << "one per refresh";
}

// After a stored view is restored, a resize keeps it; before, it fits.
TEST_F(MapWidget, RestoredViewSurvivesResize)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    map->SetDestRect(-200, -100, 1400, 900, 100, 400, 50, 250, 0.5);
    const TQelStoredView restored = map->ZoomView().Stored();
    map->resize(map->width() - 100, map->height() - 40);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(map->ZoomView().Stored().Stretch, restored.Stretch);
    EXPECT_DOUBLE_EQ(map->ZoomView().Stored().DestRect.Left, restored.DestRect.Left);
    // The header panel takes the map's width.
    EXPECT_NEAR(QelDesignWidth(FSeg->HeaderPanel()), map->FrameDesignWidth(), 0.5);
}

// A change command that clears the page from the click: the segment goes
// at once, the map later; nothing freed is reached and ClickRow is -1.
TEST_F(MapWidget, ClickWhoseCommandClearsThePage)
{
    TQelMapWidget *map = MakeMap(KTwoRows);
    QPointer<TQelMapWidget> alive(map);
    OnEdit = [this] { FPage->Clear(); };
    Click(map, DeskPx(map, {200, 150}));
    ASSERT_EQ(FEdits.size(), 1u);
    if (alive) {
        EXPECT_EQ(alive->ClickRow, -1);
        alive->Desk()->repaint();
    }
    QTest::qWait(30);
    EXPECT_FALSE(alive) << "freed with its segment, later";
    ExpectNoErrors();
}

// At scale 1.5 the desk's pixels are design units x 1.5: a click at the
// scaled point ticks the row; the view fits the design size.
TEST_F(MapWidget, ScaleOneAndAHalf)
{
    std::vector<TRow> rows = KTwoRows;
    rows[0].Hint = QStringLiteral("Raum A");
    TQelMapWidget *map = MakeMap(rows);
    QelApplyScale(FHost.get(), 1.5);
    QelActivateLayouts(FHost.get());
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(QelScaleOf(map), 1.5);
    TQelZoomView want;
    want.SetPicture(800, 500);
    want.Resize(map->DeskDesignWidth(), map->DeskDesignHeight());
    EXPECT_DOUBLE_EQ(map->ZoomView().Stretch(), want.Stretch());
    Click(map, DeskPx(map, {600, 350}));
    EXPECT_TRUE(map->DisplayRow(1)->IsChecked());
    QTest::mouseMove(map->Desk(), DeskPx(map, {200, 150}));
    EXPECT_EQ(map->HintRow(), 0);
    const QImage desk = map->Desk()->grab().toImage();
    EXPECT_GT(CountColor(desk, desk.rect(), 0xFFFFFF00), 200) << "the hint box, scaled";
    map->Desk()->grab().save(ArtifactPath(QStringLiteral("map_150.png")));
    ExpectNoErrors();
}

// The screenshots: the four caption places, bold, sizes, ticked, unticked
// and untickable rows and a hint box; month calendars (one starting on a
// Sunday); a zoomed view.
TEST_F(MapWidget, Screenshots)
{
    const std::vector<TRow> rows = {
        {QPoint(120, 110), true, true, QStringLiteral("links"), lpLeft, 20},
        {QPoint(300, 110), true, false, QStringLiteral("unten"), lpBottom, 20},
        {QPoint(480, 110), false, false, QStringLiteral("rechts"), lpRight, 20},
        {QPoint(660, 140), true, true, QStringLiteral("oben"), lpTop, 20},
        {QPoint(120, 330), true, false, QStringLiteral("fett"), lpRight, 28, true},
        {QPoint(330, 330), true, true, QStringLiteral("klein"), lpRight, 12},
        {QPoint(520, 330), false, true, QStringLiteral("ohne"), lpNone, 36},
        {QPoint(680, 400), true, false, QStringLiteral("Raum 12"), lpBottom, 20, false,
         QStringLiteral("Raum 12, zweiter Stock")},
    };
    TQelMapWidget *map = MakeMap(rows);
    QTest::mouseMove(map->Desk(), DeskPx(map, {680, 400}));
    ASSERT_EQ(map->HintRow(), 7);
    map->Desk()->grab().save(ArtifactPath(QStringLiteral("map_check.png")));
    map->ZoomInOut(125);
    map->ZoomInOut(125);
    map->Desk()->grab().save(ArtifactPath(QStringLiteral("map_zoomed.png")));

    FHost = std::make_unique<QWidget>();
    FHost->resize(900, 600);
    const QStringList days = {"01.09.2024", "02.09.2024", "03.09.2024", "10.09.2024", "11.09.2024",
                              "21.09.2024", "22.09.2024", "30.09.2024", "02.10.2024"};
    TQelMapWidget *calendars = MakeMap(
        {{QPoint(200, 160), true, false, QStringLiteral("September"), lpTop, 16, true, {}, days},
         {QPoint(560, 160),
          true,
          false,
          QStringLiteral("links"),
          lpLeft,
          14,
          false,
          {},
          {"05.09.2024", "06.09.2024", "07.09.2024"}},
         {QPoint(300, 380),
          true,
          false,
          QStringLiteral("rechts"),
          lpRight,
          14,
          false,
          {},
          {"12.09.2024", "19.09.2024", "26.09.2024"}}},
        mtMonthCalendar);
    calendars->MonthCalendarSize = 140;
    calendars->MapRefresh();
    calendars->Desk()->grab().save(ArtifactPath(QStringLiteral("map_calendar.png")));
    ExpectNoErrors();
}
