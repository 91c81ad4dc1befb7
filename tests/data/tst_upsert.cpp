// Tests of the upserts on SQLite, PostgreSQL and MariaDB: insert, update,
// autoins, checkupdate, typed NULLs, change columns per generation, the key
// value as a bound parameter, the column checks, multi-line fields and
// UpsertIni2's keys.
#include "uScratchDbTest.h"
#include "uQelError.h"
#include "uQelUpsert.h"
#include "uStringIniFile.h"

using namespace qeltest;

namespace {

// Each test calls Start for a freshly seeded t_up, builds records with Record, passes them to
// UpsertIni or UpsertIni2 and reads the table back through Row or CountWhere. A record carries its
// control entries (table t, key column k, key value kv and flags such as ins) in "Additional" and
// the column values in "Data". Many tests preset rows to -99, which no row count can be, so a
// later -99 proves that the call left it alone.
class Upsert : public ScratchDbTest {
protected:
    // Must run before any other helper, since it creates t_up. Rows A and B get only name and qty,
    // so price, born, note and the change columns start as NULL, and tests rely on that. Only the
    // type of datechg differs by backend.
    void Start(Generation AGen = Generation::qg303)
    {
        StartPlatform(AGen);
        const bool pg = FBackend == Backend::Postgres;
        Exec({QString("create table t_up (t_up_id varchar(60) primary key, name varchar(50), "
                      "qty integer, price numeric(12,2), born date, note varchar(200), "
                      "usrchg varchar(36), datechg %1, progchg varchar(60))")
                  .arg(pg ? "timestamp" : "datetime"),
              "insert into t_up (t_up_id, name, qty) values ('A', 'alpha', 1)",
              "insert into t_up (t_up_id, name, qty) values ('B', 'beta', 2)"});
    }

    // An upsert record for t_up.
    std::unique_ptr<TStringIniFile> Record(const QString &AKv, const QStringList &AData,
                                           const QStringList &AAdditional = {})
    {
        auto ini = std::make_unique<TStringIniFile>();
        ini->WriteString("Additional", "t", "t_up");
        ini->WriteString("Additional", "k", "t_up_id");
        ini->WriteString("Additional", "kv", AKv);
        // Each line splits at its first '=' and the rest stays whole, so "a=b=c" gives the key "a"
        // and the value "b=c". These entries come after t, k and kv.
        for (const QString &line : AAdditional)
            ini->WriteString("Additional", line.section('=', 0, 0), line.section('=', 1));
        for (const QString &line : AData)
            ini->WriteString("Data", line.section('=', 0, 0), line.section('=', 1));
        return ini;
    }

    // The row's columns as "a|b|c"; NULL shows as "<null>".
    QString Row(const QString &AId, const QString &ACols = "name, qty, price, born, note")
    {
        // The id is bound, so keys containing quotes can be read back as they are. ACols goes into
        // the SQL as text and must be a valid column list.
        FDm->QueryPrepare(FDm->DefaultCon(), "probe",
                          "select " + ACols + " from t_up where t_up_id = :id")
            ->ParamAsString("id", AId);
        TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "probe");
        if (ds->IsEmpty())
            return "<none>";
        QStringList cells;
        // NULL is tested before the text is taken, because an empty text must stay
        // distinguishable: it shows as nothing between the bars.
        for (int i = 0; i < ds->FieldCount(); ++i)
            cells << (ds->IsNull(i) ? QString("<null>") : ds->AsString(i));
        return cells.join('|');
    }

    QString Count() { return CountWhere("1 = 1"); }
    QString CountWhere(const QString &AWhere)
    {
        FDm->QueryPrepare(FDm->DefaultCon(), "probe", "select count(*) from t_up where " + AWhere);
        return FDm->QueryOpen(FDm->DefaultCon(), "probe")->AsString(0);
    }
};
QEL_ON_EVERY_BACKEND(Upsert);

// The empty subclass exists to give its tests a suite of their own, which is registered for
// PostgreSQL alone while the inherited helpers stay shared.
class UpsertPostgres : public Upsert {};
QEL_ON_BACKENDS(UpsertPostgres, ::qeltest::Backend::Postgres);

