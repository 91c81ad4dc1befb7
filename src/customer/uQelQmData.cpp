// This file contains the "qm" module's way to its databases (see
// uQelQmData.h).
#include "uQelQmData.h"

#include "uQelDataMessages.h"
#include "uQelError.h"

TQelDbCon &QelQmConnection(const QString &AConName)
{
    TQelDbCon *con = dataMain ? dataMain->GetQelDbCon(AConName) : nullptr;
    if (!con)
        throw EQelError(QelDataMsg::ConnectionNotFound.arg(AConName));
    return *con;
}

TQelParams &QelQmPrepare(TQelDbCon &ACon, const QString &AName, const QString &ASql)
{
    const TQelParamsPtr query = QelRequireDataMain().QueryPrepare(&ACon, AName, ASql);
    if (!query)
        throw EQelError(QelDataMsg::ConnectionNotFound.arg(ACon.Name()));
    return *query;
}

bool QelQmOpen(TQelDbCon &ACon, const QString &AName, TQelDatasetPtr &ADataset)
{
    ADataset = QelRequireDataMain().QueryOpen(&ACon, AName);
    return ADataset && ADataset->Active() && !ADataset->IsEmpty();
}

int QelQmExecute(TQelDbCon &ACon, const QString &AName)
{
    return QelRequireDataMain().QueryExecute(&ACon, AName);
}
