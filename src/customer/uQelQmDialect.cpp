// This file contains the dialect table of the "qm" module (see
// uQelQmDialect.h).
#include "uQelQmDialect.h"

namespace {

const TQelQmDialect CPostgres{
    .Soundex = "select pelvane.soundex%1(:txt, :len)",
    .SoundexBindsMode = false,
    .Postcode = "lpad(cast(plzreg as text), 2, '0') || lpad(cast(plzrest as text), 3, '0')",
    .ImmediateStart = false,
    .LockFirst = nullptr,
    // Advisory locks are the database's own; the transaction's end frees it.
    .LockInside = "select pg_advisory_xact_lock(hashtext('qel_qm_gutsch'))",
    .Unlock = nullptr,
    .NumberRead = "",
    .Now = "localtimestamp",
};

const TQelQmDialect CMariaDb{
    .Soundex = "select pelvane.soundex%1(:txt, :len) from dual",
    .SoundexBindsMode = false,
    .Postcode = "concat(lpad(plzreg, 2, '0'), lpad(plzrest, 3, '0'))",
    .ImmediateStart = false,
    // Lock names belong to the whole server: the database's name goes into
    // it, hashed to stay within the 64 characters a name may have.
    .LockFirst = "select get_lock(concat('qel_qm_gutsch.', md5(database())), 30)",
    .LockInside = nullptr,
    .Unlock = "select release_lock(concat('qel_qm_gutsch.', md5(database())))",
    .NumberRead = " lock in share mode",
    .Now = "now()",
};

const TQelQmDialect CSqlite{
    .Soundex = "select code from pelvane_soundex where mode = :mode and len = :len and txt = :txt",
    .SoundexBindsMode = true,
    .Postcode = "substr('00' || plzreg, -2) || substr('000' || plzrest, -3)",
    .ImmediateStart = true,
    .LockFirst = nullptr,
    // A transaction begun without the write lock (a script's) takes it with
    // its first write, which changes nothing here.
    .LockInside = "update mgs set gutschein_nr = gutschein_nr where 1 = 0",
    .Unlock = nullptr,
    .NumberRead = "",
    .Now = "datetime('now', 'localtime')",
};

// The operator's own texts, for the databases without a row of their own.
const TQelQmDialect COperator{
    .Soundex = "select pelvane.soundex%1(:txt, :len) from dual",
    .SoundexBindsMode = false,
    .Postcode = "lpad(plzreg, 2, '0') || lpad(plzrest, 3, '0')",
    .ImmediateStart = false,
    .LockFirst = nullptr,
    .LockInside = nullptr,
    .Unlock = nullptr,
    .NumberRead = "",
    .Now = "sysdate",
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
