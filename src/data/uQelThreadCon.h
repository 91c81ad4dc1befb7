// This file contains TQelThreadCon, one worker connection of a named
// connection's pool: a long-lived thread that alone creates, connects and
// uses its Qt SQL connection, and the slot's one query.
//
// A loader that holds the slot sets the query's text and values on the
// user-interface thread, then posts one job; the job runs on the slot's
// thread and reads rows forward-only through Read.  Interrupt may come from
// any thread: it stops a running statement (SQLite's interrupt,
// PostgreSQL PQcancel, MariaDB "KILL QUERY" with the slot's connection id
// from a short-lived connection of the caller).
//
// Active is guarded by the pool's lock (uQelThreadPool.h).
#pragma once

#include "uQelConnectSettings.h"
#include "uQelLoaderRecord.h"
#include "uQelSqliteDriver.h"
#include "uQelWorkerParams.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QSqlDatabase;

class TQelThreadCon {
public:
    // A record handed to a reader, which may take its values; false from
    // it ends the reading.
    using TRowReader = std::function<bool(TQelLoaderRecord &ARecord)>;
    using TJob = std::function<void(TQelThreadCon &ACon)>;

    TQelThreadCon(int AIx, QString ADriverName);
    // Ends the thread after its job; the connection is closed there.
    ~TQelThreadCon();
    TQelThreadCon(const TQelThreadCon &) = delete;
    TQelThreadCon &operator=(const TQelThreadCon &) = delete;

    bool Active = false; // lent to a loader (pool lock)
    int Ix() const { return FIx; }
    const QString &DriverName() const { return FDriverName; }
    TQelWorkerParams &Params() { return FParams; }

    // Starts the slot's thread, which connects from ASettings with a fresh
    // draw of uServer2; waits for the outcome and raises its message.  A
    // slot that failed keeps no thread.
    void ConnectDatabase(TQelConnectSettingsPtr ASettings, TQelPasswordDecipher ADecipher);
    bool Connected() const { return FConnected; }

    // Runs AJob on the slot's thread (after any job before it).
    void Post(TJob AJob);

    // On the slot's thread only: runs the query with its values and hands
    // each record to AReader.  A connection that the server closed is made
    // anew once and the query read again (loaders only read).
    void Read(const TQelWorkerParams &AParams, const TRowReader &AReader);
    // Interrupts the statement running now, if any; any thread.
    void Interrupt();

private:
    void Loop(std::promise<std::optional<QString>> *AConnected);
    void Open();
    void Close();
    void ReadOnce(const TQelWorkerParams &AParams, const TRowReader &AReader);
    bool Alive();
    void TakeHandles();
    void KillMySqlQuery(qint64 AConnectionId);

    const int FIx;
    const QString FDriverName;
    TQelWorkerParams FParams;
    TQelConnectSettingsPtr FSettings;
    TQelPasswordDecipher FDecipher;
    QString FConnectionName;
    std::unique_ptr<QSqlDatabase> FDb; // the slot's thread only
    std::atomic<bool> FConnected = false;
    std::thread FThread;

    std::mutex FJobLock;
    std::condition_variable FJobWake;
    std::deque<TJob> FJobs;
    bool FQuit = false;

    // What Interrupt needs, guarded by FHandleLock.
    std::mutex FHandleLock;
    TQelSqliteHandle FSqlite;
    void *FPgCancel = nullptr; // PGcancel*
    qint64 FMySqlId = -1;
    std::atomic<bool> FRunning = false;
};
