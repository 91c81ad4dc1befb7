// Tests of named queries on a connection, on SQLite, PostgreSQL and MariaDB:
// parameters, positional binding, unprepared texts, text forms, nested
// statements and transactions.
#include "uQelFieldText.h"
#include "uScratchDbTest.h"
#include "uQelError.h"
#include "uQelNamedQueries.h"

#include <QFile>
#include <limits>

using namespace qeltest;

namespace {

class Queries : public ScratchDbTest {};
QEL_ON_EVERY_BACKEND(Queries);

// Joins the fields of the current row with bars. NULL and an empty text look alike in the result,
// so tests that need the difference ask IsNull as well.
QString RowText(const TQelDataset &ADs)
{
    QStringList cells;
    for (int i = 0; i < ADs.FieldCount(); ++i)
        cells << ADs.AsString(i);
    return cells.join('|');
}

TEST_P(Queries, ParametersAreListedAndBoundAtEveryOccurrence)
{
    auto con = Connect();
    auto q = con->GetQuery("Q1");
    q->SetSql("select :a as a, :B as b, :A as c");
    // Names are compared without regard to case, so :a and :A are one parameter and three
    // placeholders give a count of two. The list keeps the spelling of the first occurrence, which
    // is why the second name is "B" although it is set as "b".
    ASSERT_EQ(q->Count(), 2);
    EXPECT_EQ(q->GetParamName(0), "a");
    EXPECT_EQ(q->GetParamName(1), "B");
    q->ParamAsString("a", "x'y");
    q->ParamAsString("b", "7");
    EXPECT_EQ(q->GetParamNameAndValue(0), "a = x'y");
    auto ds = q->Open();
    ASSERT_EQ(ds->RecordCount(), 1);
    // One value set for a fills both the first and the third column, and its quote arrives as
    // data.
    EXPECT_EQ(RowText(*ds), "x'y|7|x'y");
}

TEST_P(Queries, MissingParameterNameRaises)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    q->SetSql("select :a as a");
    EXPECT_THROW(q->ParamAsString("zz", "1"), EQelError);
    // Indexes start at 0, so with one parameter 1 is already out of range.
    EXPECT_THROW(q->ParamAsString(1, "1"), EQelError);
}

TEST_P(Queries, PlaceholderInCommentIsNotCounted)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    // The line comment ends at the line break, so :b after it counts again. Neither :x and the
    // question mark before the break nor :y in the block comment may take a position, or the
    // values would be bound to the wrong places.
    q->SetSql("select :a as a -- :x and ?\n , :b as b /* :y */");
    ASSERT_EQ(q->Count(), 2);
    q->ParamAsString("a", "1");
    q->ParamAsString("b", "2");
    EXPECT_EQ(RowText(*q->Open()), "1|2");
}

TEST_P(Queries, UnsetParameterIsNull)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    q->SetSql("select :a as a");
    auto ds = q->Open();
    // A parameter that was not set is sent as NULL and raises nothing. Its text form is empty, so
    // only IsNull tells it from an empty string.
    EXPECT_TRUE(ds->IsNull(0));
    EXPECT_EQ(ds->AsString(0), "");
}

TEST_P(Queries, TextWithoutPlaceholdersRunsUnprepared)
{
    auto con = Connect();
    auto q = con->GetQuery("ddl");
    q->SetSql("create table t1 (a int, s varchar(20))");
    q->Execute();
    // The colons stand inside string literals, so they are no placeholders and the text still
    // counts as one without parameters.
    q->SetSql("insert into t1 values (1, 'one:two'), (2, ':x')");
    // Execute answers the number of rows the statement changed, here the two inserted ones.
    EXPECT_EQ(q->Execute(), 2);
    q->SetSql("select count(*) as n from t1");
    EXPECT_EQ(q->Open()->AsString(0), "2");
}

