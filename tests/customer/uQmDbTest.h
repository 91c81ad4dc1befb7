// This file contains the fixture of the "qm" module's tests on a real
// database: the data module on a scratch database with the tour operator's
// tables (buf, mtf, vasd, mgs, asd), the number table tessmar.stamm_tage
// (1 to 366) and the stand-ins of the phonetic functions pelvane.soundexN
// and pelvane.soundexO, and a root interpreter "I1" to run QSL in.
//
// Where the operator's database has a schema the fixture builds it per
// database: tessmar is a schema on PostgreSQL, a database on MariaDB and a
// database file the fixture attaches on SQLite.  The phonetic codes come
// from one table, pelvane_soundex (mode, len, txt, code), filled with the
// rows of QmSoundexRows: SQLite reads it directly, the functions of the
// schema pelvane (PostgreSQL) and of the database pelvane (MariaDB) read
// it.  A text without a row has the code 0.
//
// The databases pelvane and tessmar of MariaDB belong to the whole server,
// so tests running at once share them: the fixture makes them when they are
// missing and only ever writes the same rows, and no test changes them.
#pragma once

#include "uQslTestSupport.h"
#include "uScratchDbTest.h"

#include <QStringList>
#include <vector>

namespace qmtest {

struct QmSoundexRow {
    char Mode; // 'N' or 'O'
    int Length;
    const char16_t *Text;
    int Code;
};
// Every phonetic code the tests use.
const std::vector<QmSoundexRow> &QmSoundexRows();

class QmDbTest : public qeltest::ScratchDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs QSL text in the root; the message of the error that ended it, or "".
    QString Run(const QString &ACode) { return FQsl.run(ACode); }
    QString Var(const QString &AName) const { return FQsl.Root->GetVariable(AName); }
    // The rows of a query on the data module's default connection, each as
    // its fields' texts joined by "|" (NULL as "NULL").
    QStringList Rows(const QString &ASql) const;
    // A date literal of this backend for a date "yyyy-mm-dd".  SQLite keeps
    // dates as text in the form the data layer binds them
    // ("yyyy-mm-dd hh:mm:ss"), so a bound date finds them there.
    QString DateLiteral(const QString &AIsoDate) const;
    // A text literal of this backend that no quote or backslash changes.
    QString TextLiteral(const QString &AText) const;
    // The settings file of the scratch database (for qslrun).
    QString FIni;
    qeltest::QslRoot FQsl;

private:
    QStringList OperatorTablesSql() const;
    void InstallPelvane() const;
    void InstallTessmar();
};

} // namespace qmtest
