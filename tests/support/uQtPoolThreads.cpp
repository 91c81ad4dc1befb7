// This file contains QtPoolThreadsIgnored (see uQtPoolThreads.h).
#include "uQtPoolThreads.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QEL_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QEL_THREAD_SANITIZER 1
#endif

#ifdef QEL_THREAD_SANITIZER
#include <QThreadPool>
#include <functional>
#include <latch>
#include <memory>

// ThreadSanitizer's annotations: the calling thread's memory accesses are
// ignored between a begin and its end.
extern "C" void AnnotateIgnoreReadsBegin(const char *AFile, int ALine);
extern "C" void AnnotateIgnoreReadsEnd(const char *AFile, int ALine);
extern "C" void AnnotateIgnoreWritesBegin(const char *AFile, int ALine);
extern "C" void AnnotateIgnoreWritesEnd(const char *AFile, int ALine);
extern "C" void AnnotateHappensBefore(const char *AFile, int ALine, const volatile void *AAddr);
extern "C" void AnnotateHappensAfter(const char *AFile, int ALine, const volatile void *AAddr);

namespace {

// Qt hands a task to a thread of its pool through futexes that
// ThreadSanitizer cannot see.  A thread started for the task is ordered
// after it by its start, but a thread that was already waiting is not: the
// task's captures, written by the caller, would read as a race once the
// thread no longer ignores its accesses.  The hand-over is said to
// ThreadSanitizer at this address instead (a constant, so naming it reads
// nothing).
const char KHandOver = 0;

// Runs AStep once on each of the pool's threads: every task holds its
// thread until all have started, so no two share one.  waitForDone would
// end the threads, so the caller waits on a latch of its own.
void OnEveryPoolThread(const std::function<void()> &AStep)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int count = pool->maxThreadCount();
    struct TLatches {
        explicit TLatches(int ACount) : Started(ACount), Done(ACount) {}
        std::latch Started;
        std::latch Done;
    };
    auto latches = std::make_shared<TLatches>(count);
    for (int i = 0; i < count; ++i) {
        std::function<void()> task = [latches, AStep] {
            AnnotateHappensAfter(__FILE__, __LINE__, &KHandOver);
            latches->Started.arrive_and_wait();
            AStep();
            latches->Done.count_down();
        };
        AnnotateHappensBefore(__FILE__, __LINE__, &KHandOver);
        pool->start(std::move(task));
    }
    latches->Done.wait();
}

} // namespace
#endif

namespace qeltest {

QtPoolThreadsIgnored::QtPoolThreadsIgnored()
{
#ifdef QEL_THREAD_SANITIZER
    // A thread that expired would come back unmarked.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    OnEveryPoolThread([] {
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    });
#endif
}

QtPoolThreadsIgnored::~QtPoolThreadsIgnored()
{
#ifdef QEL_THREAD_SANITIZER
    OnEveryPoolThread([] {
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    });
    // The threads end here, not in the application's end: Qt joins and frees
    // them through its own futexes too, which would read as races of their
    // last steps against the frees.
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    QThreadPool::globalInstance()->waitForDone();
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
}

} // namespace qeltest