// A text the program built from parts runs as one statement on every
// backend: a second statement in it is refused before anything runs.
TEST_P(Queries, BuiltTextRunsAsOneStatementOnly)
{
    auto con = Connect();
    auto q = con->GetQuery("built");
    q->SetSql("create table t3 (a int)");
    q->Execute();
    // The second text ends in a comment that holds :a, so the refusal must hold with and without
    // something that looks like a placeholder.
    for (const QString &sql : {QString("insert into t3 values (1); delete from t3"),
                               QString("insert into t3 values (2); delete from t3; /* (:a) */")}) {
        // SetBuiltSql sets the one-statement rule for the text. SetSql lets a script of several
        // statements through, as SeveralStatementsWithoutPlaceholders shows.
        q->SetBuiltSql(sql);
        EXPECT_THROW(q->Execute(), EQelError) << qPrintable(sql);
        EXPECT_THROW(q->Open(), EQelError) << qPrintable(sql);
    }
    // A semicolon at the end starts no second statement and is accepted.
    q->SetBuiltSql("insert into t3 values (3);");
    EXPECT_EQ(q->Execute(), 1);
    q->SetSql("select count(*) as n from t3");
    // The one row is the 3. Had the first statement of a refused text run, its insert would show
    // up in this count.
    EXPECT_EQ(q->Open()->AsString(0), "1");
}

// A SQLite file deleted or replaced while connected: a statement outside a
// transaction and a commit raise instead of writing into the lost file.
class QueriesSqlite : public Queries {};
QEL_ON_BACKENDS(QueriesSqlite, Backend::Sqlite);

TEST_P(QueriesSqlite, ImmediateTransactionHoldsTheWriteLockFromItsStart)
{
    Exec({"create table tl (a int)"});
    auto con = Connect();
    auto other = Connect("other");
    auto busy = other->GetQuery("busy");
    // Without a waiting time the second connection fails at once when it meets the lock, so the
    // test does not hang until a timeout.
    busy->SetSql("pragma busy_timeout = 0");
    busy->Open();
    auto write = other->GetQuery("write");
    write->SetSql("insert into tl values (1)");
    // No statement runs in this transaction before the other connection tries to write. A plain
    // SQLite transaction takes the write lock only at its first write, and the other insert would
    // then succeed.
    con->StartImmediateTransaction();
    EXPECT_THROW(write->Execute(), EQelError) << "locked";
    con->Rollback();
    // The same query works after the rollback, so a failed Execute leaves it usable and the lock
    // is gone.
    EXPECT_EQ(write->Execute(), 1);
}

TEST_P(QueriesSqlite, DeletedSqliteFileIsAnErrorBeforeTheWrite)
{
    auto con = Connect();
    auto q = con->GetQuery("w");
    q->SetSql("create table t4 (a int)");
    q->Execute();
    // The insert is still pending when the file is removed. On Unix, removing a file takes away
    // only its name, so SQLite could go on writing into the open file without an error of its own.
    con->StartTransaction();
    q->SetSql("insert into t4 values (1)");
    q->Execute();
    ASSERT_TRUE(QFile::remove(FSqliteFile));
    try {
        con->Commit();
        // ADD_FAILURE lets the test go on to the checks below, where FAIL would leave it.
        ADD_FAILURE() << "commit into a deleted file";
    } catch (const EQelError &e) {
        EXPECT_TRUE(e.Message().contains(FSqliteFile)) << e.what();
    }
    // The failed commit still ends the transaction, so the next Execute is tested as a statement
    // outside one.
    EXPECT_FALSE(con->InTransaction());
    EXPECT_THROW(q->Execute(), EQelError);
    // Another file under the same name is not the database either.
    QFile other(FSqliteFile);
    // Opening for writing creates an empty file at the same path. A check that merely looks
    // whether the path exists would be satisfied by it.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_THROW(q->Execute(), EQelError);
}

// Reopening one prepared statement describes its fields anew each time: a
// column without a declared type follows the value of its first row, and a
// table made again under the same name gives its new declared types.
TEST_P(QueriesSqlite, ReopenedStatementDescribesItsFieldsAnew)
{
    auto con = Connect();
    auto q = con->GetQuery("fd");
    // The column is a bare parameter and has no declared type, so its kind can come only from the
    // value: 7 gives an integer, "abc" a text, 2.5 a float.
    q->SetSql("select :v as v");
    q->ParamAsInteger("v", 7);
    EXPECT_EQ(q->Open()->Field(0).Kind, TQelFieldKind::fkInteger);
    q->ParamAsString("v", "abc");
    EXPECT_EQ(q->Open()->Field(0).Kind, TQelFieldKind::fkText);
    q->ParamAsFloat("v", 2.5);
    EXPECT_EQ(q->Open()->Field(0).Kind, TQelFieldKind::fkFloat);

    Exec({"create table fd (k int, a bigint)", "insert into fd values (1, 5)"});
    q->SetSql("select a from fd where k = :k");
    q->ParamAsInteger("k", 1);
    auto ds = q->Open();
    EXPECT_EQ(ds->Field(0).Kind, TQelFieldKind::fkLargeInt);
    EXPECT_EQ(ds->Field(0).DeclType, "bigint");
    // The table is replaced while the query still holds its statement for the old one. The text
    // and k=1 stay as they were, so field data kept from the first Open would still say bigint.
    Exec({"drop table fd", "create table fd (k int, a varchar(12))",
          "insert into fd values (1, 'x')"});
    ds = q->Open();
    EXPECT_EQ(ds->Field(0).Kind, TQelFieldKind::fkText);
    EXPECT_EQ(ds->Field(0).DeclType, "varchar(12)");
    EXPECT_EQ(ds->Field(0).Length, 12);
    EXPECT_EQ(ds->AsString(0), "x");
}

