// Benchmark of the SQL script runner: ExecuteScript of 1,000 single-line
// insert statements against QSqlQuery::exec of the same 1,000 statement
// texts on the same connection, on SQLite and on PostgreSQL (when the test
// server's variables are set). Prints both and their ratio; the goal is a
// ratio of at most 1.3. SQLite runs without a sync per commit, so that the
// disk does not hide the runner's own cost.
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "dmMain.h"
#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelDataServices.h"
#include "udataHistSql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const int CStatements = 1000;
const int CRuns = 5;

QStringList Statements(const QString &ATable, int ARun, int AKind)
{
    QStringList texts;
    for (int i = 0; i < CStatements; ++i) {
        const int id = (ARun * 2 + AKind) * CStatements + i;
        texts << QStringLiteral("insert into %1 (id, name) values (%2, 'name %2')")
                     .arg(ATable)
                     .arg(id);
    }
    return texts;
}

double BareSeconds(TQelDbCon &ACon, const QStringList &ATexts)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(ACon.Database());
    for (const QString &text : ATexts)
        if (!q.exec(text))
            std::fprintf(stderr, "bare exec failed\n");
    return t.nsecsElapsed() / 1e9;
}

double ScriptSeconds(const QStringList &ATexts, const QString &ADriver)
{
    const QString script = ATexts.join(QStringLiteral(";\r\n")) + u';';
    QElapsedTimer t;
    t.start();
    const QString log = TDataHistSql::ExecuteScript("default", ADriver, script, false, false);
    const double seconds = t.nsecsElapsed() / 1e9;
    if (log.count(QStringLiteral(">>> Rows affected: 1")) != CStatements)
        std::fprintf(stderr, "script log: %s\n", qPrintable(log.left(400)));
    return seconds;
}

void Run(const char *ALabel, TdataMain &ADm, const QString &ATable)
{
    TQelDbCon &con = *ADm.DefaultCon();
    con.GetQuery("bench ddl")->SetSql("create table " + ATable + " (id int, name varchar(40))");
    con.GetQuery("bench ddl")->Execute();
    double bare = 1e9, script = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, BareSeconds(con, Statements(ATable, i, 0)));
        script = std::min(script, ScriptSeconds(Statements(ATable, i, 1), con.DriverName));
    }
    std::printf("%-10s QSqlQuery::exec %8.0f statements/s   ExecuteScript %8.0f statements/s   "
                "ratio %.2f\n",
                ALabel, CStatements / bare, CStatements / script, script / bare);
    con.GetQuery("bench ddl")->SetSql("drop table " + ATable);
    con.GetQuery("bench ddl")->Execute();
}

// A data module on one database, started as the client does (no login).
std::unique_ptr<TdataMain> StartData(const QTemporaryDir &ADir, const QStringList &ASection)
{
    const QString ini = ADir.filePath("QelClientFM.ini");
    QFile file(ini);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    file.write(
        ("[DB]\ncount=1\ndefault=1\ndb_1=bench\n[bench]\nName=bench\n" + ASection.join('\n') + "\n")
            .toUtf8());
    file.close();
    QelShellServices().SetLoginValues(1, QString(), QString());
    auto dm =
        std::make_unique<TdataMain>(TdataMain::TPlaces{ADir.path(), ini, ADir.path() + "/user"});
    dm->InitWithoutLogin();
    return dm;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    TQelDataLayer layer;
    QelCryptSetKeyTableText(QelCryptKeyTableText());
    {
        QTemporaryDir dir;
        QFile database(dir.filePath("bench.sqlite")); // an empty file is an empty database
        database.open(QIODevice::WriteOnly);
        database.close();
        auto dm = StartData(dir, {"uProviderName=SQLite", "DriverName=SQLite",
                                  "Database=" + dir.filePath("bench.sqlite")});
        // Without a sync per commit the runner's own work is what is measured.
        dm->DefaultCon()->GetQuery("bench ddl")->SetSql("pragma synchronous = off");
        dm->DefaultCon()->GetQuery("bench ddl")->Execute();
        Run("SQLite", *dm, "bench_script");
    }
    if (!PgServerNamed())
        return 0;
    const QString host = qEnvironmentVariable("QEL_TEST_PG_HOST");
    QTemporaryDir dir;
    auto dm = StartData(
        dir, {"uProviderName=PostgreSQL", "DriverName=Postgres",
              "uServer=" + host + ":" + qEnvironmentVariable("QEL_TEST_PG_PORT"),
              "Database=" + qEnvironmentVariable("QEL_TEST_PG_DB"),
              "User=" + qEnvironmentVariable("QEL_TEST_PG_USER"),
              "Password=" + QelEncrypt(123, qEnvironmentVariable("QEL_TEST_PG_PASSWORD"))});
    Run("PostgreSQL", *dm, "bench_script_" + QUuid::createUuid().toString(QUuid::Id128).left(12));
    return 0;
}
