// This file contains the command table, data memo and column conversion
// operations of the data module (see uQelCommandTable.h).
#include "uQelCommandTable.h"

#include "dmMain.h"
#include "uQelError.h"
#include "uQelSqlIdent.h"
#include "uQelValues.h"

#include <QUuid>

namespace {

QString UserIdent(TdataMain &ADm, const TQelDbCon &ACon)
{
    return ACon.QelGen == qg303QM ? ADm.UserId() : ADm.UserGuid();
}

// Code lines from a stored text: split at CR LF, CR or LF; a final line
// break ends the last line.
QStringList CodeLines(const QString &AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Schema(TQelGeneration AGen)
{
    return AGen == qg303QM ? QStringLiteral("tessmar.") : QString();
}

} // namespace

QString QelNewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QDateTime QelNowSeconds()
{
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

bool QelGetCommand(TdataMain &ADm, const QString &AName, QStringList &ACode)
{
    if (AName == QLatin1String("xlive")) {
        ACode.append(CXLiveLine);
        return true;
    }
    TQelDbCon &con = ADm.RequireDefaultCon();
    QelCheckSqlIdentifier(con.CommandTable);
    TQelParamsPtr q = ADm.QueryPrepare(
        &con, "command", "select code from " + con.CommandTable + " where name = :name");
    q->ParamAsString("name", AName);
    TQelDatasetPtr ds = ADm.QueryOpen(&con, "command", true);
    const bool found = ds && ds->Active() && !ds->IsEmpty();
    if (found)
        ACode = CodeLines(ds->AsString(0));
    else
        ACode.clear();
    q->Close();
    return found;
}

// The update matches the stored change date at whole seconds: a stored
// value with a fraction (written by another program) still counts as the
// date the caller read, and the caller's own fraction does not matter.
bool QelWriteCommand(TdataMain &ADm, const QString &AQelConName, const QString &AId,
                     const QString &AName, const QString &ACode, const QString &AParent,
                     QChar AMode, QDateTime &ADateChg)
{
    TQelDbCon *con = &ADm.RequireQelDbCon(AQelConName);
    QelCheckSqlIdentifier(con->CommandTable);
    QelCheckSqlIdentifier(con->CommandTableId);
    const QString table = con->CommandTable;
    const QString key = con->CommandTableId;
    if (AMode == u'A') {
        TQelParamsPtr q = ADm.QueryPrepare(
            con, "command", QString("select count(*) from %1 where %2 = :id").arg(table, key));
        q->ParamAsString("id", AId);
        TQelDatasetPtr ds = ADm.QueryOpen(con, "command", true);
        const bool exists = ds && ds->Active() && !ds->IsEmpty() && ds->AsString(0) != "0";
        return QelWriteCommand(ADm, AQelConName, AId, AName, ACode, AParent, exists ? u'U' : u'I',
                               ADateChg);
    }
    if (AMode != u'I' && AMode != u'U')
        return false;
    const QString user = con->QelGen == qg301 ? "userchg" : "usrchg";
    QString sql;
    if (AMode == u'I')
        sql = QString("insert into %1 (%2, name, code, parent, %3, datechg, progchg) values "
                      "(:id, :name, :code, :parent, :usrchg, :datechg, :progchg)")
                  .arg(table, key, user);
    else
        sql = QString("update %1 set name = :name, code = :code, parent = :parent, "
                      "datechg = :datechg, %2 = :usrchg, progchg = :progchg where %3 = :id "
                      "and %4")
                  .arg(table, user, key,
                       ADateChg.isValid() ? "datechg >= :olddate and datechg < :olddateend"
                                          : "datechg is null");
    TQelParamsPtr q = ADm.QueryPrepare(con, "command", sql);
    if (AMode == u'U' && ADateChg.isValid()) {
        QDateTime old = ADateChg;
        old.setTime(QTime(old.time().hour(), old.time().minute(), old.time().second()));
        q->ParamAsDateTime("olddate", old);
        q->ParamAsDateTime("olddateend", old.addSecs(1));
    }
    q->ParamAsString("id", AId);
    q->ParamAsString("name", AName);
    q->ParamAsString("code", ACode, con->DriverName.toLower() == "oracle");
    q->ParamAsString("parent", AParent);
    q->ParamAsString("usrchg", UserIdent(ADm, *con));
    ADateChg = QelNowSeconds();
    q->ParamAsDateTime("datechg", ADateChg);
    q->ParamAsString("progchg", ADm.ProgName());
    return ADm.QueryExecute(con, "command") == 1;
}

bool QelLoadDataMemo(TdataMain &ADm, const QString &AItem, const QString &ARef, QString &AId,
                     QString &AText)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    TQelParamsPtr q = ADm.QueryPrepare(&con, "data_memo",
                                       "select * from " + Schema(con.QelGen) +
                                           "data_memo where item = :kitem and ref = :kref");
    q->ParamAsString("kitem", AItem);
    q->ParamAsString("kref", ARef);
    TQelDatasetPtr ds = ADm.QueryOpen(&con, "data_memo");
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    AId = ds->AsString("data_memo_id");
    const bool ctext = con.QelGen == qg303 || con.QelGen == qg303QM;
    AText = ds->AsString(ctext ? "ctext" : "text");
    return true;
}

void QelSaveDataMemo(TdataMain &ADm, const QString &AItem, const QString &ARef, QString &AId,
                     const QString &AText, const QString &AFunctionName)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    const QString table = Schema(con.QelGen) + "data_memo";
    const QString col = con.QelGen == qg303 || con.QelGen == qg303QM ? "ctext" : "text";
    const bool update = !AId.isEmpty();
    const QString sql =
        update ? QString("update %1 set %2 = :ctext, datechg = :datechg, usrchg = :usrchg, "
                         "progchg = :progchg where data_memo_id = :data_memo_id")
                     .arg(table, col)
               : QString("insert into %1 (data_memo_id, item, ref, %2, datechg, usrchg, progchg) "
                         "values (:data_memo_id, :item, :ref, :ctext, :datechg, :usrchg, :progchg)")
                     .arg(table, col);
    TQelParamsPtr q = ADm.QueryPrepare(&con, "data_memo", sql);
    q->ParamAsString("ctext", AText);
    q->ParamAsDateTime("datechg", QelNowSeconds());
    q->ParamAsString("usrchg", UserIdent(ADm, con));
    q->ParamAsString("progchg", ("QC - " + AFunctionName).left(20));
    const QString id = update ? AId : QelNewGuid();
    q->ParamAsString("data_memo_id", id);
    if (!update) {
        q->ParamAsString("item", AItem);
        q->ParamAsString("ref", ARef);
    }
    if (ADm.QueryExecute(&con, "data_memo") > 0 && !update)
        AId = id;
}