// The size in a declared type ends at its first comma or parenthesis.
TEST_P(QueriesSqlite, SizesOfDeclaredTypes)
{
    // Covers spaces around the number, which gives 36, a precision with a scale, which gives 12
    // and not 4, and a type without a size, which gives -1.
    Exec({"create table ds (a varchar( 36 ), b decimal(12,4), c text)"});
    auto con = Connect();
    auto ds = con->GetQuery("ds");
    ds->SetSql("select * from ds");
    const TQelDatasetPtr set = ds->Open();
    ASSERT_EQ(set->FieldCount(), 3);
    EXPECT_EQ(set->Field(0).Length, 36);
    EXPECT_EQ(set->Field(1).Length, 12);
    EXPECT_EQ(set->Field(2).Length, -1);
}

// A text column's declared size is its number of characters on every
// database (MariaDB's driver reports bytes of utf8mb4, four to the
// character), so widths taken from it are alike everywhere.
TEST_P(Queries, TextColumnsGiveTheirSizeInCharacters)
{
    // With four bytes to the character, a driver that counts bytes reports 120 and 20 for these
    // columns. The expected 30 and 5 need the division.
    Exec({"create table fl (v varchar(30), c char(5))"});
    auto con = Connect();
    auto q = con->GetQuery("fl");
    q->SetSql("select v, c from fl");
    const TQelDatasetPtr set = q->Open();
    ASSERT_EQ(set->FieldCount(), 2);
    EXPECT_EQ(set->Field(0).Length, 30);
    EXPECT_EQ(set->Field(1).Length, 5);
}

TEST_P(Queries, SeveralStatementsWithoutPlaceholders)
{
    auto con = Connect();
    auto q = con->GetQuery("script");
    // Without placeholders the whole text goes out as a script. The comment after the last
    // semicolon must not count as a failing statement, and the sum 1 + 2 = 3 shows that both
    // inserts ran.
    q->SetSql("create table t2 (a int);\ninsert into t2 values (1);\n"
              "insert into t2 values (2); -- done");
    q->Execute();
    q->SetSql("select sum(a) as s from t2");
    EXPECT_EQ(q->Open()->AsString(0), "3");
}

TEST_P(Queries, FailingStatementInsideAScriptRaises)
{
    auto con = Connect();
    auto q = con->GetQuery("script");
    q->SetSql("create table t3 (a int)");
    q->Execute();
    q->SetSql("insert into t3 values (1);\ninsert into nowhere values (2);\n"
              "insert into t3 values (3)");
    EXPECT_THROW(q->Execute(), EQelError);
    // The connection stays usable; nothing after the failing statement ran
    // (PostgreSQL runs such a text as one transaction, so nothing stays).
    q->SetSql("select count(*) as n from t3");
    // SQLite and MariaDB commit the first insert by itself, so one row remains there.
    EXPECT_EQ(q->Open()->AsString(0), FBackend == Backend::Postgres ? "0" : "1");
}

