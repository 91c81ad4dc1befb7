// Benchmark of the SQL runner's "Open" with the row limit 5,000 (the grid
// fill included):
//   - on a 1,000,000-row SQLite table against the same on a 10,000-row
//     table: the cost follows the rows shown (goal: a ratio of at most 1.2);
//   - on the 10,000-row table against a bare forward-only QSqlQuery reading
//     the same 5,000 rows into texts, on SQLite and on PostgreSQL (when the
//     test server's variables are set; goal: at most 2).
// Prints one line each with both times and the ratio (best of twenty runs,
// taken in turns so that a busy machine slows all of them alike).
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "dmMain.h"
#include "foQelSqlOpen.h"
#include "uQelDataServices.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int CRuns = 20;
const int CShown = 5000;

void Fill(QSqlDatabase &ADb, const QString &ATable, int ARows, bool APostgres)
{
    BenchExec(ADb, "create table " + ATable +
                       " (id varchar(36), name varchar(40), qty integer, "
                       "price numeric(12,2), day date, note varchar(80))");
    const QString rows = QString::number(ARows);
    BenchExec(ADb,
              APostgres
                  ? "insert into " + ATable +
                        " select 'K' || g, 'name ' || g, g, g / 4.0, "
                        "date '2024-01-01' + (g % 365), 'note ' || g from generate_series(1, " +
                        rows + ") g"
                  : "with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                        rows + ") insert into " + ATable +
                        " select 'K' || n, 'name ' || n, n, n / 4.0, "
                        "date('2024-01-01', '+' || (n % 365) || ' days'), 'note ' || n from g");
}

double Seconds(const std::function<void()> &ARun)
{
    QElapsedTimer t;
    t.start();
    ARun();
    return t.nsecsElapsed() / 1e9;
}

std::function<void()> Open(TfrmSqlOpen &ARunner, const QString &ATable)
{
    return [&ARunner, ATable] {
        ARunner.cmbSelect->setCurrentText(QString::number(CShown));
        ARunner.memSql->setPlainText("select * from " + ATable);
        ARunner.btnOpenClick();
    };
}

std::function<void()> Bare(const QString &ATable)
{
    return [ATable] {
        QSqlQuery q(QelRequireDataMain().RequireDefaultCon().Database());
        q.setForwardOnly(true);
        q.exec("select * from " + ATable);
        QStringList texts;
        for (int row = 0; row < CShown && q.next(); ++row)
            for (int col = 0; col < 6; ++col)
                texts << q.value(col).toString();
        if (texts.size() != CShown * 6)
            std::fprintf(stderr, "bare read %lld texts\n", static_cast<long long>(texts.size()));
    };
}

void StartDataModule(const QString &ASection, const QTemporaryDir &ADir,
                     std::unique_ptr<TdataMain> &ADm)
{
    const QString ini = ADir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n" + ASection).toUtf8());
    f.close();
    ADm = std::make_unique<TdataMain>(TdataMain::TPlaces{ADir.path(), ini, ADir.filePath("user")});
    ADm->InitWithoutLogin();
}

void Bench(const char *ALabel, const QString &ASection, const QTemporaryDir &ADir, bool ABig)
{
    std::unique_ptr<TdataMain> dm;
    StartDataModule(ASection, ADir, dm);
    QWidget host;
    auto *runner = new TfrmSqlOpen(&host);
    runner->Init();
    double small = 1e9, big = 1e9, bare = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        small = std::min(small, Seconds(Open(*runner, "small")));
        if (ABig)
            big = std::min(big, Seconds(Open(*runner, "big")));
        bare = std::min(bare, Seconds(Bare("small")));
    }
    if (ABig)
        std::printf("%-11s Open 5,000 of 1,000,000 rows %.4f s  of 10,000 rows %.4f s (%.2fx, "
                    "goal <= 1.2)\n",
                    ALabel, big, small, big / small);
    std::printf(
        "%-11s Open 5,000 of 10,000 rows %.4f s  bare QSqlQuery %.4f s (%.2fx, goal <= 2)\n",
        ALabel, small, bare, small / bare);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchWidgetApp app(argc, argv);
    TBenchDataLayer dataLayer;
    {
        const TBenchSqliteFile file([](QSqlDatabase &ADb) {
            Fill(ADb, "small", 10000, false);
            Fill(ADb, "big", 1000000, false);
        });
        Bench("SQLite", SqliteBenchSection(file.Path()), file.Dir(), true);
    }
    const TBenchScratchPg scratchDb;
    if (!scratchDb.Made())
        return scratchDb.NotMadeExitCode();
    const QString &scratch = scratchDb.Name();
    {
        QTemporaryDir dir;
        if (!FillPgDatabase(scratch, [](QSqlDatabase &ADb) { Fill(ADb, "small", 10000, true); }))
            return 1;
        Bench("PostgreSQL", PgBenchSection(scratch), dir, false);
    }
    return 0;
}
