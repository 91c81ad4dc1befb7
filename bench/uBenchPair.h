// This file contains a measured function beside its bare baseline: the two
// run as Google Benchmarks (in milliseconds), and the best of runs of the
// two taken in turns.
#pragma once

#include "uBenchClock.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

// ARun as the benchmark AName and ABare as ABareName, run as the command
// line asks (benchmark::Initialize read it), then the library shut down.
template <class TRun, class TBare>
void RunWithBare(const char *AName, TRun &ARun, TBare &ABare, const char *ABareName = "bare")
{
    benchmark::RegisterBenchmark(AName, [&](benchmark::State &AState) {
        for (auto _ : AState)
            ARun();
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(ABareName, [&](benchmark::State &AState) {
        for (auto _ : AState)
            ABare();
    })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// The shortest processor time (seconds) of ARuns runs of each of the two,
// taken in turns, so that a busy machine slows both alike.
inline void BestOfInTurns(int ARuns, const std::function<void()> &AFirst,
                          const std::function<void()> &ASecond, double &AFirstSeconds,
                          double &ASecondSeconds)
{
    AFirstSeconds = ASecondSeconds = 1e9;
    for (int i = 0; i < ARuns; ++i) {
        double start = ThreadSeconds();
        AFirst();
        AFirstSeconds = std::min(AFirstSeconds, ThreadSeconds() - start);
        start = ThreadSeconds();
        ASecond();
        ASecondSeconds = std::min(ASecondSeconds, ThreadSeconds() - start);
    }
}
