// Tests of the diagram's view without a display: the legend in its four
// places, the value axis and its grid step, the date axis rules, the bar,
// side-by-side, stacked and line bodies, the gestures with their 98 % bar
// rule, Zoom0 and the hand-over between joined diagrams, all with fixed
// text metrics (6 units per character, 10 high).
#include "uQelDiaGeometry.h"
#include "uQelDiagram.h"
#include "uQelValues.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class TFixedMeasure : public IQelDiaTextMeasure {
public:
    double TextWidth(const QString &AText) const override { return 6.0 * AText.size(); }
    double TextHeight(const QString &) const override { return 10; }
};

TDateTime Day(int AYear, int AMonth, int ADay)
{
    return *TryEncodeDateTime(AYear, AMonth, ADay);
}

struct TDia {
    TDia(TQelGridDiaType AKind, int ASeries, TQelDiaLegendPos APos = lpNone,
         TQelDiaColumnType AXType = dtDate)
        : Dia(Parents), View(Dia)
    {
        Dia.DiaType = AKind;
        Dia.LegendPos = APos;
        Dia.Columns().Add()->ColumnType = AXType;
        for (int i = 0; i < ASeries; ++i) {
            TQelDiaColumn *column = Dia.Columns().Add();
            column->Caption = QStringLiteral("S%1").arg(i + 1);
            column->Color = 0xFF000000u + 0x10u * unsigned(i + 1);
        }
    }
    void AddDay(TDateTime ADay, const std::vector<double> &AValues)
    {
        TQelDiaRow *row = Dia.AddRowSl(TQelDiagram::DayKey(ADay));
        row->Cells[0] = ADay;
        for (size_t i = 0; i < AValues.size(); ++i)
            row->Cells[i + 1] = AValues[i];
    }
    // ADays days from 1 March 2024 (a Friday), series 1 = AValue(day).
    template <class F>
    void AddDays(int ADays, F AValue)
    {
        for (int d = 0; d < ADays; ++d)
            AddDay(Day(2024, 3, 1) + d, {AValue(d)});
    }
    void Paint(double AWidth = 600, double AHeight = 400)
    {
        View.Layout(QRectF(0, 0, AWidth, AHeight), Measure);
        Scene = View.Scene(Measure);
    }
    TQelPageParents Parents;
    TQelDiagram Dia;
    TQelDiaGeometry View;
    TFixedMeasure Measure;
    TQelDiaScene Scene;
};

} // namespace

// ---- Prepare, ranges, Zoom0 ---------------------------------------------------------

// Rows on 1, 2 and 5 March get 3 and 4 March; five day slots after Zoom0,
// the last one ending at the chart's right edge (the day count plus one).
TEST(DiaGeometry, DaysFilledAndTheLastSlotEndsAtTheRightEdge)
{
    TDia d(dtBar, 1);
    d.AddDay(Day(2024, 3, 1), {1});
    d.AddDay(Day(2024, 3, 2), {2});
    d.AddDay(Day(2024, 3, 5), {5});
    d.Dia.Prepare();
    d.Paint();
    ASSERT_EQ(d.Dia.Rows().Count(), 5);
    EXPECT_EQ(d.Dia.Rows().Key(3), "2024-03-04");
    EXPECT_EQ(d.Dia.Cells(1, 3), 0);
    // "0" and "5": the wider label is 6 wide.
    EXPECT_DOUBLE_EQ(d.View.DiaLeft(), 16);
    EXPECT_DOUBLE_EQ(d.View.ScaleHorz(), (600 - 4 - 16) / 5.0);
    // The range is the loaded values' (1 to 5): the filled days come after.
    EXPECT_DOUBLE_EQ(d.View.ScaleVert(), (400 - 20) / 4.0);
    // Bars stand on clamp(0) = 1: 2 and 5 draw, 1 and the filled days not.
    ASSERT_EQ(d.Scene.Bars.size(), 2u);
    const QRectF last = d.Scene.Bars.back().Rect;
    EXPECT_NEAR(last.right(), 600 - 4 + 0.01 * d.View.ScaleHorz() + 0.25, 1e-9);
    EXPECT_NEAR(last.left(), d.View.X(Day(2024, 3, 5) - 0.01) - 0.25, 1e-9);
}