TEST_P(Queries, BindsTypedValues)
{
    const QString ts = FBackend == Backend::Postgres ? "timestamp" : "datetime";
    Exec({"create table tv (s varchar(40), i int, f double precision, n numeric(20,4), d " + ts +
          ")"});
    auto con = Connect();
    auto q = con->GetQuery("ins");
    q->SetSql("insert into tv (s, i, f, n, d) values (:s, :i, :f, :n, :d)");
    // An empty string has to be stored as one and not as NULL. The IsNull checks further down tell
    // this row from the one set with ParamNull.
    q->ParamAsString("s", "");
    q->ParamAsInteger("i", -17);
    q->ParamAsFloat("f", 2.5);
    // The amount has 15 significant digits, which is as much as a double keeps reliably, so SQLite
    // gives the same text back as the exact numeric types.
    q->ParamAsDecimalText("n", "12345678901.2345");
    // The 765 milliseconds do not appear in the expected text, which ends at whole seconds.
    q->ParamAsDateTime("d", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 765)));
    EXPECT_EQ(q->Execute(), 1);
    // The value layer's forms: a day count (06:00 on 31.12.1899) and an amount.
    q->ParamAsString("s", "layer");
    // Day 0 is 30.12.1899, so 1 is the next day and the fraction .25 is a quarter of it, 06:00.
    q->ParamAsDateTime("d", TDateTime(1.25));
    // The raw value counts ten-thousandths, so -922337203685477580 stands for
    // -92233720368547.7580. That is more digits than a double can hold exactly.
    q->ParamAsCurrency("n", TQelCurrency::FromRaw(-922337203685477580));
    q->Execute();
    // Only s and d become NULL. The other parameters keep their values from the previous Execute,
    // so the third row repeats i, f and n.
    q->ParamNull("s");
    q->ParamNull("d");
    q->Execute();
    auto sel = con->GetQuery("sel");
    sel->SetSql("select n, d from tv where s = 'layer'");
    // The text form rounds to 15 significant digits. Fourteen stand before the comma, so .7580
    // becomes ,8.
    EXPECT_EQ(RowText(*sel->Open()), "-92233720368547,8|31.12.1899 06:00:00");
    // The cast lets the server write the number itself. The rounded text form above could not show
    // whether the last digits were lost on the way in.
    sel->SetSql("select cast(n as char(30)) as n from tv where s = 'layer'");
    if (FBackend != Backend::Sqlite) { // SQLite keeps numerics as doubles
        EXPECT_EQ(sel->Open()->AsString(0).trimmed(), "-92233720368547.7580");
    }
    // The test for NULL is needed because NULL <> 'layer' is not true in SQL, and the row with the
    // NULL would be left out.
    sel->SetSql("select s, i, f, n, d from tv where s <> 'layer' or s is null order by s");
    auto ds = sel->Open();
    ASSERT_EQ(ds->RecordCount(), 2);
    ds->SetRecNo(FBackend == Backend::Postgres ? 0 : 1); // NULL sorts first elsewhere
    EXPECT_FALSE(ds->IsNull(0));
    EXPECT_EQ(RowText(*ds), "|-17|2,5|12345678901,2345|29.02.2024 23:59:58");
    ds->SetRecNo(FBackend == Backend::Postgres ? 1 : 0);
    EXPECT_TRUE(ds->IsNull(0));
    EXPECT_TRUE(ds->IsNull(4));
}

struct TTextCase {
    const char *Column;
    const char *Expected;
};

// One row of typed values and one of NULLs, read through the text forms.
TEST_P(Queries, TextFormsOfFieldTypes)
{
    const bool pg = FBackend == Backend::Postgres;
    const QString ts = pg ? "timestamp" : "datetime";
    const QString dbl = pg ? "double precision" : "double";
    // The values are chosen for the rules of the text form. As doubles, 0.1 + 0.2 is slightly more
    // than 0.3 and has to show as 0,3, tm is midnight and loses its time, and the boolean shows as
    // 1.
    Exec({"create table tf (k int, i int, l bigint, f " + dbl +
              ", n numeric(12,4), d date, "
              "ts " +
              ts + ", tm " + ts + ", s varchar(20), b boolean, z numeric(12,4))",
          "insert into tf values (1, 42, 9000000000, 0.1 + 0.2, 1234.5, '2024-03-01', "
          "'2024-03-01 13:05:09', '2024-03-01 00:00:00', 'Text ä', " +
              QString(pg ? "true" : "1") + ", -0.5)",
          "insert into tf (k) values (2)"});
    auto con = Connect();
    auto q = con->GetQuery("tf");
    q->SetSql("select i, l, f, n, d, ts, tm, s, b, z from tf order by k");
    auto ds = q->Open();
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(RowText(*ds),
              "42|9000000000|0,3|1234,5|01.03.2024|01.03.2024 13:05:09|01.03.2024|Text ä|1|-0,5");
    ds->Next();
    // Ten NULL fields give ten empty texts with nine bars between them.
    EXPECT_EQ(RowText(*ds), "|||||||||");
    ds->Next();
    // Next on the last row moves past the end, and only then is Eof true.
    EXPECT_TRUE(ds->Eof());
}

