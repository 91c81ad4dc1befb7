// Tests of the data module's named queries, confirmations, column types,
// row limits and transactions by connection name.
#include "dmMain.h"
#include "uScratchDbTest.h"
#include "uQelError.h"
#include "uQelNamedQueries.h"
#include "uTestShell.h"

using namespace qeldatatest;
using namespace qeltest;

namespace {

// A started data module on the test database (user "anna" logged in) with
// a second connection "b" to the same database.
class DataQueries : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the lines below would go on against a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        CreateUserAnna();
        // Both entries name the same section. The migration test asks for entry 2 and expects
        // "testdb", and it needs number 7 to have no entry, so new entries here must leave that
        // gap.
        const QString ini =
            WriteIni("[DB]\ndb_1=testdb\ndb_2=testdb\n" +
                     SectionText("testdb", "QG=303\nDriverName=" + settingsDriverName(FBackend)));
        FDm = NewDataMain(ini);
        ASSERT_TRUE(FDm->Init());
        // This connection is separate from "default" although it reaches the same database: a
        // query name can move between the two, and each keeps its own column cache.
        FDm->DbAdditionalConnect("b", "testdb");
        ASSERT_TRUE(FDm->GetQelDbCon("b")->Connected());
    }
    // The shell stands in for the user: tests set its boxes and answers before a call and read the
    // confirmations and messages it collected afterwards. Each test gets a new fixture object, so
    // no setting carries over.
    TTestShell FShell;
};
QEL_ON_EVERY_BACKEND(DataQueries);

TEST_P(DataQueries, NamesIgnoreCase)
{
    auto q = FDm->QueryPrepare(FDm->DefaultCon(), "MyQuery", "select :x as x");
    q->ParamAsString("x", "1");
    auto ds = FDm->QueryOpen("default", "myquery");
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->AsString(0), "1");
    EXPECT_EQ(FDm->QueryData("MYQUERY"), ds);
}

TEST_P(DataQueries, PrepareThroughObjectPreparesThroughNameDoesNot)
{
    auto byObject = FDm->QueryPrepare(FDm->DefaultCon(), "a", "select :x as x");
    auto byName = FDm->QueryPrepare("default", "b", "select :x as x");
    // Preparing through the connection object prepares the statement at once except on MariaDB,
    // while preparing by connection name leaves it unprepared on every backend. Parameters and
    // opening work the same either way, as the next four lines show.
    EXPECT_EQ(byObject->Prepared(), FBackend != Backend::MariaDb);
    EXPECT_FALSE(byName->Prepared());
    byObject->ParamAsString("x", "o");
    byName->ParamAsString("x", "n");
    EXPECT_EQ(FDm->QueryOpen("default", "a")->AsString(0), "o");
    EXPECT_EQ(FDm->QueryOpen("default", "b")->AsString(0), "n");
    // An unknown connection is reported in three ways: a null pointer from prepare and open, -1
    // from execute, and an exception from close. Callers must check for the form that belongs to
    // the method they use.
    EXPECT_EQ(FDm->QueryPrepare("nocon", "c", "select 1"), nullptr);
    EXPECT_EQ(FDm->QueryOpen("nocon", "c"), nullptr);
    EXPECT_EQ(FDm->QueryExecute("nocon", "c"), -1);
    EXPECT_THROW(FDm->QueryClose("nocon", "c"), EQelError);
}

TEST_P(DataQueries, NameTakenOverByAnotherConnection)
{
    FDm->QueryPrepare("default", "shared", "select 'A' as who");
    auto first = FDm->QueryOpen("default", "shared");
    // Preparing the name on "b" moves the one list entry there instead of adding a second. The
    // dataset opened earlier is held in first, so its row can still be compared after the name has
    // changed hands.
    FDm->QueryPrepare("b", "shared", "select 'B' as who");
    EXPECT_EQ(NamedQueryList().Find("shared")->QelDbCon(), FDm->GetQelDbCon("b"));
    auto second = FDm->QueryOpen("b", "shared");
    EXPECT_EQ(FDm->QueryData("shared"), second);
    EXPECT_EQ(second->AsString(0), "B");
    EXPECT_EQ(first->AsString(0), "A"); // the old rows stay readable
}

