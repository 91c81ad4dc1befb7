// This file contains the reporter of the benchmarks that print a table of
// ratios after their runs: the console output as usual, and the time per
// iteration of every benchmark by its name.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The time of a benchmark is that of its run, or the median of its
// repetitions.
class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &ARuns) override
    {
        for (const Run &run : ARuns) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(ARuns);
    }
    std::map<std::string, double> Times;
};
