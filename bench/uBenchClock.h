// This file contains the clock of the benchmarks that time the
// user-interface thread by hand, the best of several runs and the heap in
// use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <malloc.h>

// The calling thread's processor time (seconds): on a busy machine the wall
// clock also counts the time other programs had the processor.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time of every thread of the program (seconds).
inline double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The shortest of ARuns runs of ARun (each returns its seconds).
inline double BestOf(int ARuns, const std::function<double()> &ARun)
{
    double best = 1e9;
    for (int i = 0; i < ARuns; ++i)
        best = std::min(best, ARun());
    return best;
}

// The bytes the allocator has handed out and not got back.
inline size_t HeapBytes()
{
    return mallinfo2().uordblks;
}
