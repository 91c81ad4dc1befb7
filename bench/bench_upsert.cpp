// Benchmark of the upsert writer: 10,000 inserts through TdataMain::UpsertIni
// (records built beforehand) in one transaction, against the same rows
// written by a bare prepared QSqlQuery, on SQLite and on PostgreSQL (when the
// test server's variables are set). Prints the rows per second of both and
// their ratio; the goal is a ratio of at most 1.5.
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "dmMain.h"
#include "uQelCrypt.h"
#include "uQelDataServices.h"
#include "uStringIniFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int CRows = 10000;
const int CRuns = 3;

QString Digest(const QString &APassword)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(APassword.toUtf8(), QCryptographicHash::Sha512).toHex());
}

void Sql(TQelDbCon &ACon, const QString &AText)
{
    auto q = ACon.GetQuery("bench sql");
    q->SetSql(AText);
    q->Execute();
}

// The data module on a database with the login table, the bench table and
// the user "bench".
std::unique_ptr<TdataMain> Start(const QTemporaryDir &ADir, const QString &ASection,
                                 TQelConnectSettingsPtr ASettings, bool APostgres)
{
    const QString ini = ADir.filePath("QelClientFM.ini");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write(("[SYS]\n[DB]\ncount=1\ndefault=1\ndb_1=bench\n" + ASection + "QG=303\n").toUtf8());
    f.close();
    QelShellServices().SetLoginValues(1, "bench", Digest("bench"));
    auto dm =
        std::make_unique<TdataMain>(TdataMain::TPlaces{ADir.path(), ini, ADir.filePath("user")});
    // The login check needs its table before Init; a first connection makes it.
    TQelDbCon setup("setup");
    setup.Connect(ASettings, {});
    Sql(setup, "create table user_user (user_user_id varchar(36), login varchar(40), cpassword "
               "varchar(128), status int, shortname varchar(10), firstname varchar(40), lastname "
               "varchar(40), userid varchar(20), tel varchar(40), email varchar(80))");
    Sql(setup, "insert into user_user values ('U-B', 'bench', '" + Digest("bench") +
                   "', 1, 'B', 'B', 'B', 'bench', '', '')");
    Sql(setup,
        QString("create table bench_up (bench_up_id varchar(36) primary key, name "
                "varchar(40), qty integer, price %1, day date, usrchg varchar(36), "
                "datechg %2, progchg varchar(40))")
            .arg(APostgres ? "double precision" : "double", APostgres ? "timestamp" : "datetime"));
    setup.Disconnect();
    if (!dm->Init())
        return nullptr;
    return dm;
}

std::vector<std::unique_ptr<TStringIniFile>> Records(int ARun)
{
    std::vector<std::unique_ptr<TStringIniFile>> records;
    for (int i = 0; i < CRows; ++i) {
        auto ini = std::make_unique<TStringIniFile>();
        const QString id = QString("U%1-%2").arg(ARun).arg(i);
        ini->WriteString("Additional", "t", "bench_up");
        ini->WriteString("Additional", "k", "bench_up_id");
        ini->WriteString("Additional", "kv", id);
        ini->WriteString("Additional", "ins", "1");
        ini->WriteString("Data", "bench_up_id", id);
        ini->WriteString("Data", "name", "name " + QString::number(i));
        ini->WriteString("Data", "qty", QString::number(i));
        ini->WriteString("Data", "price", QString::number(i) + ",25");
        ini->WriteString("Data", "day", "15.03.2024");
        records.push_back(std::move(ini));
    }
    return records;
}

double UpsertSeconds(TdataMain &ADm, int ARun)
{
    auto records = Records(ARun);
    QElapsedTimer t;
    t.start();
    ADm.StartTransaction("default");
    int rows = 0;
    for (auto &r : records)
        ADm.UpsertIni(*r, "default", "bench", rows);
    ADm.Commit("default");
    return t.nsecsElapsed() / 1e9;
}

double BareSeconds(TdataMain &ADm, int ARun)
{
    QSqlDatabase &db = ADm.DefaultCon()->Database();
    QElapsedTimer t;
    t.start();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("insert into bench_up (bench_up_id, name, qty, price, day) values (?, ?, ?, ?, ?)");
    for (int i = 0; i < CRows; ++i) {
        q.bindValue(0, QString("B%1-%2").arg(ARun).arg(i));
        q.bindValue(1, "name " + QString::number(i));
        q.bindValue(2, i);
        q.bindValue(3, i + 0.25);
        q.bindValue(4, QDate(2024, 3, 15));
        if (!q.exec())
            std::fprintf(stderr, "bare insert failed: %s\n", qPrintable(q.lastError().text()));
    }
    db.commit();
    return t.nsecsElapsed() / 1e9;
}

void Run(const char *ALabel, TdataMain &ADm)
{
    double bare = 1e9, upsert = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, BareSeconds(ADm, i));
        upsert = std::min(upsert, UpsertSeconds(ADm, i));
    }
    std::printf("%-10s bare prepared insert %9.0f rows/s   UpsertIni %9.0f rows/s   ratio %.2f\n",
                ALabel, CRows / bare, CRows / upsert, upsert / bare);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QelCryptSetKeyTableText(QelCryptKeyTableText());
    {
        QTemporaryDir dir;
        auto s = std::make_shared<TQelConnectSettings>();
        s->ProviderName = "SQLite";
        s->Database = dir.filePath("bench.sqlite");
        s->Options << "SQLite.ForceCreateDatabase=True";
        auto dm = Start(dir,
                        "[bench]\nuProviderName=SQLite\nDriverName=SQLite\nDatabase=" +
                            dir.filePath("bench.sqlite") + "\n",
                        s, false);
        if (!dm)
            return 1;
        Run("SQLite", *dm);
    }
    // A database of its own on the test server, dropped at the end.
    const TBenchScratchPg scratchDb;
    if (scratchDb.Skipped())
        return 0;
    if (!scratchDb.Made())
        return 1;
    const QString &scratch = scratchDb.Name();
    const QString host = qEnvironmentVariable("QEL_TEST_PG_HOST");
    {
        QTemporaryDir dir;
        auto s = std::make_shared<TQelConnectSettings>();
        s->ProviderName = "PostgreSQL";
        s->Server = host + ":" + qEnvironmentVariable("QEL_TEST_PG_PORT");
        s->Database = scratch;
        s->User = qEnvironmentVariable("QEL_TEST_PG_USER");
        s->Password = qEnvironmentVariable("QEL_TEST_PG_PASSWORD");
        auto dm =
            Start(dir,
                  "[bench]\nuProviderName=PostgreSQL\nDriverName=Postgres\nuServer=" + host + ":" +
                      qEnvironmentVariable("QEL_TEST_PG_PORT") + "\nDatabase=" + scratch +
                      "\nUser=" + qEnvironmentVariable("QEL_TEST_PG_USER") + "\nPassword=" +
                      QelEncrypt(123, qEnvironmentVariable("QEL_TEST_PG_PASSWORD")) + "\n",
                  s, true);
        if (dm)
            Run("PostgreSQL", *dm);
    }
    return 0;
}
