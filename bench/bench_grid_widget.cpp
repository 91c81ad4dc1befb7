// Benchmark of the grid widget, one line per figure with both figures and
// the ratio:
// - painting one viewport of a 100,000-row x 10-column grid against one of
//   a 1,000-row grid (goal: at most 1.2, a pass costs the visible cells;
//   best and median of interleaved rounds, as for the Down keys);
// - painting one viewport against a bare loop drawing the same frames,
//   fills and texts with QPainter (goal: at most 2);
// - filling a shown 100,000 x 10 grid (cells, one layout, one paint)
//   against the same texts put into a std::vector (goal: at most 3), with a
//   QStandardItemModel shown in a QTableView as a peer;
// - the heap per cell after painting and scrolling to the last row against
//   before painting (goal: at most 1.1);
// - 1,000 Down keys on a 100,000-row grid against on a 1,000-row grid
//   (goal: at most 1.2, a move does no work over all rows);
// - Ctrl+Shift+Down filling a column of 100,000 rows against the same
//   SetTextChange calls made directly (goal: at most 1.5, one repaint).
#include "uQelHeap.h"
#include "uQelSimpleGridWidget.h"
#include "uBenchClock.h"
#include "uBenchRounds.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int CRuns = 3;
constexpr int CRounds = 7; // the interleaved rounds of the figures against a smaller grid
constexpr int CCols = 10;
constexpr int CBigRows = 100000;
constexpr int CPaints = 50;
const QSize CSize(900, 500);

double BestRun(const std::function<double()> &ARun)
{
    return BestOf(CRuns, ARun);
}

// A figure of interleaved rounds of two sides: best and median, each with
// the ratio of the second side to the first.
void PrintRounds(const char *AFigure, const char *AFirst, const std::vector<double> &AFirstRounds,
                 const char *ASecond, const std::vector<double> &ASecondRounds, double AGoal)
{
    for (const bool median : {false, true}) {
        const double first = median ? Median(AFirstRounds) : Best(AFirstRounds);
        const double second = median ? Median(ASecondRounds) : Best(ASecondRounds);
        std::printf("%s %-6s %s %.4f s   %s %.4f s   ratio %.2f (goal <= %.1f)\n", AFigure,
                    median ? "median" : "best", AFirst, first, ASecond, second, second / first,
                    AGoal);
    }
}

// Texts of the same length in every row, so that viewports at different
// rows draw the same number of glyphs.
QString CellText(int ARow, int ACol)
{
    const int number = 100000 + (ARow * 7 + ACol * 13) % 900000;
    if (ACol == 1)
        return QString::number(number) + QStringLiteral(",5");
    return QString::number(number);
}

std::unique_ptr<TQelSimpleGridWidget> ShownGrid()
{
    auto grid = std::make_unique<TQelSimpleGridWidget>(nullptr, TQelPageParents(), stGrid);
    grid->resize(CSize);
    for (int c = 0; c < CCols; ++c) {
        TQelSgColumn *column = grid->Grid().Columns().Add();
        column->SetWidth(85);
        column->CellVisible = true;
        column->SetCellType(c == 1 ? ctCurr : ctText);
        column->CellAlignment = c == 1 ? taDecimal2 : taLeftJustify;
        grid->Grid().Cells(rtHeader, c, 0)->SetText(QStringLiteral("Column %1").arg(c));
    }
    grid->show();
    QApplication::processEvents();
    return grid;
}

void Fill(TQelSimpleGridWidget &AGrid, int ARows)
{
    for (int r = 0; r < ARows; ++r)
        for (int c = 0; c < CCols; ++c)
            AGrid.Grid().DataCells(c, r)->SetText(CellText(r, c));
    AGrid.GridLayout();
}

double PaintSeconds(QWidget *AWidget)
{
    QImage image(AWidget->size(), QImage::Format_ARGB32_Premultiplied);
    const double start = ThreadSeconds();
    for (int i = 0; i < CPaints; ++i)
        AWidget->render(&image);
    return ThreadSeconds() - start;
}

// The same frames, fills and texts as one viewport of the grid.
double BarePaintSeconds(TQelSimpleGridWidget &AGrid)
{
    struct TCellPaint {
        QRectF Rect;
        QString Text;
    };
    std::vector<TCellPaint> cells;
    for (const TQelPaintedCell &painted : AGrid.Painter().Painted())
        cells.push_back({painted.Display, painted.Cell->Text()});
    QImage image(AGrid.size(), QImage::Format_ARGB32_Premultiplied);
    const QFont font = AGrid.font();
    const double start = ThreadSeconds();
    for (int i = 0; i < CPaints; ++i) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.fillRect(image.rect(), Qt::white);
        for (const TCellPaint &cell : cells) {
            painter.setPen(Qt::gray);
            painter.drawRect(cell.Rect);
            const QRectF inner = cell.Rect.adjusted(1, 1, -1, -1);
            painter.fillRect(inner, QColor(0xFF, 0xFF, 0xE0));
            painter.setPen(Qt::black);
            painter.drawText(inner.adjusted(2, 0, 0, 0),
                             Qt::AlignVCenter | Qt::TextSingleLine | Qt::AlignLeading, cell.Text);
        }
    }
    return ThreadSeconds() - start;
}

