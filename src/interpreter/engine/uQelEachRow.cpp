// This file contains EachRow, the per-row step of every row loop (see
// TQelCustomInterpreter::EachRow in uQelCustomInterpreter.h).
#include "uQelCustomInterpreter.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"

namespace {

IQelQueryService &Data()
{
    // Looked up at each call, and EachRow calls this only with AEachRowTrans set, so plain row
    // loops run without a data module.
    IQelQueryService *data = QelQueryServiceSlot.Get();
    if (!data)
        throw EQelError(QStringLiteral("no data module for row transactions"));
    return *data;
}

} // namespace

void TQelCustomInterpreter::EachRow(const QString &AQelConName, const QString &AEachRow,
                                    const QString &AProcedure, bool AEachRowTrans,
                                    bool ANoException,
                                    const std::function<void(TQelCustomInterpreter &)> &ASetUp)
{
    const QString con = AQelConName.isEmpty() ? QStringLiteral("default") : AQelConName;
    // Stays outside the try: when the start fails there is nothing to roll back, and the exception
    // goes to the caller unlogged.
    if (AEachRowTrans)
        Data().StartTransaction(con);
    QString message;
    try {
        TQelInterpreterLevel::ExecInNewLevel(AEachRow, this, FInter, ASetUp);
        // Inside the try, so a failing commit takes the same rollback and logging path as a
        // failing row command.
        if (AEachRowTrans)
            Data().Commit(con);
        return;
    } catch (const EQelError &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    if (AEachRowTrans) {
        try {
            Data().Rollback(con);
        } catch (const std::exception &) {
            // A failed commit already ended the transaction.
        }
    }
    // Must follow the rollback, because "E" raises and would leave the transaction open; after "W"
    // the method returns normally and the caller's loop goes on.
    FInter->DoLog(ANoException ? QStringLiteral("W") : QStringLiteral("E"),
                  AProcedure + QStringLiteral(" - exception raised: ") + message);
}