// The stacked range runs from 0 to the largest row sum whatever the single
// values; an empty or inverted range is widened to take in 0 and to span 1.
TEST(DiaGeometry, ValueRanges)
{
    struct TCase {
        const char *Name;
        TQelGridDiaType Kind;
        std::vector<std::vector<double>> Rows;
        double Min, Max;
    };
    const std::vector<TCase> cases = {
        {"stacked", dtStack, {{3, -1, 4}, {2, 2, 2}, {-7, -2, 0}}, 0, 6},
        {"stacked, all sums below 0", dtStack, {{-3, -1}, {-2, -1}}, -3, 0},
        {"one value everywhere", dtLine, {{5}, {5}}, 0, 5},
        {"zero everywhere", dtBar, {{0}, {0}}, 0, 1},
        {"negative bars", dtBar, {{-5}, {10}}, -5, 10},
    };
    for (const TCase &c : cases) {
        TDia d(c.Kind, int(c.Rows[0].size()));
        for (size_t r = 0; r < c.Rows.size(); ++r)
            d.AddDay(Day(2024, 3, 1) + double(r), c.Rows[r]);
        d.Dia.Prepare();
        d.Paint();
        EXPECT_DOUBLE_EQ(d.View.DataMinValue(), c.Min) << c.Name;
        EXPECT_DOUBLE_EQ(d.View.DataMaxValue(), c.Max) << c.Name;
        EXPECT_TRUE(std::isfinite(d.View.ScaleVert()) && d.View.ScaleVert() > 0) << c.Name;
    }
}

// One day, one value and no rows paint without error; no rows: only the
// legend.
TEST(DiaGeometry, DegenerateData)
{
    TDia one(dtBar, 1, lpRight);
    one.AddDay(Day(2024, 3, 1), {7});
    one.Dia.Prepare();
    one.Paint();
    EXPECT_DOUBLE_EQ(one.View.ScaleHorz(), one.View.RectDia().width() - 4 - one.View.DiaLeft());
    ASSERT_EQ(one.Scene.Bars.size(), 1u);
    EXPECT_FALSE(one.View.HorzBar().Enabled);

    TDia none(dtLine, 2, lpRight);
    none.Dia.Prepare();
    none.Paint();
    EXPECT_EQ(none.Scene.LegendTexts.size(), 2u);
    EXPECT_TRUE(none.Scene.ValueLines.empty());
    EXPECT_TRUE(none.Scene.Ticks.empty());
    EXPECT_TRUE(none.Scene.Lines.empty());

    TDia cake(dtCake, 2, lpTop);
    cake.AddDay(Day(2024, 3, 1), {1, 2});
    cake.Dia.Prepare();
    cake.Paint();
    EXPECT_EQ(cake.Scene.LegendBoxes.size(), 2u);
    EXPECT_TRUE(cake.Scene.ValueLines.empty() && cake.Scene.Bars.empty());
}

// ---- legend -------------------------------------------------------------------------

TEST(DiaGeometry, LegendPlaces)
{
    // Captions "S1".."S4": 12 wide, a line entry of 42; a side column makes
    // room for the read-out's date "dd.mm.yyyy": 60 + 22 = 82.
    struct TCase {
        TQelDiaLegendPos Pos;
        double Width;
        QRectF RectDia;
        double LegendHeight;
        QPointF ThirdBox; // top left of entry 3's box
    };
    const std::vector<TCase> cases = {
        {lpRight, 600, QRectF(0, 0, 518, 400), 0, QPointF(520, 5 + 24 + 4)},
        {lpLeft, 600, QRectF(82, 0, 518, 400), 0, QPointF(2, 5 + 24 + 4)},
        // 100 / 42: two entries a line; 4 div 2 + 1 = 3 lines.
        {lpBottom, 100, QRectF(0, 0, 100, 400 - 36 - 6), 36, QPointF(5, 400 - 5 - 36 + 12 + 4)},
        {lpTop, 100, QRectF(0, 36, 100, 364), 36, QPointF(5, 12 + 5 + 4)},
        // Room for all four: 4 div 4 + 1 = 2 lines.
        {lpTop, 200, QRectF(0, 24, 200, 376), 24, QPointF(89, 5 + 4)},
    };
    for (const TCase &c : cases) {
        TDia d(dtLine, 4, c.Pos);
        d.AddDay(Day(2024, 3, 1), {1, 2, 3, 4});
        d.Dia.Prepare();
        d.Paint(c.Width, 400);
        const std::string name =
            d.Dia.LegendPosName().toStdString() + " " + std::to_string(c.Width);
        EXPECT_EQ(d.View.RectDia(), c.RectDia) << name;
        EXPECT_DOUBLE_EQ(d.View.LegendHeight(), c.LegendHeight) << name;
        ASSERT_EQ(d.Scene.LegendBoxes.size(), 4u) << name;
        EXPECT_EQ(d.Scene.LegendBoxes[2].Rect.topLeft(), c.ThirdBox) << name;
        EXPECT_EQ(d.Scene.LegendBoxes[2].Rect.size(), QSizeF(10, 10)) << name;
        EXPECT_EQ(d.Scene.LegendTexts[2].Text, "S3") << name;
        EXPECT_DOUBLE_EQ(d.Scene.LegendTexts[2].Rect.left(), c.ThirdBox.x() + 15) << name;
    }
}

