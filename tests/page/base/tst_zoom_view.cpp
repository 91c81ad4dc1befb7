// Tests of the picture's zoom view without a widget: the whole picture,
// the band zoom, panning, double clicks and restored views, as tables of
// gestures and the view they leave.
#include "uQelError.h"
#include "uQelZoomView.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TStep {
    enum TKind { Down, Up, CtrlUp, Double, Resize, Band, Restore } Kind;
    QPointF A;
    QPointF B;                  // Band: the second corner; Resize: the size
    std::vector<double> Stored; // Restore: the nine figures
};

TStep Down(double AX, double AY)
{
    return {TStep::Down, QPointF(AX, AY), {}, {}};
}
TStep Up(double AX, double AY)
{
    return {TStep::Up, QPointF(AX, AY), {}, {}};
}
TStep CtrlUp(double AX, double AY)
{
    return {TStep::CtrlUp, QPointF(AX, AY), {}, {}};
}
TStep Double()
{
    return {TStep::Double, {}, {}, {}};
}
TStep Resize(double AWidth, double AHeight)
{
    return {TStep::Resize, {}, QPointF(AWidth, AHeight), {}};
}
TStep Band(QPointF AFrom, QPointF ATo)
{
    return {TStep::Band, AFrom, ATo, {}};
}
TStep Restore(std::vector<double> AFigures)
{
    return {TStep::Restore, {}, {}, std::move(AFigures)};
}

struct TBarWant {
    double Value;
    double Viewport;
    bool Enabled;
};

struct TCase {
    const char *Name;
    QSize Picture;
    QSizeF Desk;
    std::vector<TStep> Steps;
    double Stretch;
    TQelDeskRect Dest;
    TBarWant Horz;
    TBarWant Vert;
};