TEST_P(DataQueries, CloseFreesTheName)
{
    FDm->QueryPrepare("default", "c", "select 1 as one");
    FDm->QueryOpen("default", "c");
    FDm->QueryClose("default", "c");
    EXPECT_EQ(FDm->QueryData("c"), nullptr);
    // With a connection given, QueryData answers for a closed name with a dataset that is not
    // open, where the form with the name alone answers null. A non-null result here therefore says
    // nothing about rows being available.
    auto fresh = FDm->QueryData("default", "c");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->Active());
}

TEST_P(DataQueries, ExecuteReturnsRowsAffected)
{
    Exec({"create table te (a int)", "insert into te values (1)", "insert into te values (2)"});
    FDm->QueryPrepare("default", "upd", "update te set a = a + :d");
    // Preparing the same name again is allowed, and the parameter is set through the pointer of
    // the latest call. With d = 5 the values 1 and 2 become 6 and 7, so both rows really change
    // and the count is 2.
    FDm->QueryPrepare("default", "upd", "update te set a = a + :d")->ParamAsInteger("d", 5);
    EXPECT_EQ(FDm->QueryExecute("default", "upd"), 2);
}

TEST_P(DataQueries, SelectConfirmationShowsTextAndMaskedParameters)
{
    FShell.MainWindow = true;
    FShell.Checked[int(TQelDebugKind::dkSelect)] = true;
    auto q = FDm->QueryPrepare("default", "conf", "select :name as n, :pw as p, :Password as q");
    q->ParamAsString("name", "anna");
    q->ParamAsString("pw", "secret-digest");
    q->ParamAsString("password", "secret");
    auto ds = FDm->QueryOpen("default", "conf");
    ASSERT_EQ(FShell.Confirmations.size(), 1);
    // The mask has eight asterisks whatever the length of the value: the 13 characters of
    // "secret-digest" and the 6 of "secret" look alike. The third parameter was set as "password"
    // but is listed as the statement spells it, "Password".
    EXPECT_EQ(FShell.Confirmations.at(0),
              "Debug Select\nselect :name as n, :pw as p, :Password as q\n\n" + QString(51, '-') +
                  "\nname = anna\npw = ********\nPassword = ********");
    EXPECT_TRUE(ds->Active());
    // ACmd suppresses the window.
    FDm->QueryOpen("default", "conf", true);
    EXPECT_EQ(FShell.Confirmations.size(), 1);
}

TEST_P(DataQueries, SkippedConfirmationsRunNothing)
{
    Exec({"create table ts (a int)"});
    FShell.MainWindow = true;
    FShell.Checked[int(TQelDebugKind::dkSelect)] = true;
    FShell.Checked[int(TQelDebugKind::dkExec)] = true;
    // The user declines from here on. A declined execute gives -1, which differs from 0 affected
    // rows, and a declined open still gives a dataset, only an inactive one, so a null check alone
    // does not tell whether rows were read.
    FShell.ExecuteAnswer = false;
    FDm->QueryPrepare("default", "ins", "insert into ts values (1)");
    EXPECT_EQ(FDm->QueryExecute("default", "ins"), -1);
    FDm->QueryPrepare("default", "sel", "select count(*) as n from ts");
    auto ds = FDm->QueryOpen("default", "sel");
    ASSERT_NE(ds, nullptr);
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(FShell.Confirmations.size(), 2);
    EXPECT_TRUE(FShell.Confirmations.at(0).startsWith("Debug Exec\n"));
    // Unticking the window's box unticks the main window's box.
    FShell.ExecuteAnswer = true;
    FShell.UntickInWindow = true;
    // This open shows the third confirmation, and its count of 0 proves that the declined insert
    // never reached the table. The window's box is unticked during it, so the open after it asks
    // nothing and the number stays at 3.
    EXPECT_EQ(FDm->QueryOpen("default", "sel")->AsString(0), "0");
    EXPECT_FALSE(FShell.Checked[int(TQelDebugKind::dkSelect)]);
    FDm->QueryOpen("default", "sel");
    EXPECT_EQ(FShell.Confirmations.size(), 3);
}