// A left legend: labels at the chart rectangle's left + 4, the chart's left
// edge DiaLeft beyond it, so labels and legend do not overlap.
TEST(DiaGeometry, LeftLegendBesideTheLabels)
{
    TDia d(dtLine, 1, lpLeft);
    d.AddDays(10, [](int i) { return 10.0 * i; });
    d.Dia.Prepare();
    d.Paint();
    ASSERT_FALSE(d.Scene.ValueLabels.empty());
    for (const TQelDiaText &label : d.Scene.ValueLabels)
        EXPECT_DOUBLE_EQ(label.Rect.left(), 82 + 4);
    EXPECT_DOUBLE_EQ(d.View.ChartLeft(), 82 + d.View.DiaLeft());
    EXPECT_DOUBLE_EQ(d.View.X(d.View.MaxDateZoom() + 1), 600 - 4);
}

// The read-out under the entries of a side legend: the value and the day
// under the mouse, within the zoomed ranges, only while there is room.
TEST(DiaGeometry, ReadOut)
{
    TDia d(dtLine, 1, lpRight);
    d.AddDays(10, [](int i) { return 10.0 * i; });
    d.Dia.Prepare();
    d.Paint();
    EXPECT_TRUE(d.View.ReadOut().empty());
    d.View.SetMouse(true, QPointF(d.View.X(Day(2024, 3, 4) + 0.5), d.View.Y(45)));
    const std::vector<TQelDiaText> texts = d.View.ReadOut();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "45,00");
    EXPECT_EQ(texts[1].Text, "04.03.2024");
    EXPECT_DOUBLE_EQ(texts[0].Rect.top(), 400 - 37.5);
    EXPECT_DOUBLE_EQ(texts[1].Rect.left(), d.View.RectDia().right() + 2 + 15);
    d.View.SetMouse(true, QPointF(3, 3)); // left of the chart, above the range
    EXPECT_TRUE(d.View.ReadOut().empty());
    d.Paint(600, 50); // no room below the entry
    d.View.SetMouse(true, QPointF(d.View.X(Day(2024, 3, 4)), 20));
    EXPECT_TRUE(d.View.ReadOut().empty());
}

// The read-out has room beside short captions: the side legend's column is
// as wide as its widest read-out text; the dates at the ends of the axis
// stay inside the body; bars and lines are clipped above the date labels.
TEST(DiaGeometry, ReadOutEndLabelsAndClipStayInsideTheBody)
{
    for (const TQelDiaLegendPos pos : {lpRight, lpLeft}) {
        TDia d(dtLine, 1, pos);
        d.AddDays(10, [](int i) { return 116.25 * i; });
        d.Dia.Prepare();
        d.Paint();
        d.View.SetMouse(true, QPointF(d.View.X(Day(2024, 3, 8) + 0.5), d.View.Y(1000)));
        const std::vector<TQelDiaText> texts = d.View.ReadOut();
        ASSERT_EQ(texts.size(), 2u) << pos;
        for (const TQelDiaText &text : texts)
            EXPECT_GE(text.Rect.width(), d.Measure.TextWidth(text.Text)) << text.Text.toStdString();
        EXPECT_EQ(texts[1].Text, "08.03.2024");
    }
    TDia d(dtLine, 1);
    d.AddDays(10, [](int i) { return 10.0 * i; });
    d.Dia.Prepare();
    d.Paint();
    ASSERT_GE(d.Scene.TickLabels.size(), 2u);
    for (int end = 0; end < 2; ++end) {
        const TQelDiaText &label = d.Scene.TickLabels[size_t(end)];
        const double half = d.Measure.TextWidth(label.Text) / 2;
        EXPECT_GE(label.Rect.center().x() - half, 0) << label.Text.toStdString();
        EXPECT_LE(label.Rect.center().x() + half, 600) << label.Text.toStdString();
    }
    EXPECT_LE(d.Scene.PlotRect.bottom(), d.Scene.TickLabels[0].Rect.top());
    EXPECT_DOUBLE_EQ(d.Scene.PlotRect.left(), d.View.ChartLeft());
}

