// This file contains the worker connection (see uQelThreadCon.h).
#include "uQelThreadCon.h"

#include "uQelBackgroundThread.h"
#include "uQelDataMessages.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelMySqlLiteral.h"
#include "uQelSqlError.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>

namespace {

// Runs one database connection on a thread of its own. ConnectDatabase starts the thread and waits
// until Loop has opened the connection or failed; Loop then takes posted jobs in order until the
// destructor has set FQuit and the queue is empty. A job calls Read, which hands rows one by one
// to its reader through ReadOnce. Interrupt comes from other threads, so it leaves FDb alone and
// works with the handles that TakeHandles stored under FHandleLock.
QString NewWorkerName()
{
    static QAtomicInt counter;
    // Qt registers connections by name for the whole process, and adding a second one under a used
    // name would replace the first. The atomic counter gives each caller its own number:
    // qel_worker_1, then qel_worker_2.
    return QStringLiteral("qel_worker_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The statement text of a MySQL/MariaDB query: values inside the text in a
// form no value can break out of (uQelMySqlLiteral.h).
QString InlineStatement(const TQelWorkerParams &AParams)
{
    const TQelSqlScan &scan = AParams.Scan();
    QStringList literals;
    // One literal per entry of Occurrences, in that order: entries 0, 1, 0 write the value of
    // parameter 0 twice.
    for (int ix : scan.Occurrences)
        literals << QelMySqlLiteral(AParams.ParamValue(ix), false);
    return QelMySqlStatement(scan.Fragments, literals);
}

} // namespace

TQelThreadCon::TQelThreadCon(int AIx, QString ADriverName)
    : FIx(AIx), FDriverName(std::move(ADriverName))
{
}

TQelThreadCon::~TQelThreadCon()
{
    {
        // FQuit changes under the lock so that Loop cannot miss the wake-up between testing its
        // condition and going to sleep. Jobs still queued run before the thread ends.
        std::lock_guard lock(FJobLock);
        FQuit = true;
    }
    FJobWake.notify_all();
    // Not joinable when ConnectDatabase was never called, or when it failed and has joined the
    // thread itself.
    if (FThread.joinable())
        FThread.join();
}

void TQelThreadCon::ConnectDatabase(TQelConnectSettingsPtr ASettings,
                                    TQelPasswordDecipher ADecipher)
{
    // Set before the thread starts, because Open reads both on that thread without a lock.
    FSettings = std::move(ASettings);
    FDecipher = std::move(ADecipher);
    std::promise<std::optional<QString>> connected;
    std::future<std::optional<QString>> outcome = connected.get_future();
    FThread = std::thread([this, &connected] { Loop(&connected); });
    const std::optional<QString> error = outcome.get();
    if (error) {
        FThread.join();
        throw EQelError(*error);
    }
}

void TQelThreadCon::Loop(std::promise<std::optional<QString>> *AConnected)
{
    QelRunAsBackgroundThread();
    try {
        Open();
        // Set before the promise is fulfilled, so Connected() is already true when ConnectDatabase
        // returns.
        FConnected = true;
        AConnected->set_value(std::nullopt);
    } catch (...) {
        const QString message = QelCurrentErrorMessage();
        Close();
        AConnected->set_value(message);
        return;
    }
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(FJobLock);
            FJobWake.wait(lock, [this] { return FQuit || !FJobs.empty(); });
            // Waking with an empty queue means FQuit is set; while jobs remain, they are taken
            // first.
            if (FJobs.empty())
                break;
            job = std::move(FJobs.front());
            FJobs.pop_front();
        }
        // The job runs after the queue lock is released, so Post does not have to wait for a
        // running job.
        try {
            job(*this);
        } catch (...) {
            // A job reports its own errors; nothing may end the slot's thread.
        }
    }
    Close();
}

void TQelThreadCon::Open()
{
    const TQelProvider provider = QelProviderOf(FSettings->ProviderName);
    FConnectionName = NewWorkerName();
    FDb = std::make_unique<QSqlDatabase>(
        QSqlDatabase::addDatabase(provider.QtDriver, FConnectionName));
    QelOpenDatabase(*FDb, *FSettings, provider, FDecipher);
    TakeHandles();
}

void TQelThreadCon::Close()
{
    {
        // The handles go first, under the lock, so that Interrupt cannot reach into a connection
        // that is being closed.
        std::lock_guard lock(FHandleLock);
        FSqlite = TQelSqliteHandle();
        if (FPgCancel)
            PQfreeCancel(static_cast<PGcancel *>(FPgCancel));
        FPgCancel = nullptr;
        FMySqlId = -1;
    }
    if (FDb) {
        FDb->close();
        // Qt expects no QSqlDatabase object of a connection to be left when removeDatabase is
        // called, hence the reset before it.
        FDb.reset();
        QSqlDatabase::removeDatabase(FConnectionName);
    }
}

