// Tests of the diagram body offscreen: pixel probes of bars, negative bars
// and stacked negatives at 100 % and 150 %, the gestures as real mouse
// events with the Qt bars following, the read-out without a new render,
// joined diagrams coming to rest and one freed between paints, the bars'
// visibility, the resize on a page, and four screenshots.
#include "uQelAlignLayout.h"
#include "uQelDiaPainter.h"
#include "uQelDiagramBody.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"
#include "uQelValues.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The colours are fully opaque, so a pixel inside a shape drawn with Alpha 1 can be compared for
// exact equality.
constexpr TAlphaColor CRed = 0xFFE53935;
constexpr TAlphaColor CBlue = 0xFF1E88E5;
constexpr TAlphaColor CGreen = 0xFF43A047;

// The folder lies beside the test program. mkpath also succeeds when it exists already, so each
// test can ask for a path without preparing anything.
QString ArtifactPath(const QString &AName)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir + u'/' + AName;
}

TDateTime Day(int AYear, int AMonth, int ADay)
{
    return *TryEncodeDateTime(AYear, AMonth, ADay);
}

// One series for Make. All series of a diagram need at least as many values as the first, because
// the first one sets the number of days.
struct TSeries {
    QString Caption;
    TAlphaColor Color;
    std::vector<double> Values; // one a day from 1 March 2024
    float Alpha = 1;
};