// ---- value axis ---------------------------------------------------------------------

TEST(DiaGeometry, GridStep)
{
    struct TCase {
        double Range;
        int N;
        double Step;
    };
    const std::vector<TCase> cases = {
        {100, 8, 100000}, // 10 a step: 10 intervals, 20 would give 5
        {1, 8, 1000},     // 0.1
        {400, 7, 500000}, // 50: 8 intervals
        {0.001, 8, 100},  // below the table: its smallest step
        {1e12, 8, 1e15},  // past the table: 1e11 a step
        {100, 0, 0},      // no room: no grid
        {0, 8, 0},        // no range
    };
    for (const TCase &c : cases)
        EXPECT_DOUBLE_EQ(TQelDiaGeometry::GridStep(c.Range, c.N), c.Step)
            << c.Range << " / " << c.N;
}

// Main lines at the data range and at 0 with the distance rules; grid lines
// keep 1.25 font heights to a label and 0.4 to a line; a huge range still
// draws about 2n grid lines.
TEST(DiaGeometry, ValueAxisLines)
{
    TDia d(dtBar, 1);
    d.AddDays(3, [](int i) { return i == 0 ? -100.0 : i == 1 ? 300.0 : 0.0; });
    d.Dia.Prepare();
    d.Paint(600, 400);
    std::vector<QString> labels;
    for (const TQelDiaText &t : d.Scene.ValueLabels)
        labels.push_back(t.Text);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "300");
    EXPECT_EQ(labels[1], "-100");
    EXPECT_EQ(labels[2], "0");
    const double mains[3] = {d.View.Y(300), d.View.Y(-100), d.View.Y(0)};
    for (size_t i = 3; i < d.Scene.ValueLines.size(); ++i) {
        const TQelDiaLine &line = d.Scene.ValueLines[i];
        EXPECT_DOUBLE_EQ(line.Opacity, 0.66);
        for (double y : mains)
            EXPECT_GT(std::fabs(line.Line.y1() - y), 4.0);
    }
    for (size_t i = 3; i < d.Scene.ValueLabels.size(); ++i)
        for (double y : mains)
            EXPECT_GT(std::fabs(d.Scene.ValueLabels[i].Rect.center().y() - y), 12.5);
    // n = 400 / 50 = 8 over 400: a step of 50, grid at -50, 50 .. 250.
    EXPECT_EQ(d.Scene.ValueLines.size(), 3u + 6u);

    TDia huge(dtLine, 1);
    huge.AddDays(2, [](int i) { return i == 0 ? 0.0 : 3e15; });
    huge.Dia.Prepare();
    huge.Paint(600, 400);
    EXPECT_LE(huge.Scene.ValueLines.size(), 3u + 2 * 8 + 2);
    EXPECT_GE(huge.Scene.ValueLines.size(), 3u + 2);
}

// ---- date axis ----------------------------------------------------------------------

// Two weeks on a wide chart (c < 3): weekends at 0.2 without labels,
// Mondays labelled "dd.mm", the end ticks labelled with the year; no tick
// within 5 of an end tick.
TEST(DiaGeometry, ZoomedDateAxisGreysWeekends)
{
    TDia d(dtLine, 1);
    d.AddDays(60, [](int i) { return double(i % 7); });
    d.Dia.Prepare();
    d.Paint(600, 400);
    // Alt and a drag across: days only, 4 to 17 March.
    d.View.LeftDown(QPointF(d.View.X(Day(2024, 3, 4) + 0.5), 100));
    d.View.LeftUp(QPointF(d.View.X(Day(2024, 3, 17) + 0.5), 105), {false, true});
    ASSERT_DOUBLE_EQ(d.View.MinDateZoom(), Day(2024, 3, 4));
    ASSERT_DOUBLE_EQ(d.View.MaxDateZoom(), Day(2024, 3, 17));
    d.Scene = d.View.Scene(d.Measure);
    ASSERT_GE(d.Scene.TickLabels.size(), 2u);
    EXPECT_EQ(d.Scene.TickLabels[0].Text, "04.03.2024");
    EXPECT_EQ(d.Scene.TickLabels[1].Text, "17.03.2024");
    int weekend = 0;
    std::vector<QString> rest;
    for (size_t i = 2; i < d.Scene.Ticks.size(); ++i)
        weekend += d.Scene.Ticks[i].Opacity == 0.2;
    for (size_t i = 2; i < d.Scene.TickLabels.size(); ++i)
        rest.push_back(d.Scene.TickLabels[i].Text);
    // 9, 10, 16 March (17 is the end tick); 4 March is the start tick.
    EXPECT_EQ(weekend, 3);
    EXPECT_EQ(rest, std::vector<QString>({"11.03"}));
    EXPECT_EQ(d.Scene.Ticks.size(), 14u);
}

