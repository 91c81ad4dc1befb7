// Benchmark of the map widget on a 4,000 x 3,000 picture, each side timed
// in interleaved rounds (best and median, wall clock and the thread's
// processor time), one line per goal:
//   1. a click that ticks a row plus the repaint after it, on a map of
//      100,000 rows against one of 1,000 rows, in the same zoomed view,
//      the clicked row with the same neighbours on both (goal: at most 1.3
//      — a click costs the rows near it, not the row count);
//   2. a repaint of that view alone, 100,000 rows against 1,000 (goal: at
//      most 1.1 — the rows are drawn on the picture once);
//   3. MapRefresh of 100,000 check rows against a bare loop that draws the
//      same glyphs and captions with QPainter onto a copy of the background
//      (goal: at most 1.5).
#include "uBenchApp.h"
#include "uBenchClock.h"
#include "uBenchRounds.h"
#include "uQelAlignLayout.h"
#include "uQelIconFont.h"
#include "uQelMapWidget.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int CRounds = 7;
const QSize CPicture(4000, 3000);

struct TTimes {
    std::vector<double> Wall, Cpu;
};

void Time(TTimes &ATimes, int ARepeat, const std::function<void()> &AWork)
{
    QElapsedTimer clock;
    const double cpu = ThreadSeconds();
    clock.start();
    for (int i = 0; i < ARepeat; ++i)
        AWork();
    ATimes.Wall.push_back(double(clock.nsecsElapsed()) / 1e9 / ARepeat);
    ATimes.Cpu.push_back((ThreadSeconds() - cpu) / ARepeat);
}

void Report(const char *AWhat, const char *ABase, const TTimes &ABaseTimes, const char *AMine,
            const TTimes &AMineTimes, double AGoal)
{
    std::printf("%s: %s best %.3f ms (cpu %.3f), median %.3f ms   %s best %.3f ms (cpu %.3f), "
                "median %.3f ms   ratio best %.2f, median %.2f, cpu %.2f (goal <= %.1f)\n",
                AWhat, ABase, Best(ABaseTimes.Wall) * 1e3, Best(ABaseTimes.Cpu) * 1e3,
                Median(ABaseTimes.Wall) * 1e3, AMine, Best(AMineTimes.Wall) * 1e3,
                Best(AMineTimes.Cpu) * 1e3, Median(AMineTimes.Wall) * 1e3,
                Best(AMineTimes.Wall) / Best(ABaseTimes.Wall),
                Median(AMineTimes.Wall) / Median(ABaseTimes.Wall),
                Best(AMineTimes.Cpu) / Best(ABaseTimes.Cpu), AGoal);
}

QString WritePlan(const QTemporaryDir &ADir)
{
    QImage image(CPicture, QImage::Format_RGB32);
    image.fill(QColor(0xFA, 0xFA, 0xF5));
    QPainter p(&image);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 6));
    for (int x = 0; x < CPicture.width(); x += 400)
        p.drawLine(x, 0, x, CPicture.height());
    for (int y = 0; y < CPicture.height(); y += 300)
        p.drawLine(0, y, CPicture.width(), y);
    p.end();
    const QString path = ADir.filePath(QStringLiteral("plan.png"));
    image.save(path, "PNG");
    return path;
}

// The row positions: a square lattice about the picture's middle, at the
// pitch that spreads 100,000 rows over the whole picture, so that the
// clicked row (the one in the middle) has the same neighbours on both
// maps: the smaller map covers a patch about the middle.
constexpr int CLargeSide = 317; // ceil(sqrt(100,000))
constexpr double CPitchX = (4000.0 - 20) / CLargeSide;
constexpr double CPitchY = (3000.0 - 20) / CLargeSide;

int Side(int ACount)
{
    return int(std::ceil(std::sqrt(double(ACount))));
}

QPoint RowPos(int AIndex, int ACount)
{
    const int side = Side(ACount);
    const int col = AIndex % side - side / 2, row = AIndex / side - side / 2;
    return QPoint(int(std::lround(2000 + col * CPitchX)), int(std::lround(1500 + row * CPitchY)));
}

// The row in the middle, which the clicks tick.
int MiddleRow(int ACount)
{
    const int side = Side(ACount);
    return side / 2 * side + side / 2;
}

struct TMapOnPage {
    std::unique_ptr<QWidget> Host;
    TQelMapWidget *Map = nullptr; // owned by the page
};

