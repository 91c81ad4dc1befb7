// This file contains the fixture of the "qm" module's database tests (see
// uQmDbTest.h).
#include "uQmDbTest.h"

#include "uQelDataServices.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace qeltest;

namespace qmtest {

// Mode, length and text together select a code: "Müller" is 29 for N and 3, 92 for N and 5, and 91
// for O and 5. No such triple may occur twice, since the PostgreSQL function's subquery would then
// return two rows and fail.
const std::vector<QmSoundexRow> &QmSoundexRows()
{
    // Texts meant to sound alike share a code, as "Klaus" and "Klaas" do with 13. A new row
    // reaches all three backends through SoundexValues.
    static const std::vector<QmSoundexRow> rows{
        // first names, length 2
        {'N', 2, u"Anna", 11},
        {'N', 2, u"Hans-Peter", 12},
        {'N', 2, u"Hans", 12},
        {'N', 2, u"Klaus", 13},
        {'N', 2, u"Klaas", 13},
        {'N', 2, u"Erik", 14},
        // last names, length 3 (" Müller" is what "Anna Müller" leaves
        // without "anna")
        {'N', 3, u" Müller", 21},
        {'N', 3, u"Müller", 29},
        {'N', 3, u"Schmidt", 22},
        {'N', 3, u"O'Brien\\", 23},
        {'N', 3, u"Meier", 24},
        // streets, length 3
        {'N', 3, u"Hauptstraße", 31},
        {'N', 3, u"Bahnhofweg", 32},
        // $QM_SOUNDEX
        {'O', 5, u"Müller", 91},
        {'N', 5, u"Müller", 92},
        {'N', 5, u"O'Brien\\", 93},
    };
    return rows;
}

namespace {

QString Quoted(const QString &AText)
{
    QString text = AText;
    // SQL writes a quote inside a literal as two, so O'Brien becomes 'O''Brien'. The replacement
    // works in place, hence the copy above.
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A text literal no backslash or quote changes: MariaDB reads backslashes
// as escapes unless told otherwise, so it gets the bytes in hex.
QString TextLiteral(Backend ABackend, const QString &AText)
{
    // "ü" is sent as X'c3bc'. The prefix _utf8mb4 names the character set of these bytes; without
    // it MariaDB would take the hex literal as a binary string.
    if (ABackend == Backend::MariaDb)
        return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(AText.toUtf8().toHex()) + u'\'';
    return Quoted(AText);
}

// Builds the value lists of one insert statement, such as ('N', 2, 'Anna', 11), separated by
// commas. The text comes from TextLiteral and brings its own quotes, so its placeholder has none.
QString SoundexValues(Backend ABackend)
{
    QStringList rows;
    for (const QmSoundexRow &row : QmSoundexRows())
        rows << QStringLiteral("('%1', %2, %3, %4)")
                    .arg(QChar(row.Mode))
                    .arg(row.Length)
                    .arg(TextLiteral(ABackend, QString::fromUtf16(row.Text)))
                    .arg(row.Code);
    return rows.join(u',');
}

QString NumberValues()
{
    QStringList rows;
    for (int zahl = 1; zahl <= 366; ++zahl)
        rows << QStringLiteral("(%1)").arg(zahl);
    return rows.join(u',');
}

// %1 is the ending of the function's name and %2 the mode it looks up, so "n" and "N" make
// soundexn, which reads the rows of mode N. The binary collation compares exactly; under a usual
// one "Muller" could find the row of "Müller".
const char *const CMariaDbFunction =
    "create function if not exists pelvane.soundex%1(t varchar(200) character set utf8mb4, l "
    "int) returns int reads sql data return coalesce((select code from pelvane.pelvane_soundex "
    "where mode = '%2' and len = l and txt = t collate utf8mb4_bin), 0)";
// The table is named with its schema public, so the function finds it whatever the caller's search
// path is. Between the $$ marks the quotes around the mode need no doubling.
const char *const CPostgresFunction =
    "create function pelvane.soundex%1(t text, l integer) returns integer language sql stable "
    "as $$ select coalesce((select code from public.pelvane_soundex where mode = '%2' and len = "
    "l and txt = t), 0) $$";

} // namespace

void QmDbTest::SetUp()
{
    ScratchDbTest::SetUp();
    // A skip or a fatal failure in the base class only ends the base's SetUp, not this one.
    // Without this check the statements below would run with no database ready.
    if (IsSkipped() || HasFatalFailure())
        return;
    // The order matters from here on: the settings file and the login values must exist before the
    // data module is made, and InstallTessmar comes last because on SQLite it needs the data
    // module's open connection.
    Exec(OperatorTablesSql());
    InstallPelvane();
    FIni = WriteIni("[DB]\ncount=1\ndefault=1\ndb_1=testdb\n" + SectionText("testdb", "QG=303"));
    QelShellServices().SetLoginValues(1, QString(), QString()); // the database db_1
    FDm = NewDataMain(FIni);
    FDm->InitWithoutLogin();
    InstallTessmar();
}

void QmDbTest::TearDown()
{
    // This class drops nothing itself. The MariaDB databases pelvane and tessmar may therefore
    // still be there at the next SetUp, which is why they are created with "if not exists".
    ScratchDbTest::TearDown();
}

QStringList QmDbTest::OperatorTablesSql() const
{
    // PostgreSQL has no type named datetime.
    const QString timestamp = FBackend == Backend::Postgres ? "timestamp" : "datetime";
    // The check on bemerkung gives the tests a way to make the database itself refuse a voucher: a
    // row with the remark 'refused' fails, while any other text, or NULL, passes.
    return {
        "create table buf (aktion integer, tournr varchar(10), datum date, fahrpreis "
        "numeric(10, 2))",
        "create table mtf (aktion integer, tournr varchar(10), adrnr integer, hbucher integer, "
        "lfdnrz integer)",
        "create table vasd (adrnr integer, gebdatum date)",
        "create table mgs (mndtid integer, adrnr integer, gutschein_code varchar(10), "
        "gutschein_nr integer, datum_gueltigbis " +
            timestamp +
            ", refmndtid integer, "
            "bit_pro_person varchar(1), wert numeric(10, 2), bemerkung varchar(200) check "
            "(bemerkung <> 'refused'), datum_gueltigab " +
            timestamp + ", bit_entwertet varchar(1))",
        // Vouchers are looked up by code and number. Without an index
        // MariaDB's plan for the "K" numbers reads every voucher once per
        // candidate number: over a minute for 270 vouchers.
        "create index mgs_code_nr on mgs (gutschein_code, gutschein_nr)",
        "create table asd (adrnr integer, email varchar(100), anrede integer, nachnamemc "
        "integer, vornamemc integer, strmc integer, plzreg integer, plzrest integer, gebdatum "
        "date, ag integer, vorname varchar(60), nachname varchar(60), str varchar(80), hnr "
        "varchar(20))",
    };
}

void QmDbTest::InstallPelvane() const
{
    const QString values = SoundexValues(FBackend);
    switch (FBackend) {
    case Backend::Sqlite:
        // SQLite gets the table alone, since SQL statements cannot define functions there.
        Exec({"create table pelvane_soundex (mode varchar(1), len integer, txt varchar(100), "
              "code integer)",
              "insert into pelvane_soundex values " + values});
        break;
    case Backend::Postgres:
        // The table and the schema come before the functions: PostgreSQL checks the body of an SQL
        // function when it is created and would reject one that reads an unknown table.
        Exec({"create table pelvane_soundex (mode varchar(1), len integer, txt varchar(100), "
              "code integer)",
              "insert into pelvane_soundex values " + values, "create schema pelvane",
              QString::fromLatin1(CPostgresFunction).arg("n", "N"),
              QString::fromLatin1(CPostgresFunction).arg("o", "O")});
        break;
    case Backend::MariaDb:
        // The tables may already be filled by an earlier test or one running now. The primary key
        // lets the insert notice existing rows, and the update brings a code changed in
        // QmSoundexRows into a table left from before.
        Exec({"create database if not exists pelvane",
              "create table if not exists pelvane.pelvane_soundex (mode varchar(1), len "
              "integer, txt varchar(100) character set utf8mb4 collate utf8mb4_bin, code "
              "integer, primary key (mode, len, txt))",
              "insert into pelvane.pelvane_soundex values " + values +
                  " on duplicate key update code = values(code)",
              QString::fromLatin1(CMariaDbFunction).arg("n", "N"),
              QString::fromLatin1(CMariaDbFunction).arg("o", "O")});
        break;
    }
}

void QmDbTest::InstallTessmar()
{
    const QString numbers = NumberValues();
    switch (FBackend) {
    case Backend::Sqlite: {
        const QString file = createSqliteFile(FDir->path(), "tessmar.sqlite");
        execSqlite(file, {"create table stamm_tage (zahl integer)",
                          "insert into stamm_tage values " + numbers});
        // The operator's schema is a database of its own, attached to the
        // connection the module uses.
        QSqlQuery attach(FDm->DefaultCon()->Database());
        // An attached database belongs to one connection only, so it has to be the data module's
        // own; from any other connection the name tessmar would stay unknown.
        ASSERT_TRUE(attach.exec("attach database " + Quoted(file) + " as tessmar"))
            << attach.lastError().text().toStdString();
        break;
    }
    case Backend::Postgres:
        Exec({"create schema tessmar", "create table tessmar.stamm_tage (zahl integer)",
              "insert into tessmar.stamm_tage values " + numbers});
        break;
    case Backend::MariaDb:
        // The primary key together with "insert ignore" skips numbers that are already there, so
        // repeated runs leave each number once. Unlike the codes, these rows have nothing to
        // update.
        Exec({"create database if not exists tessmar",
              "create table if not exists tessmar.stamm_tage (zahl integer primary key)",
              "insert ignore into tessmar.stamm_tage values " + numbers});
        break;
    }
}

QStringList QmDbTest::Rows(const QString &ASql) const
{
    // Uses the data module made in SetUp, so it can only be called once that has run through.
    const TQelParamsPtr query = FDm->DefaultCon()->GetQuery(QStringLiteral("qmtest_rows"));
    query->SetSql(ASql);
    const TQelDatasetPtr rows = query->Open();
    QStringList result;
    for (int row = 0; row < rows->RecordCount(); ++row) {
        QStringList fields;
        // NULL and empty text stay distinguishable: the fields 1, NULL and '' give "1|NULL|".
        for (int field = 0; field < rows->FieldCount(); ++field)
            fields << (rows->ValueAt(row, field).isNull() ? QStringLiteral("NULL")
                                                          : rows->TextAt(row, field));
        result << fields.join(u'|');
    }
    return result;
}

QString QmDbTest::TextLiteral(const QString &AText) const
{
    // The namespace has to be named here: inside the class the member of the same name hides the
    // free function, and the call with two arguments would not compile.
    return qmtest::TextLiteral(FBackend, AText);
}

QString QmDbTest::DateLiteral(const QString &AIsoDate) const
{
    // SQLite compares these dates as text, where '2024-05-01' and '2024-05-01 00:00:00' are
    // different values. The other backends convert the plain date themselves.
    return FBackend == Backend::Sqlite ? Quoted(AIsoDate + " 00:00:00") : Quoted(AIsoDate);
}

} // namespace qmtest
