// This file contains EachRow, the per-row step of every row loop (see
// TQelCustomInterpreter::EachRow in uQelCustomInterpreter.h).
#include "uQelCustomInterpreter.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"

namespace {

IQelQueryService &Data()
{
    IQelQueryService *LData = QelQueryServiceSlot.Get();
    if (!LData)
        throw EQelError(QStringLiteral("no data module for row transactions"));
    return *LData;
}

} // namespace

void TQelCustomInterpreter::EachRow(const QString &AQelConName, const QString &AEachRow,
                                    const QString &AProcedure, bool AEachRowTrans,
                                    bool ANoException)
{
    const QString LCon = AQelConName.isEmpty() ? QStringLiteral("default") : AQelConName;
    if (AEachRowTrans)
        Data().StartTransaction(LCon);
    QString LMessage;
    try {
        TQelInterpreterLevel::ExecInNewLevel(AEachRow, this, FInter);
        if (AEachRowTrans)
            Data().Commit(LCon);
        return;
    } catch (const EQelError &E) {
        LMessage = E.Message();
    } catch (const std::exception &E) {
        LMessage = QString::fromUtf8(E.what());
    }
    if (AEachRowTrans) {
        try {
            Data().Rollback(LCon);
        } catch (const std::exception &) {
            // A failed commit already ended the transaction.
        }
    }
    FInter->DoLog(ANoException ? QStringLiteral("W") : QStringLiteral("E"),
                  AProcedure + QStringLiteral(" - exception raised: ") + LMessage);
}
