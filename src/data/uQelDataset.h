// This file contains TQelDataset, the program's own materialised result of a
// query: field descriptions with native type ids and every row with its
// values (a NULL is a null QVariant). Opening a query reads all rows at
// once, so record counts work on every driver and several statements can
// run nested on one connection.
//
// Datasets are shared (std::shared_ptr): a loop that still reads a dataset
// keeps it alive when its name is taken over or the query is opened again;
// reopening a query makes a new dataset and never changes an old one.
#pragma once

#include "uQelFieldTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

// The field descriptions of an executed query (SQLite: with the declared
// types of its columns). AKnown, the fields of an earlier run of the same
// statement, saves working out again what did not change.
std::vector<TQelField> QelQueryFields(const QSqlQuery &AQuery, TQelDbKind ADriver,
                                      const std::vector<TQelField> &AKnown = {});

class TQelDataset {
public:
    TQelDataset(QString AName, TQelDbKind ADriver);

    const QString &Name() const { return FName; }
    TQelDbKind Driver() const { return FDriver; }
    // True once rows were read; a skipped or never opened query is inactive.
    bool Active() const { return FActive; }

    // Reads the field descriptions and every row of an executed query; the
    // cursor stands on the first row. The query is left at its end. With
    // AMaxRows 0 or more reading stops after that many rows (a forward-only
    // query then never fetches the rest where the driver streams).
    // AKnownFields as for QelQueryFields.
    void Materialise(QSqlQuery &AQuery, int AMaxRows = -1,
                     const std::vector<TQelField> &AKnownFields = {});
    // Reads the field descriptions of an executed query, then its rows one
    // at a time as the driver hands them over: while ARow runs the dataset
    // holds that row alone (one record, the cursor on it). Nothing is kept:
    // afterwards the dataset has its fields and no rows. For a consumer that
    // visits every row once and needs no record count. AKnownFields as for
    // QelQueryFields.
    void Stream(QSqlQuery &AQuery, const std::function<void(const TQelDataset &)> &ARow,
                const std::vector<TQelField> &AKnownFields = {});
    // Empties the dataset and makes it inactive.
    void Close();

    int FieldCount() const { return int(FFields.size()); }
    const std::vector<TQelField> &Fields() const { return FFields; }
    const TQelField &Field(int AIndex) const;
    // Index of the field of that name (case-insensitive), -1 when absent.
    int FieldIndex(const QString &AName) const;
    // As FieldIndex, but raises "Field 'x' not found" when absent.
    int FieldByName(const QString &AName) const;
    QStringList FieldNames() const;

    int RecordCount() const { return FRowCount; }
    bool IsEmpty() const { return FRowCount == 0; }
    // The cursor: 0-based row number; Eof once it passed the last row.
    int RecNo() const { return FRecNo; }
    void SetRecNo(int ARecNo);
    void First() { SetRecNo(0); }
    void Next();
    bool Eof() const { return FRecNo >= FRowCount; }

    // Values of the current row; raise without a current row.
    const QVariant &Value(int ACol) const;
    bool IsNull(int ACol) const { return Value(ACol).isNull(); }
    // The text form (uQelFieldText.h); NULL is the empty text.
    QString AsString(int ACol) const;
    QString AsString(const QString &AField) const { return AsString(FieldByName(AField)); }
    // Any row, without moving the cursor.
    const QVariant &ValueAt(int ARow, int ACol) const;
    QString TextAt(int ARow, int ACol) const;

private:
    void CheckCol(int ACol) const;
    void RaiseFetchError(const QSqlQuery &AQuery);
    QString FName;
    TQelDbKind FDriver;
    bool FActive = false;
    std::vector<TQelField> FFields;
    // Row-major, FFields.size() per row; kept in blocks, so that growing
    // neither copies the values nor leaves unused room behind.
    std::deque<QVariant> FValues;
    int FRowCount = 0;
    int FRecNo = 0;
};

using TQelDatasetPtr = std::shared_ptr<TQelDataset>;