bool QelGetDataMemoHistTable(TdataMain &ADm, QString &ATableName, QString &AKeyName)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    ATableName = Schema(con.QelGen) + "data_memo";
    AKeyName = "data_memo_id";
    return true;
}

int QelColumnConvert(TdataMain &ADm, const QString &ATableName, const QString &AKeyName,
                     const QString &AColumnName, int AConvert)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    QelCheckSqlIdentifier(ATableName);
    QelCheckSqlIdentifier(AKeyName);
    QelCheckSqlIdentifier(AColumnName);
    ADm.QueryPrepare(&con, "ColumnConvert",
                     QString("select %1, %2 from %3").arg(AKeyName, AColumnName, ATableName));
    TQelDatasetPtr ds = ADm.QueryOpen(&con, "ColumnConvert");
    if (!ds || !ds->Active())
        return 0;
    int count = 0;
    for (int row = 0; row < ds->RecordCount(); ++row) {
        if (AConvert != 0)
            continue;
        const std::optional<TDateTime> dt = TryStrToDateTime(ds->TextAt(row, 1));
        if (!dt)
            continue;
        TQelParamsPtr u = ADm.QueryPrepare(&con, "ColumnConvertUpdate",
                                           QString("update %1 set %2 = :val where %3 = :key")
                                               .arg(ATableName, AColumnName, AKeyName));
        u->ParamAsString("val", FormatDateTime("yyyy-mm-dd hh:nn:ss", *dt));
        u->ParamAsString("key", ds->TextAt(row, 0));
        ADm.QueryExecute(&con, "ColumnConvertUpdate");
        ++count;
    }
    return count;
}
