// The "db" module on every database: transactions, binding, text forms and
// types, lists and variables, nested row loops, and the table export file
// written on one database and read on another.  Edge cases that do not
// depend on the database are scripts in tests/qsl/db.
#include "dmMain.h"
#include "uScratchDbTest.h"
#include "uQelCrypt.h"
#include "uQelError.h"
#include "uQelStringList.h"
#include "uQelVarLists.h"
#include "uQslTestSupport.h"
#include "uTestShell.h"

#include <QFile>

using namespace qeldatatest;
using namespace qeltest;

namespace {

// The tests drive the module by script text. Run returns the error text, which is empty on
// success, and results are read back from the values, variables, lists and log of the interpreter.
class DbModule : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"create table person (person_id varchar(40) primary key, no integer, "
              "name varchar(80), amount numeric(12,2), day date, stamp " +
              Stamp() +
              ", "
              "note varchar(200), datechg " +
              Stamp() +
              ", usrchg varchar(40), "
              "progchg varchar(80))"});
        Start(WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb") + Extra()));
    }
    void TearDown() override
    {
        // The interpreter works through the data module, so it goes before the base class clears
        // up. The PostgreSQL test keeps the same order when it restarts both.
        FQsl.reset();
        ScratchDbTest::TearDown();
    }
    // This is apart from SetUp so that a test can start again with another ini file. The handler
    // belongs to the interpreter root, so it has to be set on every new one.
    void Start(const QString &AIni)
    {
        FDm = NewDataMain(AIni);
        FDm->InitWithoutLogin();
        FQsl = std::make_unique<qeltest::QslRoot>();
        // The code is looked up when a script asks for it, so a test may fill FCommands after
        // Start. A name that is not in the hash yields an empty text here, not an error.
        FQsl->Root->OnNeedCommand = [this](TQelInterpreter *, const QString &AName,
                                           QStringList &ACode) {
            ACode = QelSplitLines(FCommands.value(AName));
        };
    }
    // Derived fixtures can add ini lines by overriding this. It is called from SetUp and not from
    // a constructor, so the override takes effect.
    virtual QString Extra() const { return QString(); }
    QString Stamp() const { return GetParam() == Backend::MariaDb ? "datetime" : "timestamp"; }
    QString Run(const QString &AText) { return FQsl->run(AText); }
    // The first value of the select; AParams are the parameters of its line.
    QString Sql(const QString &ASelect, const QString &AParams = QString())
    {
        // The select is put inside a double-quoted argument, so it must not contain double quotes
        // itself. Every call overwrites value 0, so a test that keeps a result of its own there
        // has to read it before calling this.
        const QString error = Run("#val_set n=0 z=\"$SQL(" + ASelect + ")\" " + AParams);
        // An error is recorded but does not stop the function, which then returns whatever value 0
        // holds.
        EXPECT_EQ(error, "") << ASelect.toStdString();
        return FQsl->Root->GetValues(0);
    }
    QString Var(const QString &AName) { return FQsl->Root->GetVariable(AName); }
    QStringList Texts(const QString &AType) const { return FQsl->Log->texts(AType); }
    // A row of person with every kind of value.
    void InsertSample()
    {
        // Numbers and dates are given in the German notation that the module reads and writes. P1
        // leaves only note and the change columns unset; P2 has just a name full of quotes and a
        // negative amount, so its other columns serve as the null cases. A failure here ends only
        // this helper, not the calling test.
        ASSERT_EQ(Run("#upsert t=person k=person_id f_person_id=P1 f_no=7 f_name=\"Jörg € ä\" "
                      "f_amount=1234,5 f_day=05.03.2024 f_stamp=\"05.03.2024 13:05:09\""),
                  "");
        ASSERT_EQ(Run("#upsert t=person k=person_id f_person_id=P2 f_name=\"x' or '1'='1\" "
                      "f_amount=-0,25"),
                  "");
    }
    TTestShell FShell;
    std::unique_ptr<qeltest::QslRoot> FQsl;
    QHash<QString, QString> FCommands; // code items by name
};
QEL_ON_EVERY_BACKEND(DbModule);

