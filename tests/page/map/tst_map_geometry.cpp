// Tests of the map's geometry without a widget: the zoom steps of the
// wheel and the header buttons on the shared zoom view, the rectangles of a
// check row and of a month calendar, the day squares, the hint box and the
// index of the row rectangles.
#include "uQelMapGeometry.h"
#include "uQelMapIndex.h"
#include "uQelZoomView.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// u = size / 3, glyphs as wide as the size, captions half the size per
// character.
class TFixedMapMeasure : public IQelMapTextMeasure {
public:
    double Unit(double ASize, bool AIcon) const override { return AIcon ? ASize / 3 : ASize / 4; }
    double GlyphWidth(double ASize) const override { return ASize; }
    double CaptionWidth(const QString &ACaption, double ASize, bool ABold) const override
    {
        return ACaption.size() * ASize / 2 * (ABold ? 1.5 : 1);
    }
};

QRectF Span(double ALeft, double ATop, double ARight, double ABottom)
{
    return QRectF(QPointF(ALeft, ATop), QPointF(ARight, ABottom));
}

void ExpectRect(const QRectF &AActual, const QRectF &AWant)
{
    EXPECT_NEAR(AActual.left(), AWant.left(), 1e-9);
    EXPECT_NEAR(AActual.top(), AWant.top(), 1e-9);
    EXPECT_NEAR(AActual.right(), AWant.right(), 1e-9);
    EXPECT_NEAR(AActual.bottom(), AWant.bottom(), 1e-9);
}

// A picture of 1000 x 1000 on a desk of 500 x 500: stretch 2 when whole.
TQelZoomView WholeView()
{
    TQelZoomView view;
    view.SetPicture(1000, 1000);
    view.Resize(500, 500);
    return view;
}

} // namespace

// P / (200 - P): the span of the picture in view after one step from the
// whole picture, and whether the bars are enabled.
TEST(MapZoom, StepsAboutTheDeskCentre)
{
    struct TCase {
        double Percent;
        double Left, Width; // picture pixels in view across
        bool Enabled;
    };
    const TCase cases[] = {
        {125, 200, 600, true},   // the middle 60 %
        {111, 99, 802, true},    // the middle 80 %
        {90, -111, 1222, false}, // widened to 122 %
        {80, -250, 1500, false}, // widened to 150 %
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Percent);
        TQelZoomView view = WholeView();
        ASSERT_TRUE(view.ZoomInOut(c.Percent));
        EXPECT_DOUBLE_EQ(view.Stretch(), c.Width / 500);
        // The span's middle is the picture's middle, at the desk centre.
        EXPECT_NEAR(view.DestRect().Left, 250 - (c.Left + c.Width / 2) / view.Stretch(), 1e-9);
        EXPECT_NEAR(view.DestRect().Right - view.DestRect().Left, 1000 / view.Stretch(), 1e-9);
        EXPECT_EQ(view.HorzBar().Enabled, c.Enabled);
        if (c.Enabled) {
            EXPECT_DOUBLE_EQ(view.HorzBar().Value, c.Left);
            EXPECT_DOUBLE_EQ(view.HorzBar().Viewport, c.Width);
        } else {
            EXPECT_DOUBLE_EQ(view.HorzBar().Viewport, 1000);
            EXPECT_DOUBLE_EQ(view.HorzBar().Value, 0);
        }
    }
}

// The zoom does nothing without a picture or desk; zooming in until no
// pixel would be in view stops before the stretch reaches 0.
TEST(MapZoom, NothingWithoutPictureOrDeskNorPastOnePixel)
{
    TQelZoomView none;
    none.SetDesk(500, 300);
    EXPECT_FALSE(none.ZoomInOut(125));
    TQelZoomView noDesk;
    noDesk.SetPicture(1000, 600);
    EXPECT_FALSE(noDesk.ZoomInOut(125));
    TQelZoomView view = WholeView();
    for (int i = 0; i < 200; ++i)
        view.ZoomInOut(125);
    EXPECT_GT(view.Stretch(), 0);
    EXPECT_TRUE(std::isfinite(view.DestRect().Left));
}

