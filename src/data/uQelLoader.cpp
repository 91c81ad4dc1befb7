// This file contains what the background loaders share (see uQelLoader.h).
#include "uQelLoader.h"

#include "dmMain.h"
#include "uQelBackgroundThread.h"
#include "uQelError.h"
#include "uQelInterpreterServices.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

constexpr int CDrainIntervalMs = 5;
constexpr int CInterruptRepeatMs = 50;
// The timer applies items in batches for at most one slice of the
// user-interface thread's time per turn: a millisecond at first, so that
// the first pass of events after a page was built (its lay-out) waits
// little, twice as long on each turn that leaves items behind, up to about
// a frame, so that a long load does not repaint its page on every turn.
// The loaders whose timers run share the first slice: ten segments
// loading at once take a millisecond of the first pass between them, not
// ten; the longer slices are each loader's own.
constexpr qint64 CFirstSliceNs = 1000000;
constexpr qint64 CLongestSliceNs = 16000000;
constexpr qint64 CShortestSliceNs = 100000;
constexpr size_t CDrainBatch = 128;
// A caller that waits for the end is woken when this many items are
// queued (or at the interval): a wake-up per item or per small batch would
// cost the job more than the items do.
constexpr size_t CWaitBatch = 1024;

// The loaders whose timers run (user-interface thread).
std::atomic<int> GTimedLoaders{0};

// A loader's slice for the one ASliceNs it has come to.
qint64 SliceShare(qint64 ASliceNs)
{
    if (ASliceNs > CFirstSliceNs)
        return ASliceNs;
    return std::max(ASliceNs / std::max(GTimedLoaders.load(), 1), CShortestSliceNs);
}

// Runs a job's body, measured by ACounter, and ends the run on the channel
// (giving back APool's slot AIx when there is one); an error the body did
// not catch leaves the run not finished.
void RunJob(TQelLoaderChannel &AChannel, const TQelTickCounter &ACounter, TQelThreadPool *APool,
            int AIx, const std::function<void()> &ABody)
{
    const qint64 start = ACounter();
    bool finished = true;
    try {
        ABody();
    } catch (...) {
        finished = false;
        AChannel.NoteError(QelCurrentErrorMessage());
    }
    AChannel.End(APool, AIx, finished, (ACounter() - start) / 1000000);
}

} // namespace

qint64 QelSteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- the channel ------------------------------------------------------

template <class TAdd>
void TQelLoaderChannel::Enqueue(TAdd &&AAdd)
{
    std::vector<std::deque<TQelLoaderItem>> spent;
    bool wake = false;
    {
        std::lock_guard lock(FLock);
        const size_t before = FItems.size();
        AAdd(FItems);
        FPushed += qint64(FItems.size() - before);
        spent.swap(FSpent);
        wake = FItemsAwaited > 0 && before < FItemsAwaited && FItems.size() >= FItemsAwaited;
    }
    if (wake)
        FEndWake.notify_all();
    // the spent batches are freed here, outside the lock
}

void TQelLoaderChannel::Push(TQelLoaderItem AItem)
{
    Enqueue([&](std::deque<TQelLoaderItem> &AQueue) { AQueue.push_back(std::move(AItem)); });
}

void TQelLoaderChannel::PushAll(std::vector<TQelLoaderItem> &AItems)
{
    Enqueue([&](std::deque<TQelLoaderItem> &AQueue) {
        for (TQelLoaderItem &item : AItems)
            AQueue.push_back(std::move(item));
    });
    AItems.clear();
}

void TQelLoaderChannel::Recycle(std::deque<TQelLoaderItem> &&AItems)
{
    if (AItems.empty())
        return;
    std::lock_guard lock(FLock);
    if (FEnded)
        return;                          // no job left to free them: they go with AItems' owner
    FSpent.push_back(std::move(AItems)); // the whole batch, its storage as it is
}

void TQelLoaderChannel::End(TQelThreadPool *APool, int AIx, bool AFinished, qint64 AExecutionTime)
{
    std::vector<std::deque<TQelLoaderItem>> spent;
    {
        std::lock_guard lock(FLock);
        if (APool)
            APool->Release(AIx);
        spent.swap(FSpent);
        FEnded = true;
        FFinished = AFinished;
        FExecutionTime = AExecutionTime;
    }
    FEndWake.notify_all();
}

