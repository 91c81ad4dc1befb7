// This file contains the lock of the voucher numbers (see
// uQelQmVoucherLock.h).  The lock's own statements are no statements of the
// script: they run directly, without the confirmation window, which could
// otherwise skip them.
#include "uQelQmVoucherLock.h"

#include "uQelDbCon.h"
#include "uQelError.h"
#include "uQelQmDialect.h"

namespace {

// Runs ASql (none: nothing) as the named query AName of ACon; the dataset
// of a statement that answers rows, else none.
TQelDatasetPtr RunLockSql(TQelDbCon &ACon, const QString &AName, const char *ASql, bool ARows)
{
    if (!ASql)
        return nullptr;
    const TQelParamsPtr query = ACon.GetQuery(AName);
    query->SetSql(QString::fromLatin1(ASql));
    if (ARows)
        return query->Open();
    query->Execute();
    return nullptr;
}

} // namespace

TQelQmVoucherLock::TQelQmVoucherLock(TQelDbCon &ACon, const QString &AQueryName,
                                     const QString &AFunction)
    : FCon(ACon), FQueryName(AQueryName)
{
    const TQelQmDialect &dialect = QelQmDialectOf(FCon.Kind());
    if (dialect.LockFirst) {
        const TQelDatasetPtr granted = RunLockSql(FCon, FQueryName, dialect.LockFirst, true);
        if (granted->IsEmpty() || granted->AsString(0) != QLatin1String("1"))
            throw EQelError(AFunction + QStringLiteral(" Gutscheinnummern gesperrt"));
        FLocked = true;
    }
    try {
        if (!FCon.InTransaction()) {
            if (dialect.ImmediateStart)
                FCon.StartImmediateTransaction();
            else
                FCon.StartTransaction();
            FBegan = true;
        } else if (FLocked) {
            // Rows the script's transaction holds are seen by others only
            // once it ends; so does the lock.
            FLocked = false;
            FCon.AtTransactionEnd([con = &FCon, name = FQueryName] {
                RunLockSql(*con, name, QelQmDialectOf(con->Kind()).Unlock, false);
            });
        }
        RunLockSql(FCon, FQueryName, dialect.LockInside, false);
    } catch (...) {
        End();
        throw;
    }
}

TQelQmVoucherLock::~TQelQmVoucherLock()
{
    End();
}

void TQelQmVoucherLock::Commit()
{
    if (FBegan) {
        FBegan = false;
        try {
            FCon.Commit();
        } catch (...) {
            End();
            throw;
        }
    }
    End();
}

void TQelQmVoucherLock::End() noexcept
{
    if (FBegan) {
        FBegan = false;
        try {
            FCon.Rollback();
        } catch (...) {
            // The error that ended the issue matters, not the rollback's.
        }
    }
    if (FLocked) {
        FLocked = false;
        try {
            RunLockSql(FCon, FQueryName, QelQmDialectOf(FCon.Kind()).Unlock, false);
        } catch (...) {
            // A lost connection has released the lock with its session.
        }
    }
}