TEST_P(Queries, FalseBooleanAndLargeNumbers)
{
    const bool pg = FBackend == Backend::Postgres;
    Exec({"create table tb (b boolean, f double precision, n numeric(30,10))",
          QString("insert into tb values (") + (pg ? "false" : "0") +
              ", 123456789012345678, 12345678901234567890.5)"});
    auto con = Connect();
    auto q = con->GetQuery("tb");
    q->SetSql("select b, f, n from tb");
    // Larger numbers are rounded to 15 significant digits and written with an exponent. The first
    // has 18 digits before the point and so gets E17, the second has 20 and gets E19, although one
    // column is a double and the other a numeric.
    EXPECT_EQ(RowText(*q->Open()), "0|1,23456789012346E17|1,23456789012346E19");
}

TEST_P(Queries, NestedStatementsOnOneConnection)
{
    Exec({"create table tn (a int)", "insert into tn values (1)", "insert into tn values (2)",
          "insert into tn values (3)"});
    auto con = Connect();
    auto outer = con->GetQuery("outer");
    outer->SetSql("select a from tn order by a");
    auto ds = outer->Open();
    auto inner = con->GetQuery("inner");
    inner->SetSql("select count(*) as n from tn where a <= :a");
    QStringList seen;
    // The outer dataset is walked while another query on the same connection is opened three
    // times. An unfinished result of the outer one must neither block the inner query nor lose its
    // position.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // The value is bound as text while the column is an int, and the comparison still has to
        // be one of numbers on every database.
        inner->ParamAsString("a", ds->AsString(0));
        seen << inner->Open()->AsString(0);
    }
    EXPECT_EQ(seen, QStringList({"1", "2", "3"}));
}

TEST_P(Queries, ReopenLeavesAnOldDatasetAlone)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    q->SetSql("select :a as a");
    q->ParamAsString("a", "old");
    // The caller's pointer keeps this dataset alive. Open makes a new one and does not refill the
    // old, so code that still reads the first result is not disturbed.
    auto first = q->Open();
    q->ParamAsString("a", "new");
    auto second = q->Open();
    EXPECT_EQ(first->AsString(0), "old");
    EXPECT_EQ(second->AsString(0), "new");
    // The query itself remembers only the dataset it opened last.
    EXPECT_EQ(q->Dataset(), second);
}

TEST_P(Queries, SqlErrorRaisesWithTheDriversMessage)
{
    auto con = Connect();
    auto q = con->GetQuery("bad");
    q->SetSql("select * from no_such_table");
    try {
        q->Open();
        FAIL() << "no error";
    } catch (const EQelError &e) {
        // The table's name can come only from the database's own message, so the error must carry
        // that text on and not replace it.
        EXPECT_TRUE(e.Message().contains("no_such_table")) << e.Message().toStdString();
    }
}

class Transactions : public ScratchDbTest {};
QEL_ON_EVERY_BACKEND(Transactions);

TEST_P(Transactions, RollbackUndoesAnInsert)
{
    Exec({"create table tt (a int)"});
    auto con = Connect();
    auto q = con->GetQuery("ins");
    q->SetSql("insert into tt values (:a)");
    con->StartTransaction();
    EXPECT_TRUE(con->InTransaction());
    q->ParamAsInteger("a", 1);
    q->Execute();
    auto cnt = con->GetQuery("cnt");
    cnt->SetSql("select count(*) as n from tt");
    // The count runs on the same connection and therefore sees the insert that is not yet
    // committed. From another connection this would prove nothing about the rollback.
    EXPECT_EQ(cnt->Open()->AsString(0), "1");
    con->Rollback();
    EXPECT_FALSE(con->InTransaction());
    EXPECT_EQ(cnt->Open()->AsString(0), "0");
    con->StartTransaction();
    // The parameter still holds 1 after the rollback, so the insert can be repeated without
    // setting it again.
    q->Execute();
    con->Commit();
    EXPECT_EQ(cnt->Open()->AsString(0), "1");
}

TEST_P(Transactions, SecondStartRaises)
{
    auto con = Connect();
    con->StartTransaction();
    EXPECT_THROW(con->StartTransaction(), EQelError);
    // The refused second start must leave the first transaction open, or the caller's rollback
    // would have nothing to undo.
    EXPECT_TRUE(con->InTransaction());
    con->Rollback();
    // A new start after the rollback succeeds, so the refused one has left no trace in the
    // connection's state.
    con->StartTransaction();
    con->Commit();
}