void TQelThreadCon::TakeHandles()
{
    const QVariant handle = FDb->driver()->handle();
    std::lock_guard lock(FHandleLock);
    FSqlite = TQelSqliteHandle::Of(*FDb);
    // Qt registers the PostgreSQL handle under the struct's own name.
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        // PQgetCancel makes an object separate from the connection, which PQcancel may use from
        // another thread. It is owned here until Close frees it.
        if (PGconn *pg = *static_cast<PGconn *const *>(handle.constData()))
            FPgCancel = PQgetCancel(pg);
    }
    if (FDb->driverName() == QLatin1String("QMYSQL")) {
        QSqlQuery q(*FDb);
        if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
            FMySqlId = q.value(0).toLongLong();
    }
}

void TQelThreadCon::Post(TJob AJob)
{
    {
        std::lock_guard lock(FJobLock);
        FJobs.push_back(std::move(AJob));
    }
    FJobWake.notify_one();
}

void TQelThreadCon::Interrupt()
{
    qint64 mysqlId = -1;
    {
        std::lock_guard lock(FHandleLock);
        if (!FRunning)
            return;
        if (FSqlite)
            FSqlite.Interrupt();
        if (FPgCancel) {
            char message[256];
            PQcancel(static_cast<PGcancel *>(FPgCancel), message, int(sizeof message));
        }
        // The id is copied so that the lock is free while KillMySqlQuery opens its second
        // connection; holding it would make Close wait for that connect.
        mysqlId = FMySqlId;
    }
    if (mysqlId >= 0)
        KillMySqlQuery(mysqlId);
}

void TQelThreadCon::KillMySqlQuery(qint64 AConnectionId)
{
    const QString name = NewWorkerName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        try {
            QelOpenDatabase(db, *FSettings, QelProviderOf(FSettings->ProviderName), FDecipher);
            QSqlQuery q(db);
            q.exec(QStringLiteral("KILL QUERY %1").arg(AConnectionId));
        } catch (...) {
            // The statement then runs to its end; the reader drops its rows.
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool TQelThreadCon::Alive()
{
    if (!FDb || !FDb->isOpen())
        return false;
    QSqlQuery q(*FDb);
    return q.exec(QStringLiteral("SELECT 1"));
}

void TQelThreadCon::Read(const TQelWorkerParams &AParams, const TRowReader &AReader)
{
    bool delivered = false;
    const TRowReader reader = [&](TQelLoaderRecord &ARecord) {
        delivered = true;
        return AReader(ARecord);
    };
    try {
        ReadOnce(AParams, reader);
    } catch (const std::exception &) {
        // Reading again is allowed only while no record has reached the reader; after, say, three
        // delivered rows a second run would hand those three over again. If the probe in Alive
        // succeeds, the connection still works and the error belongs to the statement, so it is
        // passed on.
        if (delivered || Alive())
            throw;
        Close();
        Open();
        ReadOnce(AParams, reader);
    }
}

void TQelThreadCon::ReadOnce(const TQelWorkerParams &AParams, const TRowReader &AReader)
{
    if (!FDb)
        throw EQelError(QelDataMsg::NotConnected.arg(FSettings->Section));
    const TQelDbKind kind = QelProviderOf(FSettings->ProviderName).Kind;
    QSqlQuery q(*FDb);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Clears FRunning on every way out, including a thrown error and a reader that stops early, so
    // that Interrupt does nothing between runs.
    struct TRunning {
        std::atomic<bool> &Flag;
        explicit TRunning(std::atomic<bool> &AFlag) : Flag(AFlag) { Flag = true; }
        ~TRunning() { Flag = false; }
    } running(FRunning);
    const TQelSqlScan &scan = AParams.Scan();
    bool ok = false;
    if (!scan.HasParams())
        ok = q.exec(AParams.Sql());
    else if (kind == TQelDbKind::dkMySql)
        ok = q.exec(InlineStatement(AParams));
    else {
        if (!q.prepare(scan.Positional))
            QelRaiseSql(q.lastError());
        for (int i = 0; i < scan.Occurrences.size(); ++i) {
            const QVariant v = AParams.ParamValue(scan.Occurrences.at(i));
            // A null of whatever type is bound as a null string, so the driver always gets a typed
            // null.
            q.bindValue(i, v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : v);
        }
        ok = q.exec();
    }
    if (!ok)
        QelRaiseSql(q.lastError());
    const std::vector<TQelField> fields = QelQueryFields(q, kind);
    const int cols = int(fields.size());
    auto shared = std::make_shared<TQelRecordFields>();
    shared->Kinds.reserve(fields.size());
    for (const TQelField &f : fields) {
        shared->Names << f.Name;
        shared->Kinds.push_back(f.Kind);
    }
    const TQelRecordFieldsPtr names = std::move(shared);
    TQelLoaderRecord record;
    while (q.next()) {
        // Set afresh per record: a reader may take the record it got, or
        // its values.  A list the reader left (values taken or not) is
        // filled in place; every value is this record's.
        if (record.Fields != names)
            record.Fields = names;
        if (record.Values.size() != cols || !record.Values.isDetached())
            record.Values = QList<QVariant>(cols);
        QVariant *values = record.Values.data();
        for (int i = 0; i < cols; ++i)
            values[i] = q.value(i);
        if (!AReader(record))
            return;
    }
    // next() returns false both after the last row and on a failure in the middle of reading; only
    // lastError tells them apart.
    if (q.lastError().type() != QSqlError::NoError)
        QelRaiseSql(q.lastError());
}