TMapOnPage MakeMap(const QString &APicture, int ARows)
{
    TMapOnPage made;
    made.Host = std::make_unique<QWidget>();
    made.Host->resize(1000, 700);
    made.Host->show();
    TQelPage *page = TQelPage::Place(made.Host.get(), made.Host.get());
    TQelPageCategory *cat = page->PrimaryDivs()->Add()->Categories()->Add();
    cat->SetOpened(true);
    TQelPageSegment *seg = cat->Segments()->Add();
    seg->SetSegmentType(stMap);
    seg->HeightOpened = 600;
    made.Map = dynamic_cast<TQelMapWidget *>(seg->Map());
    TQelMapWidget &map = *made.Map;
    TQelSgColumn *done = map.Columns()->Add();
    done->SetCellFieldName(QStringLiteral("done"));
    done->SetCellType(ctBool);
    map.Field_IsChecked = QStringLiteral("done");
    for (int i = 0; i < ARows; ++i) {
        TQelSgRow *row = map.DataRow(i);
        row->SetPos(RowPos(i, ARows));
        row->SetCanCheck(true);
        row->SetIsChecked(i % 3 == 0);
        row->SetCaption(QStringLiteral("R%1").arg(i));
        row->CaptionPos = lpRight;
        row->SetFontSize(10);
        row->SetFontColor(0xFF1040C0);
    }
    map.ResetChangedFlags();
    map.SetPictureFileName(APicture);
    page->SetAutoSize();
    page->Resize();
    QelActivateLayouts(made.Host.get());
    QApplication::processEvents();
    // The same zoomed view on both maps: the middle of the picture.
    map.Zoom0();
    map.ZoomInOut(125);
    map.ZoomInOut(125);
    map.Desk()->repaint();
    return made;
}

QPoint DeskPx(const TQelMapWidget &AMap, QPointF APicture)
{
    const TQelZoomView &view = AMap.ZoomView();
    return QPoint(int(std::lround(view.DestRect().Left + APicture.x() / view.Stretch())),
                  int(std::lround(view.DestRect().Top + APicture.y() / view.Stretch())));
}

void ClickAndRepaint(TQelMapWidget &AMap)
{
    const int middle = MiddleRow(AMap.RowCount(rtDisplayData));
    const QPointF at(DeskPx(AMap, QPointF(AMap.DisplayRow(middle)->Pos())));
    const QPointF global = AMap.Desk()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(AMap.Desk(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(AMap.Desk(), &release);
    AMap.Desk()->repaint();
}

// The bare loop: the same glyphs and captions, QPainter onto a copy.
void BareRefresh(const QImage &ABack, TQelMapWidget &AMap)
{
    QImage paint = ABack.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    paint.setDotsPerMeterX(2835);
    paint.setDotsPerMeterY(2835);
    QPainter painter(&paint);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont icon = QelIconFont(QFont());
    icon.setPointSizeF(10);
    QFont caption(AMap.font().family());
    caption.setPointSizeF(10);
    const QString glyphs[2] = {QString(QChar(0xF0C8)), QString(QChar(0xF14A))};
    const int count = AMap.RowCount(rtDisplayData);
    for (int i = 0; i < count; ++i) {
        const TQelSgRow &row = *AMap.DisplayRow(i);
        const QPointF at(row.Pos());
        painter.setPen(QColor::fromRgba(row.FontColor()));
        painter.setFont(icon);
        painter.drawText(at + QPointF(-5, 4), glyphs[row.IsChecked() ? 1 : 0]);
        painter.setFont(caption);
        painter.drawText(at + QPointF(5, 4), row.Caption());
    }
}

} // namespace

int main(int argc, char **argv)
{
    TBenchWidgetApp app(argc, argv);
    QelLoadIconFonts();
    QelRegisterMapWidget();
    QTemporaryDir dir;
    const QString picture = WritePlan(dir);
    TMapOnPage small = MakeMap(picture, 1000);
    TMapOnPage large = MakeMap(picture, 100000);
    if (large.Map->BmpPaint().size() != CPicture)
        std::printf("the map did not show the picture\n");

    TTimes clickSmall, clickLarge, paintSmall, paintLarge, bare, refresh;
    for (int r = 0; r < CRounds; ++r) {
        Time(clickSmall, 10, [&] { ClickAndRepaint(*small.Map); });
        Time(clickLarge, 10, [&] { ClickAndRepaint(*large.Map); });
        Time(paintSmall, 10, [&] { small.Map->Desk()->repaint(); });
        Time(paintLarge, 10, [&] { large.Map->Desk()->repaint(); });
        Time(bare, 1, [&] { BareRefresh(large.Map->BmpBack(), *large.Map); });
        Time(refresh, 1, [&] { large.Map->MapRefresh(); });
    }
    if (!large.Map->HasChanged())
        std::printf("the clicks ticked nothing\n");
    Report("click + repaint, zoomed view", "1,000 rows", clickSmall, "100,000 rows", clickLarge,
           1.3);
    Report("repaint of the zoomed view", "1,000 rows", paintSmall, "100,000 rows", paintLarge, 1.1);
    Report("MapRefresh of 100,000 check rows", "bare QPainter loop", bare, "MapRefresh", refresh,
           1.5);
    return 0;
}
