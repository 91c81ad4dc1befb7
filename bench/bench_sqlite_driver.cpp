// Speed of the data layer's own SQLite driver (QELSQLITE) against Qt's
// QSQLITE driver on the same read: one table of 100,000 rows of six columns
// (integer key, integer, real, two texts, blob) in a SQLite file, read by a
// forward-only query of each driver on a connection of its own to that file,
// every value of every row taken with QSqlQuery::value.  The two run as
// Google Benchmarks; after them they are timed in turns, the shortest
// processor time of 15 runs each (a busy machine lends the wall clock to
// others); the line gives both times and their ratio (own driver / QSQLITE),
// and the goal is a ratio of at most 0.8.
#include "uBenchApp.h"
#include "uBenchPair.h"
#include "uQelSqliteDriver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int CRows = 100000;
constexpr int CColumns = 6;
constexpr double CGoal = 0.8;

void Exec(QSqlQuery &AQuery, const QString &ASql)
{
    if (!AQuery.exec(ASql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ASql), qPrintable(AQuery.lastError().text()));
        std::exit(1);
    }
}

// The table, written once through Qt's driver in one transaction.
void FillTable(QSqlDatabase &ADb)
{
    QSqlQuery q(ADb);
    Exec(q, QStringLiteral("create table t (id integer primary key, n integer, r real, "
                           "name varchar(40), note text, b blob)"));
    ADb.transaction();
    q.prepare(QStringLiteral("insert into t values (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < CRows; ++i) {
        q.bindValue(0, i + 1);
        q.bindValue(1, qint64(i) * 7919 - 400000000);
        q.bindValue(2, i * 0.25);
        q.bindValue(3, QStringLiteral("Name %1 Müller").arg(i));
        q.bindValue(4, QStringLiteral("a note on row %1, somewhat longer than the name").arg(i));
        q.bindValue(5, QByteArray(16, char(i & 0x7f)));
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    ADb.commit();
}

QSqlDatabase Open(const QString &ADriver, const QString &AFile)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(ADriver, ADriver);
    db.setDatabaseName(AFile);
    if (!db.open()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ADriver), qPrintable(db.lastError().text()));
        std::exit(1);
    }
    return db;
}

// Every value of every row, forward-only.
void ReadAll(const QSqlDatabase &ADb)
{
    QSqlQuery q(ADb);
    q.setForwardOnly(true);
    Exec(q, QStringLiteral("select id, n, r, name, note, b from t"));
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < CColumns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    if (rows != CRows) {
        std::fprintf(stderr, "read %d rows of %d\n", rows, CRows);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    TBenchCoreApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QelRegisterSqliteDriver();
    const QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("read.sqlite"));
    bool met = false;
    {
        QSqlDatabase qt = Open(QStringLiteral("QSQLITE"), file);
        FillTable(qt);
        const QSqlDatabase own = Open(QelSqliteDriverName(), file);

        const auto ownRead = [&] { ReadAll(own); };
        const auto qtRead = [&] { ReadAll(qt); };
        RunWithBare("QELSQLITE", ownRead, qtRead, "QSQLITE");

        double ownSeconds = 0;
        double qtSeconds = 0;
        BestOfInTurns(15, ownRead, qtRead, ownSeconds, qtSeconds);
        const double ratio = ownSeconds / qtSeconds;
        std::printf("forward-only read of %d x %d values: own driver %.1f ms   QSQLITE %.1f ms   "
                    "ratio %.2f (goal <= %.1f) %s\n",
                    CRows, CColumns, ownSeconds * 1e3, qtSeconds * 1e3, ratio, CGoal,
                    ratio <= CGoal ? "ok" : "MISSED");
        met = ratio <= CGoal;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("QSQLITE"));
    QSqlDatabase::removeDatabase(QelSqliteDriverName());
    return met ? 0 : 1;
}
