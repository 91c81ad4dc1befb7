// Benchmark of the background loaders, 100,000 rows of 6 columns, on SQLite
// and on PostgreSQL (when the test server's variables are set):
//   - the cache loader until its store holds every record, against
//     QueryOpen materialising the same query in the same run;
//   - a bulk fill of 100,000 rows of a grid in memory, hand-over and fill
//     rule included, against the same baseline.
// Prints the best and the median seconds of each over interleaved rounds
// and their ratios to the baseline, by the wall clock and by processor time
// (the baseline's thread against the loader's two threads, the reading
// worker and the user-interface thread applying the rows, and that thread
// alone); the goal for the cache loader is a ratio of at most 1.3, for the
// bulk fill at most 2.  "bench_loader --bulk [rounds] [pg]" runs the bulk
// fill alone on SQLite, or with "pg" on PostgreSQL alone (for a profiler).
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchClock.h"
#include "uBenchRounds.h"
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelLoadDataThread.h"
#include "uQelLoaderGridView.h"
#include "uQelSimpleGrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// One round of a side: wall clock, processor time of every thread and of the
// user-interface thread alone.
struct TRound {
    double Wall = 0;
    double Cpu = 0;
    double UiCpu = 0;
};

class TRoundClock {
public:
    TRoundClock() : FCpu(ProcessSeconds()), FUiCpu(ThreadSeconds()) { FTimer.start(); }
    TRound Stop() const
    {
        return {FTimer.nsecsElapsed() / 1e9, ProcessSeconds() - FCpu, ThreadSeconds() - FUiCpu};
    }

private:
    QElapsedTimer FTimer;
    double FCpu;
    double FUiCpu;
};

TRound Materialise(TdataMain &ADm)
{
    const TRoundClock clock;
    ADm.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench"), CSelect);
    const TQelDatasetPtr ds = ADm.QueryOpen(QStringLiteral("default"), QStringLiteral("bench"));
    if (!ds || ds->RecordCount() != CRows)
        std::fprintf(stderr, "materialised %d rows\n", ds ? ds->RecordCount() : -1);
    ADm.QueryClose(QStringLiteral("default"), QStringLiteral("bench"));
    return clock.Stop();
}

TRound Load(TQelLoadDataThreadType AType, TQelSimpleGrid &AGrid)
{
    TQelLoaderGridView view(AGrid);
    view.OnRepaint = [] {};
    TQelLoadDataThread loader;
    loader.ThreadType = AType;
    loader.Segment = &view;
    loader.SQL = CSelect;
    loader.QelConName = QStringLiteral("default");
    loader.KeyName = QStringLiteral("lt_id");
    const TRoundClock clock;
    if (!loader.Init())
        std::fprintf(stderr, "loader refused\n");
    loader.Start();
    loader.Wait();
    return clock.Stop();
}

// The rounds of one side.
struct TRounds {
    std::vector<double> Wall, Cpu, UiCpu;
    void Add(const TRound &ARound)
    {
        Wall.push_back(ARound.Wall);
        Cpu.push_back(ARound.Cpu);
        UiCpu.push_back(ARound.UiCpu);
    }
};

void PrintSide(const char *AName, const TRounds &ASide, const TRounds &ABase)
{
    std::printf("  %-14s wall %.3f/%.3f s (%.2fx/%.2fx)  processor %.3f/%.3f s (%.2fx/%.2fx)  "
                "user-interface thread %.3f/%.3f s (%.2fx/%.2fx)\n",
                AName, Best(ASide.Wall), Median(ASide.Wall), Best(ASide.Wall) / Best(ABase.Wall),
                Median(ASide.Wall) / Median(ABase.Wall), Best(ASide.Cpu), Median(ASide.Cpu),
                Best(ASide.Cpu) / Best(ABase.Cpu), Median(ASide.Cpu) / Median(ABase.Cpu),
                Best(ASide.UiCpu), Median(ASide.UiCpu), Best(ASide.UiCpu) / Best(ABase.UiCpu),
                Median(ASide.UiCpu) / Median(ABase.UiCpu));
}

// Only the bulk fill, for a profiler, in this many rounds; on PostgreSQL
// alone when BulkPg.
int BulkAlone = 0;
bool BulkPg = false;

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
    TRounds base, cache, bulk;
    for (int i = 0; i < (BulkAlone ? BulkAlone : CRuns); ++i) {
        if (!BulkAlone) {
            base.Add(Materialise(dm));
            cache.Add(Load(TQelLoadDataThreadType::ttGridCache, empty));
        }
        bulk.Add(Load(TQelLoadDataThreadType::ttGridBulk, rows));
    }
    if (rows.DataCells(1, CRows - 1)->Text() != "name " + QString::number(CRows))
        std::fprintf(stderr, "bulk fill incomplete\n");
    if (BulkAlone) {
        std::printf("%s gridbulk fill, best: wall %.3f s  processor %.3f s\n", ALabel,
                    Best(bulk.Wall), Best(bulk.Cpu));
        return;
    }
    std::printf("%s, %d rows x 6 columns, best/median of %d interleaved rounds (ratio to "
                "QueryOpen)\n",
                ALabel, CRows, CRuns);
    std::printf("  %-14s wall %.3f/%.3f s  processor %.3f/%.3f s\n", "QueryOpen", Best(base.Wall),
                Median(base.Wall), Best(base.Cpu), Median(base.Cpu));
    PrintSide("gridcache", cache, base);
    PrintSide("gridbulk fill", bulk, base);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    if (argc > 1 && std::strcmp(argv[1], "--bulk") == 0)
        BulkAlone = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    BulkPg = BulkAlone && argc > 3 && std::strcmp(argv[3], "pg") == 0;
    TBenchCoreApp app(argc, argv);
    TBenchDataLayer dataLayer;
    if (!BulkPg) {
        const TBenchSqliteFile file([](QSqlDatabase &ADb) { Fill(ADb, false); });
        Bench("SQLite", SqliteBenchSection(file.Path()), file.Dir());
    }
    if (BulkAlone && !BulkPg)
        return 0;
    const TBenchScratchPg scratchDb;
    if (!scratchDb.Made())
        return scratchDb.NotMadeExitCode();
    const QString &scratch = scratchDb.Name();
    {
        QTemporaryDir dir;
        if (!FillPgDatabase(scratch, [](QSqlDatabase &ADb) { Fill(ADb, true); }))
            return 1;
        Bench("PostgreSQL", PgBenchSection(scratch), dir);
    }
    return 0;
}