TEST_P(Upsert, InsertUpdateAndTypedNulls)
{
    Start();
    int rows = -99;
    // The price is given with a decimal comma, and Row shows it the same way. The columns left out
    // of the record are not part of the check.
    auto ins =
        Record("N1", {"t_up_id=N1", "name=", "qty=", "price=12,5", "born=", "note=x"}, {"ins=1"});
    ASSERT_TRUE(FDm->UpsertIni(*ins, "default", "prog", rows));
    EXPECT_EQ(rows, 1);
    // An empty text is an empty text; empty numbers and dates are NULL.
    EXPECT_EQ(Row("N1"), "|<null>|12,5|<null>|x");
    // An update touches just the columns in its record: name and note keep their values, while
    // "price=" turns the stored 12,5 back into NULL.
    auto upd = Record("N1", {"qty=7", "born=31.01.2024", "price="});
    ASSERT_TRUE(FDm->UpsertIni(*upd, "default", "prog", rows));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Row("N1"), "|7|<null>|31.01.2024|x");
    // Text that is no number raises an error for an integer column, unlike empty text, which
    // becomes NULL.
    auto bad = Record("N1", {"qty=seven"});
    EXPECT_THROW(FDm->UpsertIni(*bad, "default", "prog", rows), EQelError);
}

// Records of the same shape, each freed right after its upsert: every row
// holds its own record's values, not those of a record already gone.
TEST_P(Upsert, RecordsOfOneShapeFreedBetweenUpserts)
{
    Start();
    int rows = -99;
    // The rows differ in every value, so a mix-up would show: i = 1 writes key S1, name nS1, qty 1
    // and a note of 40 times "b".
    for (int i = 0; i < 3; ++i) {
        const QString id = QString("S%1").arg(i);
        auto rec = Record(id,
                          {"t_up_id=" + id, "name=n" + id, "qty=" + QString::number(i),
                           "note=" + QString(40, QChar(u'a' + i))},
                          {"ins=1"});
        ASSERT_TRUE(FDm->UpsertIni(*rec, "default", "prog", rows));
    }
    for (int i = 0; i < 3; ++i) {
        auto rec = Record(QString("S%1").arg(i), {"name=u" + QString::number(i)});
        ASSERT_TRUE(FDm->UpsertIni(*rec, "default", "prog", rows));
    }
    // arg replaces both %1 markers, so i = 2 expects "u2|2|" followed by 40 times "c". The qty and
    // note still come from the inserts, as the second loop changed only the name.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(QString("S%1").arg(i), "name, qty, note"),
                  QString("u%1|%1|").arg(i) + QString(40, QChar(u'a' + i)));
}

// Column names in any case name the same columns; a name that only looks
// like one of them is no column of the table.
TEST_P(Upsert, ColumnNamesInAnyCase)
{
    Start();
    int rows = -99;
    auto ins = Record("M1", {"T_UP_ID=M1", "NAME=m", "Qty=3", "nOtE=x"}, {"ins=1"});
    ASSERT_TRUE(FDm->UpsertIni(*ins, "default", "prog", rows));
    EXPECT_EQ(Row("M1", "name, qty, note"), "m|3|x");
    auto upd = Record("M1", {"NaMe=m2", "QTY=4"});
    ASSERT_TRUE(FDm->UpsertIni(*upd, "default", "prog", rows));
    EXPECT_EQ(Row("M1", "name, qty, note"), "m2|4|x");
    // The three names are near misses: one with a letter outside ASCII, one cut short and one with
    // a wrong last letter. The row is read again after the loop to show that no refused record
    // changed it.
    for (const QString &bad : {QString("n\u00e4me=z"), QString("nam=z"), QString("qtz=1")}) {
        auto rec = Record("M1", {bad});
        EXPECT_THROW(FDm->UpsertIni(*rec, "default", "prog", rows), EQelError) << qPrintable(bad);
    }
    EXPECT_EQ(Row("M1", "name, qty, note"), "m2|4|x");
}