// The rule table by days per label; only days the rule can draw are
// visited.
TEST(DiaGeometry, DateAxisRules)
{
    struct TCase {
        int Days;
        double Width;
        const char *FirstLabel; // after the two end labels; "" for none
        int Ticks;              // day ticks besides the two ends
    };
    // w_short 30, w_long 60; chart width = Width - 4 - 16 = Width - 20.
    const std::vector<TCase> cases = {
        // c = 9 * 30 / 600 < 0.5: every day labelled; 2 March's label
        // lies within 30 + 30 of the start tick's.
        {10, 620, "03.03", 8},
        // c < 6: every day, firsts of months labelled; 2 March and the day
        // before the end lie within 5 of the end ticks.
        {120, 620, "01.04", 116},
        {400, 620, "01.05", 12},       // c < 20: firsts of months (1 April by the start)
        {800, 620, "01.01.2025", 26},  // a < 100: firsts, the years labelled
        {1500, 620, "01.01.2025", 16}, // a < 360: quarters
        {5000, 620, "", 0},            // nothing
    };
    for (const TCase &c : cases) {
        TDia d(dtLine, 1);
        d.AddDays(c.Days, [](int i) { return double(i % 10); });
        d.Dia.Prepare();
        d.Paint(c.Width, 400);
        const std::string name = std::to_string(c.Days);
        const QString first =
            d.Scene.TickLabels.size() > 2 ? d.Scene.TickLabels[2].Text : QString();
        EXPECT_EQ(first, c.FirstLabel) << name;
        EXPECT_EQ(int(d.Scene.Ticks.size()) - 2, c.Ticks) << name;
    }
}

// A text x column: rows by position, ticks at slot middles labelled with
// the key where it fits.
TEST(DiaGeometry, TextColumnPlacesRowsByPosition)
{
    TDia d(dtBar, 1, lpNone, dtString);
    for (const char *key : {"Jan", "Feb", "Mar"}) {
        TQelDiaRow *row = d.Dia.AddRowSl(QString::fromLatin1(key));
        row->Cells[1] = 5;
    }
    d.Dia.Prepare();
    d.Paint(320, 200);
    ASSERT_EQ(d.Scene.Bars.size(), 3u);
    EXPECT_NEAR(d.Scene.Bars[2].Rect.right(), 320 - 4 + 0.01 * d.View.ScaleHorz() + 0.25, 1e-9);
    ASSERT_EQ(d.Scene.TickLabels.size(), 3u);
    EXPECT_EQ(d.Scene.TickLabels[0].Text, "Feb"); // key order
    EXPECT_NEAR(d.Scene.TickLabels[1].Rect.center().x(), d.View.X(1.5), 1e-9);
}

// ---- bodies -------------------------------------------------------------------------

// Bars of one day overlap in the whole (widened) slot, later series over
// earlier; side-by-side bars divide the day into thirds; a negative bar
// hangs from the zero line; stacked, a negative value draws nothing and
// lowers the sum.
TEST(DiaGeometry, BarBodies)
{
    const auto day = [](TDia &d) { return d.View.MinDateZoom(); };
    TDia bars(dtBar, 3);
    bars.AddDay(Day(2024, 3, 1), {4, 8, -2});
    bars.AddDay(Day(2024, 3, 2), {1, 1, 1});
    bars.Dia.Prepare();
    bars.Paint();
    ASSERT_EQ(bars.Scene.Bars.size(), 6u);
    const double s = day(bars);
    for (int j = 0; j < 3; ++j) {
        EXPECT_DOUBLE_EQ(bars.Scene.Bars[size_t(j)].Rect.left(), bars.View.X(s - 0.01) - 0.25);
        EXPECT_DOUBLE_EQ(bars.Scene.Bars[size_t(j)].Rect.right(), bars.View.X(s + 1.01) + 0.25);
    }
    EXPECT_DOUBLE_EQ(bars.Scene.Bars[2].Rect.top(), bars.View.Y(0));
    EXPECT_DOUBLE_EQ(bars.Scene.Bars[2].Rect.bottom(), bars.View.Y(-2));
    EXPECT_EQ(bars.Scene.Bars[1].Color, bars.Dia.Columns().Items(2)->Color);

    TDia sbs(dtSbsBar, 3);
    sbs.AddDay(Day(2024, 3, 1), {4, 8, 2});
    sbs.AddDay(Day(2024, 3, 2), {0, 0, 0});
    sbs.Dia.Prepare();
    sbs.Paint();
    ASSERT_EQ(sbs.Scene.Bars.size(), 3u);
    const double t = day(sbs);
    for (int j = 0; j < 3; ++j) {
        EXPECT_DOUBLE_EQ(sbs.Scene.Bars[size_t(j)].Rect.left(), sbs.View.X(t + j / 3.0));
        EXPECT_DOUBLE_EQ(sbs.Scene.Bars[size_t(j)].Rect.right(), sbs.View.X(t + (j + 1) / 3.0));
    }

    TDia stack(dtStack, 3);
    stack.AddDay(Day(2024, 3, 1), {10, -4, 3});
    stack.Dia.Prepare();
    stack.Paint();
    ASSERT_EQ(stack.Scene.Bars.size(), 2u);
    // The range ends at the row sum 9: the first segment is clamped to it.
    EXPECT_DOUBLE_EQ(stack.Scene.Bars[0].Rect.top(), stack.View.Y(9));
    EXPECT_DOUBLE_EQ(stack.Scene.Bars[0].Rect.bottom(), stack.View.Y(0));
    // The third starts at the lowered sum 6.
    EXPECT_DOUBLE_EQ(stack.Scene.Bars[1].Rect.bottom(), stack.View.Y(6));
    EXPECT_DOUBLE_EQ(stack.Scene.Bars[1].Rect.top(), stack.View.Y(9));
}

