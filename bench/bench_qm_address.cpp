// Speed of the address match's fuzzy step: scoring 10,000 candidate rows of
// a materialised dataset (normalising the four texts of each row, four edit
// distances, the pick of the best row), against a bare loop of the same four
// QelLevenshtein calls over the same texts normalised beforehand.  Both run
// in the same program.  After the runs of the benchmark library, the two are
// timed in turns, the shortest processor time of 25 runs each (a busy
// machine lends the wall clock to others); the line gives both times and
// their ratio, and the goal is a ratio of at most 1.5.
#include "uBenchApp.h"
#include "uBenchPair.h"
#include "uBenchClock.h"
#include "uQelDataset.h"
#include "uQelDistance.h"
#include "uQelHeap.h"
#include "uQelQmAddressScore.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int CRows = 10000;
constexpr double CGoal = 1.5;

const char16_t *const CFirstNames[] = {u"Anna", u"Hans-Peter",  u"Jörg",  u"Klaus",
                                       u"Lena", u"Sören",       u"Ute",   u"Karl-Heinz",
                                       u"Erik", u"Maria Luise", u"Björn", u"Grete"};
const char16_t *const CLastNames[] = {u"Müller",  u"Schmidt",      u"Meier",  u"Großmann",
                                      u"O'Brien", u"Schäfer",      u"Weiß",   u"Becker",
                                      u"Köhler",  u"Hoffmann-Lüt", u"Krüger", u"Zimmermann"};
const char16_t *const CStreets[] = {u"Hauptstraße", u"Bahnhofstr.",         u"Am Markt",
                                    u"Gartenweg",   u"Lindenallee",         u"Schloßstraße",
                                    u"Mühlenweg",   u"Straße des 17. Juni", u"Kirchgasse"};

// The candidates: an in-memory table read into the program's own dataset,
// as the fuzzy step's query gives them.
TQelDataset Candidates()
{
    TQelDataset rows(QStringLiteral("asd"), TQelDbKind::dkSqlite);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_qm");
        db.setDatabaseName(":memory:");
        db.open();
        QSqlQuery q(db);
        q.exec("create table asd (adrnr integer, vorname text, nachname text, str text, hnr text)");
        db.transaction();
        q.prepare("insert into asd values (?, ?, ?, ?, ?)");
        std::mt19937 gen(66);
        auto pick = [&gen](auto &AList) {
            std::uniform_int_distribution<std::size_t> d(0, std::size(AList) - 1);
            return QString::fromUtf16(AList[d(gen)]);
        };
        for (int i = 0; i < CRows; ++i) {
            q.bindValue(0, 100000 + i);
            q.bindValue(1, pick(CFirstNames));
            q.bindValue(2, pick(CLastNames));
            q.bindValue(3, pick(CStreets));
            q.bindValue(4, QString::number(1 + i % 120) + (i % 7 == 0 ? "a" : ""));
            if (!q.exec())
                std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
        }
        db.commit();
        QSqlQuery select(db);
        select.setForwardOnly(true);
        select.exec("select * from asd");
        rows.Materialise(select);
    }
    QSqlDatabase::removeDatabase("bench_qm");
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    TBenchCoreApp app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const TQelDataset rows = Candidates();
    const TQelQmAddressTexts command =
        QelQmAddressTexts(u"Hans-Peter", u"Müller", u"Hauptstraße", u"12a");
    // The bare loop's texts, normalised once beforehand.
    std::vector<TQelQmAddressTexts> normalised;
    normalised.reserve(CRows);
    for (int row = 0; row < rows.RecordCount(); ++row)
        normalised.push_back(QelQmAddressTexts(rows.TextAt(row, 1), rows.TextAt(row, 2),
                                               rows.TextAt(row, 3), rows.TextAt(row, 4)));

    const auto score = [&] { benchmark::DoNotOptimize(QelQmBestRow(rows, command)); };
    const auto bare = [&] {
        for (const TQelQmAddressTexts &t : normalised) {
            benchmark::DoNotOptimize(QelLevenshtein(command.FirstName, t.FirstName));
            benchmark::DoNotOptimize(QelLevenshtein(command.LastName, t.LastName));
            benchmark::DoNotOptimize(QelLevenshtein(command.Street, t.Street));
            benchmark::DoNotOptimize(QelLevenshtein(command.HouseNumber, t.HouseNumber));
        }
    };
    RunWithBare("score", score, bare);

    double scoreSeconds = 0;
    double bareSeconds = 0;
    BestOfInTurns(25, score, bare, scoreSeconds, bareSeconds);
    const double ratio = scoreSeconds / bareSeconds;
    std::printf("fuzzy scoring of %d rows %.2f ms   bare four distances %.2f ms   ratio %.2f "
                "(goal <= %.1f) %s\n",
                CRows, scoreSeconds * 1e3, bareSeconds * 1e3, ratio, CGoal,
                ratio <= CGoal ? "ok" : "MISSED");
    return ratio <= CGoal ? 0 : 1;
}
