// This file contains the program's own Qt SQL driver for SQLite databases,
// which every SQLite connection of the program goes through (the settings'
// provider "SQLite").  It behaves as Qt's QSQLITE driver does towards its
// callers: the same features, values, field descriptions, messages and
// handles ("sqlite3*", "sqlite3_stmt*"), so code written against Qt's driver
// reads the same.  It differs in how it reads: text columns are taken as
// SQLite stores them (UTF-8) instead of having SQLite convert each value to
// UTF-16 first, and a forward-only query reads the row the statement stands
// on straight away, without a copy of every value in a row cache.
//
//   QSqlDatabase::addDatabase(QelSqliteDriverName(), name)  ->  TQelSqliteDriver
//   QSqlQuery                                               ->  TQelSqliteResult
//
// Connection options are not read: the program passes none for SQLite.  The
// busy timeout is 5 s, as in Qt's driver.  A connection, like every Qt SQL
// connection, is used in the thread that made it; sqlite3_interrupt on its
// handle may come from any thread.
#pragma once

#include <QList>
#include <QSqlDriver>

struct sqlite3;
class TQelSqliteResult;

// The name the driver is registered under with Qt SQL; the provider table
// names it for "SQLite".
inline constexpr char KQelSqliteDriverName[] = "QELSQLITE";
QString QelSqliteDriverName();
// Registers the driver with Qt SQL (once; later calls do nothing);
// QelRegisterDataModules calls it at start-up, before the first connection
// is made.
void QelRegisterSqliteDriver();

class TQelSqliteDriver : public QSqlDriver {
public:
    explicit TQelSqliteDriver(QObject *AParent = nullptr);
    ~TQelSqliteDriver() override;

    bool hasFeature(DriverFeature AFeature) const override;
    // ADatabase is the file (or ":memory:"); a missing file is made.  The
    // other arguments are not used.
    bool open(const QString &ADatabase, const QString &AUser, const QString &APassword,
              const QString &AHost, int APort, const QString &AOptions) override;
    // Finalizes the statements of every query still made on the connection
    // first, so that the file is let go.
    void close() override;
    QSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType AType) const override;
    // In double quotes, inner quotes doubled, a table name's dots between
    // its parts; a name already in quotes, or with [ and ], as it is.
    QString escapeIdentifier(const QString &AIdentifier, IdentifierType AType) const override;
    QVariant handle() const override; // the sqlite3* of an open connection

    sqlite3 *Connection() const { return FConnection; }
    // The results made on the connection register themselves, so that close
    // can finalize their statements.
    void AddResult(TQelSqliteResult *AResult) const { FResults.append(AResult); }
    void RemoveResult(TQelSqliteResult *AResult) const { FResults.removeOne(AResult); }

private:
    bool RunTransactionStatement(const QString &ASql, const QString &AFailure);

    sqlite3 *FConnection = nullptr;             // owned while open
    mutable QList<TQelSqliteResult *> FResults; // not owned
};
