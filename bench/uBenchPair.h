// This file contains a measured function beside its bare baseline: the two
// run as Google Benchmarks (in milliseconds), and runs of the two taken in
// turns: their best times, or each round's times and ratio.
#pragma once

#include "uBenchClock.h"
#include "uBenchRounds.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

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

// The processor times (seconds) of rounds of two runs, one of each side.
struct TRoundsInTurns {
    std::vector<double> First, Second;
    // Each round's first time over its second.
    std::vector<double> Ratios() const
    {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < First.size(); ++i)
            ratios.push_back(First[i] / Second[i]);
        return ratios;
    }
};

// ARuns rounds of AFirst and then ASecond: both runs of a round meet the
// same phase of a busy machine, so the rounds' ratios vary less than the
// times.
inline TRoundsInTurns TimeInTurns(int ARuns, const std::function<void()> &AFirst,
                                  const std::function<void()> &ASecond)
{
    TRoundsInTurns rounds;
    for (int i = 0; i < ARuns; ++i) {
        double start = ThreadSeconds();
        AFirst();
        rounds.First.push_back(ThreadSeconds() - start);
        start = ThreadSeconds();
        ASecond();
        rounds.Second.push_back(ThreadSeconds() - start);
    }
    return rounds;
}
