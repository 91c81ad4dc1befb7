// This file contains the query of the program's SQLite driver (see
// uQelSqliteDriver.h): one prepared statement and the rows it reads.
//
// Executing steps onto the first row at once, as Qt's driver does, so that
// a failing insert fails in exec and the field descriptions can take the
// first row's value types where a column has no declared type.
//
// A forward-only query reads each value from the row the statement stands
// on when it is asked for (nothing is copied ahead); moving on steps the
// statement.  A scrollable query keeps every row it has read, so that it can
// go back to any of them.  Either way the statement is reset as soon as its
// last row was passed, which ends its read lock on the file.
//
// Values: an integer as qlonglong, a real as double (or, under a low
// precision policy, as qint32 or qint64), a text as QString (an empty text
// is empty, not null), a blob as QByteArray, NULL as a null QString value.
// Bound values: NULL (also a null text, date or blob) as NULL, a blob as a
// blob, a boolean or int as an integer, an unsigned int or a long integer as
// a 64-bit integer, a double as a real, a date-time as ISO text with
// milliseconds, a time as "hh:mm:ss.zzz", anything else as its text.
#pragma once

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;
class TQelSqliteDriver;

class TQelSqliteResult : public QSqlResult {
public:
    explicit TQelSqliteResult(const TQelSqliteDriver *ADriver);
    ~TQelSqliteResult() override;

    // Lets go of the statement; the connection closes.
    void Finalize();

protected:
    QVariant handle() const override; // the sqlite3_stmt*
    QVariant data(int AColumn) override;
    bool isNull(int AColumn) override;
    bool reset(const QString &ASql) override;
    bool prepare(const QString &ASql) override;
    bool exec() override;
    bool fetch(int ARow) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QVariant lastInsertId() const override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;

private:
    const TQelSqliteDriver *Driver() const;
    // Forgets the fields and rows of the last run.
    void ClearResult();
    bool BindValues();
    // Steps the statement to its next row; false at the end or on an error
    // (the error set), the statement then reset.
    bool Step();
    void ReadFields(bool AEmptyResult);
    QVariant ColumnValue(int AColumn) const;
    // Keeps the row the statement stands on as the next kept row.
    void KeepCurrentRow();
    // The kept value of the current row; none when that row is not kept.
    const QVariant *KeptValue(int AColumn) const;
    bool StandsOnCurrentRow() const;
    void SetError(const QString &AText, QSqlError::ErrorType AType, int ACode);

    sqlite3_stmt *FStatement = nullptr; // owned
    QSqlRecord FFields;
    int FColumns = 0;
    // The row the statement stands on (0-based); -1 before the first.
    int FStatementRow = -1;
    bool FAtEnd = true; // no row to read from the statement any more
    // Kept rows, row-major: rows FKeptFirst to FKeptFirst + FKeptRows - 1.
    std::vector<QVariant> FKept;
    int FKeptFirst = 0;
    int FKeptRows = 0;
};
