// Benchmark of the "db" module's table export file, 100,000 rows of 6
// columns, on SQLite and on PostgreSQL (when the test server's variables are
// set):
//   - "#sql_exporttables" against a bare QSqlQuery loop that writes the same
//     lines with QFile;
//   - "#sql_importtables" of that file against the same statements (a count
//     and an insert per row, one transaction) as bare prepared QSqlQuerys.
// Prints the rows per second of each and their ratios, best and median of
// five interleaved rounds, by the time passed and by this thread's processor
// time; the goal is a ratio of at most 1.5 for each.
#include "uBenchApp.h"
#include "uBenchDataLayer.h"
#include "uBenchClock.h"
#include "uBenchRounds.h"
#include "uBenchServer.h"
#include "uQelHeap.h"
#include "dmMain.h"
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

// The time a step took and the processor time of this thread in it (the
// server's own work for PostgreSQL is in the first only).
struct TTimes {
    double Wall = 0;
    double Cpu = 0;
};

// Starts at construction, and Times() can be read without stopping it. The processor part belongs
// to the calling thread, so create and read the clock on the same thread.
class TRunClock {
public:
    TRunClock() : FCpu(ThreadSeconds()) { FWall.start(); }
    TTimes Times() const { return {FWall.nsecsElapsed() / 1e9, ThreadSeconds() - FCpu}; }

private:
    QElapsedTimer FWall;
    double FCpu;
};

const int CRows = 100000;
const int CRuns = 5; // interleaved rounds
const QString CTable = QStringLiteral("bench_t");

// Creates the table and lets the server generate the rows, with the same formulas in both
// dialects. Row 5 is 'K5', 'name 5', 5, 1.25, 2024-01-06 and its note; dividing by 4.0 instead of
// 4 keeps the fraction.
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
    // SQLite gets its numbers from a recursive query: it starts at 1 and adds rows while n <
    // CRows, so the last one is exactly 100000.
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

TTimes ModuleExport(TQelInterpreter &ARoot, const QString &AFile)
{
    const TRunClock clock;
    Run(ARoot, "#sql_exporttables fn=" + AFile + " t=" + CTable);
    return clock.Times();
}

// Collects the whole export in memory, then encodes and writes it in one go. A row takes 14 lines:
// a dash line, "@@bench_t@@", and for each of the six columns a "@@@name@@@" line followed by the
// value.
TTimes BareExport(QSqlDatabase &ADb, const QString &AFile)
{
    const TRunClock clock;
    QSqlQuery q(ADb);
    // Must be set before exec; it spares the driver from keeping rows that were already read.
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
            // Only values the driver delivers as QDate are rewritten, 6 January 2024 as
            // "06.01.2024"; everything else is written as its plain string.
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
    return clock.Times();
}

TTimes ModuleImport(TQelInterpreter &ARoot, QSqlDatabase &ADb, const QString &AFile)
{
    // Emptied before the clock starts, so the deletion is not timed and the inserts meet no
    // existing keys.
    BenchExec(ADb, "delete from " + CTable);
    const TRunClock clock;
    Run(ARoot, "#sql_importdefs t=" + CTable + " hst=N\n#sql_importtables fn=" + AFile);
    return clock.Times();
}

// The same statements as the import: per row a count of the key and an
// insert of the row's six values, in one transaction.
TTimes BareImport(QSqlDatabase &ADb, const QString &AFile)
{
    BenchExec(ADb, "delete from " + CTable);
    const TRunClock clock;
    QFile f(AFile);
    f.open(QIODevice::ReadOnly);
    QStringDecoder decoder("windows-1252");
    // Both imports are given the same file, so they parse identical lines.
    const QStringList lines = QelSplitLines(decoder.decode(f.readAll()));
    ADb.transaction();
    QSqlQuery count(ADb);
    // Both statements are prepared once; per row only binding and execution remain.
    count.prepare("select count(*) from " + CTable + " where bench_t_id = ?");
    QSqlQuery insert(ADb);
    insert.prepare("insert into " + CTable +
                   " (bench_t_id, name, qty, price, day, note) values (?, ?, ?, ?, ?, ?)");
    QStringList values;
    int failures = 0;
    // Writes the row gathered so far. It runs when the next row's "@@" line appears, so the first
    // call finds no values and returns at once.
    const auto write = [&] {
        if (values.size() != 6)
            return;
        count.bindValue(0, values.at(0));
        count.exec();
        // The count is fetched but not used; it is there only to match the work of the import
        // being compared.
        count.next();
        insert.bindValue(0, values.at(0));
        insert.bindValue(1, values.at(1));
        insert.bindValue(2, values.at(2).toInt());
        // Turns a decimal comma into a point, "1,25" into "1.25", so that the database can read
        // the number.
        insert.bindValue(3, QString(values.at(3)).replace(u',', u'.'));
        insert.bindValue(4, QDate::fromString(values.at(4), QStringLiteral("dd.MM.yyyy")));
        insert.bindValue(5, values.at(5));
        // Only the first two failures are printed; later ones are counted silently, which keeps a
        // systematic error from flooding the output.
        if (!insert.exec() && ++failures < 3)
            std::fprintf(stderr, "bare insert: %s\n", qPrintable(insert.lastError().text()));
        values.clear();
    };
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("-----")) || line.startsWith(QLatin1String("=====")))
            continue;
        // Must be tested before "@@", because a column line such as "@@@qty@@@" starts with that
        // too and would end the row early.
        if (line.startsWith(QLatin1String("@@@")))
            continue;
        if (line.startsWith(QLatin1String("@@"))) {
            write();
            continue;
        }
        // Values are kept by position and the column names are ignored, so the file has to list
        // the columns in the order of the insert. An empty value still adds an entry and keeps the
        // count at six.
        values << line.trimmed();
    }
    // No "@@" line follows the last row, so it has to be written here.
    write();
    ADb.commit();
    return clock.Times();
}

