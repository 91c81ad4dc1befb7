// Benchmark of the "db" module's table export file, 100,000 rows of 6
// columns, on SQLite and on PostgreSQL (when the test server's variables are
// set):
//   - "#sql_exporttables" against a bare QSqlQuery loop that writes the same
//     lines with QFile;
//   - "#sql_importtables" of that file against the same statements (a count
//     and an insert per row, one transaction) as bare prepared QSqlQuerys.
// Prints the rows per second of each and their ratios; the goal is a ratio
// of at most 1.5 for each.
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "dmMain.h"
#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelDataServices.h"
#include "uQelStringList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const int CRows = 100000;
const int CRuns = 3;
const QString CTable = QStringLiteral("bench_t");

void Fill(QSqlDatabase &ADb, bool APostgres)
{
    BenchExec(ADb, "create table " + CTable +
                  " (bench_t_id varchar(36) primary key, name varchar(40), "
                  "qty integer, price numeric(12,2), day date, note varchar(80))");
    if (APostgres) {
        BenchExec(ADb, "insert into " + CTable +
                      " select 'K' || g, 'name ' || g, g, g / 4.0, "
                      "date '2024-01-01' + (g % 365), 'a somewhat longer note for row ' || g "
                      "from generate_series(1, " +
                      QString::number(CRows) + ") g");
        return;
    }
    BenchExec(ADb, "with recursive g(n) as (select 1 union all select n + 1 from g where n < " +
                  QString::number(CRows) + ") insert into " + CTable +
                  " select 'K' || n, 'name ' || "
                  "n, n, n / 4.0, date('2024-01-01', '+' || (n % 365) || ' days'), "
                  "'a somewhat longer note for row ' || n from g");
}

// The QSL run; aborts the benchmark on an error.
void Run(TQelInterpreter &ARoot, const QString &ACode)
{
    try {
        ARoot.ExecuteCode(QelSplitLines(ACode));
    } catch (const EQelError &e) {
        std::fprintf(stderr, "QSL failed: %s\n", qPrintable(e.Message()));
        std::exit(1);
    }
}

double ModuleExport(TQelInterpreter &ARoot, const QString &AFile)
{
    QElapsedTimer t;
    t.start();
    Run(ARoot, "#sql_exporttables fn=" + AFile + " t=" + CTable);
    return t.nsecsElapsed() / 1e9;
}

double BareExport(QSqlDatabase &ADb, const QString &AFile)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(ADb);
    q.setForwardOnly(true);
    q.exec("select * from " + CTable);
    const QSqlRecord rec = q.record();
    QString text = QString(40, u'=') + "\r\n";
    const QString tableLine = "@@" + CTable + "@@\r\n";
    while (q.next()) {
        text += QString(39, u'-') + "\r\n";
        text += tableLine;
        for (int i = 0; i < rec.count(); ++i) {
            text += "@@@" + rec.fieldName(i).toLower() + "@@@\r\n";
            const QVariant value = q.value(i);
            text += value.typeId() == QMetaType::QDate
                        ? value.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                        : value.toString();
            text += "\r\n";
        }
    }
    QFile f(AFile);
    if (!f.open(QIODevice::WriteOnly))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(AFile));
    QStringEncoder encoder("windows-1252");
    f.write(encoder.encode(text));
    f.close();
    return t.nsecsElapsed() / 1e9;
}

double ModuleImport(TQelInterpreter &ARoot, QSqlDatabase &ADb, const QString &AFile)
{
    BenchExec(ADb, "delete from " + CTable);
    QElapsedTimer t;
    t.start();
    Run(ARoot, "#sql_importdefs t=" + CTable + " hst=N\n#sql_importtables fn=" + AFile);
    return t.nsecsElapsed() / 1e9;
}

