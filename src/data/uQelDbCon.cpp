// This file contains the named connection (see uQelDbCon.h).
#include "uQelDbCon.h"

#include "uQelDataMessages.h"
#include "uQelDataServices.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelNamedQueries.h"
#include "uQelRunningInterpreter.h"
#include "uQelSqlError.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>
#include <sys/stat.h>

namespace {

// The device and inode of a file; false when it does not exist.
bool FileIdentity(const QString &APath, quint64 &ADevice, quint64 &AInode)
{
    // stat follows symbolic links, so the identity is that of the file a link points to.
    struct stat info {};
    if (::stat(QFile::encodeName(APath).constData(), &info) != 0)
        return false;
    ADevice = quint64(info.st_dev);
    AInode = quint64(info.st_ino);
    return true;
}

QString NewConnectionName(const QString &AName)
{
    // The counter is shared by the whole process, so a reconnect under the same name also gets a
    // fresh Qt name: the first connection "main" becomes qel_1_main, its reopen perhaps
    // qel_2_main.
    static QAtomicInt counter;
    return QStringLiteral("qel_%1_%2").arg(counter.fetchAndAddRelaxed(1) + 1).arg(AName);
}

} // namespace

TQelDbCon::TQelDbCon(QString AName) : FName(std::move(AName).toLower()) {}

TQelDbCon::~TQelDbCon()
{
    // The list entries go first, so that no lookup by name finds a query of this dying object.
    // Queries still held elsewhere are then detached, because their back pointer would dangle.
    NamedQueryList().RemoveAllOf(this);
    for (const auto &weak : FQueries) {
        if (auto query = weak.lock())
            query->SetQelDbCon(nullptr);
    }
    FQueries.clear();
    Disconnect();
}

// Settings and decipher are stored before the open is tried and survive its failure, which is what
// lets ReopenIfGone try again later.
void TQelDbCon::Connect(TQelConnectSettingsPtr ASettings, const TQelPasswordDecipher &ADecipher)
{
    Disconnect();
    FSettings = std::move(ASettings);
    FDecipher = ADecipher;
    FProvider = QelProviderOf(FSettings->ProviderName);
    FConnectionName = NewConnectionName(FName);
    FDb = QSqlDatabase::addDatabase(FProvider.QtDriver, FConnectionName);
    try {
        QelOpenDatabase(FDb, *FSettings, FProvider, ADecipher);
    } catch (...) {
        // Takes the half-made Qt connection out of Qt's registry again, so that Connected() is
        // false when the error reaches the caller.
        Disconnect();
        throw;
    }
    FThreadPool = std::make_shared<TQelThreadPool>(FSettings, ADecipher, DriverName);
    const QString file = FDb.databaseName();
    // The path is stored last and only when the identity could be read; an empty FFilePath is what
    // switches CheckDatabaseFile off.
    if (FProvider.Kind == TQelDbKind::dkSqlite && file != QLatin1String(":memory:") &&
        FileIdentity(file, FFileDevice, FFileInode))
        FFilePath = file;
}

void TQelDbCon::CheckDatabaseFile() const
{
    if (FFilePath.isEmpty())
        return;
    quint64 device = 0;
    quint64 inode = 0;
    // Inode numbers are unique only within one file system, so the device has to match as well.
    if (!FileIdentity(FFilePath, device, inode) || device != FFileDevice || inode != FFileInode)
        throw EQelError(QelDataMsg::DatabaseFileGone.arg(FFilePath));
}

void TQelDbCon::Disconnect()
{
    // Prepared statements belong to the driver's connection and must be released before it is
    // closed below.
    for (const auto &weak : FQueries) {
        if (auto query = weak.lock())
            query->Unprepare();
    }
    FInTransaction = false;
    FGone = false;
    FSuspect = false;
    FReopenPending = false;
    FAtTransactionEnd.clear(); // the server ends what the session held
    FFilePath.clear();
    if (FConnectionName.isEmpty())
        return;
    FDb.close();
    // Qt requires that no QSqlDatabase copy still refers to the connection when removeDatabase
    // runs, so the member is emptied first.
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
    FConnectionName.clear();
}

TQelThreadCon *TQelDbCon::AcquireThreadCon()
{
    return FThreadPool ? FThreadPool->AcquireThreadCon() : nullptr;
}

TQelThreadCon *TQelDbCon::GetThreadCon(int AIx)
{
    return FThreadPool ? FThreadPool->GetThreadCon(AIx) : nullptr;
}

bool TQelDbCon::Connected() const
{
    return !FConnectionName.isEmpty() && FDb.isOpen();
}

bool TQelDbCon::Gone()
{
    // After a failed reopen the connection name is empty, which the next test would take for a
    // connection never made; the flag has to be asked first.
    if (FReopenPending)
        return true;
    if (FConnectionName.isEmpty())
        return false;
    // The suspicion is cleared before the probe, so one noted failure costs at most one round
    // trip. A positive finding stays in FGone until Disconnect resets it.
    if (std::exchange(FSuspect, false) && !FGone)
        FGone = ServerUnreachable();
    return FGone || !FDb.isOpen();
}