void TQelLoaderChannel::InterruptJob(TQelThreadCon *ASlot)
{
    std::lock_guard lock(FLock);
    if (!FEnded && ASlot)
        ASlot->Interrupt();
}

std::deque<TQelLoaderItem> TQelLoaderChannel::Take(size_t AMax, bool &AEnded)
{
    std::lock_guard lock(FLock);
    std::deque<TQelLoaderItem> taken;
    if (AMax == 0 || AMax >= FItems.size())
        taken.swap(FItems);
    else {
        for (size_t i = 0; i < AMax; ++i) {
            taken.push_back(std::move(FItems.front()));
            FItems.pop_front();
        }
    }
    AEnded = FEnded && FItems.empty();
    return taken;
}

bool TQelLoaderChannel::WaitEnd(int ATimeoutMs)
{
    std::unique_lock lock(FLock);
    return FEndWake.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                             [this] { return FEnded; });
}

bool TQelLoaderChannel::WaitEndOrItems(int ATimeoutMs, size_t AItems)
{
    std::unique_lock lock(FLock);
    FItemsAwaited = std::max<size_t>(AItems, 1);
    FEndWake.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                      [this] { return FEnded || FItems.size() >= FItemsAwaited; });
    FItemsAwaited = 0;
    return FEnded;
}

bool TQelLoaderChannel::Ended()
{
    std::lock_guard lock(FLock);
    return FEnded;
}

bool TQelLoaderChannel::Finished()
{
    std::lock_guard lock(FLock);
    return FFinished;
}

qint64 TQelLoaderChannel::ExecutionTime()
{
    std::lock_guard lock(FLock);
    return FExecutionTime;
}

QString TQelLoaderChannel::FirstError()
{
    std::lock_guard lock(FLock);
    return FFirstError;
}

qint64 TQelLoaderChannel::Rows()
{
    std::lock_guard lock(FLock);
    return FPushed;
}

void TQelLoaderChannel::NoteError(const QString &AText)
{
    std::lock_guard lock(FLock);
    if (FFirstError.isEmpty())
        FFirstError = AText;
}

// --- the loader -------------------------------------------------------

TQelLoader::TQelLoader() : FChannel(std::make_shared<TQelLoaderChannel>()) {}

TQelLoader::~TQelLoader()
{
    OnEnded = nullptr;
    if (FStarted && !FCompleted) {
        RequestStop();
        Wait();
    }
    if (FOwnThread.joinable())
        FOwnThread.join();
    FLease.Release();
    StopTimer();
}

void TQelLoader::StopTimer()
{
    if (FTimer)
        FTimer->stop();
    if (FTimerCounted) {
        FTimerCounted = false;
        --GTimedLoaders;
    }
}

bool TQelLoader::Prepare()
{
    FLease.Release();
    if (!QelRequireDataMain().ThreadQueryPrepare(QelConName, SQL, FLease))
        return false;
    FConPoolIx = FLease.Ix();
    return true;
}

void TQelLoader::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    if (QCoreApplication::instance()) {
        FTimer = std::make_unique<QTimer>();
        FTimer->setInterval(CDrainIntervalMs);
        FTimer->callOnTimeout([this] { DrainSlice(); });
        FTimer->start();
        FTimerCounted = true;
        ++GTimedLoaders;
    }
    if (TOwnJobBody own = MakeOwnJob()) {
        StartOwnThread(std::move(own));
        return;
    }
    if (FChannel->Ended())
        return;
    TJobBody body = MakeJob();
    if (!body || FChannel->Ended())
        return;
    if (!FLease.Held()) {
        EndWithoutJob(false);
        return;
    }
    const std::shared_ptr<TQelLoaderChannel> channel = FChannel;
    TQelThreadPool *pool = FLease.Pool.get(); // kept alive by FLease.Pool
    const int ix = FLease.Ix();
    const TQelTickCounter counter = Counter ? Counter : TQelTickCounter(QelSteadyNanoseconds);
    FRunningSlot = FLease.Slot;
    FLease.Slot = nullptr; // the job gives it back
    FRunningSlot->Post([channel, pool, ix, body, counter](TQelThreadCon &ASlot) {
        RunJob(*channel, counter, pool, ix, [&] { body(ASlot, *channel); });
    });
}