TEST_P(Upsert, AutoinsInsertsOnlyAMissingKey)
{
    Start();
    int rows = -99;
    auto missing = Record("C", {"t_up_id=C", "name=gamma"}, {"autoins=1"});
    ASSERT_TRUE(FDm->UpsertIni(*missing, "default", "", rows));
    // UpsertIni changes the record it is given: when autoins finds no row for the key, it sets ins
    // in "Additional", and the caller can tell from it that a row was inserted.
    EXPECT_TRUE(missing->ReadBool("Additional", "ins", false));
    EXPECT_EQ(Row("C", "name"), "gamma");
    auto present = Record("A", {"name=alpha2"}, {"autoins=1"});
    ASSERT_TRUE(FDm->UpsertIni(*present, "default", "", rows));
    EXPECT_FALSE(present->ReadBool("Additional", "ins", false));
    EXPECT_EQ(Row("A", "name"), "alpha2");
    // The two seeded rows plus C; the record for A updated its row and added none.
    EXPECT_EQ(Count(), "3");
}

// Identical values (empty numbers matching NULL) run no statement; the
// check is limited to the row's own key, so an identical other row does not
// count; a change of datechg alone is no difference.
TEST_P(Upsert, CheckupdateSkipsIdenticalRowsOfTheSameKey)
{
    Start();
    Exec({"update t_up set price = null, born = null"});
    int rows = -99;
    auto same = Record("A", {"name=alpha", "qty=1", "price=", "born="}, {"checkupdate=1", "hst=1"});
    ASSERT_TRUE(FDm->UpsertIni(*same, "default", "prog", rows));
    // A skipped upsert still returns true and doesn't assign rows, so callers can't rely on rows
    // being set after a success.
    EXPECT_EQ(rows, -99);
    // With hst=1 a real update would have filled usrchg, so the NULL confirms that nothing was
    // written.
    EXPECT_EQ(Row("A", "usrchg"), "<null>");
    // B holds "alpha"/1 too now; the record for B's key must still write.
    Exec({"update t_up set name = 'alpha', qty = 1 where t_up_id = 'B'"});
    auto other = Record("B", {"name=alpha", "qty=1", "note=changed"}, {"checkupdate=1"});
    ASSERT_TRUE(FDm->UpsertIni(*other, "default", "prog", rows));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Row("B", "note"), "changed");
}

// The program name is cut to 40 of its 50 characters. The progchg column could hold 60, so the cut
// comes from the upsert and not from the database.
TEST_P(Upsert, ChangeColumnsByGeneration)
{
    Start();
    int rows = 0;
    const QString prog = QString("P").repeated(50);
    auto rec = Record("A", {"name=x"}, {"hst=1"});
    ASSERT_TRUE(FDm->UpsertIni(*rec, "default", prog, rows));
    EXPECT_EQ(Row("A", "usrchg, progchg"), "U-ANNA|" + prog.left(40));
    // The stamp is also written back into the record's "Data". Only its first ten characters, the
    // date, are compared with the column, so the way the time is shown doesn't matter.
    const QString written = rec->ReadString("Data", "datechg", "");
    EXPECT_EQ(written.size(), 19) << written.toStdString();
    EXPECT_TRUE(Row("A", "datechg").startsWith(written.left(10)));
}

// Under this generation usrchg takes a different user value, and the program name is cut to 20 of
// its 30 characters instead of to 40.
TEST_P(UpsertPostgres, ChangeColumnsUnderQg303QM)
{
    Start(Generation::qg303QM);
    int rows = 0;
    auto rec = Record("A", {"name=x"}, {"hst=1"});
    ASSERT_TRUE(FDm->UpsertIni(*rec, "default", QString("Q").repeated(30), rows));
    EXPECT_EQ(Row("A", "usrchg, progchg"), "aadler|" + QString("Q").repeated(20));
}

