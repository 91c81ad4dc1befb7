// Benchmarks of TStringIniFile: key lookups and writes in large sections
// (row data and settings files) and parsing of a large text.
#include "uStringIniFile.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadString(benchmark::State &AState)
{
    // Filled once before the timed loop, so only the lookups count towards the figure.
    TStringIniFile ini;
    for (int i = 0; i < AState.range(0); ++i)
        ini.WriteString(QStringLiteral("Data"), QStringLiteral("column_%1").arg(i),
                        QString::number(i));
    // With 10 keys this asks for COLUMN_5 in section data, while column_5 was written to Data, so
    // the timed lookup has to cope with a different case in both names.
    const QString key = QStringLiteral("COLUMN_%1").arg(AState.range(0) / 2);
    for (auto _ : AState)
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("data"), key, QString()));
}
BENCHMARK(BM_ReadString)->Arg(10)->Arg(1000)->Arg(100000);

void BM_WriteNewKeys(benchmark::State &AState)
{
    for (auto _ : AState) {
        // A fresh object per iteration makes every write add a key to a section growing from
        // empty; its construction and destruction are timed too.
        TStringIniFile ini;
        for (int i = 0; i < AState.range(0); ++i)
            ini.WriteString(QStringLiteral("Data"), QStringLiteral("k%1").arg(i),
                            QStringLiteral("v"));
        benchmark::DoNotOptimize(ini.SectionCount());
    }
    // Complexity() fits the times at 1,000 and 10,000 keys against this N.
    AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_WriteNewKeys)->Arg(1000)->Arg(10000)->Complexity();

void BM_ParseText(benchmark::State &AState)
{
    QString text;
    for (int s = 0; s < 100; ++s) {
        text += QStringLiteral("[Section %1]\r\n").arg(s);
        // Both %1 take the same number, as in "key7 = value 7"; with 100 sections the text holds
        // 10,000 key lines.
        for (int k = 0; k < 100; ++k)
            text += QStringLiteral("  key%1 = value %1\r\n").arg(k);
    }
    for (auto _ : AState) {
        TStringIniFile ini;
        ini.SetAsString(text);
        // Reading one key also counts any work that parsing might put off until the first read.
        benchmark::DoNotOptimize(
            ini.ReadString(QStringLiteral("Section 50"), QStringLiteral("key50"), QString()));
    }
}
BENCHMARK(BM_ParseText);

} // namespace

BENCHMARK_MAIN();