void TQelLoader::StartOwnThread(TOwnJobBody ABody)
{
    const std::shared_ptr<TQelLoaderChannel> channel = FChannel;
    const TQelTickCounter counter = Counter ? Counter : TQelTickCounter(QelSteadyNanoseconds);
    FOwnThread = std::thread([channel, body = std::move(ABody), counter] {
        QelRunAsBackgroundThread();
        RunJob(*channel, counter, nullptr, -1, [&] { body(*channel); });
    });
}

void TQelLoader::EndWithoutJob(bool AFinished)
{
    FLease.Release();
    FChannel->End(nullptr, -1, AFinished, 0);
}

void TQelLoader::RequestStop()
{
    FChannel->Stop = true;
    FChannel->InterruptJob(FRunningSlot);
}

void TQelLoader::Wait()
{
    if (!FStarted || FCompleted)
        return;
    // What the job has handed over is applied while it reads on, so the
    // fill runs beside the reading, not after it: the wait ends as soon as
    // items are queued.  After a stop no item is applied, so only the end
    // or the time to repeat the interruption ends it then.
    const auto waitEnd = [this] {
        return FChannel->Stop ? FChannel->WaitEnd(CInterruptRepeatMs)
                              : FChannel->WaitEndOrItems(CDrainIntervalMs, CWaitBatch);
    };
    while (!waitEnd()) {
        // A stop that came just before the statement began missed it.
        if (FChannel->Stop)
            FChannel->InterruptJob(FRunningSlot);
        else if (Drain())
            return; // completed: the owner may have let the loader go
    }
    Drain();
}

bool TQelLoader::Drain(size_t AMax)
{
    size_t taken = 0;
    return DrainBatch(AMax, taken);
}

// A pass of pending events (a page being laid out, a key press) waits for
// no loader longer than a slice; with items left the timer comes again at
// the next turn of the event loop instead of after its interval.
void TQelLoader::DrainSlice()
{
    const qint64 end = QelSteadyNanoseconds() + SliceShare(FSliceNs);
    for (;;) {
        size_t taken = 0;
        if (DrainBatch(CDrainBatch, taken))
            return; // completed: the timer is stopped
        if (taken < CDrainBatch) {
            FSliceNs = CFirstSliceNs;
            FTimer->setInterval(CDrainIntervalMs);
            return;
        }
        if (QelSteadyNanoseconds() >= end) {
            FSliceNs = std::min(FSliceNs * 2, CLongestSliceNs);
            FTimer->setInterval(0);
            return;
        }
    }
}

bool TQelLoader::DrainBatch(size_t AMax, size_t &ATaken)
{
    if (FCompleted)
        return true;
    if (FApplying || !FStarted)
        return false;
    FApplying = true;
    bool ended = false;
    std::deque<TQelLoaderItem> items = FChannel->Take(AMax, ended);
    ATaken = items.size();
    for (TQelLoaderItem &item : items) {
        if (FChannel->Stop || FChannel->ReadingEnded)
            break;
        try {
            Apply(item);
        } catch (...) {
            FChannel->NoteError(QelCurrentErrorMessage());
        }
    }
    if (ended && !FChannel->Stop) {
        try {
            EndStep();
        } catch (...) {
            QelShowErrorMessage(QelCurrentErrorMessage());
        }
    }
    FApplying = false;
    if (!ended) {
        FChannel->Recycle(std::move(items));
        return false;
    }
    FInComplete = true;
    Complete();
    FInComplete = false;
    return true;
}

void TQelLoader::Complete()
{
    FCompleted = true;
    if (FOwnThread.joinable())
        FOwnThread.join(); // it has ended its job already
    FRunningSlot = nullptr;
    StopTimer();
    if (OnEnded) {
        try {
            OnEnded(*this);
        } catch (...) {
            QelShowErrorMessage(QelCurrentErrorMessage());
        }
    }
}
