// Benchmark of the diagram data.
//
// The first figure is the statement source: "#dia_data q=sql" over 10,000
// records, one every tenth day (a date, an integer and a decimal), whose
// Prepare fills in the 89,991 days between them, against QueryOpen of the
// same statement plus a plain loop that appends the same 99,991 rows in
// date order (each record's row, then a row of zeros for each day up to the
// next record) to a std::vector of double arrays.  On SQLite and on
// PostgreSQL (when the test server's variables are set).
//
// The second is the grid source: "#dia_data q=grid" from a grid segment of
// 100,000 rows in falling date order (a date text and a number text), against
// a plain loop that reads the same cell texts through the value layer into
// that vector.  The grid is the page's own, so this figure needs no
// database.
//
// Each line prints both times and their ratio; the goal is a ratio of at
// most 2 (processor time of the user-interface thread, best of five).
#include "uAdminRights.h"
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchClock.h"
#include "uBenchForm.h"
#include "uBenchServer.h"
#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelDataset.h"
#include "uQelDateConvert.h"
#include "uQelDiagram.h"
#include "uQelDiagramBody.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelStringList.h"
#include "uQelValues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int CRecords = 10000;
constexpr int CStep = 10; // days from one record to the next
constexpr int CGridRows = 100000;
constexpr int CRuns = 5;
const QString CSelect = QStringLiteral("select day, qty, amount from bench_d order by day");
const QString CQueryName = QStringLiteral("bench~open");

using TRows = std::vector<std::array<double, 3>>;

TQelFrmModule &Frm(TQelInterpreter &ARoot)
{
    return static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
}

TQelDiagram &DiagramOf(TQelInterpreter &ARoot, const QString &AName)
{
    TQelPageSegment *segment = Frm(ARoot).Page()->PrimaryDivs()->FindSegmentByName(AName);
    return *segment->Dia()->Diagram();
}

void CheckRows(const TQelDiagram &ADiagram, int ARows)
{
    if (ADiagram.Rows().Count() != ARows)
        std::fprintf(stderr, "the diagram holds %d rows, not %d\n", ADiagram.Rows().Count(), ARows);
}

// --- the statement source ---------------------------------------------------------

constexpr int CSqlDays = (CRecords - 1) * CStep + 1;

void FillRecords(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table bench_d (day date, qty integer, amount numeric(12,2))");
    const QString n = QString::number(CRecords);
    if (APostgres) {
        BenchExec(ADb, "insert into bench_d select date '2000-01-01' + (g - 1) * 10, g, g * 1.25 "
                       "from generate_series(1, " +
                           n + ") g");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " + n +
                       ") insert into bench_d select date('2000-01-01', '+' || ((n - 1) * 10) || "
                       "' days'), n, n * 1.25 from g");
}

double PlainSqlSeconds(TdataMain &ADm)
{
    const double start = ThreadSeconds();
    ADm.QueryPrepare(QStringLiteral("default"), CQueryName, CSelect);
    const std::shared_ptr<TQelDataset> dataset =
        ADm.QueryOpen(QStringLiteral("default"), CQueryName);
    TRows rows;
    double last = 0;
    for (int r = 0; r < dataset->RecordCount(); ++r) {
        const double day = std::trunc(QelFromQDateTime(QelFieldDateTime(dataset->ValueAt(r, 0))));
        for (double gap = last + 1; r > 0 && gap < day; ++gap)
            rows.push_back({gap, 0, 0});
        rows.push_back({day, dataset->ValueAt(r, 1).toDouble(), dataset->ValueAt(r, 2).toDouble()});
        last = day;
    }
    const double seconds = ThreadSeconds() - start;
    if (int(rows.size()) != CSqlDays)
        std::fprintf(stderr, "the loop made %d rows, not %d\n", int(rows.size()), CSqlDays);
    ADm.QueryClose(QStringLiteral("default"), CQueryName);
    return seconds;
}

