// This file contains TQelDataMigration, what the data pages of the
// migration window do with one table: the rows of the source statement
// (connection "default"), the mode of each against the target (connection
// "migration"), the reduction of the list and the transfer.
//
//   Open        source rows -> Rows (texts to show and compare, values to write)
//   Investigate per row: no target row "I", a field differs "U", else ""
//   Reduce      keeps the rows of the chosen modes, in their order
//   Transfer    "I" rows inserted, "U" rows updated, all in one transaction:
//               an error or a cancel rolls the whole table back
//
// Names written into statements on the target (the table, the key, every
// column) must be the target's own, compared without regard to case; any
// other name is refused before a statement runs.  Values are written from
// the source row's values, typed by the target column's letter, so
// fractions of seconds and every float digit survive; an empty value is
// NULL.  No widget is touched here: the window shows Rows and the progress.
#pragma once

#include "uQelFieldTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TQelDataset;
class TQelParams;

// One row of the data grid.
struct TQelDmRow {
    QString RowNo;                // "Row": the running number given by Open
    QString Mode;                 // "Mode": "I", "U" or empty
    QStringList Texts;            // the fields' values as text
    std::vector<QVariant> Values; // the fields' values as read
};

// How a long step reports: Start with the number of rows, Step after each
// row with the rows done; Step answering false cancels after that row.
struct TQelDmProgress {
    std::function<void(int AMax)> Start;
    std::function<bool(int AValue)> Step;
};

enum class TQelDmOutcome { Done, Cancelled };

// The choices of "Reduce".
inline const QStringList QelDmReduceChoices = {QStringLiteral("Insert and Update"),
                                               QStringLiteral("Only Insert"),
                                               QStringLiteral("Only Update")};

class TQelDataMigration {
public:
    // The change columns: filled by the transfer, ignored by comparisons.
    static bool IsChangeColumn(const QString &AHeader);

    // The source statement of a table ("select * from T").
    static QString SelectAll(const QString &ATable)
    {
        return QStringLiteral("select * from ") + ATable;
    }
    // "Detailed": the statement reading only the columns that the target
    // table has ("select a, b from T").
    static QString DetailedSelect(const QString &ATable);

    // Runs ASql on the default connection; Fields and Rows describe the
    // result (every row), KeyCol is unknown.
    void Open(const QString &ASql);
    void Clear();

    // The grid column (2 on) whose header is AKey without regard to case,
    // -1 when none.
    int FindKeyColumn(const QString &AKey) const;
    // Writes the mode of every row (a key matching no column: none).
    TQelDmOutcome Investigate(const QString &ATable, const QString &AKey,
                              const TQelDmProgress &AProgress);
    void Reduce(const QString &AChoice);
    // Inserts and updates the rows by their modes; raises with the grid row,
    // its key and the driver's text after rolling back.
    TQelDmOutcome Transfer(const QString &ATable, const QString &AKey,
                           const TQelDmProgress &AProgress);
    // The target's row of the key in grid row ARow, opened as "MIG-Select"
    // (KeyCol found from AKey when no investigation found it).
    std::shared_ptr<TQelDataset> SelectTargetRow(const QString &ATable, const QString &AKey,
                                                 int ARow);

    std::vector<TQelField> Fields; // the source statement's fields (grid columns 2 on)
    std::vector<TQelDmRow> Rows;
    int KeyCol = -1; // grid column of the key, -1 when none or unknown

private:
    // "MIG-Select" on the target: the row of one key value (":kid").
    std::shared_ptr<TQelParams> PrepareTargetSelect(const QString &ATable, const QString &AKey);
};

// The column letters of the target table ATable; raises "Invalid table or
// column name: <name>" unless ATable is one of the target's tables and every
// name of AColumns one of its columns (case ignored).
void QelDmCheckTargetNames(const QString &ATable, const QStringList &AColumns);
