// Speed of the CSV words of the variables module on a file of 100,000 rows
// of 8 fields, every third field quoted and holding the separator:
//   open      "#csv_open" against the bare read, Windows-1252 decode and
//             split at CR LF of the file            goal at most 1.3
//   split     the delimited-text splitter over all lines against
//             QString::split(';') of them           goal at most 2
//   csv_line  "#csv_line" with a one-line command list against "#loop"
//             over as many runs of the same row command   goal at most 1.2
// The table after the runs shows the times and the ratios.
#include "uBenchReporter.h"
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

    const std::map<std::string, double> goals = {{"open", 1.3}, {"split", 2.0}, {"csv_line", 1.2}};
    std::printf("\n%-10s %12s %12s %8s %s\n", "operation", "word", "bare", "ratio", "goal");
    bool allMet = true;
    for (const auto &[name, goal] : goals) {
        if (!reporter.Times.count(name + "/word"))
            continue; // filtered out
        const double word = reporter.Times[name + "/word"];
        const double bare = reporter.Times[name + "/bare"];
        const double ratio = word / bare;
        allMet = allMet && ratio <= goal;
        std::printf("%-10s %12.2f %12.2f %8.2f <= %.1f %s\n", name.c_str(), word, bare, ratio, goal,
                    ratio <= goal ? "ok" : "MISSED");
    }
    std::printf("(times per iteration in milliseconds)\n");
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