TEST_P(DataQueries, ColumnLettersAreAskedOncePerTable)
{
    const bool pg = FBackend == Backend::Postgres;
    Exec({QString("create table ct (i int, si smallint, bi bigint, f ") +
          (pg ? "double precision" : "double") + ", n numeric(12,4), d date, t " +
          (pg ? "timestamp" : "datetime") + ", s varchar(20), b boolean, x text)"});
    // Only int gives I; smallint and bigint both count as S, like boolean and text. Double and
    // numeric share F, date and timestamp share D.
    const QString letters = "i=I si=S bi=S f=F n=F d=D t=D s=S b=S x=S";
    QStringList got;
    // The names are asked for in upper case although the table was created with lower case ones,
    // so the lookup has to ignore case.
    for (const QString col : {"i", "si", "bi", "f", "n", "d", "t", "s", "b", "x"})
        got << col + "=" + FDm->GetFieldDef("default", "ct", col.toUpper());
    EXPECT_EQ(got.join(' '), letters);
    // An unknown column answers S as well, so the letter S does not prove that the column exists.
    EXPECT_EQ(FDm->GetFieldDef("default", "ct", "missing"), QChar('S'));
    // The second request sends no query: it still answers without the table.
    Exec({"drop table ct"});
    EXPECT_EQ(FDm->GetFieldDef("default", "ct", "d"), QChar('D'));
    // There is one entry for each of the ten columns; asking for "missing" added none.
    EXPECT_EQ(FDm->GetFieldDefs("default", "ct").size(), 10);
    // Another connection has its own cache.
    EXPECT_THROW(FDm->GetFieldDef("b", "ct", "d"), EQelError);
}