TEST_P(Transactions, FailingCommitRaises)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    switch (FBackend) {
    case Backend::Sqlite:
        q->SetSql("pragma foreign_keys = on");
        q->Execute();
        [[fallthrough]];
    case Backend::Postgres:
        // The deferred constraint is checked at the commit. The insert of 5, which has no parent
        // row, succeeds, and the error appears exactly where the test wants it.
        Exec({"create table parent (id int primary key)",
              "create table child (pid int references parent (id) "
              "deferrable initially deferred)"});
        con->StartTransaction();
        q->SetSql("insert into child values (:p)");
        q->ParamAsInteger("p", 5);
        q->Execute();
        break;
    // MariaDB has no deferred constraints, so the commit has to fail in another way.
    case Backend::MariaDb: {
        // The server ends the session inside the transaction.
        con->StartTransaction();
        q->SetSql("select connection_id() as id");
        const QString id = q->Open()->AsString(0);
        Exec({"kill " + id});
        break;
    }
    }
    EXPECT_THROW(con->Commit(), EQelError);
    // A failed commit leaves no open transaction behind, whether the server refused it or the
    // session is gone.
    EXPECT_FALSE(con->InTransaction());
}

TEST_P(Transactions, ActionsRunOnceWhenTheTransactionEnds)
{
    auto con = Connect();
    int ran = 0;
    // Without a transaction there is no end at which the action could run, so registering one is
    // refused.
    EXPECT_THROW(con->AtTransactionEnd([&ran] { ++ran; }), EQelError) << "no transaction";
    con->StartTransaction();
    con->AtTransactionEnd([&ran] { ++ran; });
    // The exception of an action is swallowed. Commit does not throw, because by then the work is
    // already committed.
    con->AtTransactionEnd([] { throw EQelError("dropped"); });
    EXPECT_EQ(ran, 0);
    con->Commit();
    EXPECT_EQ(ran, 1);
    con->StartImmediateTransaction();
    EXPECT_TRUE(con->InTransaction());
    // Adds 1 if the transaction is already over when the action runs and 100 if it is still open.
    // The expected 2 therefore proves the order, and that a rollback runs the actions too.
    con->AtTransactionEnd([&ran, &con] { ran += con->InTransaction() ? 100 : 1; });
    con->Rollback();
    EXPECT_EQ(ran, 2) << "after the end, once";
    // An empty transaction shows that the list was cleared: an action left from before would raise
    // the count to 3.
    con->StartTransaction();
    con->Rollback();
    EXPECT_EQ(ran, 2);
    con->StartTransaction();
    con->AtTransactionEnd([&ran] { ++ran; });
    // Disconnecting drops the registered actions without running them, unlike a commit or a
    // rollback.
    con->Disconnect(); // the server ends the session and what it held
    EXPECT_EQ(ran, 2);
}

} // namespace

namespace {

TEST_P(Queries, HostileTextsRoundTrip)
{
    Exec({"create table th (k int, s varchar(100))"});
    // Each text would break a statement put together by hand: quotes, a comment start,
    // backslashes, characters outside ASCII, control characters and things that look like
    // placeholders.
    const QStringList texts = {"'; drop table th; --", "a\\'b\\",          "\"quoted\" `tick`",
                               "Ümlaut € 😀",           "line\nbreak\ttab", ":notaparam ?"};
    auto con = Connect();
    auto ins = con->GetQuery("ins");
    ins->SetSql("insert into th (k, s) values (:k, :s)");
    for (int i = 0; i < texts.size(); ++i) {
        ins->ParamAsInteger("k", i);
        ins->ParamAsString("s", texts.at(i));
        ins->Execute();
    }
    auto sel = con->GetQuery("sel");
    // The stored text comes back as s and the parameter itself as e, so a failure shows whether
    // storing or binding changed it. The comparison must also find exactly the one row.
    sel->SetSql("select s, :echo as e from th where s = :s");
    for (const QString &t : texts) {
        sel->ParamAsString("s", t);
        sel->ParamAsString("echo", t);
        auto ds = sel->Open();
        ASSERT_EQ(ds->RecordCount(), 1) << t.toStdString();
        EXPECT_EQ(ds->AsString(0), t);
        EXPECT_EQ(ds->AsString(1), t);
    }
}

} // namespace

