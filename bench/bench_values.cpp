// Speed of the value layer's readers and formatters, which every grid cell
// and every parameter goes through.
#include "uQelValues.h"

#include <benchmark/benchmark.h>

static void BM_StrToIntDef(benchmark::State &AState)
{
    const QString texts[] = {QStringLiteral("12345"), QStringLiteral("$1F"), QStringLiteral("12abc")};
    for (auto _ : AState)
        for (const QString &t : texts)
            benchmark::DoNotOptimize(StrToIntDef(t, -1));
}
BENCHMARK(BM_StrToIntDef);

static void BM_TryStrToCurr(benchmark::State &AState)
{
    const QString text = QStringLiteral("-1234567,8912");
    for (auto _ : AState)
        benchmark::DoNotOptimize(TryStrToCurr(text));
}
BENCHMARK(BM_TryStrToCurr);

static void BM_FloatToStr(benchmark::State &AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(FloatToStr(1234.5678));
}
BENCHMARK(BM_FloatToStr);

static void BM_FormatFloat(benchmark::State &AState)
{
    const QString pattern = QStringLiteral("#,##0.00");
    for (auto _ : AState)
        benchmark::DoNotOptimize(FormatFloat(pattern, 1234567.891));
}
BENCHMARK(BM_FormatFloat);

static void BM_TryStrToDateTime(benchmark::State &AState)
{
    const QString text = QStringLiteral("31.01.2024 18:30:15");
    for (auto _ : AState)
        benchmark::DoNotOptimize(TryStrToDateTime(text));
}
BENCHMARK(BM_TryStrToDateTime);

static void BM_DateTimeToStr(benchmark::State &AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(DateTimeToStr(45322.771));
}
BENCHMARK(BM_DateTimeToStr);

BENCHMARK_MAIN();