TEST_P(Upsert, KeyValueIsBoundNeverSpliced)
{
    Start();
    int rows = -99;
    // Placed into the statement as text, this value would close the quote and make the condition
    // true for every row. Bound, it is simply a key that no row has.
    const QString kv = "x' OR 1=1 -- ";
    auto rec = Record(kv, {"name=hacked"});
    ASSERT_TRUE(FDm->UpsertIni(*rec, "default", "", rows));
    // An update that matches no row is a success with a count of 0, not an error.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(CountWhere("name = 'hacked'"), "0");
    // The same text now serves as a real key: autoins finds no such row and inserts it, and A and
    // B must keep their names.
    auto ins = Record(kv, {"t_up_id=" + kv, "name=quoted"}, {"autoins=1"});
    ASSERT_TRUE(FDm->UpsertIni(*ins, "default", "", rows));
    EXPECT_EQ(Row(kv, "name"), "quoted");
    EXPECT_EQ(Row("A", "name"), "alpha");
    EXPECT_EQ(Row("B", "name"), "beta");
}

TEST_P(Upsert, TableAndColumnsAreChecked)
{
    Start();
    int rows = -99;
    auto unknown = Record("A", {"name=x", "nosuch=1"});
    // A try block is used instead of EXPECT_THROW because the message must name the refused
    // column. FAIL leaves the test at once if nothing is thrown.
    try {
        FDm->UpsertIni(*unknown, "default", "", rows);
        FAIL() << "unknown column accepted";
    } catch (const EQelError &e) {
        EXPECT_TRUE(e.Message().contains("nosuch")) << e.what();
    }
    // Record splits this at the '=', so the text before it, "name " with a trailing space, is
    // passed as the column name.
    auto injected = Record("A", {"name = 'x', qty"});
    EXPECT_THROW(FDm->UpsertIni(*injected, "default", "", rows), EQelError);
    auto table = Record("A", {"name=x"});
    table->WriteString("Additional", "t", "t_up; delete from t_up");
    EXPECT_THROW(FDm->UpsertIni(*table, "default", "", rows), EQelError);
    auto key = Record("A", {"name=x"});
    key->WriteString("Additional", "k", "nokey");
    EXPECT_THROW(FDm->UpsertIni(*key, "default", "", rows), EQelError);
    // None of the four refused records reached the point where rows is set, and A keeps its name
    // although each of them carried a new one or an attempt at one.
    EXPECT_EQ(rows, -99);
    EXPECT_EQ(Row("A", "name"), "alpha");
    // An unknown connection name raises the same error type as a bad column.
    EXPECT_THROW(FDm->UpsertIni(*Record("A", {"name=x"}), "nowhere", "", rows), EQelError);
}

// Names from the schema pass the same check as names from records: a
// column whose name holds SQL, or one spelled with a letter outside ASCII
// that folds onto an ASCII one, is refused before anything is written.
TEST_P(Upsert, SchemaColumnNamesAreChecked)
{
    Start();
    const QString evil = "name) values ('X','pwned'); delete from t_up; /*";
    // The column name contains spaces, quotes and parentheses, so it must be quoted to be created
    // at all. MariaDB uses backticks for this by default, the others double quotes.
    const QString q = FBackend == Backend::MariaDb ? "`" : "\"";
    Exec({"create table t_evil (t_evil_id varchar(10) primary key, " + q + evil + q +
          " varchar(50), name varchar(50), kind varchar(10))"});
    const struct {
        QString Column;
        QString Key;
    } cases[] = {{evil, "t_evil_id"}, {"\u212Aind", "t_evil_id"}, {"kind", "\u212Aind"}};
    for (const auto &c : cases) {
        int rows = -99;
        // The SQL-like name contains no '=', so Record's split keeps it whole as the column name.
        auto rec = Record("E1", {"t_evil_id=E1", c.Column + "=v"}, {"ins=1"});
        rec->WriteString("Additional", "t", "t_evil");
        rec->WriteString("Additional", "k", c.Key);
        try {
            FDm->UpsertIni(*rec, "default", "", rows);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << qPrintable(c.Column) << " / " << qPrintable(c.Key);
        } catch (const EQelError &e) {
            EXPECT_TRUE(e.Message().startsWith("Invalid table or column name: ")) << e.what();
        }
        EXPECT_EQ(rows, -99);
    }
    EXPECT_EQ(Count(), "2");
    FDm->QueryPrepare(FDm->DefaultCon(), "probe", "select count(*) from t_evil");
    EXPECT_EQ(FDm->QueryOpen(FDm->DefaultCon(), "probe")->AsString(0), "0");
}

