// This file contains TQelQmVoucherLock, which keeps two clients from
// issuing one voucher number: the number query and the insert run in one
// transaction that holds the database's lock of the voucher numbers
// (uQelQmDialect.h: PostgreSQL pg_advisory_xact_lock, MariaDB GET_LOCK and
// RELEASE_LOCK, SQLite BEGIN IMMEDIATE).
//
//     TQelQmVoucherLock lock(con, "gutsch", "$QM_GUTSCH");   locks, begins
//     ... number query, insert ...
//     lock.Commit();                                          commits, unlocks
//
// Without Commit the destructor rolls back what the lock began, so a failed
// insert leaves nothing, and unlocks.  When the script has a transaction
// open on the connection, the statements join it: the lock is taken all the
// same and held until the script's transaction ends, which commits or rolls
// back the rows.
#pragma once

#include <QString>

class TQelDbCon;

class TQelQmVoucherLock {
public:
    // Takes the lock and begins the transaction (or joins the open one);
    // the lock's statements run as the named query AQueryName.  A lock not
    // granted within 30 seconds (MariaDB) raises "<AFunction>
    // Gutscheinnummern gesperrt".
    TQelQmVoucherLock(TQelDbCon &ACon, const QString &AQueryName, const QString &AFunction);
    ~TQelQmVoucherLock();
    TQelQmVoucherLock(const TQelQmVoucherLock &) = delete;
    TQelQmVoucherLock &operator=(const TQelQmVoucherLock &) = delete;

    // Commits the transaction the lock began (a joined one stays open).
    void Commit();

private:
    // Rolls back what the lock began and not committed, and unlocks.
    void End() noexcept;

    TQelDbCon &FCon; // not owned
    QString FQueryName;
    bool FBegan = false;  // the lock began the transaction
    bool FLocked = false; // the lock taken before the transaction is held
};