TEST_P(DbModule, BufferTextsEndEveryLineWithCrLf)
{
    ASSERT_EQ(Run("#sql2 select 1\n#sql2 from person"), "");
    // Buffers are numbered from 1: the untouched first one is empty, reading the second empties
    // it, and 0 raises.
    EXPECT_EQ(FQsl->Root->GetSqlAndClear(1), "");
    EXPECT_EQ(FQsl->Root->GetSqlAndClear(2), "select 1\r\nfrom person\r\n");
    EXPECT_EQ(FQsl->Root->GetSqlAndClear(2), "");
    EXPECT_THROW(FQsl->Root->GetSqlAndClear(0), EQelError);
}

TEST_P(DbModule, ACommandRunWithClearingStartsWithoutBuffers)
{
    // With false as the second argument the buffer outlives the call and can be read afterwards.
    // The later call with true runs a command that does not touch SQL at all, so only the clearing
    // can have removed "select 2".
    FQsl->Root->Execute("#sql select 1", false);
    ASSERT_EQ(FQsl->Root->GetSqlAndClear(1), "select 1\r\n");
    FQsl->Root->Execute("#sql select 2", false);
    FQsl->Root->Execute("#logi next", true);
    EXPECT_EQ(FQsl->Root->GetSqlAndClear(1), "");
}

TEST_P(DbModule, ALoopStopsWhenTheUserAborts)
{
    InsertSample();
    // The flag is set before the loop starts, yet the first row is still handled: the loop looks
    // at it after a row's command. P1 is therefore logged and P2 is not, and the flag stays set
    // for the caller.
    FQsl->Root->SetProgressAborted(true);
    ASSERT_EQ(Run("#sql select person_id from person order by person_id\n"
                  "#sql_open n=q ern=\"#logi row $DATA(q,person_id)\""),
              "");
    EXPECT_EQ(Texts("I"), QStringList({"row P1", "#sql_open, loop by user aborted"}));
    EXPECT_TRUE(FQsl->Root->ProgressAborted());
}

TEST_P(DbModule, ValuesComeBackInTheirTextFormsAndBoundAsText)
{
    InsertSample();
    // With af=Y every field goes into a variable of its own name, and id=P1 binds :id. The amount
    // comes back as 1234,5 although the column has two decimals, and the null note comes back as
    // an empty text.
    ASSERT_EQ(
        Run("#sql select name, no, amount, day, stamp, note from person where person_id = :id\n"
            "#sql_openval af=Y id=P1"),
        "");
    EXPECT_EQ(Var("name"), "Jörg € ä");
    EXPECT_EQ(Var("no"), "7");
    EXPECT_EQ(Var("amount"), "1234,5");
    EXPECT_EQ(Var("day"), "05.03.2024");
    EXPECT_EQ(Var("stamp"), "05.03.2024 13:05:09");
    EXPECT_EQ(Var("note"), "");
    // The quotes are part of a bound value, so the condition compares the whole text and finds
    // just the row with that name.
    EXPECT_EQ(Sql("select name from person where name = :nm", "nm=\"x' or '1'='1\""),
              "x' or '1'='1");
    EXPECT_EQ(Sql("select amount from person where person_id = 'P2'"), "-0,25");
    // A text bound where the column is an integer: the database converts it.
    EXPECT_EQ(Sql("select person_id from person where no = :no", "no=7"), "P1");
}