void Run(TQelZoomView &AView, const TStep &AStep)
{
    switch (AStep.Kind) {
    case TStep::Down:
        AView.LeftDown(AStep.A);
        break;
    case TStep::Up:
        AView.LeftUp(AStep.A, false);
        break;
    case TStep::CtrlUp:
        AView.LeftUp(AStep.A, true);
        break;
    case TStep::Double:
        AView.DoubleClick();
        break;
    case TStep::Resize:
        AView.Resize(AStep.B.x(), AStep.B.y());
        break;
    case TStep::Band:
        AView.ZoomBand(AStep.A, AStep.B);
        break;
    case TStep::Restore: {
        const std::vector<double> &f = AStep.Stored;
        AView.SetDestRect(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
        break;
    }
    }
}

// The view of ACase's picture on its desk, fitted, after its steps.
TQelZoomView Played(const TCase &ACase)
{
    TQelZoomView view;
    view.SetPicture(ACase.Picture.width(), ACase.Picture.height());
    view.Resize(ACase.Desk.width(), ACase.Desk.height());
    for (const TStep &step : ACase.Steps)
        Run(view, step);
    return view;
}

// A 2000 x 1000 picture fitted on a 500 x 500 desk: stretch 4, the picture
// 500 x 250 in the middle, both bars showing everything.
const TQelDeskRect CFitted{0, 125, 500, 375};
const TBarWant CWholeH{0, 2000, false};
const TBarWant CWholeV{0, 1000, false};
// The drag (100, 200) to (130, 230) on it: the picture band (400, 300) to
// (520, 420) fills the desk.
const TQelDeskRect CZoomed{-1666.6666666666667, -1250, 6666.666666666667, 2916.666666666667};
const TBarWant CZoomedH{400, 120, true};
const TBarWant CZoomedV{300, 120, true};

const QSize CPic(2000, 1000);
const QSizeF CDesk(500, 500);

const TCase CCases[] = {
    {"fitted", CPic, CDesk, {}, 4, CFitted, CWholeH, CWholeV},
    {"drag 30 x 10 changes nothing",
     CPic,
     CDesk,
     {Down(100, 200), Up(130, 210)},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    {"drag of exactly 20 both ways changes nothing",
     CPic,
     CDesk,
     {Down(100, 200), Up(120, 220)},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    {"drag 30 x 30 zooms",
     CPic,
     CDesk,
     {Down(100, 200), Up(130, 230)},
     0.24,
     CZoomed,
     CZoomedH,
     CZoomedV},
    {"drag up and left orders the corners",
     CPic,
     CDesk,
     {Down(130, 230), Up(100, 200)},
     0.24,
     CZoomed,
     CZoomedH,
     CZoomedV},
    // Picture x of desk 100 is 424, of 150 is 436: the bar goes back by 12,
    // the picture 50 desk units right, with the mouse; y: 324 to 326.
    {"Ctrl and a drag right after a zoom pans",
     CPic,
     CDesk,
     {Down(100, 200), Up(130, 230), Down(100, 100), CtrlUp(150, 110)},
     0.24,
     {-1616.6666666666667, -1241.6666666666667, 6716.666666666667, 2925.0000000000005},
     {388, 120, true},
     {298, 120, true}},
    {"Ctrl and a drag in the whole view does nothing",
     CPic,
     CDesk,
     {Down(100, 100), CtrlUp(300, 300)},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    {"a band holding the whole height leaves nothing to pan vertically",
     CPic,
     CDesk,
     {Down(0, 100), Up(499, 400), Down(200, 100), CtrlUp(200, 300)},
     3.992,
     {0, 124.74949899799599, 501.002004008016, 375.250501002004},
     {0, 1996, true},
     CWholeV},
    {"double click after a zoom shows the whole picture",
     CPic,
     CDesk,
     {Down(100, 200), Up(130, 230), Double()},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    // Qt sends press, release, double click, release: the last release has
    // no press of its own.
    {"the release after a double click changes nothing",
     CPic,
     CDesk,
     {Down(100, 200), Up(100, 200), Double(), Up(300, 480)},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    {"a release without a press changes nothing",
     CPic,
     CDesk,
     {Up(300, 480)},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    // Desk 800 x 400 (fitted at 2.5): the 25 x 200 band is widened to 400 x
    // 200, picture (506, 250) to (1506, 750), as wide as the desk is.
    {"a tall band on a wide desk is widened",
     CPic,
     QSizeF(800, 400),
     {Down(390, 100), Up(415, 300)},
     1.25,
     {-404.8, -200, 1195.2, 600},
     {506, 1000, true},
     {250, 500, true}},
    {"a band 0 high is heightened",
     CPic,
     CDesk,
     {Band(QPointF(100, 200), QPointF(140, 200))},
     0.32,
     {250 - 480 / 0.32, 250 - 300 / 0.32, 250 + 1520 / 0.32, 250 + 700 / 0.32},
     {400, 160, true},
     {220, 160, true}},
    {"a band without extent does nothing",
     CPic,
     CDesk,
     {Band(QPointF(100, 200), QPointF(100, 200))},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    {"a resize refits",
     CPic,
     CDesk,
     {Resize(300, 300)},
     2000.0 / 300,
     {0, 75, 300, 225},
     CWholeH,
     CWholeV},
    {"no refit after a restore",
     CPic,
     CDesk,
     {Restore({10, 20, 410, 220, 100.5, 800.25, 50.75, 400.5, 2.5}), Resize(300, 300)},
     2.5,
     {10, 20, 410, 220},
     {100.5, 800.25, true},
     {50.75, 400.5, true}},
    {"no refit after a restore, also after a double click",
     CPic,
     CDesk,
     {Restore({10, 20, 410, 220, 100.5, 800.25, 50.75, 400.5, 2.5}), Double(), Resize(300, 300)},
     4,
     CFitted,
     CWholeH,
     CWholeV},
    {"a restored value beyond its range is kept within it",
     CPic,
     CDesk,
     {Restore({10, 20, 410, 220, 1900, 400, -5, 1000, 2.5})},
     2.5,
     {10, 20, 410, 220},
     {1600, 400, true},
     {0, 1000, false}},
    {"a picture smaller than its desk is enlarged to fit",
     QSize(100, 50),
     CDesk,
     {},
     0.2,
     CFitted,
     {0, 100, false},
     {0, 50, false}},
    {"a band on a small picture",
     QSize(100, 50),
     CDesk,
     {Down(100, 200), Up(130, 230)},
     0.012,
     {250 - 23 / 0.012, 250 - 18 / 0.012, 250 + 77 / 0.012, 250 + 32 / 0.012},
     {20, 6, true},
     {15, 6, true}},
    {"no picture: nothing zooms",
     QSize(0, 0),
     CDesk,
     {Down(100, 200), Up(130, 230), Double()},
     0,
     {0, 0, 0, 0},
     {0, 0, false},
     {0, 0, false}},
    {"no desk: nothing zooms",
     CPic,
     QSizeF(0, 300),
     {Down(100, 200), Up(130, 230)},
     0,
     {0, 0, 0, 0},
     {0, 0, false},
     {0, 0, false}},
};

void ExpectBar(const TQelZoomBar &ABar, const TBarWant &AWant, double AMaximum, const char *AName)
{
    EXPECT_NEAR(ABar.Value, AWant.Value, 1e-9) << AName;
    EXPECT_NEAR(ABar.Viewport, AWant.Viewport, 1e-9) << AName;
    EXPECT_EQ(ABar.Enabled, AWant.Enabled) << AName;
    EXPECT_EQ(ABar.Maximum, AMaximum) << AName;
}

TEST(ZoomView, GestureTable)
{
    for (const TCase &c : CCases) {
        SCOPED_TRACE(c.Name);
        const TQelZoomView view = Played(c);
        EXPECT_NEAR(view.Stretch(), c.Stretch, 1e-12);
        EXPECT_NEAR(view.DestRect().Left, c.Dest.Left, 1e-9);
        EXPECT_NEAR(view.DestRect().Top, c.Dest.Top, 1e-9);
        EXPECT_NEAR(view.DestRect().Right, c.Dest.Right, 1e-9);
        EXPECT_NEAR(view.DestRect().Bottom, c.Dest.Bottom, 1e-9);
        ExpectBar(view.HorzBar(), c.Horz, c.Picture.width(), "horizontal");
        ExpectBar(view.VertBar(), c.Vert, c.Picture.height(), "vertical");
        EXPECT_EQ(view.SrcRect(), QRectF(QPointF(0, 0), QSizeF(c.Picture)));
    }
}

// A band zoom shows exactly the band: the desk's corners are the band's
// picture corners, whatever the desk's proportions.
TEST(ZoomView, ZoomedBandFillsTheDesk)
{
    struct TBand {
        QSizeF Desk;
        QPointF From, To;
        QPoint PictureTopLeft, PictureBottomRight;
    } const bands[] = {
        {CDesk, {100, 200}, {130, 230}, {400, 300}, {520, 420}},
        {QSizeF(800, 400), {390, 100}, {415, 300}, {506, 250}, {1506, 750}},
    };
    for (const TBand &band : bands) {
        TQelZoomView view;
        view.SetPicture(2000, 1000);
        view.Resize(band.Desk.width(), band.Desk.height());
        view.LeftDown(band.From);
        EXPECT_TRUE(view.LeftUp(band.To, false));
        EXPECT_EQ(view.DeskToPicture(QPointF(0, 0)), band.PictureTopLeft);
        EXPECT_EQ(view.DeskToPicture(QPointF(band.Desk.width(), band.Desk.height())),
                  band.PictureBottomRight);
    }
}

// The view store gets back exactly what it stored: no figure passes
// through a bar's integer steps or a rectangle's width.
TEST(ZoomView, RestoredFractionsAreKeptExactly)
{
    TQelZoomView view;
    view.SetPicture(2000, 1000);
    view.Resize(500, 500);
    view.SetDestRect(-12.345, 7.125, 987.6543, 611.1, 123.456, 400.25, 33.3, 200.125, 1.2345);
    view.Resize(640, 480);
    const TQelStoredView stored = view.Stored();
    EXPECT_EQ(stored.DestRect.Left, -12.345);
    EXPECT_EQ(stored.DestRect.Top, 7.125);
    EXPECT_EQ(stored.DestRect.Right, 987.6543);
    EXPECT_EQ(stored.DestRect.Bottom, 611.1);
    EXPECT_EQ(stored.HorzVal, 123.456);
    EXPECT_EQ(stored.HorzVP, 400.25);
    EXPECT_EQ(stored.VertVal, 33.3);
    EXPECT_EQ(stored.VertVP, 200.125);
    EXPECT_EQ(stored.Stretch, 1.2345);
    EXPECT_TRUE(view.RectLoaded());
}

// Desk points become picture points rounded to the nearest pixel; beyond
// the 32-bit range they are an error, also in a gesture.
TEST(ZoomView, PicturePointsAndTheirRange)
{
    TQelZoomView view;
    view.SetPicture(2000, 1000);
    view.Resize(500, 500);
    EXPECT_EQ(view.DeskToPicture(QPointF(0.12, 125.13)), QPoint(0, 1));
    EXPECT_EQ(view.DeskToPicture(QPointF(0.13, 125.12)), QPoint(1, 0));
    EXPECT_EQ(view.DeskToPicture(QPointF(-10, 100)), QPoint(-40, -100));
    view.SetDestRect(0, 0, 500, 500, 0, 100, 0, 100, 1e12);
    EXPECT_THROW(view.DeskToPicture(QPointF(100, 100)), EQelError);
    view.LeftDown(QPointF(100, 100));
    EXPECT_THROW(view.LeftUp(QPointF(200, 200), true), EQelError);
    view.LeftDown(QPointF(100, 100));
    EXPECT_THROW(view.LeftUp(QPointF(200, 200), false), EQelError);
}

// A bar the user moves moves the picture the other way, at the stretch; a
// bar is never moved beyond its range.
TEST(ZoomView, BarMovesTheView)
{
    TQelZoomView view;
    view.SetPicture(2000, 1000);
    view.Resize(500, 500);
    view.ZoomBand(QPointF(100, 200), QPointF(130, 230));
    view.SetBarValue(true, 460);
    EXPECT_NEAR(view.DestRect().Left, CZoomed.Left - 60 / 0.24, 1e-9);
    EXPECT_NEAR(view.DestRect().Right, CZoomed.Right - 60 / 0.24, 1e-9);
    view.SetBarValue(true, 5000);
    EXPECT_EQ(view.HorzBar().Value, 1880);
    EXPECT_NEAR(view.DestRect().Left, CZoomed.Left - 1480 / 0.24, 1e-9);
    view.SetBarValue(false, -50);
    EXPECT_EQ(view.VertBar().Value, 0);
    EXPECT_NEAR(view.DestRect().Top, CZoomed.Top + 300 / 0.24, 1e-9);
}

// A new picture keeps the view; its bars take the new size.
TEST(ZoomView, NewPictureKeepsTheView)
{
    TQelZoomView view;
    view.SetPicture(2000, 1000);
    view.Resize(500, 500);
    view.ZoomBand(QPointF(100, 200), QPointF(130, 230));
    view.SetPicture(300, 200);
    EXPECT_NEAR(view.DestRect().Left, CZoomed.Left, 1e-9);
    EXPECT_EQ(view.HorzBar().Maximum, 300);
    EXPECT_EQ(view.HorzBar().Value, 180); // within 300 - 120
    EXPECT_EQ(view.VertBar().Value, 80);
    view.SetPicture(0, 0);
    EXPECT_FALSE(view.HasPicture());
    EXPECT_EQ(view.HorzBar().Maximum, 0);
    EXPECT_EQ(view.HorzBar().Value, 0);
}

} // namespace
