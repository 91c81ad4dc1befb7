// Benchmark of opening a query into the program's own dataset against
// iterating the same query with a bare QSqlQuery: 100,000 rows of 6 columns
// from SQLite and from PostgreSQL and MariaDB (when the test servers'
// variables are set). The two sides take turns over seven rounds; printed
// are the rows per second of both in the best and in the median round and
// their ratios; the goal is a ratio of at most 1.5. Also prints the heap
// bytes a materialised dataset holds per row (glibc's allocation count
// before and after opening it). The program keeps freed heap as the client
// does (QelKeepFreedHeap).
#include "uBenchRounds.h"
#include "uBenchServer.h"
#include "uRegisterLayers.h"
#include "uQelDbCon.h"
#include "uQelHeap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

const int CRows = 100000;
const int CRuns = 7;

QString GTable = QStringLiteral("bench_rows");

QString SelectText()
{
    return "select id, amount, price, name, day, note from " + GTable + " order by id";
}

enum TBackend { bkSqlite, bkPostgres, bkMariaDb };

void Fill(TQelDbCon &ACon, const QString &ATable, TBackend ABackend)
{
    auto q = ACon.GetQuery("bench ddl");
    q->SetSql("create table " + ATable + " (id int, amount bigint, price " +
              (ABackend == bkPostgres ? "double precision" : "double") +
              ", name varchar(40), day date, note varchar(80))");
    q->Execute();
    if (ABackend == bkMariaDb) {
        q->SetSql("set session max_recursive_iterations = " + QString::number(CRows + 1));
        q->Execute();
        q->SetSql("insert into " + ATable +
                  " with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                  QString::number(CRows) +
                  ") select n, n * 1000, n / 7.0, concat('name ', n), "
                  "date_add(date '2024-01-01', interval (n % 365) day), "
                  "concat('a somewhat longer note for row ', n) from g");
        q->Execute();
        return;
    }
    if (ABackend == bkPostgres) {
        q->SetSql("insert into " + ATable +
                  " select g, g * 1000, g / 7.0, 'name ' || g, "
                  "date '2024-01-01' + (g % 365), 'a somewhat longer note for row ' || g "
                  "from generate_series(1, " +
                  QString::number(CRows) + ") g");
        q->Execute();
        return;
    }
    q->SetSql("with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
              QString::number(CRows) + ") insert into " + ATable +
              " select n, n * 1000, "
              "n / 7.0, 'name ' || n, date('2024-01-01', '+' || (n % 365) || ' days'), "
              "'a somewhat longer note for row ' || n from g");
    q->Execute();
}

double BareSeconds(TQelDbCon &ACon)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(ACon.Database());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.exec(SelectText());
    qint64 sum = 0;
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < 6; ++i)
            sum += q.value(i).isNull() ? 0 : 1;
        ++rows;
    }
    if (rows != CRows || sum == 0)
        std::fprintf(stderr, "bare query read %d rows\n", rows);
    return t.nsecsElapsed() / 1e9;
}

double DatasetSeconds(TQelDbCon &ACon)
{
    QElapsedTimer t;
    t.start();
    auto q = ACon.GetQuery("bench select");
    q->SetSql(SelectText());
    TQelDatasetPtr ds = q->Open();
    if (ds->RecordCount() != CRows)
        std::fprintf(stderr, "dataset read %d rows\n", ds->RecordCount());
    return t.nsecsElapsed() / 1e9;
}

// Heap bytes in use (the main arena and the blocks mapped on their own).
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double BytesPerRow(TQelDbCon &ACon)
{
    auto q = ACon.GetQuery("bench select");
    q->SetSql(SelectText());
    const std::size_t before = HeapInUse();
    TQelDatasetPtr ds = q->Open();
    const std::size_t after = HeapInUse();
    return after > before ? double(after - before) / ds->RecordCount() : 0.0;
}

void Run(const char *ALabel, TQelDbCon &ACon)
{
    std::vector<double> bare, own;
    for (int i = 0; i < CRuns; ++i) {
        bare.push_back(BareSeconds(ACon));
        own.push_back(DatasetSeconds(ACon));
    }
    const double bestBare = Best(bare);
    const double bestOwn = Best(own);
    std::printf("%-10s best:   bare QSqlQuery %10.0f rows/s   dataset %10.0f rows/s   ratio %.2f\n",
                ALabel, CRows / bestBare, CRows / bestOwn, bestOwn / bestBare);
    std::printf("%-10s median: bare QSqlQuery %10.0f rows/s   dataset %10.0f rows/s   ratio %.2f\n",
                ALabel, CRows / Median(bare), CRows / Median(own), Median(own) / Median(bare));
    std::printf("%-10s dataset holds %.0f bytes per row of 6 columns\n", ALabel, BytesPerRow(ACon));
}

// A scratch table on a test server, filled, measured and dropped.
void RunOnServer(const char *ALabel, TBackend ABackend, const QString &AProvider,
                 const QString &APrefix)
{
    auto s = std::make_shared<TQelConnectSettings>();
    s->ProviderName = AProvider;
    s->Server = qEnvironmentVariable(qPrintable(APrefix + "HOST")) + ":" +
                qEnvironmentVariable(qPrintable(APrefix + "PORT"));
    s->Database = qEnvironmentVariable(qPrintable(APrefix + "DB"));
    s->User = qEnvironmentVariable(qPrintable(APrefix + "USER"));
    s->Password = qEnvironmentVariable(qPrintable(APrefix + "PASSWORD"));
    TQelDbCon con("bench");
    con.Connect(s, {});
    GTable = "bench_rows_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto drop = con.GetQuery("bench drop");
    drop->SetSql("drop table if exists " + GTable);
    Fill(con, GTable, ABackend);
    Run(ALabel, con);
    drop->Execute();
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QTemporaryDir dir;
    {
        auto s = std::make_shared<TQelConnectSettings>();
        s->ProviderName = "SQLite";
        s->Database = dir.filePath("bench.sqlite");
        s->Options << "SQLite.ForceCreateDatabase=True";
        TQelDbCon con("bench");
        con.Connect(s, {});
        Fill(con, GTable, bkSqlite);
        Run("SQLite", con);
    }
    if (PgServerNamed())
        RunOnServer("PostgreSQL", bkPostgres, "PostgreSQL", "QEL_TEST_PG_");
    if (!qEnvironmentVariableIsEmpty("QEL_TEST_MY_HOST"))
        RunOnServer("MariaDB", bkMariaDb, "MySQL", "QEL_TEST_MY_");
    return 0;
}
