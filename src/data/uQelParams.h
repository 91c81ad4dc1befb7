// This file contains TQelParams, one named query: its SQL text with the
// ":name" parameters found by the program's own scanner, typed parameter
// values, the prepared Qt SQL statement and the dataset of its last open.
//
// A text with placeholders is rewritten to positional binding ("?" per
// occurrence; a name used twice is one parameter bound at both places); a
// text without placeholders runs unprepared, so DDL, trigger bodies and
// several statements pass through as written.
//
// Values are bound as: text as text; date-times zone-free as
// "yyyy-MM-dd hh:mm:ss" (whole seconds); amounts exact as decimal text;
// integers and floats natively; NULL as NULL. A parameter never set is NULL.
//
// On MySQL/MariaDB the values travel inside the statement text in a form no
// value can break out of (see uQelMySqlLiteral.h for why).
//
// Used on the thread of its connection only.
#pragma once

#include "uQelDataset.h"
#include "uQelSqlScanner.h"
#include "uQelValues.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;
class TQelDbCon;

enum class TQelQueryType { qtMain, qtLog };

class TQelParams {
public:
    TQelParams(QString AName, TQelDbCon *AQelDbCon);
    ~TQelParams();
    TQelParams(const TQelParams &) = delete;
    TQelParams &operator=(const TQelParams &) = delete;

    const QString &Name() const { return FName; }
    // The connection; none for the query of a worker connection and after
    // its connection was destroyed.
    TQelDbCon *QelDbCon() const { return FQelDbCon; } // not owned
    void SetQelDbCon(TQelDbCon *ACon);

    // Sets the SQL text and closes the dataset; parameters whose names stay
    // keep their values.
    void SetSql(const QString &ASql);
    // As SetSql for a text the program put together from parts: it runs as
    // one statement only, never as a script, and a text holding several is
    // refused.
    void SetBuiltSql(const QString &ASql);
    const QString &Sql() const { return FSql; }
    // Sets a text that runs exactly as written, with no parameters: colons
    // in it (a trigger's ":new.", a label) are no placeholders.
    void SetSqlAsWritten(const QString &ASql);
    // Prepares the statement on the connection now (texts with placeholders).
    void Prepare();
    bool Prepared() const { return bool(FQuery); }
    // Forgets the prepared statement (the connection was closed or made anew).
    void Unprepare();

    int Count() const { return int(FScan.Names.size()); }
    QString GetParamName(int AIndex) const;
    // "name = value"; AMask replaces the values of "pw", "password" and
    // "cpassword" by asterisks.
    QString GetParamNameAndValue(int AIndex, bool AMask = false) const;
    // Index of a parameter name (case-insensitive); raises when absent.
    int ParamIndex(const QString &AParamName) const;

    void ParamAsString(const QString &AParamName, const QString &AValue, bool AOraClob = false);
    void ParamAsString(int AIndex, const QString &AValue, bool AOraClob = false);
    void ParamAsDateTime(const QString &AParamName, const QDateTime &AValue);
    void ParamAsDateTime(int AIndex, const QDateTime &AValue);
    // A day count of the value layer (whole seconds; an invalid one is NULL).
    void ParamAsDateTime(const QString &AParamName, TDateTime AValue);
    void ParamAsDateTime(int AIndex, TDateTime AValue);
    // An amount of the value layer, bound exactly as decimal text.
    void ParamAsCurrency(const QString &AParamName, TQelCurrency AValue);
    void ParamAsCurrency(int AIndex, TQelCurrency AValue);
    // An amount as exact decimal text with a point ("-12.3400").
    void ParamAsDecimalText(const QString &AParamName, const QString &ADecimal);
    void ParamAsDecimalText(int AIndex, const QString &ADecimal);
    // A 64-bit integer (the driver binds it in the column's own width).
    void ParamAsInteger(const QString &AParamName, qint64 AValue);
    void ParamAsInteger(int AIndex, qint64 AValue);
    void ParamAsFloat(const QString &AParamName, double AValue);
    void ParamAsFloat(int AIndex, double AValue);
    // A date-time with its milliseconds (".zzz" after the seconds when they
    // are not 0).
    void ParamAsDateTimeMs(int AIndex, const QDateTime &AValue);
    // Binary data, bound as bytes (never as text).
    void ParamAsBytes(int AIndex, const QByteArray &AValue);
    void ParamNull(const QString &AParamName);
    void ParamNull(int AIndex);
    void SetValue(int AIndex, const QString &AValue) { ParamAsString(AIndex, AValue); }
    // The value bound for a parameter (null QVariant for NULL).
    QVariant ParamValue(int AIndex) const;

    // The dataset of the last open; an inactive one before the first open.
    const TQelDatasetPtr &Dataset() const { return FDataset; }
    // Runs the statement and materialises its rows into a new dataset; with
    // AMaxRows 0 or more at most that many rows are read.
    TQelDatasetPtr Open(int AMaxRows = -1);
    // Runs the statement and hands its rows to ARow one at a time as they
    // arrive, without keeping them (TQelDataset::Stream); the dataset of
    // the query is then an empty, inactive one.
    void Read(const std::function<void(const TQelDataset &)> &ARow);
    // Runs the statement; returns the rows affected.
    int Execute();
    // Replaces the dataset with an empty, inactive one.
    void Close();

private:
    enum class TKind { pkNull, pkString, pkDateTime, pkDecimal, pkInteger, pkFloat, pkBytes };
    struct TValue {
        TKind Kind = TKind::pkNull;
        QVariant Value; // as bound
    };
    TValue &At(int AIndex);
    const TValue &At(int AIndex) const;
    QString ValueText(const TValue &AValue) const;
    void Run(QSqlQuery &AQuery);
    // Runs the statement (prepared or as text) and lets ARead read it.
    void RunSelect(const std::function<void(QSqlQuery &)> &ARead);
    // MySQL/MariaDB get their values inside the text (uQelMySqlLiteral.h).
    bool InlineValues() const;
    QString StatementText() const;
    void DrainResults(QSqlQuery &AQuery) const;
    // ARead on the run query; a failure is noted by the connection too.
    void ReadNoting(QSqlQuery &AQuery, const std::function<void(QSqlQuery &)> &ARead);
    // Raises the driver's message; the connection notes the failure first.
    [[noreturn]] void RaiseFailure(const QSqlError &AError) const;
    int ExecuteSqliteScript();
    void CheckBuiltStatement() const;

    QString FName;
    TQelDbCon *FQelDbCon; // not owned
    QString FSql;
    bool FBuilt = false;
    TQelSqlScan FScan;
    std::vector<TValue> FValues;       // one per distinct name
    std::unique_ptr<QSqlQuery> FQuery; // the prepared statement
    TQelDatasetPtr FDataset;
    // The fields of the last open, so that the next one of the same
    // statement need not work them out again (see QelQueryFields).
    std::vector<TQelField> FKnownFields;
};

using TQelParamsPtr = std::shared_ptr<TQelParams>;
