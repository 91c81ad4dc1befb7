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
// handle may come from any thread.  The first connection of the process
// sets the SQLite library up without its memory statistics, which every
// allocation of every connection would otherwise update under one lock (the
// worker connections of the background loaders read side by side); a
// process that used SQLite before keeps them.
//
// The data layer's other units reach SQLite only through TQelSqliteHandle,
// for the few things Qt SQL has no word for; every SQLite call of the
// program is in this unit and uQelSqliteResult.
#pragma once

#include <QList>
#include <QSqlDriver>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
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

// The SQLite connection behind an open SQLite database of Qt SQL (this
// driver's or Qt's own: both hand out their "sqlite3*").  A copy refers to
// the same connection and must not outlive it.
class TQelSqliteHandle {
public:
    TQelSqliteHandle() = default; // none
    // None when ADb is no open SQLite connection.
    static TQelSqliteHandle Of(const QSqlDatabase &ADb);
    explicit operator bool() const { return FConnection != nullptr; }

    // Runs the statements of AText one after the other (Qt SQL runs only the
    // first of a text); the rows changed by the last one, 0 when it changes
    // none (DDL).  Raises EQelError with SQLite's message at the first
    // failing statement; those before it stay run.
    int RunScript(const QString &AText) const;
    // Stops the statement running on the connection; may come from any
    // thread.
    void Interrupt() const;

    // The declared types of the result columns of AQuery's SQLite statement,
    // in UTF-8 as SQLite keeps them (null for a column without one; valid
    // while the statement is); empty when AQuery has no SQLite statement.
    static std::vector<const char *> DeclaredTypes(const QSqlQuery &AQuery);

private:
    explicit TQelSqliteHandle(sqlite3 *AConnection) : FConnection(AConnection) {}

    sqlite3 *FConnection = nullptr; // not owned
};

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
