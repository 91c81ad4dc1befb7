// Benchmark of the grid's rows and cells, one line per figure with both
// figures and the ratio:
// - filling 100,000 x 10 cells through DataCells and the Text setter
//   against the same texts pushed into a std::vector of rows of QString
//   (goal: at most 3), with a QStandardItemModel filled alike as a peer;
// - the heap bytes per cell of both (goal: at most 2);
// - sorting by a text column against std::stable_sort of the bare texts
//   with the same collator (goal: at most 1.5), and by an amount column
//   against parsing the bare texts and std::stable_sort of the amounts
//   (goal: at most 3);
// - finding the first row whose cell equals a text without case (the
//   "#grd_pos" loop) against the same loop over the vector (goal: at most
//   1.5).
#include "uQelHeap.h"
#include "uQelNumberRules.h"
#include "uQelSimpleGrid.h"
#include "uBenchClock.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QCollator>
#include <QStandardItemModel>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int CRuns = 3;
// The find loops take milliseconds: more runs of each side steady the
// figure.
constexpr int CFindRuns = 9;
constexpr int CRows = 100000;
constexpr int CCols = 10;

using TPlainRows = std::vector<std::vector<QString>>;

double Best(const std::function<double()> &ARun)
{
    return BestOf(CRuns, ARun);
}

// The text of a cell: column 0 a name, column 1 an amount, the rest numbers.
QString CellText(int ARow, int ACol)
{
    if (ACol == 0)
        return QStringLiteral("Name ") + QString::number((ARow * 7919) % CRows);
    if (ACol == 1)
        return QString::number((ARow * 104729) % 1000003) + QStringLiteral(",50");
    return QString::number(ARow * CCols + ACol);
}

std::unique_ptr<TQelSimpleGrid> NewGrid()
{
    auto grid = std::make_unique<TQelSimpleGrid>(TQelPageParents(), stGrid);
    for (int c = 0; c < CCols; ++c) {
        TQelSgColumn *column = grid->Columns().Add();
        column->SetWidth(80);
        column->CellVisible = true;
        column->SetCellType(c == 1 ? ctCurr : ctText);
    }
    return grid;
}

void FillGrid(TQelSimpleGrid &AGrid)
{
    for (int r = 0; r < CRows; ++r)
        for (int c = 0; c < CCols; ++c)
            AGrid.DataCells(c, r)->SetText(CellText(r, c));
}

void FillPlain(TPlainRows &ARows)
{
    ARows.reserve(CRows);
    for (int r = 0; r < CRows; ++r) {
        std::vector<QString> &row = ARows.emplace_back();
        for (int c = 0; c < CCols; ++c)
            row.push_back(CellText(r, c));
    }
}

void FillFigures()
{
    size_t gridBytes = 0, plainBytes = 0;
    const double grid = Best([&] {
        const size_t before = HeapBytes();
        const double start = ThreadSeconds();
        auto g = NewGrid();
        FillGrid(*g);
        const double seconds = ThreadSeconds() - start;
        gridBytes = HeapBytes() - before;
        return seconds;
    });
    const double plain = Best([&] {
        const size_t before = HeapBytes();
        const double start = ThreadSeconds();
        TPlainRows rows;
        FillPlain(rows);
        const double seconds = ThreadSeconds() - start;
        plainBytes = HeapBytes() - before;
        return seconds;
    });
    const double model = Best([&] {
        const double start = ThreadSeconds();
        QStandardItemModel items(CRows, CCols);
        for (int r = 0; r < CRows; ++r)
            for (int c = 0; c < CCols; ++c)
                items.setItem(r, c, new QStandardItem(CellText(r, c)));
        return ThreadSeconds() - start;
    });
    const double cells = double(CRows) * CCols;
    std::printf("fill %d x %d cells: std::vector %.3f s   grid %.3f s   ratio %.2f (goal <= 3)   "
                "peer QStandardItemModel %.3f s\n",
                CRows, CCols, plain, grid, grid / plain, model);
    std::printf("memory per cell: std::vector %.1f bytes   grid %.1f bytes   ratio %.2f (goal <= "
                "2)\n",
                plainBytes / cells, gridBytes / cells, double(gridBytes) / double(plainBytes));
}

QCollator GermanCollator()
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void SortFigures()
{
    auto grid = NewGrid();
    FillGrid(*grid);
    TPlainRows rows;
    FillPlain(rows);
    bool down = false;
    const auto sortGrid = [&](int ACol) {
        down = !down;
        const double start = ThreadSeconds();
        grid->SortRows({QString("%1=%2").arg(ACol).arg(down ? "U" : "D")});
        return ThreadSeconds() - start;
    };
    const double gridText = Best([&] { return sortGrid(0); });
    const double gridAmount = Best([&] { return sortGrid(1); });

    const QCollator collator = GermanCollator();
    const double plainText = Best([&] {
        std::vector<QString> texts;
        for (const auto &row : rows)
            texts.push_back(row[0]);
        const double start = ThreadSeconds();
        std::stable_sort(texts.begin(), texts.end(), [&](const QString &A, const QString &B) {
            return collator.compare(A, B) < 0;
        });
        return ThreadSeconds() - start;
    });
    const double plainAmount = Best([&] {
        const double start = ThreadSeconds();
        std::vector<qint64> amounts;
        amounts.reserve(rows.size());
        for (const auto &row : rows)
            amounts.push_back(StrToCurrDef(row[1], TQelCurrency{}).Raw);
        std::stable_sort(amounts.begin(), amounts.end());
        return ThreadSeconds() - start;
    });
    std::printf("sort %d rows by a text: bare stable_sort %.3f s   grid %.3f s   ratio %.2f (goal "
                "<= 1.5)\n",
                CRows, plainText, gridText, gridText / plainText);
    std::printf(
        "sort %d rows by an amount: bare parse and stable_sort %.4f s   grid %.4f s   ratio %.2f "
        "(goal <= 3)\n",
        CRows, plainAmount, gridAmount, gridAmount / plainAmount);
}

void FindFigure()
{
    auto grid = NewGrid();
    FillGrid(*grid);
    TPlainRows rows;
    FillPlain(rows);
    const QString wanted = CellText(CRows - 1, 0).toUpper();
    int found = -1;
    const auto inGrid = [&] {
        const double start = ThreadSeconds();
        found = -1;
        for (int r = 0; r < grid->RowCount(rtDisplayData); ++r)
            if (grid->Cells(rtDisplayData, 0, r)->Text().compare(wanted, Qt::CaseInsensitive) ==
                0) {
                found = r;
                break;
            }
        return ThreadSeconds() - start;
    };
    int plainFound = -1;
    const auto inPlain = [&] {
        const double start = ThreadSeconds();
        plainFound = -1;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r][0].compare(wanted, Qt::CaseInsensitive) == 0) {
                plainFound = int(r);
                break;
            }
        return ThreadSeconds() - start;
    };
    // The two loops take turns, so that a busy moment of the machine does
    // not hit one side alone.
    double gridBest = 1e9, plainBest = 1e9;
    for (int i = 0; i < CFindRuns; ++i) {
        gridBest = std::min(gridBest, inGrid());
        plainBest = std::min(plainBest, inPlain());
    }
    std::printf("find a text without case in %d rows (found at %d and %d): std::vector %.4f s   "
                "grid %.4f s   ratio %.2f (goal <= 1.5)\n",
                CRows, found, plainFound, plainBest, gridBest, gridBest / plainBest);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    FillFigures();
    SortFigures();
    FindFigure();
    return 0;
}