void TQelDbCon::ReopenIfGone()
{
    if (!Gone())
        return;
    if (FInTransaction)
        throw EQelError(QelDataMsg::LostInTransaction.arg(FName));
    // Local copies, because Connect takes the decipher by reference and assigns the very member it
    // would otherwise refer to.
    const TQelConnectSettingsPtr settings = FSettings;
    const TQelPasswordDecipher decipher = FDecipher;
    try {
        Connect(settings, decipher);
    } catch (...) {
        // Must be set after Connect has failed, since the Disconnect inside it clears the flag.
        FReopenPending = true; // the next statement tries again
        throw;
    }
    const QString note = QelDataMsg::Reconnected.arg(FName);
    if (TQelInterpreter *root = QelRunningRoot())
        root->DoLog(QStringLiteral("I"), note);
    else
        QelShellServices().MainLog(QStringLiteral("I"), note);
}

void TQelDbCon::NoteFailure(const QSqlError &AError) noexcept
{
    if (!FConnectionName.isEmpty() && QelSqlConnectionLost(AError, FProvider.Kind))
        FSuspect = true;
}

void TQelDbCon::RaiseFailure(const QSqlError &AError)
{
    NoteFailure(AError);
    QelRaiseSql(AError);
}

bool TQelDbCon::ServerUnreachable()
{
    if (!FDb.isOpen())
        return true;
    // The error alone may have another cause (the client library's own
    // errors have no code): the connection is gone when the server does not
    // answer now either.
    QSqlQuery probe(FDb);
    // Both conditions are needed: a probe that fails for a reason other than a lost connection
    // still proves that the server answered.
    return !probe.exec(QStringLiteral("select 1")) &&
           QelSqlConnectionLost(probe.lastError(), FProvider.Kind);
}

QSqlDatabase &TQelDbCon::Database()
{
    ReopenIfGone();
    if (!Connected())
        throw EQelError(QelDataMsg::NotConnected.arg(FName));
    return FDb;
}

TQelParamsPtr TQelDbCon::GetQuery(const QString &AName, TQelQueryType /*AType*/)
{
    TQelNamedQueryList &list = NamedQueryList();
    TQelParamsPtr query = list.Find(AName);
    if (query && query->QelDbCon() != this) {
        // Only the table entry goes; whoever still holds the other connection's query keeps a
        // working object.
        list.Remove(AName);
        query.reset();
    }
    if (!query) {
        query = std::make_shared<TQelParams>(AName.toLower(), this);
        list.Add(query);
        // Expired entries are dropped whenever a query is added, so the list does not grow with
        // every query ever made.
        std::erase_if(FQueries, [](const auto &w) { return w.expired(); });
        FQueries.push_back(query);
    }
    return query;
}

void TQelDbCon::RemoveQuery(const QString &AName)
{
    NamedQueryList().Remove(AName);
}

void TQelDbCon::StartTransaction()
{
    if (FInTransaction)
        throw EQelError(QelDataMsg::TransactionActive.arg(FName));
    if (!Database().transaction())
        RaiseFailure(FDb.lastError());
    // Set only after the driver accepted the start, so a failed start leaves nothing to roll back.
    FInTransaction = true;
}

void TQelDbCon::StartImmediateTransaction()
{
    if (FProvider.Kind != TQelDbKind::dkSqlite) {
        StartTransaction();
        return;
    }
    if (FInTransaction)
        throw EQelError(QelDataMsg::TransactionActive.arg(FName));
    // Qt SQL's commit and rollback on SQLite are plain COMMIT and ROLLBACK,
    // so they end this transaction as they end one Qt began.
    QSqlQuery begin(Database());
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        RaiseFailure(begin.lastError());
    FInTransaction = true;
}

void TQelDbCon::AtTransactionEnd(std::function<void()> AAction)
{
    if (!FInTransaction)
        throw EQelError(QelDataMsg::NoTransaction.arg(FName));
    FAtTransactionEnd.push_back(std::move(AAction));
}

void TQelDbCon::TransactionEnded()
{
    FInTransaction = false;
    // The list is moved out and the flag cleared before any action runs, so an action may begin a
    // new transaction and register actions for it without disturbing this loop.
    const std::vector<std::function<void()>> actions = std::exchange(FAtTransactionEnd, {});
    for (const std::function<void()> &action : actions) {
        try {
            action();
        } catch (...) {
        }
    }
}

void TQelDbCon::Commit()
{
    // Tested before Database(), whose ReopenIfGone would raise the same error but leave the
    // transaction marked as active.
    if (FInTransaction && Gone()) {
        TransactionEnded();
        throw EQelError(QelDataMsg::LostInTransaction.arg(FName));
    }
    QSqlDatabase &db = Database();
    try {
        CheckDatabaseFile();
    } catch (...) {
        db.rollback();
        TransactionEnded();
        throw;
    }
    if (!db.commit()) {
        // Copied now, because the probe in Gone() and the rollback may replace the driver's last
        // error.
        const QSqlError error = db.lastError();
        // Has to come before Gone(), which asks the server only after a noted failure.
        NoteFailure(error);
        if (FInTransaction && !Gone())
            db.rollback();
        TransactionEnded();
        QelRaiseSql(error);
    }
    TransactionEnded();
}

void TQelDbCon::Rollback()
{
    // Without this test Database() would raise for the lost connection, and the caller's clean-up
    // would fail.
    if (FInTransaction && Gone()) {
        TransactionEnded(); // the server discarded the transaction with its session
        return;
    }
    QSqlDatabase &db = Database();
    const bool ok = db.rollback();
    TransactionEnded();
    if (!ok)
        RaiseFailure(db.lastError());
}