TEST_P(DbModule, FieldTargetsAndListsOfAllRows)
{
    InsertSample();
    // A target after f_ names the variable, and ! keeps the field's own name, so Shown stays
    // Shown. Only the first row fills variables, while the list commands take all rows. The last
    // command has clr=N and appends to list 3, which is why its pairs appear twice; the null
    // number of P2 gives "P2=".
    ASSERT_EQ(Run("#sql select person_id, name as Shown from person order by person_id\n"
                  "#sql_openval f_person_id=who f_Shown=!\n"
                  "#sql select person_id from person order by person_id\n"
                  "#sql_openvallist n=2 f=person_id\n"
                  "#sql select person_id as ckey, no as cvalue from person order by person_id\n"
                  "#sql_opentvl n=3\n"
                  "#sql select person_id as ckey, no as cvalue from person order by person_id\n"
                  "#sql_opentvl n=3 clr=N"),
              "");
    EXPECT_EQ(Var("who"), "P1");
    EXPECT_EQ(Var("Shown"), "Jörg € ä");
    EXPECT_EQ(FQsl->Root->GetTextStringList(2)->Lines(), QStringList({"P1", "P2"}));
    EXPECT_EQ(FQsl->Root->GetTextStringList(3)->Lines(),
              QStringList({"P1=7", "P2=", "P1=7", "P2="}));
}

TEST_P(DbModule, KatListCategoriesNeedNotBeAdjacent)
{
    // Ordered by pos, the category b stands between A and a. The two spellings still have to end
    // up in one category, so the list has 2 entries and not 3.
    Exec({"create table kv (ckat varchar(20), ckey varchar(20), cvalue varchar(20), pos integer)",
          "insert into kv values ('A', 'k1', 'v1', 1)",
          "insert into kv values ('b', 'k2', 'v2', 2)",
          "insert into kv values ('a', 'k3', 'v3', 3)"});
    ASSERT_EQ(Run("#sql select ckat, ckey, cvalue from kv order by pos\n#sql_openkvl n=1"), "");
    TQelKatList *kats = FQsl->Root->GetKatStringList(1);
    ASSERT_EQ(kats->Count(), 2);
    EXPECT_EQ(kats->Find("a")->Lines(), QStringList({"k1=v1", "k3=v3"}));
    EXPECT_EQ(kats->Find("B")->Lines(), QStringList({"k2=v2"}));
    // With clr=N the new pair joins the category that is already there, and the list object
    // fetched before the call shows it.
    ASSERT_EQ(Run("#sql select 'a' as ckat, 'k4' as ckey, 'v4' as cvalue\n#sql_openkvl n=1 clr=N"),
              "");
    EXPECT_EQ(kats->Find("a")->Lines(), QStringList({"k1=v1", "k3=v3", "k4=v4"}));
}

TEST_P(DbModule, FailedCommandOfATransactionLeavesNothing)
{
    // Both statements insert the key T1, so the second one breaks the primary key after the first
    // has succeeded, and the rollback has to take back the first. With nex=Y the failure becomes a
    // warning and the script goes on to the T2 transaction, which stays as the only row.
    FCommands["step"] = "#sql_exec2\n#sql_exec3";
    const QString error = Run("#sql2 insert into person (person_id, no) values ('T1', 1)\n"
                              "#sql3 insert into person (person_id, no) values ('T1', 2)\n"
                              "#intransaction cmd=step c=double nex=Y\n"
                              "#sql4 insert into person (person_id, no) values ('T2', 3)\n"
                              "#intransaction cmd=#sql_exec4 c=single");
    EXPECT_EQ(error, "");
    EXPECT_EQ(Texts("W"), QStringList({"double - rollback transaction"}));
    EXPECT_EQ(Sql("select count(*) from person"), "1");
    EXPECT_EQ(Sql("select person_id from person"), "T2");
    EXPECT_TRUE(FDm->CanTransaction("default"));
}