double DiaDataSqlSeconds(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#dia_seg n=d\n#dia_col f=day y=date\n"
                  "#dia_col f=qty\n#dia_col f=amount");
    const double start = ThreadSeconds();
    RunQsl(ARoot, "#sql " + CSelect + "\n#dia_data q=sql");
    const double seconds = ThreadSeconds() - start;
    CheckRows(DiagramOf(ARoot, "d"), CSqlDays);
    return seconds;
}

void SqlBench(const char *ALabel, const QString &ASection)
{
    TBenchForm form(ASection);
    double plain = 1e9, words = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        plain = std::min(plain, PlainSqlSeconds(*form.Dm));
        words = std::min(words, DiaDataSqlSeconds(*form.Root));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%-10s \"#dia_data q=sql\", %d records -> %d days (processor time): QueryOpen + "
                "plain loop %.4f s   \"#dia_data\" %.4f s   ratio %.2f\n",
                ALabel, CRecords, CSqlDays, plain, words, words / plain);
}

void SqlBenchmarks()
{
    TBenchDataLayer dataLayer;
    OnSqliteAndPostgres(FillRecords, SqlBench);
}

// --- the grid source --------------------------------------------------------------

// A page with the grid segment "src": CGridRows rows of a day, falling, and
// a number.
TQelSimpleGrid &NewGridPage(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#page\n#page_prim\n#page_cat\n#grd_seg n=src\n#grd_col f=day\n#grd_col f=qty");
    TQelSimpleGrid &grid =
        *Frm(ARoot).Page()->PrimaryDivs()->FindSegmentByName("src")->Grid()->SimpleGrid();
    const TDateTime first = *TryEncodeDateTime(2000, 1, 1);
    for (int r = 0; r < CGridRows; ++r) {
        grid.DataCells(0, r)->SetText(DateToStr(first + (CGridRows - 1 - r)));
        grid.DataCells(1, r)->SetText(QString::number(r) + QStringLiteral(",5"));
    }
    return grid;
}

double PlainGridSeconds(TQelSimpleGrid &AGrid)
{
    const double start = ThreadSeconds();
    TRows rows;
    const int count = AGrid.RowCount(rtData);
    for (int r = 0; r < count; ++r) {
        const TQelSgRow *row = AGrid.RowIfAny(rtData, r);
        const double day = StrToDateDef(row->CellIfAny(0)->Text(), 0);
        rows.push_back({day, StrToFloatDef(row->CellIfAny(1)->Text(), 0), 0});
    }
    const double seconds = ThreadSeconds() - start;
    if (int(rows.size()) != CGridRows)
        std::fprintf(stderr, "the loop read %d rows\n", int(rows.size()));
    return seconds;
}

double DiaDataGridSeconds(TQelInterpreter &ARoot)
{
    RunQsl(ARoot, "#dia_seg n=d\n#dia_col f=day y=date\n#dia_col f=qty");
    const double start = ThreadSeconds();
    RunQsl(ARoot, "#dia_data q=grid j=src");
    const double seconds = ThreadSeconds() - start;
    CheckRows(DiagramOf(ARoot, "d"), CGridRows);
    return seconds;
}

void GridBenchmark()
{
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    const std::unique_ptr<TQelInterpreter> root =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"),
                              [&](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&panel); });
    RunQsl(*root, QStringLiteral("#frm y=page"));
    double plain = 1e9, words = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        // A new page each run: the diagram of the run before goes with it.
        TQelSimpleGrid &grid = NewGridPage(*root);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plain = std::min(plain, PlainGridSeconds(grid));
        words = std::min(words, DiaDataGridSeconds(*root));
    }
    std::printf("\"#dia_data q=grid\", %d rows in falling date order (processor time): reading "
                "the cell texts %.4f s   \"#dia_data\" %.4f s   ratio %.2f\n",
                CGridRows, plain, words, words / plain);
}

} // namespace

int main(int argc, char **argv)
{
    TBenchWidgetApp app(argc, argv);
    QelRegisterGridBody();
    QelRegisterDiagramBody();
    TAdminRights admin;
    SqlBenchmarks();
    GridBenchmark();
    return 0;
}