// One step per 120 units of angle delta, the rest kept; towards the user
// zooms in (111), away out (90); zooming out until the whole picture shows
// disables the bars.
TEST(MapZoom, WheelSteps)
{
    TQelZoomView view = WholeView();
    EXPECT_FALSE(view.Wheel(-60));
    EXPECT_DOUBLE_EQ(view.Stretch(), 2);
    EXPECT_TRUE(view.Wheel(-60));
    TQelZoomView once = WholeView();
    once.ZoomInOut(111);
    EXPECT_DOUBLE_EQ(view.Stretch(), once.Stretch());
    EXPECT_TRUE(view.HorzBar().Enabled);
    EXPECT_TRUE(view.VertBar().Enabled);
    // Two steps out in one turn.
    EXPECT_TRUE(view.Wheel(240));
    EXPECT_GT(view.Stretch(), 2);
    EXPECT_FALSE(view.HorzBar().Enabled);
    EXPECT_FALSE(view.VertBar().Enabled);
    EXPECT_DOUBLE_EQ(view.HorzBar().Viewport, view.HorzBar().Maximum);
}

// The band rules the map shares with the picture: a drag of 30 x 10 is no
// zoom, one of 30 x 30 is.
TEST(MapZoom, BandNeedsMoreThanTwentyBothWays)
{
    TQelZoomView view = WholeView();
    view.LeftDown({100, 100});
    EXPECT_TRUE(view.LeftUp({130, 110}, false));
    EXPECT_DOUBLE_EQ(view.Stretch(), 2);
    view.LeftDown({100, 100});
    view.LeftUp({130, 130}, false);
    EXPECT_LT(view.Stretch(), 2);
}

TEST(MapGeometry, Glyphs)
{
    EXPECT_EQ(QelMapGlyph(true, true), char32_t(0xF14A));
    EXPECT_EQ(QelMapGlyph(true, false), char32_t(0xF0C8));
    EXPECT_EQ(QelMapGlyph(false, true), char32_t(0xF192));
    EXPECT_EQ(QelMapGlyph(false, false), char32_t(0xF192));
}

// The check box and the four caption places of a check row at (100, 50),
// size 12 (u = 4), caption "abcd" (w = 24).
TEST(MapGeometry, CheckRowRectangles)
{
    const TFixedMapMeasure measure;
    struct TCase {
        TQelDiaLegendPos Pos;
        QRectF Caption;
    };
    const TCase cases[] = {
        {lpLeft, Span(100 - 10 - 24, 50 - 9.6, 96, 58)},
        {lpBottom, Span(76, 54, 124, 68)},
        {lpRight, Span(104, 50 - 9.6, 100 + 10 + 24, 58)},
        {lpTop, Span(76, 30, 124, 44)},
        {lpNone, QRectF()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Pos));
        const TQelMapRowLayout layout =
            QelMapCheckRowLayout({100, 50}, 12, false, QStringLiteral("abcd"), c.Pos, measure);
        EXPECT_DOUBLE_EQ(layout.Unit, 4);
        ExpectRect(layout.CheckboxRect, Span(92, 42, 108, 58));
        EXPECT_TRUE(layout.Drawn.contains(layout.CheckboxRect));
        if (c.Pos == lpNone) {
            EXPECT_TRUE(layout.CaptionRect.isNull());
        } else {
            ExpectRect(layout.CaptionRect, c.Caption);
            EXPECT_TRUE(layout.Drawn.contains(layout.CaptionRect));
        }
    }
    // A bold caption is measured bold.
    const TQelMapRowLayout bold =
        QelMapCheckRowLayout({100, 50}, 12, true, QStringLiteral("abcd"), lpRight, measure);
    EXPECT_DOUBLE_EQ(bold.CaptionRect.right(), 100 + 10 + 36);
}

