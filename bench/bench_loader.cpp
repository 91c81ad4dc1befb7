// Benchmark of the background loaders, 100,000 rows of 6 columns, on SQLite
// and on PostgreSQL (when the test server's variables are set):
//   - the cache loader until its store holds every record, against
//     QueryOpen materialising the same query in the same run;
//   - a bulk fill of 100,000 rows of a grid in memory, hand-over and fill
//     rule included, against the same baseline.
// Prints the best and the median seconds of each over interleaved rounds
// and their ratios to the baseline; the goal for the cache loader is a ratio
// of at most 1.3.
#include "uBenchRounds.h"
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "dmMain.h"
#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelDataServices.h"
#include "uQelLoadDataThread.h"
#include "uQelLoaderGridView.h"
#include "uQelSimpleGrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int CRows = 100000;
// Several runs of each side, interleaved, so that a busy moment of the
// machine hits neither figure alone; the shortest and the median are shown.
const int CRuns = 9;
const QString CSelect = QStringLiteral("select lt_id, name, qty, price, day, note from lt");

void Fill(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table lt (lt_id varchar(36) primary key, name varchar(40), qty integer, "
                   "price numeric(12,2), day date, note varchar(80))");
    const QString rows = QString::number(CRows);
    BenchExec(ADb,
              APostgres
                  ? "insert into lt select 'K' || g, 'name ' || g, g, g / 4.0, "
                    "date '2024-01-01' + (g % 365), 'note ' || g from generate_series(1, " +
                        rows + ") g"
                  : "with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                        rows +
                        ") insert into lt select 'K' || n, 'name ' || n, n, n / 4.0, "
                        "date('2024-01-01', '+' || (n % 365) || ' days'), 'note ' || n from g");
}

double Materialise(TdataMain &ADm)
{
    QElapsedTimer t;
    t.start();
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench"), CSelect);
    const TQelDatasetPtr ds = ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench"));
    if (!ds || ds->RecordCount() != CRows)
        std::fprintf(stderr, "materialised %d rows\n", ds ? ds->RecordCount() : -1);
    ADm.QueryClose(QStringLiteral("default"), QStringLiteral("bench"));
    return t.nsecsElapsed() / 1e9;
}

double Load(TQelLoadDataThreadType AType, TQelSimpleGrid &AGrid)
{
    TQelLoaderGridView view(AGrid);
    view.OnRepaint = [] {};
    TQelLoadDataThread loader;
    loader.ThreadType = AType;
    loader.Segment = &view;
    loader.SQL = CSelect;
    loader.QelConName = QStringLiteral("default");
    loader.KeyName = QStringLiteral("lt_id");
    QElapsedTimer t;
    t.start();
    if (!loader.Init())
        std::fprintf(stderr, "loader refused\n");
    loader.Start();
    loader.Wait();
    return t.nsecsElapsed() / 1e9;
}

void Bench(const char *ALabel, const QString &ASection, const QTemporaryDir &ADir)
{
    const QString ini = ADir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n" + ASection).toUtf8());
    f.close();
    TdataMain dm(TdataMain::TPlaces{ADir.path(), ini, ADir.filePath("user")});
    dm.InitWithoutLogin();
    TQelSimpleGrid empty{TQelPageParents{}};
    for (const char *name : {"lt_id", "name", "qty", "price", "day", "note"})
        empty.Columns().AddColumn(name, name, "", false, true, 10, 0)->CellDataQuelle = dqThread;
    TQelSimpleGrid rows{TQelPageParents{}};
    for (const char *name : {"lt_id", "name", "qty", "price", "day", "note"})
        rows.Columns().AddColumn(name, name, "", false, true, 10, 0)->CellDataQuelle = dqThread;
    for (int i = 0; i < CRows; ++i)
        rows.DataCells(0, i)->SetText("K" + QString::number(i + 1));
    std::vector<double> base, cache, bulk;
    for (int i = 0; i < CRuns; ++i) {
        base.push_back(Materialise(dm));
        cache.push_back(Load(TQelLoadDataThreadType::ttGridCache, empty));
        bulk.push_back(Load(TQelLoadDataThreadType::ttGridBulk, rows));
    }
    if (rows.DataCells(1, CRows - 1)->Text() != "name " + QString::number(CRows))
        std::fprintf(stderr, "bulk fill incomplete\n");
    const auto print = [&](const char *AKind, double ABase, double ACache, double ABulk) {
        std::printf("%-11s %-6s QueryOpen %.3f s  gridcache %.3f s (%.2fx)  gridbulk fill %.3f s "
                    "(%.2fx)\n",
                    ALabel, AKind, ABase, ACache, ACache / ABase, ABulk, ABulk / ABase);
    };
    print("best", Best(base), Best(cache), Best(bulk));
    print("median", Median(base), Median(cache), Median(bulk));
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QelCryptSetKeyTableText(QelCryptKeyTableText());
    TQelDataLayer dataLayer;
    QelShellServices().SetLoginValues(1, QString(), QString());
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("bench.sqlite");
        FillSqliteFile(file, [](QSqlDatabase &ADb) { Fill(ADb, false); });
        Bench("SQLite", "[bench]\nuProviderName=SQLite\nDriverName=SQLite\nDatabase=" + file + "\n",
              dir);
    }
    const TBenchScratchPg scratchDb;
    if (scratchDb.Skipped())
        return 0;
    if (!scratchDb.Made())
        return 1;
    const QString &scratch = scratchDb.Name();
    {
        QTemporaryDir dir;
        {
            QSqlDatabase fill = OpenPgDatabase("bench fill", scratch);
            if (!fill.isOpen())
                return 1;
            Fill(fill, true);
        }
        QSqlDatabase::removeDatabase("bench fill");
        Bench("PostgreSQL",
              PgBenchSection(scratch, [](const QString &A) { return QelEncrypt(123, A); }), dir);
    }
    return 0;
}