void PaintFigures()
{
    auto big = ShownGrid();
    Fill(*big, CBigRows);
    auto small = ShownGrid();
    Fill(*small, 1000);
    big->verticalScrollBar()->setValue(CBigRows / 2);
    small->verticalScrollBar()->setValue(500);
    std::vector<double> bigRounds, smallRounds;
    for (int i = 0; i < CRounds; ++i) {
        smallRounds.push_back(PaintSeconds(small.get()));
        bigRounds.push_back(PaintSeconds(big.get()));
    }
    PrintRounds("paint one viewport (50 times):", "1,000 rows", smallRounds, "100,000 rows",
                bigRounds, 1.2);
    const double bigSeconds = Best(bigRounds);
    const double bare = BestRun([&] { return BarePaintSeconds(*big); });
    std::printf("paint one viewport (%d times, %zu cells): bare QPainter loop %.4f s   grid %.4f "
                "s   ratio %.2f (goal <= 2)\n",
                CPaints, big->Painter().Painted().size(), bare, bigSeconds, bigSeconds / bare);
}

void FillFigures()
{
    const double grid = BestRun([&] {
        const double start = ThreadSeconds();
        auto g = ShownGrid();
        Fill(*g, CBigRows);
        QImage image(g->size(), QImage::Format_ARGB32_Premultiplied);
        g->render(&image);
        return ThreadSeconds() - start;
    });
    const double plain = BestRun([&] {
        const double start = ThreadSeconds();
        std::vector<std::vector<QString>> rows;
        rows.reserve(CBigRows);
        for (int r = 0; r < CBigRows; ++r) {
            std::vector<QString> &row = rows.emplace_back();
            for (int c = 0; c < CCols; ++c)
                row.push_back(CellText(r, c));
        }
        return ThreadSeconds() - start;
    });
    const double peer = BestRun([&] {
        const double start = ThreadSeconds();
        QStandardItemModel model(CBigRows, CCols);
        for (int r = 0; r < CBigRows; ++r)
            for (int c = 0; c < CCols; ++c)
                model.setItem(r, c, new QStandardItem(CellText(r, c)));
        QTableView view;
        view.resize(CSize);
        view.setModel(&model);
        view.show();
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        return ThreadSeconds() - start;
    });
    std::printf("fill a shown %d x %d grid: std::vector %.3f s   grid %.3f s   ratio %.2f (goal <= "
                "3)   peer QStandardItemModel in a QTableView %.3f s\n",
                CBigRows, CCols, plain, grid, grid / plain, peer);
}

void MemoryFigure()
{
    auto grid = ShownGrid();
    const size_t empty = HeapBytes();
    Fill(*grid, CBigRows);
    const size_t filled = HeapBytes() - empty;
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    grid->render(&image);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->render(&image);
    const size_t painted = HeapBytes() - empty;
    const double cells = double(CBigRows) * CCols;
    std::printf("heap per cell: before painting %.1f bytes   after painting and scrolling to the "
                "last row %.1f bytes   ratio %.3f (goal <= 1.1)\n",
                filled / cells, painted / cells, double(painted) / double(filled));
}

// The keys as the grid receives them, with the paints they ask for.
double DownKeysSeconds(TQelSimpleGridWidget &AGrid, int AKeys)
{
    AGrid.SetSelectedCol(0);
    AGrid.SetSelectedRow(0);
    QApplication::processEvents();
    const double start = ThreadSeconds();
    for (int i = 0; i < AKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&AGrid, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&AGrid, &release);
        QApplication::processEvents();
    }
    return ThreadSeconds() - start;
}

void KeyFigures()
{
    constexpr int keys = 1000;
    auto big = ShownGrid();
    Fill(*big, CBigRows);
    auto small = ShownGrid();
    Fill(*small, keys + 1);
    std::vector<double> bigRounds, smallRounds;
    for (int i = 0; i < CRounds; ++i) {
        smallRounds.push_back(DownKeysSeconds(*small, keys));
        bigRounds.push_back(DownKeysSeconds(*big, keys));
    }
    PrintRounds("1000 Down keys:", "1,000-row grid", smallRounds, "100,000-row grid", bigRounds,
                1.2);

    const double fill = BestRun([&] {
        big->SetSelectedCol(0);
        big->SetSelectedRow(0);
        const double start = ThreadSeconds();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QApplication::sendEvent(big.get(), &press);
        QApplication::processEvents();
        return ThreadSeconds() - start;
    });
    const double direct = BestRun([&] {
        const double start = ThreadSeconds();
        const QString value = big->Grid().Cells(rtDisplayData, 0, 0)->Text();
        for (int r = 0; r < CBigRows; ++r)
            big->Grid().Cells(rtDisplayData, 0, r)->SetTextChange(value, true, false, false);
        big->Repaint();
        QApplication::processEvents();
        return ThreadSeconds() - start;
    });
    std::printf("fill a column of %d rows: direct SetTextChange %.4f s   Ctrl+Shift+Down %.4f s   "
                "ratio %.2f (goal <= 1.5)\n",
                CBigRows, direct, fill, fill / direct);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    PaintFigures();
    FillFigures();
    MemoryFigure();
    KeyFigures();
    return 0;
}
