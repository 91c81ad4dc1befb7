// This file contains what the database benchmarks share: a statement run on
// the PostgreSQL test server's own database (to make and drop the scratch
// databases the benchmarks work in), from the QEL_TEST_PG_* variables.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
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
