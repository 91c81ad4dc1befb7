// This file contains the clock of the benchmarks that time the
// user-interface thread by hand.
#pragma once

#include <ctime>

// The calling thread's processor time (seconds): on a busy machine the wall
// clock also counts the time other programs had the processor.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