TEST_P(DataQueries, ColumnNamesAndTables)
{
    Exec({"create table zeta (Alpha int, beta int)", "create table Alpha2 (x int)"});
    QStringList cols;
    FDm->ColumnNames("default", "zeta", cols);
    // Column names come back in lower case, even for the one created as Alpha.
    EXPECT_EQ(cols, QStringList({"alpha", "beta"}));
    QStringList tables;
    FDm->GetTables("default", tables);
    EXPECT_TRUE(tables.contains("zeta"));
    // The databases differ in the case in which they list a table created as Alpha2, so the search
    // ignores case.
    const auto alpha = std::find_if(tables.begin(), tables.end(), [](const QString &t) {
        return t.compare("alpha2", Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(alpha, tables.end());
    // The table zeta was created first, so finding alpha2 ahead of it shows that the list is
    // sorted by name and not by creation.
    EXPECT_LT(alpha - tables.begin(), tables.indexOf("zeta"));
    EXPECT_THROW(FDm->ColumnNames("default", "zeta; drop table zeta", cols), EQelError);
}

TEST_P(DataQueries, RowLimitsPerDialect)
{
    // Every one of the three databases limits the quick look at a table.
    EXPECT_EQ(FDm->GetLimitedSelect("default", "t", 10), "select * from t limit 10");
    EXPECT_EQ(FDm->GetLimitedSelect("default", "t", "k", 10), "select * from t k limit 10");
    // An empty alias is still put between its two blanks, which is why the text has two spaces
    // before limit.
    EXPECT_EQ(FDm->GetLimitedSelect("default", "t", "", 10), "select * from t  limit 10");
    EXPECT_THROW(FDm->GetLimitedSelect("default", "t", "k; drop table t", 10), EQelError);
    EXPECT_THROW(FDm->GetLimitedSelect("default", "t; drop table t", 10), EQelError);
    // AddLimit returns a text to append, with its own leading blank, and it is empty except on
    // PostgreSQL. A statement that relies on it alone is not limited on the other databases.
    EXPECT_EQ(FDm->AddLimit("default", 10), FBackend == Backend::Postgres ? " limit 10" : "");
}

// A table whose name is no identifier is listed quoted, and that listed
// form is what the limited select accepts and the database reads.
TEST_P(DataQueries, ListedTableNamesNeedingQuotesRunAsListed)
{
    const QString create = FBackend == Backend::MariaDb
                               ? QStringLiteral("create table `Odd Name` (a int)")
                               : QStringLiteral("create table \"Odd Name\" (a int)");
    Exec({create});
    QStringList tables;
    FDm->GetTables("default", tables);
    const QString listed = FBackend == Backend::MariaDb ? QStringLiteral("`Odd Name`")
                                                        : QStringLiteral("\"Odd Name\"");
    ASSERT_TRUE(tables.contains(listed)) << tables.join(u'|').toStdString();
    const QString sql = FDm->GetLimitedSelect("default", listed, 5);
    EXPECT_EQ(sql, "select * from " + listed + " limit 5");
    FDm->QueryPrepare("default", "odd", sql);
    const TQelDatasetPtr ds = FDm->QueryOpen("default", "odd");
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->FieldCount(), 1);
    FDm->QueryClose("default", "odd");
    // The bare name is refused although the table exists; callers must pass the name as GetTables
    // listed it, quotes included.
    EXPECT_THROW(FDm->GetLimitedSelect("default", "Odd Name", 5), EQelError);
}

// An open with a row maximum reads no more rows than asked for.
TEST_P(DataQueries, OpenWithARowMaximumStopsReading)
{
    Exec({"create table many (n int)", "insert into many values (1)", "insert into many values (2)",
          "insert into many values (3)"});
    // A maximum of 0 means no rows, not no limit: the counts for 0, 2 and 5 over three rows are 0,
    // 2 and 3.
    for (const int max : {0, 2, 5}) {
        FDm->QueryPrepare("default", "many", "select n from many order by n");
        const TQelDatasetPtr ds = FDm->QueryOpen("default", "many", false, max);
        ASSERT_TRUE(ds);
        EXPECT_EQ(ds->RecordCount(), std::min(max, 3)) << max;
        FDm->QueryClose("default", "many");
    }
}

// A forward-only read hands over every row once, as the dataset's only
// record, with the same texts an open gives, and keeps none of them; the
// prepared form (a parameter) and the plain one alike.
TEST_P(DataQueries, ReadHandsOverEachRowOnceWithTheTextsOfAnOpen)
{
    Exec({"create table rr (n int, t varchar(10), d date)",
          "insert into rr values (1, 'eins', '2025-07-05')",
          "insert into rr values (2, NULL, NULL)",
          "insert into rr values (3, 'drei', '2025-12-31')"});
    for (const QString &sql : {QStringLiteral("select n, t, d from rr order by n"),
                               QStringLiteral("select n, t, d from rr where n > :m order by n")}) {
        const auto texts = [](const TQelDataset &ARows) {
            return ARows.AsString(0) + "|" + ARows.AsString(1) + "|" + ARows.AsString(2);
        };
        const TQelParamsPtr query = FDm->QueryPrepare(FDm->DefaultCon(), "rr", sql);
        // Only the second statement has a parameter, and n > 0 holds for every row, so both forms
        // must give the same three rows.
        if (query->Count() > 0)
            query->ParamAsInteger(0, 0);
        QStringList opened;
        const TQelDatasetPtr ds = FDm->QueryOpen("default", "rr");
        for (ds->First(); !ds->Eof(); ds->Next())
            opened << texts(*ds);
        QStringList read;
        EXPECT_TRUE(FDm->QueryRead(FDm->DefaultCon(), "rr", [&](const TQelDataset &ARow) {
            EXPECT_EQ(ARow.RecordCount(), 1);
            read << texts(ARow);
        }));
        // Without this count the comparison below would also pass if both lists were empty.
        EXPECT_EQ(opened.size(), 3) << sql.toStdString();
        EXPECT_EQ(read, opened) << sql.toStdString();
        EXPECT_FALSE(FDm->QueryData("rr")->Active());
        EXPECT_TRUE(ds->Active()); // the earlier open keeps its rows
    }
}

// A consumer's error ends the read and lets go of the statement, so the
// connection can change the table at once; a skipped read reads nothing.
TEST_P(DataQueries, ReadEndsAtAnErrorAndWhenSkipped)
{
    Exec({"create table rs (n int)", "insert into rs values (1)", "insert into rs values (2)"});
    // With m = 0 both rows qualify, so one row is still unread when the consumer throws after the
    // first.
    FDm->QueryPrepare(FDm->DefaultCon(), "rs", "select n from rs where n > :m")
        ->ParamAsInteger(0, 0);
    int rows = 0;
    EXPECT_THROW(FDm->QueryRead(FDm->DefaultCon(), "rs",
                                [&](const TQelDataset &) {
                                    ++rows;
                                    throw EQelError("stop");
                                }),
                 EQelError);
    EXPECT_EQ(rows, 1);
    FDm->QueryPrepare("default", "drop", "drop table rs");
    EXPECT_NO_THROW(FDm->QueryExecute("default", "drop"));

    FShell.MainWindow = true;
    FShell.Checked[int(TQelDebugKind::dkSelect)] = true;
    FShell.ExecuteAnswer = false;
    FDm->QueryPrepare(FDm->DefaultCon(), "one", "select 1 as one");
    // The counter keeps its 1 from the first part, which shows that the consumer was not called
    // for the declined read. The Select box was ticked only after that part, so this is the single
    // confirmation.
    EXPECT_FALSE(FDm->QueryRead(FDm->DefaultCon(), "one", [&](const TQelDataset &) { ++rows; }));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(FShell.Confirmations.size(), 1);
}

TEST_P(DataQueries, TransactionsByConnectionName)
{
    // The table is created before the transaction starts because MariaDB commits implicitly at a
    // create table, which would leave the rollback nothing to undo.
    Exec({"create table tx (a int)"});
    EXPECT_TRUE(FDm->CanTransaction("default"));
    FDm->StartTransaction("default");
    EXPECT_FALSE(FDm->CanTransaction("default"));
    // Transactions do not nest: a second start while one is open raises.
    EXPECT_THROW(FDm->StartTransaction("DEFAULT"), EQelError);
    FDm->QueryPrepare("default", "i", "insert into tx values (1)");
    FDm->QueryExecute("default", "i");
    FDm->Rollback("default");
    FDm->QueryPrepare("default", "n", "select count(*) as n from tx");
    EXPECT_EQ(FDm->QueryOpen("default", "n")->AsString(0), "0");
    EXPECT_THROW(FDm->StartTransaction("nocon"), EQelError);
    EXPECT_FALSE(FDm->CanTransaction("nocon"));
    // For an unknown connection the singular form answers false and this plural one true, so
    // CanTransactions cannot serve as a test that a connection exists.
    EXPECT_TRUE(FDm->CanTransactions("nocon"));
}

TEST_P(DataQueries, MigrationConnectionIsReplaced)
{
    QString driver;
    EXPECT_EQ(FDm->SetMigrationDB(2, driver), "testdb");
    EXPECT_EQ(driver, driverName(FBackend));
    TQelDbCon *mig = FDm->MigCon();
    ASSERT_NE(mig, nullptr);
    EXPECT_EQ(mig->DbName, "");
    EXPECT_EQ(mig->ProgChg, "");
    EXPECT_EQ(mig->CommandTable, "sys_commands");
    FDm->QueryPrepare("migration", "migq", "select 1 as one");
    EXPECT_NE(FDm->QueryData("migq"), nullptr);
    // Setting the migration database again replaces the connection even for the same number, and
    // the queries prepared on the earlier one go with it, so "migq" is no longer found.
    EXPECT_EQ(FDm->SetMigrationDB(2, driver), "testdb");
    EXPECT_EQ(FDm->QueryData("migq"), nullptr);
    // A number without an entry gives an empty name and a message through the shell instead of an
    // exception, and a connection named "migration" is still registered afterwards.
    EXPECT_EQ(FDm->SetMigrationDB(7, driver), "");
    EXPECT_NE(FDm->GetQelDbCon("migration"), nullptr);
    EXPECT_TRUE(FShell.Messages.last().startsWith("Error connecting Migration-DB \r\n"));
}

} // namespace

#include "uQelPerformanceLog.h"

#include <QRegularExpression>

namespace {

TEST_P(DataQueries, OpenTimeGoesToThePerformanceLog)
{
    // The list and the switch are global and outlive a test, so the list is emptied first and the
    // switch is turned off again right after the one open that is to be logged.
    PerformanceLogList().clear();
    FDm->QueryPrepare("default", "p", "select 1 as one");
    FDm->QueryOpen("default", "p");
    EXPECT_TRUE(PerformanceLogList().isEmpty());
    PerformanceLogActive = true;
    FDm->QueryOpen("default", "p");
    PerformanceLogActive = false;
    ASSERT_EQ(PerformanceLogList().size(), 1);
    // An entry looks like "12:34:56:789 - QueryOpen: 3": the time down to milliseconds, then a
    // whole number.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - QueryOpen: \\d+$")
                    .match(PerformanceLogList().at(0))
                    .hasMatch())
        << PerformanceLogList().at(0).toStdString();
}

} // namespace
