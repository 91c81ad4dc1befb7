// Speed of the CSV words of the variables module on a file of 100,000 rows
// of 8 fields, every third field quoted and holding the separator:
//   open      "#csv_open" against the bare read, Windows-1252 decode and
//             split at CR LF of the file            goal at most 1.3
//   split     the delimited-text splitter over all lines against
//             QString::split(';') of them           goal at most 2
//   csv_line  "#csv_line" with a one-line command list against "#loop"
//             over as many runs of the same row command   goal at most 1.2
// The table after the runs shows the times and the ratios.  The csv_line
// row is timed once more in 9 rounds (or QEL_BENCH_ROUNDS), each a run of
// the word and then of the bare side, in processor time; its ratio is the
// median of the rounds' ratios.  Its two sides differ by about a tenth,
// less than a slow phase of a shared machine changes the side that Google
// Benchmark times alone, while both runs of a round meet the same phase.
#include "uBenchPair.h"
#include "uBenchReporter.h"
#include "uBenchRounds.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelDelimitedText.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelStringList.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int KRows = 100000;

QByteArray CsvBytes()
{
    QByteArray bytes;
    bytes.reserve(KRows * 80);
    for (int row = 0; row < KRows; ++row) {
        for (int field = 0; field < 8; ++field) {
            if (field > 0)
                bytes += ';';
            const QByteArray n = QByteArray::number(row * 8 + field);
            bytes += field % 3 == 2 ? "\"M\xfcller; " + n + "\"" : "f" + n;
        }
        bytes += "\r\n";
    }
    return bytes;
}

void Run(TQelInterpreter &ARoot, const QString &ALine)
{
    ARoot.ExecuteCode({ALine});
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv);
    QelRegisterLinkedLayers();
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("rows.csv"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(CsvBytes()) < 0)
            return 2;
    }
    const std::unique_ptr<TQelInterpreter> root =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"));
    Run(*root, QStringLiteral("#csv_open fn=") + fileName);
    Run(*root, QStringLiteral("#cmd2 #setvar n=x z=$CSV(1,2)"));
    QStringList lines;
    {
        QFile file(fileName);
        file.open(QIODevice::ReadOnly);
        QStringDecoder decoder("windows-1252");
        lines = QString(decoder.decode(file.readAll())).split(QStringLiteral("\r\n"));
        lines.removeLast();
    }

    benchmark::RegisterBenchmark("open/word", [&](benchmark::State &s) {
        for (auto _ : s)
            Run(*root, QStringLiteral("#csv_open fn=") + fileName);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/bare", [&](benchmark::State &s) {
        for (auto _ : s) {
            QFile file(fileName);
            file.open(QIODevice::ReadOnly);
            QStringDecoder decoder("windows-1252");
            QStringList split =
                QString(decoder.decode(file.readAll())).split(QStringLiteral("\r\n"));
            benchmark::DoNotOptimize(split);
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("split/word", [&](benchmark::State &s) {
        QStringList fields;
        for (auto _ : s)
            for (const QString &line : lines) {
                QelSplitDelimited(line, u';', fields);
                benchmark::DoNotOptimize(fields);
            }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("split/bare", [&](benchmark::State &s) {
        for (auto _ : s)
            for (const QString &line : lines)
                benchmark::DoNotOptimize(line.split(u';'));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("csv_line/word", [&](benchmark::State &s) {
        for (auto _ : s)
            Run(*root, QStringLiteral("#csv_line er=2"));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("csv_line/bare", [&](benchmark::State &s) {
        for (auto _ : s)
            Run(*root, QStringLiteral("#loop lf=1 lt=%1 er=2").arg(KRows));
    })->Unit(benchmark::kMillisecond);

    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> ratios;
    for (const auto &[name, time] : reporter.Times)
        if (name.ends_with("/word"))
            ratios[name.substr(0, name.size() - 5)] =
                time / reporter.Times[name.substr(0, name.size() - 5) + "/bare"];
    const int rounds = qEnvironmentVariableIntValue("QEL_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("QEL_BENCH_ROUNDS")
                           : 9;
    if (ratios.count("csv_line")) {
        const TRoundsInTurns turns = TimeInTurns(
            rounds, [&] { Run(*root, QStringLiteral("#csv_line er=2")); },
            [&] { Run(*root, QStringLiteral("#loop lf=1 lt=%1 er=2").arg(KRows)); });
        reporter.Times["csv_line/word"] = Median(turns.First) * 1000;
        reporter.Times["csv_line/bare"] = Median(turns.Second) * 1000;
        ratios["csv_line"] = Median(turns.Ratios());
        std::printf("\ncsv_line in turns, processor time: best word %.2f ms, bare %.2f ms, "
                    "ratio %.2f\n",
                    Best(turns.First) * 1000, Best(turns.Second) * 1000,
                    Best(turns.First) / Best(turns.Second));
    }

    const std::map<std::string, double> goals = {{"open", 1.3}, {"split", 2.0}, {"csv_line", 1.2}};
    std::printf("\n%-10s %12s %12s %8s %s\n", "operation", "word", "bare", "ratio", "goal");
    bool allMet = true;
    for (const auto &[name, goal] : goals) {
        if (!ratios.count(name))
            continue; // filtered out
        const double ratio = ratios[name];
        allMet = allMet && ratio <= goal;
        std::printf("%-10s %12.2f %12.2f %8.2f <= %.1f %s\n", name.c_str(),
                    reporter.Times[name + "/word"], reporter.Times[name + "/bare"], ratio, goal,
                    ratio <= goal ? "ok" : "MISSED");
    }
    std::printf("(times per iteration in milliseconds; csv_line: the median of %d rounds taken "
                "in turns, processor time, and the median of the rounds' ratios)\n",
                rounds);
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
