// This file contains what the database benchmarks share: a statement run on
// the PostgreSQL test server's own database (to make and drop the scratch
// databases the benchmarks work in), from the QEL_TEST_PG_* variables; the
// name of a new scratch database, and one made and dropped around a run; the
// settings sections of a scratch database and of a SQLite file; a statement
// on an open connection; a SQLite file opened as the program opens its own;
// a SQLite file or scratch database filled by a benchmark's own statements,
// and such a file in a scratch folder of its own.
#pragma once

#include "uQelConnectSettings.h"
#include "uQelCrypt.h"
#include "uQelError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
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
// password enciphered as the data module's settings hold it (key 123).
inline QString PgBenchSection(const QString &ADb)
{
    return "[bench]\nuProviderName=PostgreSQL\nDriverName=Postgres\nuServer=" +
           qEnvironmentVariable("QEL_TEST_PG_HOST") + ":" +
           qEnvironmentVariable("QEL_TEST_PG_PORT") + "\nDatabase=" + ADb +
           "\nUser=" + qEnvironmentVariable("QEL_TEST_PG_USER") +
           "\nPassword=" + QelEncrypt(123, qEnvironmentVariable("QEL_TEST_PG_PASSWORD")) + "\n";
}

// The settings section "bench" of the SQLite file AFile.
inline QString SqliteBenchSection(const QString &AFile)
{
    return "[bench]\nuProviderName=SQLite\nDriverName=SQLite\nDatabase=" + AFile + "\n";
}

// A new name for a scratch database on the test server.
inline QString NewScratchDbName()
{
    return "qelbench_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// True when the PostgreSQL test server is named (QEL_TEST_PG_HOST); else
// "<ALabel> skipped (QEL_TEST_PG_HOST not set)" is printed.
inline bool PgServerNamed(const char *ALabel = "PostgreSQL ")
{
    if (!qEnvironmentVariable("QEL_TEST_PG_HOST").isEmpty())
        return true;
    std::printf("%s skipped (QEL_TEST_PG_HOST not set)\n", ALabel);
    return false;
}

// A scratch database on the PostgreSQL test server, made for one benchmark
// and dropped when this goes: declare it before the connections to it, so
// that they are closed first. Nothing is made without a named server.
class TBenchScratchPg {
public:
    explicit TBenchScratchPg(const char *ALabel = "PostgreSQL ") : FSkipped(!PgServerNamed(ALabel))
    {
        if (FSkipped)
            return;
        FName = NewScratchDbName();
        FMade = AdminExec("create database " + FName);
    }
    ~TBenchScratchPg()
    {
        if (FMade)
            AdminExec("drop database if exists " + FName);
    }
    TBenchScratchPg(const TBenchScratchPg &) = delete;
    TBenchScratchPg &operator=(const TBenchScratchPg &) = delete;

    bool Skipped() const { return FSkipped; }
    bool Made() const { return FMade; }
    // The benchmark's exit code when none was made: 0 when skipped, else 1.
    int NotMadeExitCode() const { return FSkipped ? 0 : 1; }
    const QString &Name() const { return FName; }

private:
    bool FSkipped = false;
    bool FMade = false;
    QString FName;
};

// Runs ASql on ADb; a failure is written to standard error.
inline void BenchExec(QSqlDatabase &ADb, const QString &ASql)
{
    QSqlQuery q(ADb);
    if (!q.exec(ASql))
        std::fprintf(stderr, "%s: %s\n", qPrintable(ASql), qPrintable(q.lastError().text()));
}

// A connection named AName to the SQLite file AFile, made when missing,
// opened as the program opens its own (check isOpen()): the first SQLite
// connection of a benchmark sets the library up as the program does,
// whichever comes first.
inline QSqlDatabase OpenSqliteFile(const QString &AName, const QString &AFile)
{
    TQelConnectSettings settings;
    settings.ProviderName = QStringLiteral("SQLite");
    settings.Database = AFile;
    settings.Options = {QStringLiteral("SQLite.ForceCreateDatabase=True")};
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), AName);
    try {
        QelOpenDatabase(db, settings, QelProviderOf(settings.ProviderName), {});
    } catch (const EQelError &E) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(AFile), qPrintable(E.Message()));
    }
    return db;
}

// Creates the SQLite file AFile and fills it with AFill(database).
template <typename TFill>
void FillSqliteFile(const QString &AFile, TFill AFill)
{
    {
        QSqlDatabase db = OpenSqliteFile("bench fill", AFile);
        AFill(db);
    }
    QSqlDatabase::removeDatabase("bench fill");
}

// The SQLite file "bench.sqlite" in a scratch folder of its own, filled with
// AFill(database); both go with this.
class TBenchSqliteFile {
public:
    template <typename TFill>
    explicit TBenchSqliteFile(TFill AFill)
    {
        FPath = FDir.filePath("bench.sqlite");
        FillSqliteFile(FPath, AFill);
    }
    TBenchSqliteFile(const TBenchSqliteFile &) = delete;
    TBenchSqliteFile &operator=(const TBenchSqliteFile &) = delete;
    const QString &Path() const { return FPath; }
    const QTemporaryDir &Dir() const { return FDir; }

private:
    QTemporaryDir FDir;
    QString FPath;
};

// Fills database ADb of the PostgreSQL test server with AFill(database);
// false when it cannot be opened.
template <typename TFill>
bool FillPgDatabase(const QString &ADb, TFill AFill)
{
    bool opened = false;
    {
        QSqlDatabase db = OpenPgDatabase("bench fill", ADb);
        opened = db.isOpen();
        if (opened)
            AFill(db);
    }
    QSqlDatabase::removeDatabase("bench fill");
    return opened;
}