TEST_P(DbModule, RowTransactionsKeepTheRowsBeforeAFailingOne)
{
    Exec({"create table src (id varchar(10), no varchar(10), pos integer)",
          "insert into src values ('R1', '1', 1)", "insert into src values ('R2', 'x', 2)",
          "insert into src values ('R3', '3', 3)"});
    // The first statement of a row is written, the second fails on R2.
    FCommands["row"] = "#upsert t=person k=person_id f_person_id=$DATA(q,id) f_name=first\n"
                       "#upsert t=person k=person_id f_person_id=$DATA(q,id) f_no=$DATA(q,no) y=a";
    // With ert=Y each row runs in a transaction of its own, and with nex=Y the loop goes on after
    // a failure. R2 loses its first, successful upsert too, while R1 and R3 remain, so the count
    // is 2.
    ASSERT_EQ(Run("#sql select id, no from src order by pos\n#sql_open n=q ern=row ert=Y nex=Y"),
              "");
    EXPECT_EQ(Texts("W"),
              QStringList({"#sql_open - exception raised: 'x' is not a valid integer value"}));
    EXPECT_EQ(Sql("select count(*) from person"), "2");
    EXPECT_EQ(Sql("select count(*) from person where person_id = 'R2'"), "0");
    EXPECT_EQ(Sql("select no from person where person_id = 'R3'"), "3");
}

TEST_P(DbModule, NestedLoopsWithOneNameKeepTheOuterRows)
{
    InsertSample();
    FCommands["outer"] = "#logi outer $DATA(q,person_id)\n"
                         "#sql2 select name from person where person_id = 'P1'\n"
                         "#sql_open2 n=q ern=#logi_inner\n"
                         "#logi after $DATA(q,person_id)";
    ASSERT_EQ(Run("#sql select person_id from person order by person_id\n"
                  "#sql_open n=q ern=outer nex=Y"),
              "");
    // The outer loop goes on over its own rows; its name was closed by the
    // inner loop, so $DATA of the outer loop raises from then on.
    EXPECT_EQ(Texts("I"), QStringList({"outer P1"}));
    // The first warning is the inner loop's unknown command. The second comes from the "after"
    // line of row P1, when q is already closed, and the third from the first line of row P2.
    EXPECT_EQ(Texts("W"), QStringList({"unknown procedure: #logi_inner",
                                       "#sql_open - exception raised: Dataset not open: q",
                                       "#sql_open - exception raised: Dataset not open: q"}));
}

