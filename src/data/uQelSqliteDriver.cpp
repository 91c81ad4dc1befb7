// This file contains the program's SQLite driver (see uQelSqliteDriver.h).
#include "uQelSqliteDriver.h"

#include "uQelError.h"
#include "uQelSqliteResult.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <mutex>
#include <sqlite3.h>

// Opens and closes SQLite connections for Qt SQL, and lets other code run scripts on them,
// interrupt them and read column types. Registration hands Qt SQL a creator; the driver it makes
// owns one connection from open to close, and the results made on it enter themselves in a shared
// list that close works through before it lets the connection go. The handle class goes the other
// way: it takes the variant returned by handle() and unpacks the pointer after comparing the type
// name, so the pointer types have to stay declared to the meta-type system under those names.
Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)

namespace {

constexpr int KBusyTimeoutMs = 5000;

QString DriverText(const char *AText)
{
    return QCoreApplication::translate("QSQLiteDriver", AText);
}

// The library without its memory statistics, once, before the first
// connection (see uQelSqliteDriver.h).
void SetUpLibrary()
{
    static std::once_flag once;
    // Answers SQLITE_MISUSE once the library is in use: it then keeps its
    // statistics, which changes nothing but the speed.
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// The object behind a handle of Qt SQL registered as ATypeName ("sqlite3*");
// null when AHandle is another.
template <class T>
T *HandleOf(const QVariant &AHandle, const char *ATypeName)
{
    if (!AHandle.isValid() || qstrcmp(AHandle.typeName(), ATypeName) != 0)
        return nullptr;
    // The variant stores the pointer itself, so its data is the address of a pointer and is read
    // through one more level. The name comparison above is what makes this cast valid.
    return *static_cast<T *const *>(AHandle.constData());
}

} // namespace

TQelSqliteHandle TQelSqliteHandle::Of(const QSqlDatabase &ADb)
{
    // A closed connection of this driver hands out a null pointer in a valid variant, which ends
    // up as an empty handle as well.
    return TQelSqliteHandle(ADb.driver() ? HandleOf<sqlite3>(ADb.driver()->handle(), "sqlite3*")
                                         : nullptr);
}

int TQelSqliteHandle::RunScript(const QString &AText) const
{
    const QByteArray text = AText.toUtf8();
    const char *tail = text.constData();
    int rows = 0;
    while (tail && *tail) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        // The length -1 lets SQLite read up to the closing NUL, and next then points just behind
        // the statement it compiled. When this fails there is no statement to finalize.
        if (sqlite3_prepare_v2(FConnection, tail, -1, &stmt, &next) != SQLITE_OK)
            throw EQelError(QString::fromUtf8(sqlite3_errmsg(FConnection)));
        tail = next;
        if (!stmt)
            continue; // only blanks or a comment
        // sqlite3_changes keeps the count of the last insert, update or
        // delete; a statement of another kind (DDL) changed no row.
        const sqlite3_int64 totalBefore = sqlite3_total_changes64(FConnection);
        int rc;
        // Rows a statement returns are stepped over and dropped; the loop is needed because a
        // statement is finished only at SQLITE_DONE.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            // Copied before the finalize, since the text belongs to the connection and a later
            // call may replace it.
            const QString msg = QString::fromUtf8(sqlite3_errmsg(FConnection));
            sqlite3_finalize(stmt);
            throw EQelError(msg);
        }
        // A read-only statement leaves the count alone, and SQLite counts a plain BEGIN or COMMIT
        // among those: "UPDATE ...; COMMIT" still gives the rows of the update. The total also
        // moves for rows changed by triggers, so it only decides between 0 and the direct count.
        if (!sqlite3_stmt_readonly(stmt))
            rows = sqlite3_total_changes64(FConnection) == totalBefore
                       ? 0
                       : sqlite3_changes(FConnection);
        sqlite3_finalize(stmt);
    }
    return rows;
}

void TQelSqliteHandle::Interrupt() const
{
    sqlite3_interrupt(FConnection);
}

std::vector<const char *> TQelSqliteHandle::DeclaredTypes(const QSqlQuery &AQuery)
{
    sqlite3_stmt *stmt = AQuery.result()
                             ? HandleOf<sqlite3_stmt>(AQuery.result()->handle(), "sqlite3_stmt*")
                             : nullptr;
    std::vector<const char *> types;
    if (!stmt)
        return types;
    const int columns = sqlite3_column_count(stmt);
    types.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i)
        types.push_back(sqlite3_column_decltype(stmt, i));
    return types;
}

QString QelSqliteDriverName()
{
    return QLatin1String(KQelSqliteDriverName);
}

void QelRegisterSqliteDriver()
{
    // Qt SQL would forget, not free, a creator registered again.
    static const bool registered = [] {
        // Qt SQL takes ownership of the creator. The static's initializer runs once even when
        // several threads arrive together.
        QSqlDatabase::registerSqlDriver(QelSqliteDriverName(),
                                        new QSqlDriverCreator<TQelSqliteDriver>);
        return true;
    }();
    (void)registered;
}

TQelSqliteDriver::TQelSqliteDriver(QObject *AParent) : QSqlDriver(AParent) {}

TQelSqliteDriver::~TQelSqliteDriver()
{
    // Queries may outlive the driver, so their statements have to be finalized here while the
    // connection still exists.
    close();
}