// A month calendar's caption is placed around its box (60,30)-(130,70),
// never over its squares: above, below or beside it, centred on it; u
// comes from the caption face (here size / 4), left and right captions
// reach 2.4u above and below their middle.
TEST(MapGeometry, CalendarRectangles)
{
    const TFixedMapMeasure measure;
    const struct {
        TQelDiaLegendPos Pos;
        QRectF Caption;
    } cases[] = {
        {lpLeft, Span(64 - 10 - 16, 50 - 9.6, 60, 59.6)},
        {lpRight, Span(130, 50 - 9.6, 126 + 10 + 16, 59.6)},
        {lpTop, Span(95 - 16, 16, 95 + 16, 30)},
        {lpBottom, Span(95 - 16, 70, 95 + 16, 84)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Pos));
        const TQelMapRowLayout layout =
            QelMapCalendarLayout({100, 50}, 70, 16, false, QStringLiteral("ab"), c.Pos, measure);
        ExpectRect(layout.CheckboxRect, Span(60, 30, 130, 70));
        ExpectRect(layout.CaptionRect, c.Caption);
        EXPECT_FALSE(layout.CaptionRect.intersects(layout.CheckboxRect));
        EXPECT_TRUE(layout.Drawn.contains(layout.CaptionRect));
    }
    const TQelMapRowLayout none =
        QelMapCalendarLayout({100, 50}, 70, 16, false, QString(), lpLeft, measure);
    EXPECT_TRUE(none.CaptionRect.isNull());
}

// The month's length, c and the day index of dates in and around it.
TEST(MapGeometry, MonthAndDayIndex)
{
    struct TMonth {
        QDate Start;
        int Length, First;
    };
    const TMonth months[] = {
        {QDate(2024, 9, 1), 30, 6}, // a Sunday: the seventh column
        {QDate(2024, 2, 1), 29, 3},  {QDate(2023, 2, 1), 28, 2}, {QDate(2024, 7, 1), 31, 0},
        {QDate(2024, 1, 15), 14, 0}, // the day before the 15th next month
        {QDate(2024, 1, 31), 28, 2}, // 31.01. + one month is 29.02.
    };
    for (const TMonth &m : months) {
        SCOPED_TRACE(m.Start.toString().toStdString());
        const TQelMapMonth month = QelMapMonthOf(m.Start);
        EXPECT_EQ(month.Length, m.Length);
        EXPECT_EQ(month.FirstIndex, m.First);
    }
    const TQelMapMonth september = QelMapMonthOf(QDate(2024, 9, 1));
    struct TDay {
        const char *Text;
        int Index;
    };
    const TDay days[] = {
        {"01.09.2024", 6}, {"30.09.2024", 35}, {"15.10.2024", 50}, // after the month
        {"31.08.2024", 5}, {"25.08.2024", -1}, {" 2.9.2024 ", 7},
    };
    for (const TDay &d : days)
        EXPECT_EQ(QelMapDayIndex(september, QString::fromLatin1(d.Text)), d.Index) << d.Text;
    // No date counts as day 0, long before the month.
    EXPECT_LT(QelMapDayIndex(september, QStringLiteral("kein Datum")), 0);
    EXPECT_LT(QelMapDayIndex(september, QString()), 0);
    // A start that is no date is day 0, a Saturday.
    EXPECT_EQ(QelMapMonthOf(QDate()).FirstIndex, 5);
    EXPECT_EQ(QelMapDayIndex(QelMapMonthOf(QDate()), QStringLiteral("x")), 5);
}

// Squares at (X + (i mod 7 - 4) e, Y + (i div 7 - 2) e); colour cells
// (t mod 7, (t div 7) mod 2).
TEST(MapGeometry, DaySquaresAndColours)
{
    const QPointF at(100, 50);
    ExpectRect(QelMapDaySquare(at, 10, 0), QRectF(60, 30, 10, 10));
    ExpectRect(QelMapDaySquare(at, 10, 6), QRectF(120, 30, 10, 10)); // Sunday first
    ExpectRect(QelMapDaySquare(at, 10, 35), QRectF(60, 80, 10, 10));
    ExpectRect(QelMapDaySquare(at, 10, 50), QRectF(70, 100, 10, 10)); // below the month
    EXPECT_EQ(QelMapDayColorCell(6), QPoint(6, 0));
    EXPECT_EQ(QelMapDayColorCell(7), QPoint(0, 1));
    EXPECT_EQ(QelMapDayColorCell(15), QPoint(1, 0));
    EXPECT_EQ(QelMapDayColorCell(50), QPoint(1, 1));
}

