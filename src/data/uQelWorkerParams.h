// This file contains TQelWorkerParams, the one query of a worker
// connection: its SQL text with the ":name" parameters found by the
// program's scanner and their values as plain texts.  The values stay
// plain until the worker's thread binds them, so the user-interface thread
// may set them before the job starts (they are never changed during it).
#pragma once

#include "uQelSqlScanner.h"

#include <QString>
#include <QVariant>
#include <vector>

class TQelWorkerParams {
public:
    // Sets the text without preparing it; values whose names stay are kept.
    void SetSql(const QString &ASql);
    const QString &Sql() const { return FSql; }
    const TQelSqlScan &Scan() const { return FScan; }

    int Count() const { return int(FScan.Names.size()); }
    QString GetParamName(int AIndex) const;
    void ParamAsString(int AIndex, const QString &AValue);
    void SetValue(int AIndex, const QString &AValue) { ParamAsString(AIndex, AValue); }
    // The bound value (null for a parameter never set).
    QVariant ParamValue(int AIndex) const;

private:
    void Check(int AIndex) const;
    QString FSql;
    TQelSqlScan FScan;
    std::vector<QVariant> FValues; // one per distinct name
};
