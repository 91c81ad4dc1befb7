// This file contains TQelDbCon, one named connection of the data module:
// its Qt SQL connection (a unique connection name per object), the
// transaction state, the column-type cache, the named queries made on it and
// the settings of its section.
//
// Threading: a TQelDbCon and its Qt SQL connection are used on the
// user-interface thread that made them. Worker threads never touch it; they
// read the immutable TQelConnectSettings (Settings()) and connect their own.
// The pool of worker connections has its own lock (uQelThreadPool.h).
#pragma once

#include "uQelColumnTypes.h"
#include "uQelConnectSettings.h"
#include "uQelParams.h"
#include "uQelThreadPool.h"
#include "uQelTypes.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TQelDbCon {
public:
    explicit TQelDbCon(QString AName);
    ~TQelDbCon();
    TQelDbCon(const TQelDbCon &) = delete;
    TQelDbCon &operator=(const TQelDbCon &) = delete;

    // Name in the connection list (lower-cased).
    const QString &Name() const { return FName; }

    // Settings of the section (see the settings file): read and write where
    // the start-up fills them.
    TQelGeneration QelGen = qg301;
    QString CommandTableId;
    QString IdExt;
    QString CommandTableHist;
    QString CommandTable;
    QString HistExt;
    QString ProgChg;    // program tag followed by " - "; empty on others
    QString DriverName; // SQL dialect, lower-cased ("postgres", "sqlite", ...)
    QString DbName;     // settings section the connection was made from

    // Disconnects, sets the connection up from ASettings and connects it
    // (ConnectDatabase). Raises with the driver's message; the connection
    // then stays unconnected. Prepared statements of its queries are dropped.
    void Connect(TQelConnectSettingsPtr ASettings, const TQelPasswordDecipher &ADecipher);
    void Disconnect();
    bool Connected() const;
    // The settings of the last Connect; none before.
    const TQelConnectSettingsPtr &Settings() const { return FSettings; }
    TQelDbKind Kind() const { return FProvider.Kind; }
    const TQelProvider &Provider() const { return FProvider; }
    // The Qt SQL connection, opened again first when it is gone
    // (ReopenIfGone); raises when the connection is not connected.
    QSqlDatabase &Database();

    // --- a connection that is gone -----------------------------------------
    // A connection is gone when a statement failed because its server
    // ended, restarted or dropped the session (NoteFailure), or when the
    // driver closed it.  The statement that found it so fails; the next
    // statement (a query run, a transaction begun: everything that calls
    // ReopenIfGone or Database) opens it again, once, from the stored
    // settings, and "I" "Connection <name> reconnected" is logged to the
    // interpreter whose code runs.  A reopen that fails raises its error;
    // the statement after it tries again.  Nothing is reopened inside the
    // transaction that was open when the connection went: every statement
    // then raises "Connection <name> was lost during a transaction: nothing
    // of it was written", Commit raises the same and ends the transaction,
    // and Rollback ends it quietly (the server has discarded it).
    void ReopenIfGone();
    // Takes note of the failure of a statement of this connection: when
    // AError may say that the connection is gone, the next statement first
    // asks the server whether it still answers (never in the middle of a
    // result).  Never throws.
    void NoteFailure(const QSqlError &AError) noexcept;
    // NoteFailure, then raises the driver's message of AError.
    [[noreturn]] void RaiseFailure(const QSqlError &AError);
    // True while the connection is gone and not opened again (asks the
    // server after a noted failure).
    bool Gone();

    // The named query of that name on this connection, made when missing;
    // a name held by another connection's query is taken over.
    TQelParamsPtr GetQuery(const QString &AName, TQelQueryType AType = TQelQueryType::qtMain);
    // Removes the name from the named-query table.
    void RemoveQuery(const QString &AName);

    // The main transaction; every statement of the connection shares it.
    // Starting one while one is active raises; every failing call raises
    // with the driver's message. A failing commit rolls back what is left,
    // so the connection is never stuck in a half-ended transaction.
    void StartTransaction();
    // As StartTransaction; on SQLite the transaction takes the database's
    // write lock at once (BEGIN IMMEDIATE), so that no other connection
    // writes between its reads and its writes.
    void StartImmediateTransaction();
    // A SQLite database file that was deleted or replaced since the connect
    // raises before the commit (what was written is rolled back).
    void Commit();
    void Rollback();
    bool InTransaction() const { return FInTransaction; }
    // Runs AAction once, right after the active transaction ends (commit,
    // failed commit or rollback); a disconnect drops it unrun. Raises when
    // no transaction is active. An error of AAction is dropped: the
    // transaction's outcome stands.
    void AtTransactionEnd(std::function<void()> AAction);
    // Makes the log transaction (default connection only). Qt SQL has one
    // transaction per connection; no caller binds a query to it.
    void InitLog() { FHasLogTransaction = true; }
    bool HasLogTransaction() const { return FHasLogTransaction; }
    // Raises when the SQLite database file of the connection is no longer
    // the file it opened (deleted, or another file under its name): what is
    // written then would be lost with the unlinked file. Other kinds of
    // database and in-memory ones always pass.
    void CheckDatabaseFile() const;

    TQelColumnTypes &ColumnTypes() { return FColumnTypes; }
    // The pool of worker connections of the last Connect (none before);
    // it connects its slots from the same settings.
    const TQelThreadPoolPtr &ThreadPool() const { return FThreadPool; }
    // The pool's operations (none without a pool).
    TQelThreadCon *AcquireThreadCon();
    TQelThreadCon *GetThreadCon(int AIx);

private:
    void DropQueries();
    void TransactionEnded();
    // True when the server does not answer a probe on the connection.
    bool ServerUnreachable();
    QString FName;
    QString FConnectionName; // unique Qt SQL connection name
    QSqlDatabase FDb;
    TQelConnectSettingsPtr FSettings;
    TQelPasswordDecipher FDecipher; // of the last Connect, for a reopen
    bool FGone = false;             // the connection was found gone
    bool FSuspect = false;          // a failure may say so: ask the server
    bool FReopenPending = false;    // a reopen failed: the next statement tries
    TQelProvider FProvider;
    bool FInTransaction = false;
    std::vector<std::function<void()>> FAtTransactionEnd;
    bool FHasLogTransaction = false;
    // The SQLite file as opened: its path, device and inode.
    QString FFilePath;
    quint64 FFileDevice = 0;
    quint64 FFileInode = 0;
    TQelColumnTypes FColumnTypes;
    TQelThreadPoolPtr FThreadPool;
    std::vector<std::weak_ptr<TQelParams>> FQueries; // every query made here
};
