// Benchmark of the grid filter and the recalculation on a 100,000 x 10
// grid, one line per figure with both times and the ratio:
// - a filter statement of three sections (PartCi on a text column, ">" on
//   an amount column, Between on a date column) set on the grid, against a
//   bare loop over the same grid's cells doing the same tests with the
//   values parsed once and passing rows into a std::vector; both followed by
//   the same RecalcCells (goal: at most 1.5; the same rows pass);
// - RecalcCells with one formula column ("$CCALC(*,2,3)") through the
//   page's cell event, whose handler replaces the functions of the formula,
//   against a bare loop of ReplaceFunctions and the Text setter over the
//   same cells (goal: at most 1.25).
#include "uBenchApp.h"
#include "uBenchClock.h"
#include "uQelDateRules.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelNumberRules.h"
#include "uQelPage.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int CRuns = 5;
constexpr int CRows = 100000;
constexpr int CCols = 10;
const QString CFormula = QStringLiteral("$CCALC(*,2,3)");

QString CellText(int ARow, int ACol)
{
    switch (ACol) {
    case 0:
        return QStringLiteral("Kunde %1 Name").arg((ARow * 7919) % CRows);
    case 1:
        return QString::number((ARow * 104729) % 1000003) + QStringLiteral(",50");
    case 2:
        return QStringLiteral("%1.%2.%3")
            .arg(1 + ARow % 28, 2, 10, QLatin1Char('0'))
            .arg(1 + (ARow / 28) % 12, 2, 10, QLatin1Char('0'))
            .arg(2015 + ARow % 10);
    default:
        return QString::number(ARow * CCols + ACol);
    }
}

// The grid on a page whose cell event runs AHandler.
struct TBenchGrid {
    std::unique_ptr<TQelPage> Page;
    std::unique_ptr<TQelSimpleGrid> Grid;

    TBenchGrid()
    {
        Page = std::make_unique<TQelPage>(nullptr);
        TQelPageParents parents;
        parents.Page = Page.get();
        Grid = std::make_unique<TQelSimpleGrid>(parents, stGrid);
        const TQelPageCellType types[CCols] = {ctText, ctCurr, ctDate};
        const char *captions[CCols] = {"Name", "Betrag", "Datum"};
        for (int c = 0; c < CCols; ++c) {
            TQelSgColumn *column = Grid->Columns().AddColumn(
                QStringLiteral("c%1").arg(c), QString(), QString(), false, true, 80, 0);
            column->Caption =
                captions[c] ? QString::fromLatin1(captions[c]) : QStringLiteral("Spalte %1").arg(c);
            column->SetCellType(types[c]);
        }
        for (int r = 0; r < CRows; ++r)
            for (int c = 0; c < CCols; ++c)
                Grid->DataCells(c, r)->SetText(CellText(r, c));
    }
};

const QString CStatement = QStringLiteral("[Name]\r\nfilter=PartCi\r\nwert_1=DE 1\r\n"
                                          "[Betrag]\r\nfilter=>\r\nwert_1=250000\r\n"
                                          "[Datum]\r\nfilter=Between\r\nwert_1=01.03.2017\r\n"
                                          "wert_2=30.09.2021\r\n");

// The same three tests over the same cells, the values parsed once.
std::vector<TQelSgRow *> BareFilter(TQelSimpleGrid &AGrid)
{
    const QString part = QelLower(QStringLiteral("DE 1"));
    const TQelCurrency above = *TryStrToCurr(QStringLiteral("250000"));
    const TDateTime from = *TryStrToDateTime(QStringLiteral("01.03.2017"));
    const TDateTime to = *TryStrToDateTime(QStringLiteral("30.09.2021"));
    std::vector<TQelSgRow *> passing;
    for (int r = 0; r < AGrid.RowCount(rtData); ++r) {
        TQelSgRow *row = AGrid.RowIfAny(rtData, r);
        if (!QelLower(row->CellIfAny(0)->Text()).contains(part))
            continue;
        const std::optional<TQelCurrency> amount = TryStrToCurr(row->CellIfAny(1)->Text());
        if (!amount || !(*amount > above))
            continue;
        const std::optional<TDateTime> when = TryStrToDateTime(row->CellIfAny(2)->Text());
        if (!when || *when < from || *when > to)
            continue;
        passing.push_back(row);
    }
    return passing;
}

void FilterFigure()
{
    TBenchGrid grid;
    int calcs = 0;
    grid.Page->OnCellCalc = [&calcs](const TQelPageParents &, QString &, bool &, const QString &,
                                     bool) { ++calcs; };
    int gridRows = 0;
    size_t bareRows = 0;
    const double filtered = BestOf(CRuns, [&] {
        grid.Grid->SetFilterStatement(QString());
        const double start = ThreadSeconds();
        grid.Grid->SetFilterStatement(CStatement);
        const double seconds = ThreadSeconds() - start;
        gridRows = grid.Grid->RowCount(rtDisplayData);
        return seconds;
    });
    const double bare = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        const std::vector<TQelSgRow *> rows = BareFilter(*grid.Grid);
        grid.Grid->RecalcCells();
        const double seconds = ThreadSeconds() - start;
        bareRows = rows.size();
        return seconds;
    });
    std::printf("filter of three sections on %d x %d cells, then RecalcCells: bare loop %.4f s   "
                "FilterStatement %.4f s   ratio %.2f (goal <= 1.5)   rows %d / %zu%s\n",
                CRows, CCols, bare, filtered, filtered / bare, gridRows, bareRows,
                size_t(gridRows) == bareRows ? "" : "   ROWS DIFFER");
}

void RecalcFigure()
{
    TBenchGrid grid;
    const std::unique_ptr<TQelInterpreter> root =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"));
    for (int r = 0; r < CRows; ++r)
        grid.Grid->DataCells(CCols - 1, r)->SetCommand(CFormula);
    // The form builder's handler is a function replacement of the formula.
    grid.Page->OnCellCalc = [&root](const TQelPageParents &, QString &AText, bool &,
                                    const QString &ACommand,
                                    bool) { AText = root->ReplaceFunctions(ACommand); };
    const double recalc = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        grid.Grid->RecalcCells();
        return ThreadSeconds() - start;
    });
    const double bare = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        for (int r = 0; r < CRows; ++r) {
            TQelSgCell *cell = grid.Grid->RowIfAny(rtData, r)->CellIfAny(CCols - 1);
            cell->SetText(root->ReplaceFunctions(cell->Command()));
        }
        return ThreadSeconds() - start;
    });
    const QString value = grid.Grid->DataCells(CCols - 1, CRows - 1)->Text();
    std::printf("RecalcCells of %d formulas %s: bare loop %.4f s   RecalcCells %.4f s   ratio %.2f "
                "(goal <= 1.25)   value %s\n",
                CRows, qPrintable(CFormula), bare, recalc, recalc / bare, qPrintable(value));
}

} // namespace

int main(int argc, char **argv)
{
    TBenchWidgetApp app(argc, argv);
    FilterFigure();
    RecalcFigure();
    return 0;
}