// Writes an ini file whose section names the database that ADb is open on, so both sides work on
// the same table. The data module is set up before the interpreter and, being declared earlier,
// outlives it.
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
    std::vector<TTimes> bareOut, moduleOut, bareIn, moduleIn;
    // The order matters: the module's export writes the file that both imports read, and each
    // import empties and refills the table, so the next round exports a full one again.
    for (int i = 0; i < CRuns; ++i) {
        bareOut.push_back(BareExport(ADb, bareFile));
        moduleOut.push_back(ModuleExport(*root, moduleFile));
        bareIn.push_back(BareImport(ADb, moduleFile));
        moduleIn.push_back(ModuleImport(*root, ADb, moduleFile));
    }
    // Prints four lines per operation: best and median, for time passed and for processor time.
    // With 0.5 s bare and 0.6 s for the module that is 200000 and 166667 rows/s and a ratio of
    // 1.20. Best and median are taken for each side separately, so the two may come from different
    // rounds.
    const auto print = [&](const char *AWhat, const char *AWord, const std::vector<TTimes> &ABare,
                           const std::vector<TTimes> &AModule) {
        for (const bool cpu : {false, true}) {
            std::vector<double> bareRounds, moduleRounds;
            for (std::size_t i = 0; i < ABare.size(); ++i) {
                bareRounds.push_back(cpu ? ABare[i].Cpu : ABare[i].Wall);
                moduleRounds.push_back(cpu ? AModule[i].Cpu : AModule[i].Wall);
            }
            for (const bool median : {false, true}) {
                const double bare = median ? Median(bareRounds) : Best(bareRounds);
                const double module = median ? Median(moduleRounds) : Best(moduleRounds);
                std::printf("%-10s %s %-9s %-6s bare %9.0f rows/s   %s %9.0f rows/s   ratio "
                            "%.2f\n",
                            ALabel, AWhat, cpu ? "processor" : "passed", median ? "median" : "best",
                            CRows / bare, AWord, CRows / module, module / bare);
            }
        }
    };
    print("export:", "#sql_exporttables", bareOut, moduleOut);
    print("import:", "#sql_importtables", bareIn, moduleIn);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchCoreApp app(argc, argv);
    TBenchDataLayer dataLayer;
    {
        const TBenchSqliteFile file([](QSqlDatabase &ADb) { Fill(ADb, false); });
        {
            QSqlDatabase bare = OpenSqliteFile("bench bare", file.Path());
            Bench("SQLite", SqliteBenchSection(file.Path()), bare, file.Dir());
        }
        // Qt wants no QSqlDatabase handle left when a connection is removed; the inner block has
        // already ended the life of bare. The name is then free for the PostgreSQL part.
        QSqlDatabase::removeDatabase("bench bare");
    }
    const TBenchScratchPg scratchDb;
    // The SQLite figures are already printed here; without a scratch database the program ends
    // with the exit code that scratchDb supplies.
    if (!scratchDb.Made())
        return scratchDb.NotMadeExitCode();
    const QString &scratch = scratchDb.Name();
    {
        QTemporaryDir dir;
        {
            // The inner block closes this handle before the connection is removed, and both happen
            // before scratchDb, declared outside, is destroyed.
            QSqlDatabase bare = OpenPgDatabase("bench bare", scratch);
            if (!bare.isOpen())
                return 1;
            Fill(bare, true);
            Bench("PostgreSQL", PgBenchSection(scratch), bare, dir);
        }
        QSqlDatabase::removeDatabase("bench bare");
    }
    return 0;
}