// Lines: one polyline per series through the slot middles, values not
// clamped to the zoom, the width from the chart's height, the opacity.
TEST(DiaGeometry, LineBodies)
{
    TDia d(dtLine, 2);
    d.Dia.Columns().Items(2)->Alpha = 0.5f;
    d.AddDays(5, [](int i) { return 10.0 * i; });
    d.Dia.Prepare();
    d.Paint(600, 900);
    ASSERT_EQ(d.Scene.Lines.size(), 2u);
    EXPECT_EQ(d.Scene.Lines[0].Points.size(), 5);
    EXPECT_DOUBLE_EQ(d.Scene.Lines[0].Width, 3);
    EXPECT_DOUBLE_EQ(d.Scene.Lines[1].Opacity, 0.5);
    EXPECT_DOUBLE_EQ(d.Scene.Lines[0].Points[4].x(), d.View.X(Day(2024, 3, 5) + 0.5));
    // Zoomed to 0..20, the point of 40 lies above the chart.
    d.View.LeftDown(QPointF(100, d.View.Y(20)));
    d.View.LeftUp(QPointF(105, d.View.Y(0)), {false, true});
    d.Scene = d.View.Scene(d.Measure);
    EXPECT_DOUBLE_EQ(d.Scene.Lines[0].Points[4].y(), d.View.Y(40));
    EXPECT_LT(d.Scene.Lines[0].Points[4].y(), 0);
}

// Thinning keeps per column the first and last point and the extremes in
// their order; sparse points stay as they are.
TEST(DiaGeometry, ThinnedPolyline)
{
    QPolygonF dense;
    for (int i = 0; i < 1000; ++i) // 100 points a column of 1
        dense.append(QPointF(i * 0.01, (i * 37) % 101 - (i == 450 ? 500 : 0)));
    const QPolygonF thin = TQelDiaGeometry::Thinned(dense, 1);
    EXPECT_LE(thin.size(), 40);
    EXPECT_EQ(thin.first(), dense.first());
    EXPECT_EQ(thin.last(), dense.last());
    EXPECT_TRUE(thin.contains(dense[450])); // the dip
    for (int c = 0; c < 10; ++c) {
        double lo = 1e9, hi = -1e9, thinLo = 1e9, thinHi = -1e9;
        for (int i = c * 100; i < c * 100 + 100; ++i) {
            lo = std::min(lo, dense[i].y());
            hi = std::max(hi, dense[i].y());
        }
        for (const QPointF &p : thin)
            if (std::floor(p.x()) == c) {
                thinLo = std::min(thinLo, p.y());
                thinHi = std::max(thinHi, p.y());
            }
        EXPECT_EQ(thinLo, lo) << c;
        EXPECT_EQ(thinHi, hi) << c;
    }
    for (int i = 1; i < thin.size(); ++i)
        EXPECT_GE(thin[i].x(), thin[i - 1].x());
    const QPolygonF sparse({{0, 1}, {2, 5}, {4, 3}, {6, 0}, {8, 2}, {10, 9}});
    EXPECT_EQ(TQelDiaGeometry::Thinned(sparse, 1), sparse);
}

