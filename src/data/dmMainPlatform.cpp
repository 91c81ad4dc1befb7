// This file contains the data module's operations on the platform tables:
// thin forwarders to uQelCommandTable, uQelDevTexts and uQelUpsert.
#include "dmMain.h"
#include "uQelCommandTable.h"

bool TdataMain::GetCommand(const QString &AName, QStringList &ACode)
{
    return QelGetCommand(*this, AName, ACode);
}

bool TdataMain::WriteCommand(const QString &AQelConName, const QString &AId, const QString &AName,
                             const QString &ACode, const QString &AParent, QChar AMode,
                             QDateTime &ADateChg)
{
    return QelWriteCommand(*this, AQelConName, AId, AName, ACode, AParent, AMode, ADateChg);
}

QString TdataMain::GetSqlTextFromDevtext(const QString &AName, const QString &ADriverName)
{
    return QelGetSqlTextFromDevtext(*this, AName, ADriverName);
}

bool TdataMain::LoadDataMemo(const QString &AItem, const QString &ARef, QString &AId,
                             QString &AText)
{
    return QelLoadDataMemo(*this, AItem, ARef, AId, AText);
}

void TdataMain::SaveDataMemo(const QString &AItem, const QString &ARef, QString &AId,
                             const QString &AText, const QString &AFunctionName)
{
    QelSaveDataMemo(*this, AItem, ARef, AId, AText, AFunctionName);
}

bool TdataMain::GetDataMemoHistTable(QString &ATableName, QString &AKeyName)
{
    return QelGetDataMemoHistTable(*this, ATableName, AKeyName);
}

QString TdataMain::GetHistSqlStatement(const QString &AQelConName, const QString &ATableName,
                                       const QString &AKeyName, const QString &AKeyValue)
{
    return QelGetHistSqlStatement(*this, AQelConName, ATableName, AKeyName, AKeyValue);
}

TQelListSql TdataMain::RefreshLookup(const QString &AName)
{
    return QelRefreshLookup(*this, AName);
}

TQelListSql TdataMain::RefreshSpecial(const QString &AName)
{
    return QelRefreshSpecial(*this, AName);
}

int TdataMain::ColumnConvert(const QString &ATableName, const QString &AKeyName,
                             const QString &AColumnName, int AConvert)
{
    return QelColumnConvert(*this, ATableName, AKeyName, AColumnName, AConvert);
}

bool TdataMain::UpsertIni(TStringIniFile &AIni, const QString &AQelConName, const QString &AProg,
                          int &ARowAffected, const TQelMultiLineFields *AMultiLineFields)
{
    return QelUpsertIni(*this, AIni, AQelConName, AProg, ARowAffected, AMultiLineFields);
}

bool TdataMain::UpsertIni2(TStringIniFile &AIni, const QString &AQelConName, const QString &AProg,
                           const QString &ASql, int &ARowAffected, QString &AKeyValue,
                           TUpsert2KeyValue AUpsert2KeyValue,
                           const TQelMultiLineFields *AMultiLineFields)
{
    return QelUpsertIni2(*this, AIni, AQelConName, AProg, ASql, ARowAffected, AKeyValue,
                         AUpsert2KeyValue, AMultiLineFields);
}