// The box at the corner, moved left or up only by the two tests.
TEST(MapGeometry, HintBoxPlacement)
{
    const QSizeF desk(400, 300);
    struct TCase {
        const char *Name;
        QPointF Corner, LeftTop;
        QPointF Want;
    };
    const TCase cases[] = {
        {"inside", {100, 100}, {90, 90}, {100, 100}},
        {"right edge", {380, 100}, {370, 90}, {380 - 66, 100}},
        {"bottom edge", {100, 290}, {90, 280}, {100, 290 - 26}},
        {"corner", {380, 290}, {370, 280}, {314, 264}},
        // Overflowing, but by less than box width - left: it stays.
        {"narrow desk", {380, 100}, {10, 90}, {380, 100}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QRectF box = QelMapHintBox(c.Corner, c.LeftTop, 50, 10, desk);
        EXPECT_DOUBLE_EQ(box.width(), 54);
        EXPECT_DOUBLE_EQ(box.height(), 14);
        EXPECT_DOUBLE_EQ(box.left(), c.Want.x());
        EXPECT_DOUBLE_EQ(box.top(), c.Want.y());
    }
}

// The first row in list order that holds the point; edges: left and top
// in, right and bottom out; empty rectangles are never hit.
TEST(MapIndex, FirstInListAndEdges)
{
    TQelMapRectIndex index;
    index.Build({QRectF(), Span(0, 0, 10, 10), Span(5, 5, 15, 15), Span(-1e6, -1e6, 1e6, 1e6),
                 Span(20, 20, 30, 30)});
    EXPECT_EQ(index.FirstAt({6, 6}), 1);
    EXPECT_EQ(index.FirstAt({0, 0}), 1);
    EXPECT_EQ(index.FirstAt({10, 10}), 2);
    EXPECT_EQ(index.FirstAt({25, 25}), 3); // the large one comes before
    EXPECT_EQ(index.FirstAt({-5e5, 0}), 3);
    EXPECT_EQ(index.FirstAt({2e6, 0}), -1);
    EXPECT_EQ(index.Meeting(Span(8, 8, 9, 9)), (std::vector<int>{1, 2, 3}));
    TQelMapRectIndex empty;
    empty.Build({});
    EXPECT_EQ(empty.FirstAt({0, 0}), -1);
    EXPECT_TRUE(empty.Meeting(Span(0, 0, 1, 1)).empty());
}

// Against a plain scan of many rows: the same answers.
TEST(MapIndex, AgreesWithAScan)
{
    QRandomGenerator random(59);
    std::vector<QRectF> rects;
    for (int i = 0; i < 5000; ++i) {
        const double x = random.bounded(4000.0), y = random.bounded(3000.0);
        const double s = 4 + random.bounded(i % 97 == 0 ? 2000.0 : 30.0);
        rects.push_back(QRectF(x - s / 2, y - s / 2, s, s));
    }
    TQelMapRectIndex index;
    index.Build(rects);
    for (int k = 0; k < 2000; ++k) {
        const QPointF p(random.bounded(4200.0) - 100, random.bounded(3200.0) - 100);
        int want = -1;
        for (size_t i = 0; i < rects.size() && want < 0; ++i)
            if (QelMapRectHolds(rects[i], p))
                want = int(i);
        ASSERT_EQ(index.FirstAt(p), want) << p.x() << ", " << p.y();
    }
    const QRectF area(1000, 1000, 60, 40);
    std::vector<int> want;
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].intersects(area))
            want.push_back(int(i));
    EXPECT_EQ(index.Meeting(area), want);
}