namespace {

TEST_P(Queries, SessionIsSetUpOnConnect)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    switch (FBackend) {
    case Backend::Postgres:
        q->SetSql("show DateStyle");
        EXPECT_EQ(q->Open()->AsString(0), "ISO, DMY");
        q->SetSql("show client_encoding");
        EXPECT_EQ(q->Open()->AsString(0), "UTF8");
        // With the order DMY this is the first of February. Under MDY the server would read the
        // second of January, and the text below would be 02.01.2024.
        q->SetSql("select cast('01.02.2024' as date) as d");
        EXPECT_EQ(q->Open()->AsString(0), "01.02.2024");
        break;
    case Backend::MariaDb:
        q->SetSql("select @@SESSION.sql_mode as m");
        EXPECT_TRUE(q->Open()->AsString(0).contains("NO_BACKSLASH_ESCAPES"));
        // The SQL literal holds one backslash. With backslash escapes on, MariaDB would read it
        // together with the b as a backspace character.
        q->SetSql("select 'a\\b' as t");
        EXPECT_EQ(q->Open()->AsString(0), "a\\b");
        break;
    case Backend::Sqlite:
        // SQLite has no session settings; its connection still answers.
        q->SetSql("select 1 as one");
        EXPECT_EQ(q->Open()->AsString(0), "1");
        break;
    }
}

TEST_P(Queries, EveryConnectionHasItsOwnQtConnection)
{
    auto a = Connect("a");
    // Both connections get the same name on purpose. Qt replaces a connection when another is
    // added under its name, so the names given to Qt have to differ.
    auto b = Connect("a");
    EXPECT_NE(a->Database().connectionName(), b->Database().connectionName());
    const QString name = a->Database().connectionName();
    a.reset();
    // Destroying the connection object must also remove its entry from Qt's global list, or
    // entries would pile up there.
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

} // namespace

namespace {

TEST_P(Queries, QueryOutlivingItsConnectionRaisesInsteadOfCrashing)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    q->SetSql("select :a as a");
    q->ParamAsString("a", "1");
    auto ds = q->Open();
    // Query and dataset are still held here. The connection has to detach the query and take it
    // off the global list, so that a later Open raises and does not follow a dead pointer.
    con.reset();
    EXPECT_EQ(q->QelDbCon(), nullptr);
    EXPECT_EQ(NamedQueryList().Find("q"), nullptr);
    EXPECT_THROW(q->Open(), EQelError);
    // The rows were fetched into the dataset at Open, so it can be read without its connection.
    EXPECT_EQ(ds->AsString(0), "1");
}

TEST_P(Queries, NewTextKeepsValuesOfNamesThatStay)
{
    auto con = Connect();
    auto q = con->GetQuery("q");
    q->SetSql("select :a as a, :b as b");
    q->ParamAsString("a", "x");
    q->ParamAsString("b", "y");
    q->Open();
    // The new text drops a, keeps b under another spelling and adds c. The value y moves from
    // index 1 to index 0 because values follow the name and not the position, and c starts without
    // one.
    q->SetSql("select :B as b, :c as c");
    // The old result no longer belongs to the text, so setting a new one closes it.
    EXPECT_FALSE(q->Dataset()->Active());
    EXPECT_EQ(q->GetParamNameAndValue(0), "B = y");
    EXPECT_EQ(q->GetParamNameAndValue(1), "c = ");
}

} // namespace