// ---- gestures -----------------------------------------------------------------------

TEST(DiaGeometry, Drags)
{
    struct TCase {
        const char *Name;
        QPointF Move; // from (200, 100)
        TQelDiaGesture Keys;
        bool Values, Dates;
    };
    const std::vector<TCase> cases = {
        {"15 by 100, no keys", {15, 100}, {}, false, false},
        {"15 by 100, Alt", {15, 100}, {false, true}, true, false},
        {"100 by 15, Alt", {100, 15}, {false, true}, false, true},
        {"100 by 100", {100, 100}, {}, true, true},
        {"21 by 21", {21, -21}, {}, true, true},
        {"20 by 100", {20, 100}, {}, false, false},
        {"10 by 10, Alt", {10, 10}, {false, true}, false, false},
    };
    for (const TCase &c : cases) {
        TDia d(dtBar, 1);
        d.AddDays(30, [](int i) { return double(i * 10); });
        d.Dia.Prepare();
        d.Paint();
        d.View.LeftDown(QPointF(200, 100));
        d.View.LeftUp(QPointF(200, 100) + c.Move, c.Keys);
        EXPECT_EQ(d.View.MaxValueZoom() != 290, c.Values) << c.Name;
        EXPECT_EQ(d.View.VertBar().Enabled, c.Values) << c.Name;
        EXPECT_EQ(d.View.MinDateZoom() != Day(2024, 3, 1), c.Dates) << c.Name;
        EXPECT_EQ(d.View.HorzBar().Enabled, c.Dates) << c.Name;
        // A double click shows everything and disables both bars.
        d.View.Zoom0(d.Measure);
        EXPECT_DOUBLE_EQ(d.View.MaxValueZoom(), 290) << c.Name;
        EXPECT_DOUBLE_EQ(d.View.MaxDateZoom(), Day(2024, 3, 30)) << c.Name;
        EXPECT_FALSE(d.View.HorzBar().Enabled || d.View.VertBar().Enabled) << c.Name;
    }
}

// A band zoom sets the scales and the bars (98 % rule); a band beyond the
// data is cut to it; one that leaves nothing changes nothing.
TEST(DiaGeometry, ZoomBandsAndBars)
{
    TDia d(dtLine, 1);
    d.AddDays(100, [](int i) { return 100.0 + 4 * i; }); // 100 .. 496
    d.AddDay(Day(2024, 3, 1) + 100, {500});
    d.Dia.Prepare();
    d.Paint();
    // Values 450 to 500, from far above the chart.
    d.View.LeftDown(QPointF(300, -200));
    d.View.LeftUp(QPointF(305, d.View.Y(450)), {false, true});
    EXPECT_DOUBLE_EQ(d.View.MaxValueZoom(), 500);
    EXPECT_NEAR(d.View.MinValueZoom(), 450, 1e-9);
    EXPECT_NEAR(d.View.ScaleVert(), (400 - 20) / 50.0, 1e-9);
    const TQelDiaScrollBar bar = d.View.VertBar();
    EXPECT_TRUE(bar.Enabled);
    EXPECT_DOUBLE_EQ(bar.Max, 400);
    EXPECT_NEAR(bar.Viewport, 50, 1e-9);
    EXPECT_DOUBLE_EQ(bar.Value, 0); // at the top
    // Down to the bottom and back to the top.
    EXPECT_TRUE(d.View.SetBarValue(false, 1000));
    EXPECT_NEAR(d.View.VertBar().Value, 350, 1e-9);
    EXPECT_NEAR(d.View.MinValueZoom(), 100, 1e-9);
    EXPECT_TRUE(d.View.SetBarValue(false, -5));
    EXPECT_NEAR(d.View.MaxValueZoom(), 500, 1e-9);
    EXPECT_NEAR(d.View.MinValueZoom(), 450, 1e-9);
    // 98 %: a zoom of all but a sliver keeps the bar disabled.
    d.View.Zoom0(d.Measure);
    d.View.LeftDown(QPointF(300, d.View.Y(500)));
    d.View.LeftUp(QPointF(305, d.View.Y(105)), {false, true});
    EXPECT_FALSE(d.View.VertBar().Enabled);
    // A band outside the data range changes nothing.
    d.View.Zoom0(d.Measure);
    const std::uint64_t stamp = d.View.Stamp();
    d.View.LeftDown(QPointF(300, d.View.Y(1000)));
    d.View.LeftUp(QPointF(305, d.View.Y(800)), {false, true});
    EXPECT_EQ(d.View.Stamp(), stamp);
    EXPECT_DOUBLE_EQ(d.View.MaxValueZoom(), 500);
    // Days: a horizontal bar change shifts both ends.
    d.View.LeftDown(QPointF(d.View.X(Day(2024, 3, 11)), 100));
    d.View.LeftUp(QPointF(d.View.X(Day(2024, 3, 20) + 0.5), 100), {false, true});
    EXPECT_DOUBLE_EQ(d.View.MinDateZoom(), Day(2024, 3, 11));
    EXPECT_DOUBLE_EQ(d.View.MaxDateZoom(), Day(2024, 3, 20));
    EXPECT_DOUBLE_EQ(d.View.HorzBar().Value, Day(2024, 3, 11));
    EXPECT_TRUE(d.View.SetBarValue(true, Day(2024, 3, 1)));
    EXPECT_DOUBLE_EQ(d.View.MinDateZoom(), Day(2024, 3, 1));
    EXPECT_DOUBLE_EQ(d.View.MaxDateZoom(), Day(2024, 3, 10));
}

