// Benchmark of the migration window's data steps on 100,000 new rows (text,
// integer, float, date-time and the change columns), SQLite -> SQLite and
// SQLite -> PostgreSQL (when the test server's variables are set):
//   - Transfer (without the investigation that follows) against bare
//     prepared inserts of the same values in one transaction on the target;
//   - Investigate of those rows against a bare loop of the same prepared
//     select per key, reading each row's values as texts.
// Prints one line each with both times and the ratio; the goal is at most
// 1.5 for both.
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "dmMain.h"
#include "uQelDataMigration.h"
#include "uQelDataServices.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

const int CRows = 100000;
const QString CTable = QStringLiteral("create table m (m_id integer primary key, txt varchar(40), "
                                      "n integer, f %1, d %2, datechg %2, usrchg varchar(40), "
                                      "progchg varchar(40))");

double Seconds(const std::function<void()> &ARun)
{
    QElapsedTimer t;
    t.start();
    ARun();
    return t.nsecsElapsed() / 1e9;
}

void FillSource(QSqlDatabase &ADb)
{
    BenchExec(ADb, CTable.arg("float", "datetime"));
    BenchExec(ADb, "with recursive g(k) as (select 1 union all select k + 1 from g where k < " +
                       QString::number(CRows) +
                       ") insert into m select k, 'text ' || k, k * 7, k / 3.0, "
                       "datetime('2024-01-01', '+' || (k % 10000) || ' minutes'), null, null, "
                       "null from g");
}

const TQelDmProgress CQuiet{[](int) {}, [](int) { return true; }};

QSqlDatabase Target()
{
    return QelRequireDataMain().GetQelDbCon("migration")->Database();
}

void BareInserts(const TQelDataMigration &AData)
{
    QSqlDatabase db = Target();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into m (m_id, txt, n, f, d, datechg, usrchg, progchg) values "
              "(:m_id, :txt, :n, :f, :d, :datechg, :usrchg, :progchg)");
    for (const TQelDmRow &row : AData.Rows) {
        q.bindValue(0, row.Texts[0]);
        q.bindValue(1, row.Values[1]);
        q.bindValue(2, row.Texts[2]);
        q.bindValue(3, row.Values[3].toDouble());
        q.bindValue(4, row.Values[4]); // the source's own date-time text, not parsed again
        q.bindValue(5, QDateTime::currentDateTime());
        q.bindValue(6, QStringLiteral("bench"));
        q.bindValue(7, QStringLiteral("QEL Migration"));
        if (!q.exec())
            std::fprintf(stderr, "bare insert failed\n");
    }
    db.commit();
}

void BareSelects(const TQelDataMigration &AData)
{
    QSqlQuery q(Target());
    // As the data layer reads a result: once, front to back, numbers exact.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare("select * from m where m_id = :kid");
    QStringList texts;
    for (const TQelDmRow &row : AData.Rows) {
        q.bindValue(0, row.Texts[0]);
        q.exec();
        while (q.next())
            for (int c = 0; c < 8; ++c)
                texts << q.value(c).toString();
        texts.clear();
    }
}

void ClearTarget()
{
    QSqlQuery q(Target());
    q.exec("delete from m");
}

void Bench(const char *ALabel, const QString &ASource, const QString &ATarget)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ncount=2\ndb_1=bench\ndb_2=tgt\n" + ASource + ATarget).toUtf8());
    f.close();
    TdataMain dm(TdataMain::TPlaces{dir.path(), ini, dir.filePath("user")});
    dm.InitWithoutLogin();
    QString driver;
    if (dm.SetMigrationDB(2, driver).isEmpty())
        return;
    TQelDataMigration data;
    data.Open("select * from m");
    auto allNew = [&data] {
        for (TQelDmRow &row : data.Rows)
            row.Mode = QStringLiteral("I");
    };
    ClearTarget();
    const double bareInsert = Seconds([&] { BareInserts(data); });
    ClearTarget();
    allNew();
    const double transfer = Seconds([&] { data.Transfer("m", "m_id", CQuiet); });
    const double bareSelect = Seconds([&] { BareSelects(data); });
    const double investigate = Seconds([&] { data.Investigate("m", "m_id", CQuiet); });
    int equal = 0;
    for (const TQelDmRow &row : data.Rows)
        equal += row.Mode.isEmpty() ? 1 : 0;
    std::printf("%-18s Transfer 100,000 rows %.3f s  bare inserts %.3f s (%.2fx, goal <= 1.5)\n",
                ALabel, transfer, bareInsert, transfer / bareInsert);
    std::printf("%-18s Investigate 100,000 rows %.3f s  bare selects %.3f s (%.2fx, goal <= 1.5)"
                "  equal rows %d\n",
                ALabel, investigate, bareSelect, investigate / bareSelect, equal);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchWidgetApp app(argc, argv);
    TBenchDataLayer dataLayer;
    QTemporaryDir files;
    const QString source = files.filePath("source.sqlite");
    FillSqliteFile(source, FillSource);
    const QString sourceSection = SqliteBenchSection(source);
    const QString target = files.filePath("target.sqlite");
    FillSqliteFile(target,
                   [](QSqlDatabase &ADb) { BenchExec(ADb, CTable.arg("float", "datetime")); });
    Bench("SQLite -> SQLite", sourceSection,
          SqliteBenchSection(target).replace("[bench]", "[tgt]"));
    const TBenchScratchPg scratchDb("SQLite -> PostgreSQL");
    if (!scratchDb.Made())
        return scratchDb.NotMadeExitCode();
    const QString &scratch = scratchDb.Name();
    if (!FillPgDatabase(scratch, [](QSqlDatabase &ADb) {
            BenchExec(ADb, CTable.arg("double precision", "timestamp"));
        }))
        return 1;
    const QString pg = PgBenchSection(scratch).replace("[bench]", "[tgt]");
    Bench("SQLite -> PostgreSQL", sourceSection, pg);
    return 0;
}