// Dates as the text form shows them, from every shape the drivers deliver.
TEST(FieldText, DatesInEveryShapeTheDriversDeliver)
{
    // A text is turned into the day-first form only if it is a complete and valid date; otherwise
    // it comes back unchanged. fkDate drops a time, fkDateTime drops it at midnight, fractions of
    // a second go, and years are filled up to four digits, 987 to 0987. A real QDate is formatted
    // even in a field of kind fkText.
    const struct {
        TQelFieldKind Kind;
        QVariant Value;
        const char *Text;
    } cases[] = {
        {TQelFieldKind::fkDate, QString("2024-03-01"), "01.03.2024"},
        {TQelFieldKind::fkDate, QString(" 0001-12-31 "), "31.12.0001"},
        {TQelFieldKind::fkDate, QString("2024-02-30"), "2024-02-30"}, // no such day: as stored
        {TQelFieldKind::fkDate, QString("2024-3-1xx"), "2024-3-1xx"},
        {TQelFieldKind::fkDate, QString("2024-03-01 13:05:09"), "01.03.2024"},
        {TQelFieldKind::fkDateTime, QString("2024-03-01 13:05:09"), "01.03.2024 13:05:09"},
        {TQelFieldKind::fkDateTime, QString("2024-03-01"), "01.03.2024"},
        {TQelFieldKind::fkDate, QDate(987, 6, 5), "05.06.0987"},
        {TQelFieldKind::fkDateTime, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "01.03.2024"},
        {TQelFieldKind::fkText, QDate(2024, 12, 24), "24.12.2024"},
        {TQelFieldKind::fkDateTime, QString("2024-03-01T23:59:59.123"), "01.03.2024 23:59:59"},
        {TQelFieldKind::fkDateTime, QString(" 0999-01-02 03:04:05 "), "02.01.0999 03:04:05"},
        {TQelFieldKind::fkDateTime, QString("2024-02-30 10:00:00"), "2024-02-30 10:00:00"},
        {TQelFieldKind::fkDateTime, QString("2024-03-01 25:00:00"), "2024-03-01 25:00:00"},
        {TQelFieldKind::fkDateTime, QString("2024-03-01 1a:00:00"), "2024-03-01 1a:00:00"},
        {TQelFieldKind::fkDateTime, QDateTime(QDate(2024, 3, 1), QTime(9, 8, 7)),
         "01.03.2024 09:08:07"},
        {TQelFieldKind::fkDateTime, QDateTime(QDate(12345, 1, 2), QTime(9, 8, 7)),
         "02.01.12345 09:08:07"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelFieldText(c.Kind, c.Value).toStdString(), c.Text) << c.Text;
}

// Integers of every width and sign as the drivers hand them over.
TEST(FieldText, IntegerTextsOfEveryWidth)
{
    // The limits of each width catch a conversion through a narrower or signed type: the largest
    // unsigned value would come out as -1 if read as signed. The last case is a number that
    // arrives as text and is passed on.
    const struct {
        TQelFieldKind Kind;
        QVariant Value;
        const char *Text;
    } cases[] = {
        {TQelFieldKind::fkInteger, 0, "0"},
        {TQelFieldKind::fkInteger, -7, "-7"},
        {TQelFieldKind::fkInteger, std::numeric_limits<int>::max(), "2147483647"},
        {TQelFieldKind::fkInteger, std::numeric_limits<int>::min(), "-2147483648"},
        {TQelFieldKind::fkLargeInt, qlonglong(9000000000), "9000000000"},
        {TQelFieldKind::fkLargeInt, std::numeric_limits<qlonglong>::max(), "9223372036854775807"},
        {TQelFieldKind::fkLargeInt, std::numeric_limits<qlonglong>::min(), "-9223372036854775808"},
        {TQelFieldKind::fkLargeInt, std::numeric_limits<qulonglong>::max(), "18446744073709551615"},
        {TQelFieldKind::fkInteger, QString("12"), "12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelFieldText(c.Kind, c.Value).toStdString(), c.Text) << c.Text;
}

// Decimal texts as a driver hands them over (PostgreSQL's numerics), plain
// ones and every other shape, in the program's form.
TEST(FieldText, DecimalTextsOfEveryShape)
{
    // Zeros at the end of the fraction go, and a minus before zero goes with them, while leading
    // zeros stay as in 007,5. Beyond 15 significant digits the number is rounded, so
    // 123456789012345.6 ends in 346, but zeros before the first other digit do not count towards
    // the 15. What is no number comes back unchanged.
    const struct {
        const char *Stored;
        const char *Text;
    } cases[] = {
        {"-12.3400", "-12,34"},
        {"1234.5000", "1234,5"},
        {"100", "100"},
        {"100.0", "100"},
        {"5.", "5"},
        {"0.00", "0"},
        {"-0.00", "0"},
        {"-0", "0"},
        {"007.50", "007,5"},
        {"0.0050", "0,005"},
        {"0.000000000000000000001", "0,000000000000000000001"},
        {"123456789012345", "123456789012345"},
        {"-1234567890.12345", "-1234567890,12345"},
        {"123456789012345.6", "123456789012346"},
        {"12345678901234567890.5", "1,23456789012346E19"},
        {"+5.5", "5,5"},
        {" 12.50 ", "12,5"},
        {".5", ",5"},
        {"1.5e3", "1500"},
        {"1.2.3", "1.2.3"},
        {"12a", "12a"},
        {"-", "-"},
        {"", ""},
    };
    // The message names the stored text, since several cases share one expected text, such as
    // 0.00, -0.00 and -0.
    for (const auto &c : cases)
        EXPECT_EQ(QelFieldText(TQelFieldKind::fkNumeric, QString(c.Stored)).toStdString(), c.Text)
            << c.Stored;
}
