// This file contains how the "qm" module reaches its databases: every
// statement runs as a named query of the data module on a named connection
// ("default" when the name is empty), with its values bound.
#pragma once

#include "dmMain.h"

#include <QString>

class TQelCustomInterpreter;

// The data module and the connection of that name ("default" when
// AConName is empty); raises "Connection not found: <name>" with that name
// when there is none (or no data module).
TQelDbCon &QelQmConnection(const QString &AConName);

// Prepares the named query AName on ACon with ASql (see TdataMain).
TQelParams &QelQmPrepare(TQelDbCon &ACon, const QString &AName, const QString &ASql);

// As QelQmPrepare, then every parameter of the statement is bound, by
// position and as text, to the parameter of the same name of ALineInter's
// line, replaced (the empty text when the line has none).
TQelParams &QelQmSqlAndParams(TQelCustomInterpreter &ALineInter, TQelDbCon &ACon,
                              const QString &AName, const QString &ASql);

// Opens the prepared named query; true when it gave a row (a query the
// user skipped in the confirmation window gives none).  ADataset (OUT) is
// the dataset, positioned on the first row.
bool QelQmOpen(TQelDbCon &ACon, const QString &AName, TQelDatasetPtr &ADataset);

// Runs the prepared named query and hands its rows to ARow one at a time
// as they arrive, keeping none (the dataset holds the current row alone);
// for a report that reads every row once.  Nothing when the user skipped
// the query in the confirmation window.
void QelQmRead(TQelDbCon &ACon, const QString &AName,
               const std::function<void(const TQelDataset &)> &ARow);

// Executes the prepared named query; the rows affected (-1 when skipped).
int QelQmExecute(TQelDbCon &ACon, const QString &AName);

// An integer field of the dataset's current row; NULL and the empty text
// are 0, any other text that is no integer raises.
qint32 QelQmIntegerField(const TQelDataset &ARows, int AField);