// Ctrl pans through the bars: the chart follows the mouse.
TEST(DiaGeometry, CtrlPans)
{
    TDia d(dtBar, 1);
    d.AddDays(30, [](int i) { return double(i * 10); });
    d.Dia.Prepare();
    d.Paint();
    d.View.LeftDown(QPointF(d.View.X(Day(2024, 3, 11)), d.View.Y(200)));
    d.View.LeftUp(QPointF(d.View.X(Day(2024, 3, 20) + 0.5), d.View.Y(100)), {});
    const double scale = d.View.ScaleHorz();
    // The mouse moves 2 days right and 50 down: the chart follows.
    const QPointF from(d.View.X(Day(2024, 3, 15)), d.View.Y(150));
    d.View.LeftDown(from);
    d.View.LeftUp(from + QPointF(2 * scale, 50 * d.View.ScaleVert()), {true, false});
    EXPECT_NEAR(d.View.MinDateZoom(), Day(2024, 3, 9), 1e-9);
    EXPECT_NEAR(d.View.MaxValueZoom(), 250, 1e-9);
    // Past the start: the bar stops at its minimum.
    d.View.LeftDown(from);
    d.View.LeftUp(from + QPointF(40 * scale, 0), {true, false});
    EXPECT_NEAR(d.View.MinDateZoom(), Day(2024, 3, 1), 1e-9);
}

// ---- joined diagrams ----------------------------------------------------------------

// Joined both ways, the two come to rest after one exchange each way: the
// legend column and left edge of the wider, the zoom of the one that moved.
TEST(DiaGeometry, JoinedBothWaysComeToRest)
{
    TDia a(dtLine, 1, lpRight), b(dtLine, 1, lpRight);
    a.Dia.Columns().Items(1)->Caption = QStringLiteral("A much longer caption");
    a.AddDays(20, [](int i) { return 100000.0 * i; });
    b.AddDays(20, [](int i) { return double(i); });
    for (TDia *d : {&a, &b}) {
        d->Dia.Prepare();
        d->Paint();
    }
    a.View.LeftDown(QPointF(a.View.X(Day(2024, 3, 5)), 100));
    a.View.LeftUp(QPointF(a.View.X(Day(2024, 3, 9)), 300), {});
    int rounds = 0;
    for (bool moving = true; moving && rounds < 10; ++rounds) {
        a.Paint();
        const TQelDiaJoinResult toB = a.View.JoinInto(b.View);
        b.Paint();
        const TQelDiaJoinResult toA = b.View.JoinInto(a.View);
        moving = toB.Repaint || toA.Repaint;
    }
    EXPECT_LE(rounds, 3);
    EXPECT_DOUBLE_EQ(b.View.ColumnWidth(), a.View.ColumnWidth());
    EXPECT_DOUBLE_EQ(b.View.LinkedDiaDiaLeft(), a.View.DiaLeft());
    EXPECT_DOUBLE_EQ(b.View.MinDateZoom(), Day(2024, 3, 5));
    EXPECT_DOUBLE_EQ(b.View.MaxDateZoom(), Day(2024, 3, 9));
    EXPECT_TRUE(b.View.HorzBar().Enabled);
    // A legend on another side: the taken column width goes back to 0.
    b.Dia.LegendPos = lpTop;
    const TQelDiaJoinResult off = a.View.JoinInto(b.View);
    EXPECT_TRUE(off.Repaint);
    EXPECT_DOUBLE_EQ(b.View.LinkedDiaColumnWidth(), 0);
}
