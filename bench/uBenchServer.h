// This file contains what the database benchmarks share: a statement run on
// the PostgreSQL test server's own database (to make and drop the scratch
// databases the benchmarks work in), from the QEL_TEST_PG_* variables; the
// name of a new scratch database; a statement on an open connection; and a
// SQLite file filled by a benchmark's own statements.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <cstdio>

// Runs ASql; false (with the server's message on standard error) when it
// fails or the server cannot be reached.
inline bool AdminExec(const QString &ASql)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench admin");
        db.setHostName(qEnvironmentVariable("QEL_TEST_PG_HOST"));
        db.setPort(qEnvironmentVariable("QEL_TEST_PG_PORT").toInt());
        db.setDatabaseName(qEnvironmentVariable("QEL_TEST_PG_DB"));
        db.setUserName(qEnvironmentVariable("QEL_TEST_PG_USER"));
        db.setPassword(qEnvironmentVariable("QEL_TEST_PG_PASSWORD"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(ASql);
            if (!ok)
                std::fprintf(stderr, "%s: %s\n", qPrintable(ASql),
                             qPrintable(q.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase("bench admin");
    return ok;
}

// A connection named AName to database ADb on the PostgreSQL test server,
// opened (check isOpen()).
inline QSqlDatabase OpenPgDatabase(const QString &AName, const QString &ADb)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", AName);
    db.setHostName(qEnvironmentVariable("QEL_TEST_PG_HOST"));
    db.setPort(qEnvironmentVariable("QEL_TEST_PG_PORT").toInt());
    db.setDatabaseName(ADb);
    db.setUserName(qEnvironmentVariable("QEL_TEST_PG_USER"));
    db.setPassword(qEnvironmentVariable("QEL_TEST_PG_PASSWORD"));
    db.open();
    return db;
}

// The settings section "bench" of database ADb on that server, its
// password enciphered with AEncipher (the cipher of the data module).
template <typename TEncipher>
QString PgBenchSection(const QString &ADb, TEncipher AEncipher)
{
    return "[bench]\nuProviderName=PostgreSQL\nDriverName=Postgres\nuServer=" +
           qEnvironmentVariable("QEL_TEST_PG_HOST") + ":" +
           qEnvironmentVariable("QEL_TEST_PG_PORT") + "\nDatabase=" + ADb +
           "\nUser=" + qEnvironmentVariable("QEL_TEST_PG_USER") +
           "\nPassword=" + AEncipher(qEnvironmentVariable("QEL_TEST_PG_PASSWORD")) + "\n";
}

// A new name for a scratch database on the test server.
inline QString NewScratchDbName()
{
    return "qelbench_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Runs ASql on ADb; a failure is written to standard error.
inline void BenchExec(QSqlDatabase &ADb, const QString &ASql)
{
    QSqlQuery q(ADb);
    if (!q.exec(ASql))
        std::fprintf(stderr, "%s: %s\n", qPrintable(ASql), qPrintable(q.lastError().text()));
}

// Creates the SQLite file AFile and fills it with AFill(database).
template <typename TFill>
void FillSqliteFile(const QString &AFile, TFill AFill)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench fill");
        db.setDatabaseName(AFile);
        db.open();
        AFill(db);
    }
    QSqlDatabase::removeDatabase("bench fill");
}
