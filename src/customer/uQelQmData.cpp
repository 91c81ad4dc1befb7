// This file contains the "qm" module's way to its databases (see
// uQelQmData.h).
#include "uQelQmData.h"

#include "uQelCustomInterpreter.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelSqlScanner.h"

// Runs SQL in steps that share only a connection and a query name: a statement is prepared under
// the name, gets its values, and is then opened, read row by row or executed by that same name.
// Preparing therefore has to come first. Nothing is kept here between calls.
TQelDbCon &QelQmConnection(const QString &AConName)
{
    return QelRequireQelDbCon(AConName.isEmpty() ? QStringLiteral("default") : AConName);
}

TQelParams &QelQmPrepare(TQelDbCon &ACon, const QString &AName, const QString &ASql)
{
    const TQelParamsPtr query = QelRequireDataMain().QueryPrepare(&ACon, AName, ASql);
    if (!query)
        throw EQelError(QelDataMsg::ConnectionNotFound.arg(ACon.Name()));
    return *query;
}

TQelParams &QelQmSqlAndParams(TQelCustomInterpreter &ALineInter, TQelDbCon &ACon,
                              const QString &AName, const QString &ASql)
{
    // The values first: a function among them may run code that uses a
    // query of the same name.
    QStringList values;
    for (const QString &name : QelScanSql(ASql).Names)
        values << ALineInter.FindParamStringReplaced(ALineInter.LineP(), name, QString());
    TQelParams &query = QelQmPrepare(ACon, AName, ASql);
    // Values and parameters pair up by position, so the scanner has to list the names in the
    // query's own order; a position beyond the list binds the empty text.
    for (int i = 0; i < query.Count(); ++i)
        query.SetValue(i, values.value(i));
    return query;
}

bool QelQmOpen(TQelDbCon &ACon, const QString &AName, TQelDatasetPtr &ADataset)
{
    ADataset = QelRequireDataMain().QueryOpen(&ACon, AName);
    // ADataset is assigned even when the result is false, so callers test the result before they
    // read a row.
    return ADataset && ADataset->Active() && !ADataset->IsEmpty();
}

void QelQmRead(TQelDbCon &ACon, const QString &AName,
               const std::function<void(const TQelDataset &)> &ARow)
{
    QelRequireDataMain().QueryRead(&ACon, AName, ARow);
}

int QelQmExecute(TQelDbCon &ACon, const QString &AName)
{
    return QelRequireDataMain().QueryExecute(&ACon, AName);
}

qint32 QelQmIntegerField(const TQelDataset &ARows, int AField)
{
    const QString text = ARows.AsString(AField);
    return text.isEmpty() ? 0 : StrToInt(text);
}
