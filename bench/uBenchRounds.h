// This file contains the figures of the benchmarks that time several
// interleaved rounds of each side: the shortest and the median round.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

inline double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const std::size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

inline double Best(const std::vector<double> &AValues)
{
    return *std::min_element(AValues.begin(), AValues.end());
}
