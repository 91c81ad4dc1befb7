// This file contains QtPoolThreadsIgnored: while it lives, and under
// ThreadSanitizer only, the accesses of the threads of Qt's global thread
// pool are not watched.
//
// Qt's raster engine splits a large fill (the Fusion style's scroll bar
// groove, for one) over that pool and waits for the parts on a QSemaphore.
// Debian's Qt is not built for ThreadSanitizer: its mutexes and semaphores
// are futexes it cannot see, so each hand-over reads as a race between Qt's
// own allocations and frees (QRunnable::create, the pool's queue, the
// paint engine's buffers), with no frame of ours in either stack.  The
// pool's threads run nothing of ours (scripts/tsan.sh fails when the source
// starts work on a Qt thread pool), so ignoring them hides no race of ours;
// every other thread, the user-interface thread among them, stays watched.
//
// Without ThreadSanitizer it does nothing.
#pragma once

namespace qeltest {

class QtPoolThreadsIgnored {
public:
    // Starts every thread of the global pool (maxThreadCount, kept from
    // then on) and marks each ignored.
    QtPoolThreadsIgnored();
    // Unmarks them again (a thread must not end ignored) and ends them.
    ~QtPoolThreadsIgnored();
    QtPoolThreadsIgnored(const QtPoolThreadsIgnored &) = delete;
    QtPoolThreadsIgnored &operator=(const QtPoolThreadsIgnored &) = delete;
};

} // namespace qeltest
