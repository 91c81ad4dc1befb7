// This file contains TQelLoader, what the background loaders share: the
// worker connection they hold, the one job that runs on its thread, the
// hand-over queue from that job to the user-interface thread, the stop and
// the end.
//
//   user-interface thread                 the slot's thread
//   Init: copies, lends the slot
//   Start ------------------------------> the job: reads forward-only,
//                                         pushes plain values (a lock
//   Drain (a timer, or the caller) <----- around the queue, nothing else),
//     applies each item, then the         gives the slot back, ends
//     end step after the last one; the
//     timer's turn applies batches for
//     a slice of 1 to 16 ms
//
// The job never touches a page object, the interpreter, the log or a
// window, and never waits for the user-interface thread, so Wait cannot
// deadlock.  RequestStop interrupts a running statement; after it no queued
// item is applied and no end step runs, but the owner's completion still
// comes (from Drain or Wait).
//
// A loader whose run needs no worker connection (the web loaders) runs its
// job on a thread of its own instead of a slot's, with the same channel.
//
// The loader itself lives on the user-interface thread.
#pragma once

#include "uQelLoaderRecord.h"
#include "uQelSimpleDataStore.h"
#include "uQelThreadLease.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTimer;

// The kinds of loader and what they read (the two segment types belong to
// the segment loader).
enum class TQelLoadDataThreadType {
    ttGrid,
    ttGridList,
    ttGridXml,
    ttGridJson,
    ttTree,
    ttSegGrd,
    ttSegGrdXml,
    ttVL,
    ttGridBulk,
    ttGridCache
};

// One hand-over from the job to the user-interface thread.
struct TQelLoaderItem {
    TQelLoaderItem() = default;
    TQelLoaderItem(TQelLoaderHandle ATarget, TQelStoreEntryPtr AEntry, TQelLoaderRecord ARecord)
        : Target(ATarget), Entry(std::move(AEntry)), Record(std::move(ARecord))
    {
    }
    TQelLoaderItem(TQelParsedTreePtr ATree, TQelTreeNodeRef ANode)
        : Tree(std::move(ATree)), Node(ANode)
    {
    }

    TQelLoaderHandle Target = 0;    // row or node
    TQelStoreEntryPtr Entry;        // an entry to apply
    TQelLoaderRecord Record;        // or a record
    TQelParsedTreePtr Tree;         // or a node of a parsed answer, which the
    TQelTreeNodeRef Node = nullptr; // item keeps alive
};

// A high-resolution counter in nanoseconds (replaceable by tests).
using TQelTickCounter = std::function<qint64()>;

// The state the job and the user-interface thread share.
class TQelLoaderChannel {
public:
    std::atomic<bool> Stop = false;
    std::atomic<bool> ReadingEnded = false; // the user-interface side asks the job to end

    // Queues AItem; frees the items handed back by Recycle meanwhile.
    void Push(TQelLoaderItem AItem);
    // Queues AItems in their order under one lock and empties AItems; the
    // same frees.
    void PushAll(std::vector<TQelLoaderItem> &AItems);
    // Hands applied items back to be freed by the job's thread, which
    // allocated them: frees of one thread's memory on another would
    // contend with the job's own allocations.  After the end they stay
    // with the caller.
    void Recycle(std::deque<TQelLoaderItem> &&AItems);
    // The job's last act: gives its slot back to APool and ends, both
    // under the channel's lock, so InterruptJob never reaches a slot that
    // another loader holds by then.
    void End(TQelThreadPool *APool, int AIx, bool AFinished, qint64 AExecutionTime);
    // Interrupts ASlot's statement while the job still runs.
    void InterruptJob(TQelThreadCon *ASlot);
    // Up to AMax items (all with 0); AEnded tells whether the job has ended
    // and nothing is left behind them.
    std::deque<TQelLoaderItem> Take(size_t AMax, bool &AEnded);
    // Blocks until the job has ended or ATimeoutMs passed; true when ended.
    bool WaitEnd(int ATimeoutMs);
    // As WaitEnd, but also returns (false) as soon as at least AItems
    // items are queued.
    bool WaitEndOrItems(int ATimeoutMs, size_t AItems);
    bool Ended();
    bool Finished();
    qint64 ExecutionTime();
    QString FirstError();
    qint64 Rows(); // items pushed so far
    // The first error a job swallowed (kept for the end's warning line).
    void NoteError(const QString &AText);

private:
    // Adds to the queue with AAdd(queue) under the lock, wakes a waiter for
    // items and frees the spent batches.
    template <class TAdd>
    void Enqueue(TAdd &&AAdd);