// The same statements as the import: per row a count of the key and an
// insert of the row's six values, in one transaction.
double BareImport(QSqlDatabase &ADb, const QString &AFile)
{
    BenchExec(ADb, "delete from " + CTable);
    QElapsedTimer t;
    t.start();
    QFile f(AFile);
    f.open(QIODevice::ReadOnly);
    QStringDecoder decoder("windows-1252");
    const QStringList lines = QelSplitLines(decoder.decode(f.readAll()));
    ADb.transaction();
    QSqlQuery count(ADb);
    count.prepare("select count(*) from " + CTable + " where bench_t_id = ?");
    QSqlQuery insert(ADb);
    insert.prepare("insert into " + CTable +
                   " (bench_t_id, name, qty, price, day, note) values (?, ?, ?, ?, ?, ?)");
    QStringList values;
    int failures = 0;
    const auto write = [&] {
        if (values.size() != 6)
            return;
        count.bindValue(0, values.at(0));
        count.exec();
        count.next();
        insert.bindValue(0, values.at(0));
        insert.bindValue(1, values.at(1));
        insert.bindValue(2, values.at(2).toInt());
        insert.bindValue(3, QString(values.at(3)).replace(u',', u'.'));
        insert.bindValue(4, QDate::fromString(values.at(4), QStringLiteral("dd.MM.yyyy")));
        insert.bindValue(5, values.at(5));
        if (!insert.exec() && ++failures < 3)
            std::fprintf(stderr, "bare insert: %s\n", qPrintable(insert.lastError().text()));
        values.clear();
    };
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("-----")) || line.startsWith(QLatin1String("=====")))
            continue;
        if (line.startsWith(QLatin1String("@@@")))
            continue;
        if (line.startsWith(QLatin1String("@@"))) {
            write();
            continue;
        }
        values << line.trimmed();
    }
    write();
    ADb.commit();
    return t.nsecsElapsed() / 1e9;
}

void Bench(const char *ALabel, const QString &ASection, QSqlDatabase &ADb,
           const QTemporaryDir &ADir)
{
    const QString ini = ADir.filePath("QelClientFM.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[DB]\ndb_1=bench\n" + ASection).toUtf8());
    f.close();
    TdataMain dm(TdataMain::TPlaces{ADir.path(), ini, ADir.filePath("user")});
    dm.InitWithoutLogin();
    std::unique_ptr<TQelInterpreter> root = QelNewRootInterpreter(itClient, "I1", {});
    const QString moduleFile = ADir.filePath("module.txt");
    const QString bareFile = ADir.filePath("bare.txt");
    double bareOut = 1e9, moduleOut = 1e9, bareIn = 1e9, moduleIn = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bareOut = std::min(bareOut, BareExport(ADb, bareFile));
        moduleOut = std::min(moduleOut, ModuleExport(*root, moduleFile));
        bareIn = std::min(bareIn, BareImport(ADb, moduleFile));
        moduleIn = std::min(moduleIn, ModuleImport(*root, ADb, moduleFile));
    }
    std::printf("%-10s export: bare %9.0f rows/s   #sql_exporttables %9.0f rows/s   ratio %.2f\n",
                ALabel, CRows / bareOut, CRows / moduleOut, moduleOut / bareOut);
    std::printf("%-10s import: bare %9.0f rows/s   #sql_importtables %9.0f rows/s   ratio %.2f\n",
                ALabel, CRows / bareIn, CRows / moduleIn, moduleIn / bareIn);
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
        {
            QSqlDatabase bare = QSqlDatabase::addDatabase("QSQLITE", "bench bare");
            bare.setDatabaseName(file);
            bare.open();
            Bench("SQLite",
                  "[bench]\nuProviderName=SQLite\nDriverName=SQLite\nDatabase=" + file + "\n", bare,
                  dir);
        }
        QSqlDatabase::removeDatabase("bench bare");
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
            QSqlDatabase bare = OpenPgDatabase("bench bare", scratch);
            if (!bare.isOpen())
                return 1;
            Fill(bare, true);
            Bench("PostgreSQL",
                  PgBenchSection(scratch, [](const QString &A) { return QelEncrypt(123, A); }),
                  bare, dir);
        }
        QSqlDatabase::removeDatabase("bench bare");
    }
    return 0;
}
