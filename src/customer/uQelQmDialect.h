// This file contains the one table of the "qm" module's statements that
// differ by database.  The operator's texts are written for Oracle; each
// database the client reaches has its stand-in here, with the values bound:
//
//   | piece          | PostgreSQL                    | MariaDB                        | SQLite                             |
//   |----------------|-------------------------------|--------------------------------|------------------------------------|
//   | phonetic code  | select pelvane.soundexn(:txt, | the stored function of the     | select code from pelvane_soundex   |
//   |                | :len) (soundexo for "O")      | database pelvane, "from dual"  | where mode, len and txt match      |
//   | postcode       | lpad(cast(.. as text)) ||     | concat(lpad(..), lpad(..))     | substr('00' || plzreg, -2) ||      |
//   |                | lpad(cast(.. as text))        | ("||" is OR there)             | substr('000' || plzrest, -3)       |
//   | voucher lock   | pg_advisory_xact_lock inside  | GET_LOCK before, RELEASE_LOCK  | BEGIN IMMEDIATE; inside a script's |
//   |                | the transaction               | after the transaction          | transaction a write takes the lock |
//   | number read    | as written (each statement    | "lock in share mode": the      | as written (the lock keeps other   |
//   |                | sees what is committed)       | latest rows, not the view of   | writers out of the script's read)  |
//   |                |                               | the transaction's first read   |                                    |
//   | change time    | localtimestamp                | now()                          | datetime('now', 'localtime')       |
//
// The batch calculations' cut-offs (12.04.2021, seven days back) and the
// relocation dates are bound as date-time values on every database.
//
// Any other database (reached through ODBC, say) gets the operator's own
// texts, values bound as well, and no voucher lock.
#pragma once

#include "uQelDbDriver.h"

struct TQelQmDialect {
    // The phonetic code of :txt for the length :len; "%1" is where the mode
    // letter goes ("n" or "o"), unless SoundexBindsMode, which binds it as
    // :mode ("N" or "O").
    const char *Soundex;
    bool SoundexBindsMode;
    // The five-digit postcode of an asd row (plzreg two, plzrest three
    // digits, zero-padded).
    const char *Postcode;
    // The lock of the voucher numbers of one database, held from before the
    // number query until the insert is committed.
    bool ImmediateStart;    // the transaction begins with the database's write lock
    const char *LockFirst;  // runs before the transaction; answers 1 when granted (or null)
    const char *LockInside; // runs first inside the transaction (or null)
    const char *Unlock;     // runs once the transaction has ended (or null)
    // Appended to the number queries, so that inside a transaction that read
    // before the lock was taken (a script's) they still see every number
    // committed since: InnoDB's repeatable reads would otherwise answer from
    // the view of that first read.
    const char *NumberRead;
    // The database's own time, written into datechg of a row the module
    // changes (the operator's "sysdate").
    const char *Now;
};

// The row of a kind of database.
const TQelQmDialect &QelQmDialectOf(TQelDbKind AKind);