// Holds a host widget that owns the bodies made in a test, and collects what the page layer logs.
// Most tests end by checking that the log stayed empty, so an error reported during a paint or an
// event fails them.
class DiaWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 640);
        // The handler captures this fixture, so TearDown has to take it away again before the
        // fixture is gone.
        QelSetPageLog(
            [this](const QString &AType, const QString &AText) { FLog << AType + ": " + AText; });
    }
    void TearDown() override
    {
        QelSetPageLog(nullptr);
        FHost.reset();
        // Puts the table of segment bodies back to its initial state, so a registration made by
        // one test does not reach the next.
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    // Builds a diagram body outside any page, with a date x column and one row for each day. The
    // host is its Qt parent and deletes it, so callers keep a plain pointer. ASeries must not be
    // empty, as its first entry is read for the number of days.
    TQelDiagramBody *Make(TQelGridDiaType AKind, TQelDiaLegendPos APos,
                          const std::vector<TSeries> &ASeries, QRect AGeometry)
    {
        auto *body = new TQelDiagramBody(TQelPageParents(), FHost.get());
        body->setGeometry(AGeometry);
        TQelDiagram &dia = *body->Diagram();
        dia.DiaType = AKind;
        dia.LegendPos = APos;
        dia.Columns().Add()->ColumnType = dtDate;
        for (const TSeries &s : ASeries) {
            TQelDiaColumn *column = dia.Columns().AddColumn(QString(), s.Caption, s.Color);
            column->Alpha = s.Alpha;
        }
        for (size_t d = 0; d < ASeries[0].Values.size(); ++d) {
            // The days count up and never repeat, so each call makes a new row and its result can
            // be used directly.
            TQelDiaRow *row = dia.AddDayRowIfNew(Day(2024, 3, 1) + double(d));
            row->Cells[0] = Day(2024, 3, 1) + double(d);
            for (size_t j = 0; j < ASeries.size(); ++j)
                row->Cells[j + 1] = ASeries[j].Values[d];
        }
        // Prepare comes after the last row, as it takes the ranges of values and days from the
        // rows present.
        dia.Prepare();
        return body;
    }
    // The scale is applied to the shown host with its bodies already in it, so call this after
    // Make. Several rounds of events let work queued by one round, such as a layout followed by a
    // paint, run in the next.
    void Show(double AScale = 1)
    {
        FHost->show();
        if (AScale != 1.0)
            QelApplyScale(FHost.get(), AScale);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The desk's pixel at design point AP.
    static QColor DeskPixel(TQelDiagramBody *ABody, QPointF AP)
    {
        const QImage shot = ABody->Desk()->grab().toImage();
        const double f = QelScaleOf(ABody);
        return shot.pixelColor(int(std::floor(AP.x() * f)), int(std::floor(AP.y() * f)));
    }
    // Turns a design point into the widget position for a mouse event, rounded to the nearest
    // pixel.
    static QPoint Px(TQelDiagramBody *ABody, QPointF AP)
    {
        const double f = QelScaleOf(ABody);
        return QPoint(int(std::lround(AP.x() * f)), int(std::lround(AP.y() * f)));
    }
    // Two sine curves added and rounded to whole numbers, so the data is the same on each run.
    // 6.283 is about two pi, which makes APeriod the length of the main wave in days. Values stay
    // within about AMid plus or minus 4/3 of AAmp, so they can fall below 0.
    static std::vector<double> Wave(int ADays, double AMid, double AAmp, double APeriod)
    {
        std::vector<double> values;
        for (int d = 0; d < ADays; ++d)
            values.push_back(std::round(AMid + AAmp * std::sin(d * 6.283 / APeriod) +
                                        AAmp / 3 * std::sin(d * 1.7)));
        return values;
    }

    std::unique_ptr<QWidget> FHost;
    QStringList FLog;
};

// A positive bar stands on the zero line, a negative one hangs below it, a
// negative value of a stacked bar shows nothing; at 100 % and 150 %.
TEST_F(DiaWidget, PixelProbes)
{
    for (double scale : {1.0, 1.5}) {
        // SetUp and TearDown are called by hand so that each scale gets a fresh host. The first
        // call replaces the host gtest has made, and gtest's own TearDown at the end finds an
        // empty pointer, which reset accepts.
        SetUp();
        TQelDiagramBody *bars =
            Make(dtBar, lpRight, {{"red", CRed, {10, -5, 6}}}, QRect(10, 10, 400, 250));
        TQelDiagramBody *stack =
            Make(dtStack, lpBottom, {{"red", CRed, {5, 4, 3}}, {"blue", CBlue, {-3, 2, 1}}},
                 QRect(10, 300, 400, 250));
        Show(scale);
        // A reference into the body, so it shows the current state after each event but must not
        // be used after TearDown.
        const TQelDiaGeometry &v = bars->View();
        const double d0 = Day(2024, 3, 1);
        // Half a day past d0 is the middle of the first bar, and halfway between 10 and 0 is well
        // inside it.
        EXPECT_EQ(DeskPixel(bars, {v.X(d0 + 0.5), (v.Y(10) + v.Y(0)) / 2}), QColor::fromRgba(CRed))
            << scale;
        EXPECT_EQ(DeskPixel(bars, {v.X(d0 + 1.5), (v.Y(0) + v.Y(-5)) / 2 + 0.5}),
                  QColor::fromRgba(CRed))
            << scale;
        // On the day of -5 there must be no red at the height of +3: the bar goes down from zero,
        // not up.
        EXPECT_NE(DeskPixel(bars, {v.X(d0 + 1.5) + 3, v.Y(3)}), QColor::fromRgba(CRed)) << scale;
        // Stacked: the first day shows red only; the blue -3 adds nothing.
        const TQelDiaGeometry &s = stack->View();
        EXPECT_EQ(DeskPixel(stack, {s.X(d0 + 0.5), s.Y(1)}), QColor::fromRgba(CRed)) << scale;
        const QImage shot = stack->Desk()->grab().toImage();
        const double f = QelScaleOf(stack);
        // Counts blue pixels over the whole column of the first day. Two pixels are left out on
        // each side so the neighbouring day's blue cannot be counted.
        int blueInDay0 = 0;
        for (int x = int(s.X(d0) * f) + 2; x < int(s.X(d0 + 1) * f) - 2; ++x)
            for (int y = 0; y < int(s.RectDia().bottom() * f); ++y)
                blueInDay0 += shot.pixelColor(x, y) == QColor::fromRgba(CBlue);
        EXPECT_EQ(blueInDay0, 0) << scale;
        // On the second day red covers 0 to 4 and blue lies on top from 4 to 6, so the height of 5
        // must be blue.
        EXPECT_EQ(DeskPixel(stack, {s.X(d0 + 1.5), s.Y(5)}), QColor::fromRgba(CBlue)) << scale;
        EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
        TearDown();
    }
}

// The gestures as mouse events on the desk: a 15 by 100 drag zooms nothing,
// with Alt or Shift the values only; a band zoom enables the bars; a
// double click shows all and disables both bars.
TEST_F(DiaWidget, GesturesAndBars)
{
    TQelDiagramBody *body =
        Make(dtLine, lpRight, {{"wave", CRed, Wave(60, 50, 40, 20)}}, QRect(10, 10, 700, 400));
    Show();
    QWidget *desk = body->Desk();
    const TQelDiaGeometry &v = body->View();
    // The full range is remembered before any zoom; later checks compare with it to tell a zoom
    // from a reset.
    const double maxDate = v.MaxDateZoom(), maxValue = v.MaxValueZoom();
    // A press and a release without a move between them: the release alone must complete the
    // gesture, using its own position.
    const auto drag = [&](QPointF AFrom, QPointF ATo, Qt::KeyboardModifiers AKeys) {
        QTest::mousePress(desk, Qt::LeftButton, AKeys, Px(body, AFrom));
        QTest::mouseRelease(desk, Qt::LeftButton, AKeys, Px(body, ATo));
        QApplication::processEvents();
    };
    drag({200, 100}, {215, 200}, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(v.MaxValueZoom(), maxValue);
    EXPECT_DOUBLE_EQ(v.MaxDateZoom(), maxDate);
    for (Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ShiftModifier}) {
        drag({200, 100}, {215, 200}, key);
        EXPECT_LT(v.MaxValueZoom(), maxValue) << key;
        EXPECT_DOUBLE_EQ(v.MaxDateZoom(), maxDate) << key;
        EXPECT_TRUE(body->verticalScrollBar()->isEnabled()) << key;
        EXPECT_FALSE(body->horizontalScrollBar()->isEnabled()) << key;
        // Shows everything again, so the pass with the next key starts from the full range.
        QTest::mouseDClick(desk, Qt::LeftButton, Qt::NoModifier, Px(body, {300, 200}));
        QApplication::processEvents();
    }
    // At 200 by 200 the drag is wide enough to zoom the days without a key.
    drag({200, 100}, {400, 300}, Qt::NoModifier);
    EXPECT_LT(v.MaxDateZoom(), maxDate);
    EXPECT_TRUE(body->horizontalScrollBar()->isEnabled());
    // The Qt bar moves the zoomed days by whole viewports at its end.
    QScrollBar *horz = body->horizontalScrollBar();
    const double span = v.MaxDateZoom() - v.MinDateZoom();
    // At the bar's maximum the zoomed window ends at the last day and keeps its length; scrolling
    // moves the window and must not stretch it.
    horz->setValue(horz->maximum());
    EXPECT_NEAR(v.MaxDateZoom(), maxDate, 1e-6);
    EXPECT_NEAR(v.MaxDateZoom() - v.MinDateZoom(), span, 1e-9);
    horz->setValue(0);
    EXPECT_NEAR(v.MinDateZoom(), Day(2024, 3, 1), 1e-6);
    QTest::mouseDClick(desk, Qt::LeftButton, Qt::NoModifier, Px(body, {300, 200}));
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(v.MaxValueZoom(), maxValue);
    EXPECT_DOUBLE_EQ(v.MaxDateZoom(), maxDate);
    EXPECT_FALSE(body->horizontalScrollBar()->isEnabled());
    EXPECT_FALSE(body->verticalScrollBar()->isEnabled());
    // Disabled is not hidden: with nothing to scroll, the bar still keeps its place.
    EXPECT_TRUE(body->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// "sv" and "sh" off hide the bars; the mouse moving over the desk draws
// the read-out over the kept image without rendering the chart again.
TEST_F(DiaWidget, HiddenBarsAndReadOut)
{
    TQelDiagramBody *body =
        Make(dtBar, lpRight, {{"wave", CRed, Wave(30, 50, 40, 20)}}, QRect(10, 10, 600, 300));
    body->Diagram()->ScrollVertVisible = false; // as "sv=0" sets it, after the body is made
    Show();
    EXPECT_FALSE(body->verticalScrollBar()->isVisible());
    EXPECT_TRUE(body->horizontalScrollBar()->isVisible());
    // This paint brings the chart image up to date before the counters are read. repaint works at
    // once, so the counts need no wait for events.
    body->Desk()->repaint();
    const int renders = body->RenderCount(), paints = body->PaintCount();
    QTest::mouseMove(body->Desk(), Px(body, {200, 150}));
    body->Desk()->repaint();
    EXPECT_TRUE(body->View().HasMouse());
    // Two texts, the value and the date under the mouse.
    EXPECT_EQ(body->View().ReadOut().size(), 2u);
    EXPECT_GT(body->PaintCount(), paints);
    EXPECT_EQ(body->RenderCount(), renders);
}

// At 150 % the read-out under a right legend with a short caption shows
// the value and the date whole; after a value zoom no line is drawn over
// the date labels.  Screenshot: diagram_readout_150.png.
TEST_F(DiaWidget, ReadOutAndZoomedLinesAtOneHundredFiftyPerCent)
{
    // The short caption leaves little width under the legend, which is the hard case for the
    // read-out texts.
    TQelDiagramBody *body =
        Make(dtLine, lpRight, {{"116,", CRed, Wave(30, 116, 40, 20)}}, QRect(10, 10, 600, 300));
    Show(1.5);
    const TQelDiaGeometry &v = body->View();
    // Points at the middle of 8 March, at the height of the value 120.
    QTest::mouseMove(body->Desk(), Px(body, {v.X(Day(2024, 3, 8) + 0.5), v.Y(120)}));
    body->Desk()->repaint();
    const std::vector<TQelDiaText> texts = v.ReadOut();
    ASSERT_EQ(texts.size(), 2u);
    // The metrics belong to the desk's scaled font, while the text rectangles are in design units,
    // so the measured width is divided by 1.5 before the two are compared.
    const QFontMetricsF metrics(body->Desk()->font());
    for (const TQelDiaText &text : texts)
        EXPECT_GE(text.Rect.width(), metrics.horizontalAdvance(text.Text) / 1.5)
            << text.Text.toStdString();
    EXPECT_TRUE(body->grab().save(ArtifactPath("diagram_readout_150.png")));

    // A drag down with Shift zooms the values: the line leaves their range.
    const double before = v.MaxValueZoom() - v.MinValueZoom();
    // Shift is held at the release only, so the key must be read there and not at the press. The
    // drag is just 2 units wide and runs from the value 130 down to 100.
    QTest::mousePress(body->Desk(), Qt::LeftButton, Qt::NoModifier, Px(body, {300, v.Y(130)}));
    QTest::mouseMove(body->Desk(), Px(body, {302, v.Y(100)}));
    QTest::mouseRelease(body->Desk(), Qt::LeftButton, Qt::ShiftModifier, Px(body, {302, v.Y(100)}));
    // Asserted, because without a zoom the line would never leave the range and the pixel count
    // below would prove nothing.
    ASSERT_LT(v.MaxValueZoom() - v.MinValueZoom(), before);
    body->Desk()->repaint();
    QApplication::processEvents();
    const TQelDiaScene scene = v.Scene(TQelDiaTextMeasure(body->Desk()->font()));
    const QImage shot = body->Desk()->grab().toImage();
    const double f = 1.5;
    int red = 0;
    // Searches the area under the plot, where the date labels stand, for the colour of the line.
    // Two pixels below the edge are skipped.
    for (int y = int(scene.PlotRect.bottom() * f) + 2; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixelColor(x, y) == QColor::fromRgba(CRed);
    EXPECT_EQ(red, 0);
    EXPECT_TRUE(body->grab().save(ArtifactPath("diagram_zoomed_150.png")));
}

// Two diagrams joined both ways come to rest: their paints stop.
TEST_F(DiaWidget, JoinedBothWaysStopRepainting)
{
    // Captions and values differ much in width, so on their own the two charts would hardly get
    // the same column width. Joined, they have to agree on one.
    TQelDiagramBody *a =
        Make(dtLine, lpRight, {{"A long caption here", CRed, Wave(90, 5000, 3000, 30)}},
             QRect(10, 10, 800, 280));
    TQelDiagramBody *b =
        Make(dtLine, lpRight, {{"B", CBlue, Wave(90, 50, 30, 45)}}, QRect(10, 300, 800, 280));
    a->Diagram()->SetJoinDiagram(b->Diagram());
    b->Diagram()->SetJoinDiagram(a->Diagram());
    Show();
    // If each paint kept causing a paint of the other, the counters would go on rising during the
    // second wait.
    QTest::qWait(200);
    const int settledA = a->PaintCount(), settledB = b->PaintCount();
    QTest::qWait(300);
    EXPECT_EQ(a->PaintCount(), settledA);
    EXPECT_EQ(b->PaintCount(), settledB);
    // Comes on top of the standstill: the two must also settle within a few paints, not after a
    // long exchange.
    EXPECT_LT(settledA + settledB, 12);
    EXPECT_DOUBLE_EQ(b->View().ColumnWidth(), a->View().ColumnWidth());
    // A zoom of one moves the other, once.
    QTest::mousePress(a->Desk(), Qt::LeftButton, Qt::NoModifier, Px(a, {200, 50}));
    QTest::mouseRelease(a->Desk(), Qt::LeftButton, Qt::NoModifier, Px(a, {400, 200}));
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(b->View().MinDateZoom(), a->View().MinDateZoom());
    EXPECT_DOUBLE_EQ(b->View().MaxDateZoom(), a->View().MaxDateZoom());
    EXPECT_TRUE(b->horizontalScrollBar()->isEnabled());
    const int movedB = b->PaintCount();
    QTest::qWait(200);
    EXPECT_EQ(b->PaintCount(), movedB);
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// The joined diagram is freed between two paints of this one: the join is
// a weak reference.
TEST_F(DiaWidget, JoinedDiagramFreedBetweenPaints)
{
    TQelDiagramBody *a =
        Make(dtLine, lpRight, {{"A", CRed, Wave(20, 50, 30, 10)}}, QRect(10, 10, 400, 200));
    auto *b = Make(dtLine, lpRight, {{"B", CBlue, Wave(20, 50, 30, 10)}}, QRect(10, 250, 400, 200));
    a->Diagram()->SetJoinDiagram(b->Diagram());
    Show();
    a->Desk()->repaint();
    // Deleting a child by hand is allowed: Qt takes it out of its parent, so the host does not
    // delete it again.
    delete b;
    EXPECT_EQ(a->Diagram()->JoinDiagram(), nullptr);
    a->Desk()->repaint();
    // A zoom after the deletion, as a gesture would pass its range on to the joined diagram too.
    QTest::mousePress(a->Desk(), Qt::LeftButton, Qt::NoModifier, Px(a, {100, 30}));
    QTest::mouseRelease(a->Desk(), Qt::LeftButton, Qt::NoModifier, Px(a, {300, 150}));
    a->Desk()->repaint();
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// Two joined diagrams of a page that is cleared: the segments go at once,
// the bodies later; paints in between reach nothing freed.
TEST_F(DiaWidget, JoinedDiagramsFreedWithTheirPage)
{
    // Must run before a segment gets the type stDia, since the segment then takes its body from
    // the registered factories.
    QelRegisterDiagramBody();
    FHost->show();
    TQelPage *page = TQelPage::Place(FHost.get(), FHost.get());
    TQelPageCategory *cat = page->PrimaryDivs()->Add()->Categories()->Add();
    cat->SetOpened(true);
    // A QPointer becomes null when its object is destroyed, so the test can ask which bodies are
    // still alive.
    std::vector<QPointer<TQelDiagramBody>> bodies;
    for (int k = 0; k < 2; ++k) {
        TQelPageSegment *seg = cat->Segments()->Add();
        seg->SetSegmentType(stDia);
        seg->HeightOpened = 150;
        auto *body = dynamic_cast<TQelDiagramBody *>(seg->Dia());
        // Stops the test if the segment has made no diagram body, because the lines below use the
        // pointer directly.
        ASSERT_NE(body, nullptr);
        TQelDiagram &dia = *body->Diagram();
        dia.DiaType = dtLine;
        dia.LegendPos = lpRight;
        dia.Columns().Add()->ColumnType = dtDate;
        dia.Columns().AddColumn(QString(), QStringLiteral("s"), CRed);
        for (int d = 0; d < 10; ++d) {
            TQelDiaRow *row = dia.AddDayRowIfNew(Day(2024, 3, 1) + d);
            row->Cells[0] = Day(2024, 3, 1) + d;
            row->Cells[1] = d * (k + 1);
        }
        dia.Prepare();
        bodies.push_back(body);
    }
    bodies[0]->Diagram()->SetJoinDiagram(bodies[1]->Diagram());
    bodies[1]->Diagram()->SetJoinDiagram(bodies[0]->Diagram());
    page->SetAutoSize();
    page->Resize();
    QTest::qWait(50);
    // After this call some bodies may still wait for their deletion, so the loop repaints those
    // that are left.
    page->Clear();
    for (const QPointer<TQelDiagramBody> &body : bodies)
        if (body)
            body->Desk()->repaint();
    // Takes one of the pair away ahead of the other. If the body is gone already, data() is null
    // and the delete does nothing.
    delete bodies[1].data();
    if (bodies[0]) {
        EXPECT_EQ(bodies[0]->Diagram()->JoinDiagram(), nullptr);
        bodies[0]->Desk()->repaint();
    }
    // Running the event loop lets the pending deletions happen, after which the remaining pointer
    // must be null.
    QTest::qWait(50);
    EXPECT_FALSE(bodies[0]) << "freed with the page";
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// On a page: a resize recalculates the segment's height, makes the
// category the page's LastCatOpenClose and queues "dia_zoom0", whose run
// shows the whole data again.
TEST_F(DiaWidget, ResizeOnAPage)
{
    QelRegisterDiagramBody();
    FHost->show();
    TQelPage *page = TQelPage::Place(FHost.get(), FHost.get());
    TQelPageCategory *cat = page->PrimaryDivs()->Add()->Categories()->Add();
    cat->SetOpened(true);
    TQelPageSegment *seg = cat->Segments()->Add();
    seg->SetSegmentType(stDia);
    seg->HeightOpened = 240;
    auto *body = dynamic_cast<TQelDiagramBody *>(seg->Dia());
    ASSERT_NE(body, nullptr);
    TQelDiagram &dia = *body->Diagram();
    dia.DiaType = dtBar;
    dia.Columns().Add()->ColumnType = dtDate;
    dia.Columns().AddColumn(QString(), QStringLiteral("red"), CRed);
    for (int d = 0; d < 30; ++d) {
        TQelDiaRow *row = dia.AddDayRowIfNew(Day(2024, 3, 1) + d);
        row->Cells[0] = Day(2024, 3, 1) + d;
        row->Cells[1] = d;
    }
    dia.Prepare();
    page->SetAutoSize();
    page->Resize();
    QelActivateLayouts(FHost.get());
    QTest::qWait(100);
    // Plain pixel positions will do here, as the host is not scaled.
    QTest::mousePress(body->Desk(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    QTest::mouseRelease(body->Desk(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    ASSERT_TRUE(body->isVisible());
    // The chart must be zoomed before the resize, or the disabled bar at the end would be no proof
    // of a reset.
    ASSERT_TRUE(body->horizontalScrollBar()->isEnabled());
    // Cleared first, so that the category found after the resize can only have been set by it.
    page->LastCatOpenClose = nullptr;
    body->resize(body->width() - 40, body->height());
    // Checked before the event loop runs: the category is set during the resize itself, while the
    // zoom back is queued and needs the wait below.
    EXPECT_EQ(page->LastCatOpenClose, cat);
    QTest::qWait(150);
    EXPECT_FALSE(body->horizontalScrollBar()->isEnabled());
    // 30 rows from 1 March end at 30 March, so the whole range is in view again.
    EXPECT_DOUBLE_EQ(body->View().MaxDateZoom(), Day(2024, 3, 30));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// ---- screenshots --------------------------------------------------------------------

TEST_F(DiaWidget, ScreenshotLine)
{
    // Values in the thousands above and two-digit ones below need value labels of different width,
    // so the charts must agree on a common left edge.
    TQelDiagramBody *a = Make(dtLine, lpRight,
                              {{"Bookings", CRed, Wave(120, 5000, 3000, 30)},
                               {"Cancellations", CBlue, Wave(120, 2000, 1500, 17), 0.7f}},
                              QRect(0, 0, 900, 310));
    TQelDiagramBody *b =
        Make(dtLine, lpRight, {{"Load %", CGreen, Wave(120, 60, 30, 45)}}, QRect(0, 320, 900, 310));
    a->Diagram()->SetJoinDiagram(b->Diagram());
    b->Diagram()->SetJoinDiagram(a->Diagram());
    Show();
    QTest::qWait(100);
    // Both take the wider left edge at their next Zoom0 (a resize).
    a->Zoom0();
    b->Zoom0();
    QTest::qWait(100);
    // Puts the mouse over the upper chart so that the read-out is in the picture.
    QTest::mouseMove(a->Desk(), QPoint(450, 140));
    QTest::qWait(50);
    EXPECT_EQ(a->View().ReadOut().size(), 2u);
    EXPECT_DOUBLE_EQ(a->View().ChartLeft(), b->View().ChartLeft());
    // Checks that the file could be written. What the picture shows is left to the eye.
    EXPECT_TRUE(FHost->grab().save(ArtifactPath("diagram_line.png")));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

TEST_F(DiaWidget, ScreenshotBars)
{
    // The third chart ends at 520 + 250 = 770, below the 640 high host that SetUp makes.
    FHost->resize(900, 780);
    Make(dtBar, lpTop,
         {{"Planned", CBlue, Wave(21, 40, 25, 9)}, {"Sold", CRed, Wave(21, 30, 20, 7), 0.8f}},
         QRect(0, 0, 900, 250));
    Make(dtSbsBar, lpTop,
         {{"North", CBlue, Wave(14, 40, 25, 9)},
          {"South", CRed, Wave(14, 30, 20, 7)},
          {"West", CGreen, Wave(14, 20, 15, 5)}},
         QRect(0, 260, 900, 250));
    std::vector<double> returns = Wave(21, 5, 8, 6);
    // Forces one clearly negative value: the wave itself stays above -6, so day four stands out in
    // the stacked chart.
    returns[3] = -12;
    Make(dtStack, lpBottom,
         {{"Seats", CBlue, Wave(21, 40, 25, 9)},
          {"Returns (may be negative)", CRed, returns},
          {"Extras", CGreen, Wave(21, 10, 6, 5)}},
         QRect(0, 520, 900, 250));
    Show();
    QTest::qWait(50);
    EXPECT_TRUE(FHost->grab().save(ArtifactPath("diagram_bars.png")));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

TEST_F(DiaWidget, ScreenshotZoomed)
{
    FHost->resize(900, 400);
    TQelDiagramBody *body = Make(dtLine, lpRight, {{"Passengers", CBlue, Wave(200, 300, 200, 14)}},
                                 QRect(0, 0, 900, 400));
    Show();
    const TQelDiaGeometry &v = body->View();
    // The drag begins and ends at noon, yet the zoom must run from 8 to 28 April exactly, so the
    // chosen range is set to whole days.
    const double from = Day(2024, 4, 8) + 0.5, to = Day(2024, 4, 28) + 0.5;
    // With Alt a drag only 10 units high zooms the days, the counterpart of the narrow drag that
    // zooms the values.
    QTest::mousePress(body->Desk(), Qt::LeftButton, Qt::AltModifier, Px(body, {v.X(from), 100}));
    QTest::mouseRelease(body->Desk(), Qt::LeftButton, Qt::AltModifier, Px(body, {v.X(to), 110}));
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(v.MinDateZoom(), Day(2024, 4, 8));
    EXPECT_DOUBLE_EQ(v.MaxDateZoom(), Day(2024, 4, 28));
    EXPECT_TRUE(FHost->grab().save(ArtifactPath("diagram_zoomed.png")));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

TEST_F(DiaWidget, Screenshot150)
{
    // The chart of 600 by 300 grows to 900 by 450 at 150 %, which just fills the host.
    FHost->resize(900, 450);
    Make(dtBar, lpRight,
         {{"Planned", CBlue, Wave(14, 40, 25, 9)}, {"Sold", CRed, Wave(14, 30, 20, 7), 0.8f}},
         QRect(0, 0, 600, 300));
    Show(1.5);
    QTest::qWait(50);
    EXPECT_TRUE(FHost->grab().save(ArtifactPath("diagram_150.png")));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

} // namespace