    std::mutex FLock;
    std::condition_variable FEndWake; // the end; FItemsAwaited queued items
    size_t FItemsAwaited = 0;         // none: nobody waits for items
    std::deque<TQelLoaderItem> FItems;
    // Applied batches, freed by the next Push.
    std::vector<std::deque<TQelLoaderItem>> FSpent;
    bool FEnded = false;
    bool FFinished = false;
    qint64 FExecutionTime = 0;
    QString FFirstError;
    qint64 FPushed = 0;
};

class TQelLoader {
public:
    TQelLoader();
    // Stops and waits when still running; gives back a slot never started.
    virtual ~TQelLoader();
    TQelLoader(const TQelLoader &) = delete;
    TQelLoader &operator=(const TQelLoader &) = delete;

    TQelLoadDataThreadType ThreadType = TQelLoadDataThreadType::ttGrid;
    QString SQL;
    QString QelConName;
    // The owner's completion, on the user-interface thread, once per run.
    std::function<void(TQelLoader &ALoader)> OnEnded;
    // Counter for ExecutionTime (default: the steady clock).
    TQelTickCounter Counter;

    // Posts the job and starts draining with a timer of the application
    // (without one, the caller drains).
    void Start();
    bool Started() const { return FStarted; }
    // Any time: no further item is applied; a running statement is
    // interrupted.
    void RequestStop();
    bool IsTerminated() const { return FChannel->Stop; }
    // Returns when the job has ended (queued items are discarded when a
    // stop was requested, else applied, the first ones while the job still
    // reads); then the completion runs.
    void Wait();
    // Applies up to AMax queued items (0: all); after the last one the end
    // step and the completion.  True once the run is over.
    bool Drain(size_t AMax = 0);
    bool Ended() const { return FCompleted; }
    // True while Drain applies items or runs the end step and the
    // completion: the loader is on the stack and may not be freed.
    bool Draining() const { return FApplying || FInComplete; }

    bool Finished() const { return FChannel->Finished(); }
    int ExecutionTime() const { return int(FChannel->ExecutionTime()); }
    // The pool index of the slot the run holds (-1 without one).
    int ConPoolIx() const { return FConPoolIx; }

protected:
    // Lends the worker connection (Init or Start).
    bool Prepare();
    TQelThreadLease &Lease() { return FLease; }
    TQelLoaderChannel &Channel() { return *FChannel; }
    bool Stopped() const { return FChannel->Stop; }
    // The job, built on the user-interface thread before the start; it runs
    // on the slot's thread with the channel and the slot.
    using TJobBody = std::function<void(TQelThreadCon &ASlot, TQelLoaderChannel &AChannel)>;
    virtual TJobBody MakeJob() = 0;
    // The job of a run on a thread of its own (asked before MakeJob; empty:
    // the run uses a slot).
    using TOwnJobBody = std::function<void(TQelLoaderChannel &AChannel)>;
    virtual TOwnJobBody MakeOwnJob() { return {}; }
    // Applies one item; an error is the loader's to handle.
    virtual void Apply(TQelLoaderItem &AItem) = 0;
    // After the last item, unless stopped.
    virtual void EndStep() = 0;
    // Called by Start when the run needs no slot or has none: ends at once.
    void EndWithoutJob(bool AFinished);

private:
    // The timer's turn: batches for at most one slice of time.
    void DrainSlice();
    // Drain, telling how many items it took.
    bool DrainBatch(size_t AMax, size_t &ATaken);
    void Complete();
    // Stops the timer; the loader no longer shares the timers' slice.
    void StopTimer();
    void StartOwnThread(TOwnJobBody ABody);
    std::shared_ptr<TQelLoaderChannel> FChannel;
    std::thread FOwnThread; // the run's thread when it needs no slot
    TQelThreadLease FLease;
    TQelThreadCon *FRunningSlot = nullptr; // while the job runs
    std::unique_ptr<QTimer> FTimer;
    int FConPoolIx = -1;
    bool FStarted = false;
    bool FCompleted = false;
    bool FApplying = false;
    bool FInComplete = false;
    bool FTimerCounted = false; // among the loaders sharing the slice
    qint64 FSliceNs = 1000000;  // the timer's next slice (the first one shared)
};

// The nanoseconds of the steady clock.
qint64 QelSteadyNanoseconds();