bool TQelSqliteDriver::hasFeature(DriverFeature AFeature) const
{
    // These answers must agree with the result class: QuerySize is false because its size() gives
    // -1, and MultipleResultSets is false because prepare refuses a second statement.
    switch (AFeature) {
    case BLOB:
    case Transactions:
    case Unicode:
    case LastInsertId:
    case PreparedQueries:
    case PositionalPlaceholders:
    case SimpleLocking:
    case FinishQuery:
    case LowPrecisionNumbers:
    // Qt SQL then hands every statement over with named placeholders, as
    // it does to Qt's driver, so that an expression column of a placeholder
    // has the same name (":0") on both.
    case NamedPlaceholders:
        return true;
    case QuerySize:
    case BatchOperations:
    case MultipleResultSets:
    case CancelQuery:
    case EventNotifications:
        return false;
    }
    return false;
}

bool TQelSqliteDriver::open(const QString &ADatabase, const QString &, const QString &,
                            const QString &, int, const QString &)
{
    // Opening again would otherwise overwrite the pointer to a connection that is still open.
    if (isOpen())
        close();
    SetUpLibrary();
    // With NOMUTEX SQLite does not serialize calls on the connection, so two threads must not work
    // on it at the same time.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(ADatabase.toUtf8().constData(), &FConnection, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it holds the
        // message. It is therefore read first and closed after; without a connection the text
        // comes from the code alone.
        setLastError(QSqlError(DriverText("Error opening database"),
                               FConnection ? QString::fromUtf8(sqlite3_errmsg(FConnection))
                                           : QString::fromUtf8(sqlite3_errstr(rc)),
                               QSqlError::ConnectionError, QString::number(rc)));
        sqlite3_close(FConnection);
        FConnection = nullptr;
        setOpenError(true);
        return false;
    }
    sqlite3_busy_timeout(FConnection, KBusyTimeoutMs);
    // Later errors then carry the detailed code, for instance 2067 for a unique violation instead
    // of the general 19 (2067 = 19 + 8 * 256). Code that compares native error codes has to expect
    // these.
    sqlite3_extended_result_codes(FConnection, 1);
    setOpen(true);
    setOpenError(false);
    return true;
}

void TQelSqliteDriver::close()
{
    if (!isOpen())
        return;
    // sqlite3_close refuses with SQLITE_BUSY while a statement is left. Finalize does not take the
    // result out of the list, so the loop can run over the list itself.
    for (TQelSqliteResult *result : std::as_const(FResults))
        result->Finalize();
    const int rc = sqlite3_close(FConnection);
    if (rc != SQLITE_OK)
        setLastError(QSqlError(DriverText("Error closing database"),
                               QString::fromUtf8(sqlite3_errmsg(FConnection)),
                               QSqlError::ConnectionError, QString::number(rc)));
    FConnection = nullptr;
    setOpen(false);
    setOpenError(false);
}

QSqlResult *TQelSqliteDriver::createResult() const
{
    return new TQelSqliteResult(this);
}

bool TQelSqliteDriver::RunTransactionStatement(const QString &ASql, const QString &AFailure)
{
    if (!isOpen() || isOpenError())
        return false;
    // The query owns the result and frees it on return, which also takes it off the driver's list.
    QSqlQuery q(createResult());
    if (q.exec(ASql))
        return true;
    setLastError(QSqlError(AFailure, q.lastError().databaseText(), QSqlError::TransactionError));
    return false;
}

bool TQelSqliteDriver::beginTransaction()
{
    return RunTransactionStatement(QStringLiteral("BEGIN"),
                                   DriverText("Unable to begin transaction"));
}

bool TQelSqliteDriver::commitTransaction()
{
    return RunTransactionStatement(QStringLiteral("COMMIT"),
                                   DriverText("Unable to commit transaction"));
}

bool TQelSqliteDriver::rollbackTransaction()
{
    return RunTransactionStatement(QStringLiteral("ROLLBACK"),
                                   DriverText("Unable to rollback transaction"));
}

QStringList TQelSqliteDriver::tables(QSql::TableType AType) const
{
    QStringList names;
    if (!isOpen())
        return names;
    QString types;
    // Asking for neither tables nor views leaves the condition empty, and the query is then
    // skipped.
    if ((AType & QSql::Tables) && (AType & QSql::Views))
        types = QStringLiteral("type='table' OR type='view'");
    else if (AType & QSql::Tables)
        types = QStringLiteral("type='table'");
    else if (AType & QSql::Views)
        types = QStringLiteral("type='view'");
    if (!types.isEmpty()) {
        QSqlQuery q(createResult());
        q.setForwardOnly(true);
        // Both places of %1 get the same condition, so temporary tables and views are listed along
        // with the stored ones.
        if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE %1 "
                                  "UNION ALL SELECT name FROM sqlite_temp_master WHERE %1")
                       .arg(types))) {
            while (q.next())
                names.append(q.value(0).toString());
        }
    }
    // The schema table has no row about itself, so it is added by name.
    if (AType & QSql::SystemTables)
        names.append(QStringLiteral("sqlite_master"));
    return names;
}

QString TQelSqliteDriver::escapeIdentifier(const QString &AIdentifier, IdentifierType AType) const
{
    if (AIdentifier.contains(u'[') && AIdentifier.contains(u']'))
        return AIdentifier;
    if (AIdentifier.isEmpty() || AIdentifier.startsWith(u'"') || AIdentifier.endsWith(u'"'))
        return AIdentifier;
    QString quoted = AIdentifier;
    // Inner quotes are doubled before the dots are replaced; the other way round the quotes put in
    // around the dots would be doubled too. As a table name, main.item becomes "main"."item"; as a
    // field name it stays one identifier, "main.item".
    quoted.replace(u'"', QLatin1String("\"\""));
    if (AType == TableName)
        quoted.replace(u'.', QLatin1String("\".\""));
    return u'"' + quoted + u'"';
}

QVariant TQelSqliteDriver::handle() const
{
    return QVariant::fromValue(FConnection);
}