TEST_P(Upsert, IncompleteRecordIsAFailureTheCallerSees)
{
    Start();
    int rows = -99;
    // An empty key value without autoins makes UpsertIni return false instead of throwing, so
    // callers must check the result as well as catch EQelError.
    auto rec = Record("", {"name=x"});
    EXPECT_FALSE(FDm->UpsertIni(*rec, "default", "", rows));
    EXPECT_EQ(rows, -99);
    // UpsertIni2 accepts an empty key value, as it finds or makes the key itself, but it can't
    // work without the name of the key column.
    rec->WriteString("Additional", "k", "");
    QString key;
    EXPECT_FALSE(FDm->UpsertIni2(*rec, "default", "", "select 1", rows, key, ukvGuid));
}

TEST_P(Upsert, MultiLineFieldTakesItsLines)
{
    Start();
    int rows = 0;
    TQelMultiLineFields ml;
    // The lines replace the record's own text for note. Each line ends with CR LF, the last one
    // included.
    ml.insert("note", {"first", "second"});
    auto rec = Record("A", {"note=ignored"});
    ASSERT_TRUE(FDm->UpsertIni(*rec, "default", "", rows, &ml));
    EXPECT_EQ(Row("A", "note"), "first\r\nsecond\r\n");
}

TEST_P(Upsert, UpsertIni2KeysAndIdenticalRows)
{
    Start();
    int rows = -99;
    QString key;
    auto fresh = Record("", {"name=new"});
    // UpsertIni2 looks for the key with the given select. Here it finds no row, so ukvGuid has it
    // make a new key of 36 characters, the length of a GUID with hyphens, and return it in key.
    ASSERT_TRUE(FDm->UpsertIni2(*fresh, "default", "",
                                "select t_up_id from t_up where name = 'new'", rows, key, ukvGuid));
    ASSERT_EQ(key.size(), 36);
    // The generated key went into the row.
    EXPECT_EQ(Row(key, "name"), "new");
    auto again = Record("", {"name=new", "qty="});
    QString key2;
    // The insert before may have set rows, so it is reset to make the untouched value meaningful
    // again.
    rows = -99;
    // The select now finds the row, and "qty=" equals its NULL. The call writes nothing, even
    // without checkupdate in the record, but still returns the existing key.
    ASSERT_TRUE(FDm->UpsertIni2(
        *again, "default", "", "select t_up_id from t_up where name = 'new'", rows, key2, ukvGuid));
    EXPECT_EQ(key2, key);
    EXPECT_EQ(rows, -99);
    auto change = Record("", {"name=new", "qty=5"});
    ASSERT_TRUE(FDm->UpsertIni2(*change, "default", "",
                                "select t_up_id from t_up where name = 'new'", rows, key2,
                                ukvGuid));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Row(key, "qty"), "5");
    // The select can't match any row, which forces an insert. With ukvValue the key is taken from
    // the key column's entry in "Data" instead of being generated.
    auto byValue = Record("", {"t_up_id=V1", "name=v"});
    ASSERT_TRUE(FDm->UpsertIni2(*byValue, "default", "", "select t_up_id from t_up where 1 = 0",
                                rows, key2, ukvValue));
    EXPECT_EQ(key2, "V1");
    EXPECT_EQ(Row("V1", "name"), "v");
}

} // namespace

namespace {

// Needs no database. The "pw" entry in "Additional" lists the fields to mask, separated by commas.
// Six letters show as four stars, so the mask doesn't give away the length, and masking affects
// the shown text only, not the record.
TEST(UpsertConfirmation, PasswordFieldsShowAsStars)
{
    TStringIniFile ini;
    ini.WriteString("Additional", "t", "user_user");
    ini.WriteString("Additional", "pw", "pw,cpassword");
    ini.WriteString("Data", "name", "anna");
    ini.WriteString("Data", "pw", "geheim");
    const QString shown = QelUpsertConfirmationText(ini);
    EXPECT_TRUE(shown.contains("pw=****")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("geheim")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("cpassword")) << "the list itself is not shown";
    EXPECT_TRUE(shown.contains("name=anna"));
    EXPECT_EQ(ini.ReadString("Data", "pw", ""), "geheim") << "the record keeps the value";
}

} // namespace