TEST_P(DbModule, ExportedTablesComeBackAsTheyWere)
{
    InsertSample();
    // The last line only fills the buffer. The statement waits there until the later #sql_exec
    // binds value 5 to it.
    ASSERT_EQ(Run("#sql update person set note = :n where person_id = 'P2'\n"
                  "#sql_exec n=\"  two  \"\n"
                  "#sql update person set name = :n where person_id = 'P2'\n"),
              "");
    // The text is set from here because a line break inside a script would end the command.
    FQsl->Root->SetValues(5, "line 1\r\nline 2");
    ASSERT_EQ(Run("#sql_exec n=$VAL(5)"), "");
    const QString before = Sql("select count(*) from person");
    ASSERT_EQ(Run("#sql_exporttables fn=" + path("t.txt") + " t=person"), "");
    const QByteArray bytes = readFile("t.txt");
    // Windows-1252: every value fits, so no mark and one byte per character.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // In Windows-1252 the byte F6 is ö, 80 is the euro sign and E4 is ä. Latin-1 has no euro sign,
    // so this line also tells the two encodings apart.
    EXPECT_TRUE(bytes.contains("J\xF6rg \x80 \xE4\r\n"));
    EXPECT_FALSE(bytes.contains("datechg"));
    // The table has to be named to the import by #sql_importdefs before #sql_importtables reads
    // the file. The rows are deleted first, so everything found afterwards comes from the file.
    ASSERT_EQ(Run("#sql delete from person\n#sql_exec\n#sql_importdefs t=person\n"
                  "#sql_importtables fn=" +
                  path("t.txt")),
              "");
    EXPECT_EQ(Sql("select count(*) from person"), before);
    ASSERT_EQ(Run("#sql select * from person where person_id = 'P1'\n#sql_openval af=Y"), "");
    EXPECT_EQ(Var("name"), "Jörg € ä");
    EXPECT_EQ(Var("amount"), "1234,5");
    EXPECT_EQ(Var("day"), "05.03.2024");
    EXPECT_EQ(Var("stamp"), "05.03.2024 13:05:09");
    EXPECT_EQ(Var("note"), "");
    // The file does not contain this column, so the import itself has filled it.
    EXPECT_NE(Var("datechg"), "");
    ASSERT_EQ(Run("#sql select * from person where person_id = 'P2'\n#sql_openval af=Y"), "");
    // A value of several lines comes back with a line end after its last line, and the blanks
    // around the one-line note are gone.
    EXPECT_EQ(Var("name"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(Var("note"), "two");
    EXPECT_EQ(Var("no"), "");
}

TEST_P(DbModule, ACharacterOutsideWindows1252MakesAUtf8File)
{
    ASSERT_EQ(Run("#upsert t=person k=person_id f_person_id=L1 f_name=\"Łódź ä €\"\n"
                  "#sql_exporttables fn=" +
                  path("u.txt") + " t=person"),
              "");
    // Ł and ź do not exist in Windows-1252, so the whole file changes to UTF-8, with its mark
    // before the first line. The import needs no hint about which of the two encodings it reads.
    EXPECT_TRUE(readFile("u.txt").startsWith("\xEF\xBB\xBF========"));
    ASSERT_EQ(Run("#sql delete from person\n#sql_exec\n#sql_importdefs t=person\n"
                  "#sql_importtables fn=" +
                  path("u.txt")),
              "");
    EXPECT_EQ(Sql("select name from person"), "Łódź ä €");
}

TEST_P(DbModule, AFailingRowLeavesNoRowOfTheImport)
{
    QString text = "========================================\r\n";
    for (int i = 1; i <= 50; ++i)
        text += QString("---------------------------------------\r\n@@person@@\r\n"
                        "@@@person_id@@@\r\nI%1\r\n@@@no@@@\r\n%2\r\n")
                    .arg(i)
                    .arg(i == 30 ? QString("3O") : QString::number(i));
    writeFile("bad.txt", text.toLatin1());
    const QString error = Run("#sql_importdefs t=person\n#sql_importtables fn=" + path("bad.txt"));
    EXPECT_EQ(error, "'3O' is not a valid integer value");
    EXPECT_EQ(Sql("select count(*) from person"), "0");
    EXPECT_TRUE(FDm->CanTransaction("default"));
    // The definition stays for the corrected file.
    writeFile("bad.txt", text.replace("3O", "30").toLatin1());
    ASSERT_EQ(Run("#sql_importtables fn=" + path("bad.txt")), "");
    EXPECT_EQ(Sql("select count(*) from person"), "50");
    // The numbers 1 to 50 add up to 50 * 51 / 2 = 1275, so row 30 has arrived with its corrected
    // value.
    EXPECT_EQ(Sql("select sum(no) from person"), "1275");
}

TEST_P(DbModule, TheFileHasItsExactForm)
{
    Exec({"create table t (ID integer, Name varchar(20), datechg " + Stamp() + ")",
          "insert into t values (1, 'a', null)", "insert into t values (2, null, null)",
          "create table empty_t (x integer)"});
    // The numbers of the t parameters may have gaps. A table without rows leaves no trace in the
    // file, field names are written in lower case, and a null is written as an empty line, just as
    // an empty text would be.
    ASSERT_EQ(Run("#sql_exporttables fn=" + path("f.txt") + " t1=t t3=empty_t"), "");
    EXPECT_EQ(QString::fromLatin1(readFile("f.txt")),
              "========================================\r\n"
              "---------------------------------------\r\n@@t@@\r\n@@@id@@@\r\n1\r\n"
              "@@@name@@@\r\na\r\n"
              "---------------------------------------\r\n@@t@@\r\n@@@id@@@\r\n2\r\n"
              "@@@name@@@\r\n\r\n"
              "========================================\r\n");
}

// Export from PostgreSQL, import into MariaDB through a further connection:
// the module on PostgreSQL, and a second scratch database on MariaDB.
class DbModulePostgres : public DbModule {};
QEL_ON_BACKENDS(DbModulePostgres, Backend::Postgres);

TEST_P(DbModulePostgres, ExportFromPostgresImportIntoMariaDb)
{
    QEL_REQUIRE_SERVER(Backend::MariaDb, maria);
    maria->exec({"create table person (person_id varchar(40) primary key, no integer, "
                 "name varchar(80), amount numeric(12,2), day date, stamp datetime, "
                 "note varchar(200), datechg datetime, usrchg varchar(40), progchg varchar(80))"});
    const qeltest::ServerDb &db = maria->db();
    const QString section = "[maria]\nName=maria\nuProviderName=MySQL\nDriverName=MySQL\n"
                            "uServer=" +
                            db.host + ":" + QString::number(db.port) + "\nDatabase=" + db.database +
                            "\nUser=" + db.user + "\nPassword=" + QelEncrypt(123, db.password) +
                            "\n";
    // SetUp has already started a module whose ini file lacks the [maria] section, so both objects
    // are dropped, the interpreter first, and started again with it.
    FQsl.reset();
    FDm.reset();
    Start(WriteIni("[DB]\ndb_1=testdb\n" + SectionText("testdb") + section));
    InsertSample();
    // The export names no connection and so reads from PostgreSQL; the import and the check select
    // name maria. Without db=maria the select would find the original rows and prove nothing.
    ASSERT_EQ(Run("#db_add db=Maria n=maria\n"
                  "#sql_exporttables fn=" +
                  path("x.txt") +
                  " t=person\n"
                  "#sql_importdefs t=person\n"
                  "#sql_importtables fn=" +
                  path("x.txt") +
                  " db=maria\n"
                  "#sql select * from person where person_id = 'P1'\n#sql_openval af=Y db=maria"),
              "");
    EXPECT_EQ(Var("name"), "Jörg € ä");
    EXPECT_EQ(Var("amount"), "1234,5");
    EXPECT_EQ(Var("day"), "05.03.2024");
    EXPECT_EQ(Var("stamp"), "05.03.2024 13:05:09");
    // The number 0 as a field target means value 0, not a variable. The Sql helper is no use here
    // because it gives no connection and would count on PostgreSQL.
    ASSERT_EQ(Run("#sql select count(*) as n from person\n#sql_openval f_n=0 db=maria"), "");
    EXPECT_EQ(FQsl->Root->GetValues(0), "2");
}

TEST_P(DbModule, Upsert2BindsItsKeyFields)
{
    InsertSample();
    // The row is searched by the kf fields, and nk receives its key. The first call finds P2 by
    // name; the second finds P1, as 0x7 with ky1=int is its number 7; the third finds nobody
    // called "new" and inserts P9 from the given key, which makes three rows.
    ASSERT_EQ(Run("#upsert2 t=person k=person_id kf1=name f_name=\"x' or '1'='1\" f_no=5 n=0 nk=1\n"
                  "#upsert2 t=person k=person_id kf1=no ky1=int kf2=name f_no=0x7 "
                  "f_name=\"Jörg € ä\" f_note=found nk=2\n"
                  "#upsert2 t=person k=person_id kf1=name f_name=new yk=value f_person_id=P9 nk=3"),
              "");
    // Value 0 has to be read before the first Sql call, which overwrites it.
    EXPECT_EQ(FQsl->Root->GetValues(0), "1");
    EXPECT_EQ(FQsl->Root->GetValues(1), "P2");
    EXPECT_EQ(Sql("select no from person where person_id = 'P2'"), "5");
    EXPECT_EQ(FQsl->Root->GetValues(2), "P1");
    EXPECT_EQ(Sql("select note from person where person_id = 'P1'"), "found");
    EXPECT_EQ(FQsl->Root->GetValues(3), "P9");
    EXPECT_EQ(Sql("select count(*) from person"), "3");
}

} // namespace
