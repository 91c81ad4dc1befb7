// This file contains the dialect table of the "qm" module (see
// uQelQmDialect.h).
#include "uQelQmDialect.h"

namespace {

// MariaDB's lock names are the server's: the database's name goes into it,
// hashed so that it stays within the 64 characters a name may have.
#define QEL_QM_MARIADB_LOCK "concat('qel_qm_gutsch.', md5(database()))"

const TQelQmDialect CPostgres{
    "select pelvane.soundex%1(:txt, :len)",
    false,
    "lpad(cast(plzreg as text), 2, '0') || lpad(cast(plzrest as text), 3, '0')",
    false,
    nullptr,
    // Advisory locks are the database's own; the transaction's end frees it.
    "select pg_advisory_xact_lock(hashtext('qel_qm_gutsch'))",
    nullptr,
};

const TQelQmDialect CMariaDb{
    "select pelvane.soundex%1(:txt, :len) from dual",      false,
    "concat(lpad(plzreg, 2, '0'), lpad(plzrest, 3, '0'))", false,
    "select get_lock(" QEL_QM_MARIADB_LOCK ", 30)",        nullptr,
    "select release_lock(" QEL_QM_MARIADB_LOCK ")",
};

const TQelQmDialect CSqlite{
    "select code from pelvane_soundex where mode = :mode and len = :len and txt = :txt",
    true,
    "substr('00' || plzreg, -2) || substr('000' || plzrest, -3)",
    true,
    nullptr,
    // A transaction begun without the write lock (a script's) takes it with
    // its first write, which changes nothing here.
    "update mgs set gutschein_nr = gutschein_nr where 1 = 0",
    nullptr,
};

const TQelQmDialect COperator{
    "select pelvane.soundex%1(:txt, :len) from dual",
    false,
    "lpad(plzreg, 2, '0') || lpad(plzrest, 3, '0')",
    false,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

const TQelQmDialect &QelQmDialectOf(TQelDbKind AKind)
{
    switch (AKind) {
    case TQelDbKind::dkPostgres:
        return CPostgres;
    case TQelDbKind::dkMySql:
        return CMariaDb;
    case TQelDbKind::dkSqlite:
        return CSqlite;
    case TQelDbKind::dkFirebird:
    case TQelDbKind::dkOdbc:
        break;
    }
    return COperator;
}
