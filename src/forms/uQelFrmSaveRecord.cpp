// This file contains the record hand-over of the database saves (see
// uQelFrmSaveRecord.h).
#include "uQelFrmSaveRecord.h"

#include "dmMain.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uStringIniFile.h"

// Hands one prepared record to the data module and decides whether it counts as written. A caller
// starts the record with Template, adds its fields plus "ins" and "kv", and then calls Write,
// which joins the connection's transaction, runs the upsert and derives a reason if nothing was
// saved. On failure the reason is logged and the given cells are kept in the run, so their flags
// can be restored later.
const QString TQelFrmSaveRecord::CAdditional = QStringLiteral("Additional");
const QString TQelFrmSaveRecord::CData = QStringLiteral("Data");

namespace {

// Why a record wrote nothing; empty when it was written.
QString NotSavedReason(const QString &AKeyField, const QString &AKeyValue, bool AInsert,
                       bool AWritten, int ARowsAffected)
{
    // Key problems are tested first because they explain the failure better than the generic
    // "skipped" that might follow from them.
    if (AKeyField.isEmpty())
        return QStringLiteral("no key column");
    if (AKeyValue.isEmpty())
        return QStringLiteral("empty key");
    // A negative count covers the starting value -2 in Write, which remains when no statement ran.
    if (!AWritten || ARowsAffected < 0)
        return QStringLiteral("skipped");
    // An update with key "7" that affects 0 rows is a failure, whereas an insert with 0 rows
    // passes as written.
    if (!AInsert && ARowsAffected == 0)
        return QStringLiteral("no row with this key");
    return QString();
}

} // namespace

void TQelFrmSaveRecord::Template(TStringIniFile &ARecord, const QString &ATable,
                                 const QString &AKey, bool AHistory)
{
    // Clearing comes first, so Template must be called before any other entry is written to the
    // record.
    ARecord.Clear();
    ARecord.WriteString(CAdditional, QStringLiteral("t"), ATable);
    ARecord.WriteString(CAdditional, QStringLiteral("k"), AKey);
    ARecord.WriteString(CAdditional, QStringLiteral("hst"), BoolText(AHistory));
}

void TQelFrmSaveRecord::LogNotSaved(TQelFrmModule &AModule, const QString &AWhat,
                                    const QString &AReason)
{
    AModule.FInter->DoLog(QStringLiteral("W"),
                          QStringLiteral("#save: %1 not saved: %2").arg(AWhat, AReason));
}

bool TQelFrmSaveRecord::Write(TQelFrmModule &AModule, TQelFrmSaveRun &ARun, TStringIniFile &ARecord,
                              const QString &AConName, const QString &AWhat,
                              const std::vector<TQelSgCell *> &ACells,
                              const TQelMultiLineFields *AMultiLine)
{
    TdataMain &dm = QelRequireDataMain();
    const TQelDbCon &con = dm.RequireQelDbCon(AConName);
    const QString keyField = ARecord.ReadString(CAdditional, QStringLiteral("k"), QString());
    const QString keyValue = ARecord.ReadString(CAdditional, QStringLiteral("kv"), QString());
    const bool insert = ARecord.ReadBoolJN(CAdditional, QStringLiteral("ins"), false);
    // A record lacking its key name or value must not open a transaction for nothing.
    if (!keyField.isEmpty() && !keyValue.isEmpty())
        ARun.Join(dm, AConName);
    int rowsAffected = -2; // stays when no statement ran
    // The change tag is the connection's prefix followed directly by the name of the running
    // command.
    const bool written = dm.UpsertIni(
        ARecord, AConName, con.ProgChg + AModule.FInter->CommandName(), rowsAffected, AMultiLine);
    const QString reason = NotSavedReason(keyField, keyValue, insert, written, rowsAffected);
    if (reason.isEmpty()) {
        ARun.RecordWritten(ARecord.ReadString(CAdditional, QStringLiteral("t"), QString()));
        return true;
    }
    LogNotSaved(AModule, AWhat, reason);
    // The changed and inserted flags of these cells have to outlast the reset after the save, so
    // the user's edits still count as unsaved.
    ARun.Keep(ACells);
    return false;
}
