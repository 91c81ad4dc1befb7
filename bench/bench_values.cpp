// Speed of the value layer's readers and formatters, which every grid cell
// and every parameter goes through.
#include "uQelValues.h"

#include <QLocale>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <charconv>

static void BM_StrToIntDef(benchmark::State &AState)
{
    const QString texts[] = {QStringLiteral("12345"), QStringLiteral("$1F"),
                             QStringLiteral("12abc")};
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

// The references: the shortest exact text of the library, made a QString
// with the decimal comma, and Qt's own formatting with grouping.
static void BM_ToCharsWithComma(benchmark::State &AState)
{
    for (auto _ : AState) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, 1234.5678).ptr;
        std::replace(text, end, '.', ',');
        benchmark::DoNotOptimize(QString::fromLatin1(text, end - text));
    }
}
BENCHMARK(BM_ToCharsWithComma);

static void BM_QLocaleToString(benchmark::State &AState)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    for (auto _ : AState)
        benchmark::DoNotOptimize(locale.toString(1234567.891, 'f', 2));
}
BENCHMARK(BM_QLocaleToString);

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
