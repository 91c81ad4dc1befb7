// Tests of the program's SQLite driver against Qt's QSQLITE driver: the same
// statements on two files made alike, one through each driver, must show the
// same results (values with their types, field descriptions, errors, counts,
// the cursor's moves), since code of the program was written against Qt's
// driver.  Then what the program relies on besides: files let go of, and
// statements finalized when the connection closes; and the handle through
// which the data layer's other units reach SQLite, on either driver's
// connection.
#include "uQStringPrint.h"
#include "uQelError.h"
#include "uQelSqliteDriver.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The rows mix ordinary values, nulls, empty texts, an empty blob and characters outside ASCII.
// Column v of kinds has no declared type, so SQLite stores a bound value there without converting
// it. The table u already holds 1, so that inserting 1 again breaks its unique key.
const QStringList CSetup = {
    "create table t (id integer primary key, i int, n integer, r real, d double, "
    "num numeric(10,2), v varchar(10), b blob, f boolean, dt datetime, x)",
    "insert into t values (1, 7, -9000000000, 1.5, 2.25, 3.1, 'abc', x'00ff', 1, "
    "'2024-02-29 10:00:00', 'free')",
    "insert into t values (2, null, null, null, null, null, '', null, 0, null, 12)",
    "insert into t values (3, 0, 0, -0.5, 1e300, 7, 'äö€😀', x'', null, '', 2.5)",
    "create table kinds (k text, v)",
    "create view tv as select id, v from t",
    "create temp table tmp (a)",
    "create table u (a int unique)",
    "insert into u values (1)",
};

// The type name comes first, so that equal looking values of different types differ: an int 42
// gives "int:42", while a 64-bit 42 gives "qlonglong:42".
QString Describe(const QVariant &AValue)
{
    if (!AValue.isValid())
        return QStringLiteral("<invalid>");
    QString text = QString::fromLatin1(AValue.metaType().name()) + u':';
    if (AValue.isNull())
        return text + QStringLiteral("<null>");
    // Blobs are shown in hex, x'00ff' as "QByteArray:00ff", because bytes that are no valid text
    // would be lost in toString().
    if (AValue.typeId() == QMetaType::QByteArray)
        return text + QString::fromLatin1(AValue.toByteArray().toHex());
    // A variant made from a null QString is not null itself, so the check above lets it through.
    // Without this line it would look the same as an empty text.
    if (AValue.typeId() == QMetaType::QString && AValue.toString().isNull())
        return text + QStringLiteral("<null text>");
    return text + AValue.toString();
}

QString Describe(const QSqlError &AError)
{
    if (!AError.isValid())
        return QStringLiteral("no error");
    // The type, both texts and the native code all take part in the comparison, so a driver that
    // words an error differently fails the test even if it fails at the same point.
    return QStringLiteral("error %1 [%2] [%3] [%4]")
        .arg(int(AError.type()))
        .arg(AError.driverText(), AError.databaseText(), AError.nativeErrorCode());
}

QString Describe(const QSqlRecord &ARecord)
{
    QStringList fields;
    for (int i = 0; i < ARecord.count(); ++i) {
        const QSqlField f = ARecord.field(i);
        fields << QStringLiteral("%1/%2/%3/%4")
                      .arg(f.name(), QString::fromLatin1(f.metaType().name()))
                      .arg(f.typeID())
                      .arg(f.tableName());
    }
    return QStringLiteral("fields ") + fields.join(u' ');
}

// One statement: unprepared without values, prepared with them.
struct TStatement {
    // Shown when the two drivers differ, to tell which statement of a list it was.
    const char *Name;
    QString Sql;
    QVariantList Values = {};                         // bound in order
    QList<QPair<QString, QVariant>> NamedValues = {}; // bound by name
    bool ForwardOnly = true;
    QSql::NumericalPrecisionPolicy Policy = QSql::LowPrecisionDouble;
};

// Puts everything a caller can observe of a statement into one text, a line per step, so that a
// single comparison covers both drivers' errors, fields, rows and counts, and a failure shows the
// line that differs.
QString RunStatement(QSqlDatabase &ADb, const TStatement &AStatement)
{
    QSqlQuery q(ADb);
    q.setForwardOnly(AStatement.ForwardOnly);
    q.setNumericalPrecisionPolicy(AStatement.Policy);
    QStringList out;
    bool ok;
    // One value of either kind is enough to take the prepared way, where the answer of prepare
    // becomes a line of its own.
    if (AStatement.Values.isEmpty() && AStatement.NamedValues.isEmpty()) {
        ok = q.exec(AStatement.Sql);
    } else {
        ok = q.prepare(AStatement.Sql);
        out << QStringLiteral("prepare %1 %2").arg(ok).arg(Describe(q.lastError()));
        for (const QVariant &value : AStatement.Values)
            q.addBindValue(value);
        for (const auto &[name, value] : AStatement.NamedValues)
            q.bindValue(name, value);
        // After a failed prepare the statement is not executed, and the "exec" line then shows the
        // error that prepare left.
        ok = ok && q.exec();
    }
    out << QStringLiteral("exec %1 %2 select %3 active %4")
               .arg(ok)
               .arg(Describe(q.lastError()))
               .arg(q.isSelect())
               .arg(q.isActive());
    // Read before the first row, so that a result without rows still shows its fields.
    out << Describe(q.record());
    while (q.next()) {
        QStringList row;
        // Both the value and isNull() are recorded, since a driver could answer them differently
        // for the same column.
        for (int i = 0; i < q.record().count(); ++i)
            row << Describe(q.value(i)) + (q.isNull(i) ? QStringLiteral("(null)") : QString());
        out << QStringLiteral("row %1: ").arg(q.at()) + row.join(u' ');
    }
    // An error while stepping ends the loop just as the last row does; the error read here tells
    // the two apart. The position, size, affected rows and last row id are taken after the end for
    // the same comparison.
    out << QStringLiteral("after %1 at %2 size %3 affected %4 id %5")
               .arg(Describe(q.lastError()))
               .arg(q.at())
               .arg(q.size())
               .arg(q.numRowsAffected())
               .arg(Describe(q.lastInsertId()));
    return out.join(u'\n');
}

// Both drivers on files made alike.
class SqliteDriver : public ::testing::Test {
protected:
    // Both files get the same statements in the same order, so row ids match as well. A failed
    // ASSERT here keeps the test's body from running.
    void SetUp() override
    {
        FQt = Open(QStringLiteral("QSQLITE"), QStringLiteral("qt.sqlite"));
        FOwn = Open(QelSqliteDriverName(), QStringLiteral("own.sqlite"));
        for (const QString &sql : CSetup) {
            ASSERT_TRUE(QSqlQuery(FQt).exec(sql)) << sql.toStdString();
            ASSERT_TRUE(QSqlQuery(FOwn).exec(sql)) << sql.toStdString();
        }
    }
    void TearDown() override
    {
        // The names are read while the handles are still valid; they are needed after the handles
        // have been emptied.
        const QStringList names = {FQt.connectionName(), FOwn.connectionName()};
        FQt.close();
        FOwn.close();
        // removeDatabase() expects that no QSqlDatabase refers to the connection any more and
        // warns otherwise, so the members let go of theirs first.
        FQt = FOwn = QSqlDatabase();
        for (const QString &name : names)
            QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase Open(const QString &ADriver, const QString &AFile)
    {
        // Driver name and file name together make the connection name, for example
        // "QSQLITEqt.sqlite", which keeps the two connections apart in Qt's global list.
        QSqlDatabase db = QSqlDatabase::addDatabase(ADriver, ADriver + AFile);
        db.setDatabaseName(FDir.filePath(AFile));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the connection.
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }
    // Runs the statements on both and expects the same of each.
    void ExpectAlike(const std::vector<TStatement> &AStatements)
    {
        // The statements run in list order on the same two files, so a later one sees what the
        // earlier ones changed.
        for (const TStatement &statement : AStatements)
            EXPECT_EQ(RunStatement(FOwn, statement), RunStatement(FQt, statement))
                << statement.Name;
    }
    // Deletes the folder with both files when the fixture is destroyed. TearDown has closed the
    // connections by then, which matters on systems that refuse to delete an open file.
    QTemporaryDir FDir;
    QSqlDatabase FQt, FOwn;
};

TEST_F(SqliteDriver, ReadsValuesFieldsAndCountsAsQtsDriver)
{
    // The order by fixes the order of the rows, as the texts are compared line by line. The
    // scrollable runs go through the same rows without the forward-only setting, and the policies
    // change how the columns with reals are returned.
    const QString all = QStringLiteral("select * from t order by id");
    ExpectAlike({
        {"every declared type, forward only", all},
        {"every declared type, scrollable", all, {}, {}, false},
        {"reals under the high precision policy", all, {}, {}, true, QSql::HighPrecision},
        {"reals as 32-bit integers", all, {}, {}, true, QSql::LowPrecisionInt32},
        {"reals as 64-bit integers", all, {}, {}, false, QSql::LowPrecisionInt64},
        {"expressions without declared types",
         "select 1 + 1, 'x', null, 1.5, x'00ff', '' as \"quoted\"\"name\", upper(v) from t"},
        {"an empty result keeps its fields", "select id, v, 1 + 1 as e, x from t where id < 0"},
        {"a view and a join", "select tv.v, t.r from tv join t on t.id = tv.id order by 1"},
        {"an update counts its rows", "update t set x = x where id >= 2"},
        {"an insert has its row id", "insert into kinds values ('n', 1)"},
        {"a statement of no rows", "create table later (a)"},
        {"a trailing semicolon is one statement", "select 1; "},
    });
}

TEST_F(SqliteDriver, BindsEveryKindOfValueAsQtsDriver)
{
    // Each value is stored next to its label, so that a difference in the rows read back later
    // names the kind of value that caused it.
    const QString insert = QStringLiteral("insert into kinds values (?, ?)");
    const std::vector<std::pair<const char *, QVariant>> values = {
        {"null variant", QVariant()},
        {"typed null", QVariant(QMetaType::fromType<int>())},
        {"null text", QString()},
        {"empty text", QStringLiteral("")},
        {"text", QStringLiteral("Grüße 😀 'quoted'")},
        {"int", 42},
        {"bool", true},
        {"double", 0.1},
        {"long", qlonglong(-9000000000)},
        {"unsigned", 4000000000U},
        {"unsigned long", qulonglong(18000000000000000000ULL)},
        {"date-time", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123))},
        {"invalid date-time", QDateTime()},
        {"date", QDate(2025, 12, 31)},
        {"invalid date", QDate()},
        {"time", QTime(7, 8, 9, 10)},
        {"blob", QByteArray("\0\x01\xff", 3)},
        {"empty blob", QByteArray("")},
        {"null blob", QByteArray()},
    };
    std::vector<TStatement> statements;
    for (const auto &[name, value] : values)
        statements.push_back({name, insert, {QString::fromLatin1(name), value}});
    // typeof(v) shows the storage class each driver chose when binding, which the value alone may
    // hide. The row ids give the order of the inserts.
    statements.push_back(
        {"read back", "select k, v, typeof(v), length(v) from kinds order by rowid"});
    statements.push_back({"bound in a select", "select ? + 1, ?", {41, QStringLiteral("ä")}});
    // The name :a is bound once and has to fill both of its places: the row is x, 2 and xx.
    statements.push_back({"a name used twice",
                          "select :a, :b, :a || :b",
                          {},
                          {{":a", QStringLiteral("x")}, {":b", 2}}});
    statements.push_back({"a text with a colon word is no placeholder",
                          "select v, ':notaname' from t where id = :id",
                          {},
                          {{":id", 1}}});
    ExpectAlike(statements);
}

TEST_F(SqliteDriver, ReportsErrorsAsQtsDriver)
{
    // The prepared statements with too few and too many values test the count check. In the last
    // statement the row with id 1 is fine and json('{') fails at id 2, so the error can come after
    // a row has already been delivered.
    ExpectAlike({
        {"a syntax error", "selec 1"},
        {"no such table", "select * from missing"},
        {"two statements", "select 1; select 2"},
        {"only a comment", "-- nothing to run"},
        {"a unique key refused", "insert into u values (1)"},
        {"a unique key refused, prepared", "insert into u values (?)", {1}},
        {"too few values", "select ?, ?", {1}},
        {"too many values", "select ?", {1, 2}},
        {"an error while stepping",
         "select case when id = 2 then json('{') else id end from t order by id"},
    });
}

// The cursor's moves, each with its answer, the row it stands on and the
// first value there.
QString Moves(QSqlDatabase &ADb, bool AForwardOnly, const QStringList &AMoves)
{
    // The query has three rows, at the positions 0 to 2, and the text of each move is taken right
    // after it, so that the state between moves is compared and not just the end.
    QSqlQuery q(ADb);
    q.setForwardOnly(AForwardOnly);
    q.exec(QStringLiteral("select id, v from t order by id"));
    QStringList out;
    for (const QString &move : AMoves) {
        bool ok = false;
        // A move that is none of the four words has to be "seek N": the number starts after five
        // characters, so "seek -1" gives -1.
        if (move == u"next")
            ok = q.next();
        else if (move == u"previous")
            ok = q.previous();
        else if (move == u"first")
            ok = q.first();
        else if (move == u"last")
            ok = q.last();
        else
            ok = q.seek(move.mid(5).toInt());
        // The value is read only while the cursor stands on a row. Before the first and after the
        // last one the position alone is shown.
        out << QStringLiteral("%1 %2 at %3 %4")
                   .arg(move)
                   .arg(ok)
                   .arg(q.at())
                   .arg(q.isValid() ? Describe(q.value(0)) : QString());
    }
    return out.join(u'\n');
}

TEST_F(SqliteDriver, MovesTheCursorAsQtsDriver)
{
    // The forward-only lists contain moves backwards, such as "previous" or "seek 0" after "seek
    // 1", which must be refused alike. "seek 5" lies past the last row, and going on from there
    // shows where a failed move leaves the cursor.
    const std::vector<std::pair<bool, QStringList>> cases = {
        {true, {"next", "next", "next", "next", "next"}},
        {true, {"last", "next", "previous", "first"}},
        {true, {"next", "last", "first"}},
        {true, {"seek 1", "next", "seek 0", "seek 2", "next"}},
        {false, {"last", "previous", "previous", "previous", "next", "seek 2", "seek 5", "first"}},
        {false, {"next", "seek 1", "previous", "next", "next", "next", "previous"}},
        {false, {"seek -1", "seek 0", "last", "last"}},
    };
    for (const auto &[forwardOnly, moves] : cases)
        EXPECT_EQ(Moves(FOwn, forwardOnly, moves), Moves(FQt, forwardOnly, moves))
            << moves.join(u',').toStdString() << (forwardOnly ? " forward only" : " scrollable");
}

// Transactions, the table list and quoted names, each as a text.
QString DriverAnswers(QSqlDatabase &ADb)
{
    QStringList out;
    QSqlDriver *driver = ADb.driver();
    // The calls of such a chain are evaluated from left to right, so the error read last is the
    // one that commit left. The transactions below rely on this too.
    out << QStringLiteral("commit without a transaction %1 %2")
               .arg(ADb.commit())
               .arg(Describe(ADb.lastError()));
    // SQLite has no nested transactions, so the second begin runs inside the first and its refusal
    // is what the error describes.
    out << QStringLiteral("begin %1, again %2 %3")
               .arg(ADb.transaction())
               .arg(ADb.transaction())
               .arg(Describe(ADb.lastError()));
    // This row tells whether the transaction was real: kinds starts empty in this test, so the
    // count after the rollback is 0 if the insert was taken back.
    QSqlQuery(ADb).exec(QStringLiteral("insert into kinds values ('in a transaction', 1)"));
    out << QStringLiteral("rollback %1, again %2 %3")
               .arg(ADb.rollback())
               .arg(ADb.rollback())
               .arg(Describe(ADb.lastError()));
    QSqlQuery count(ADb);
    count.exec(QStringLiteral("select count(*) from kinds"));
    count.next();
    out << QStringLiteral("rows left %1").arg(count.value(0).toInt());
    // The last type combines two flags, which is no enumerator of its own and therefore needs the
    // cast.
    for (const QSql::TableType type :
         {QSql::Tables, QSql::Views, QSql::AllTables, QSql::TableType(QSql::Tables | QSql::Views)})
        out << ADb.tables(type).join(u',');
    // Names that are already quoted, contain quotes or have a dot are the ones where escaping can
    // differ, and each is escaped both as a table and as a field.
    for (const char *name : {"plain", "with \"quote\"", "\"quoted\"", "main.t", "[a].[b]", ""})
        out << driver->escapeIdentifier(QString::fromUtf8(name), QSqlDriver::TableName) + u' ' +
                   driver->escapeIdentifier(QString::fromUtf8(name), QSqlDriver::FieldName);
    QStringList features;
    // Walks the enum from its first to its last feature by number. Event notifications are left
    // out, so the two drivers may differ there.
    for (int f = QSqlDriver::Transactions; f <= QSqlDriver::CancelQuery; ++f)
        if (f != QSqlDriver::EventNotifications)
            features << QString::number(driver->hasFeature(QSqlDriver::DriverFeature(f)));
    out << features.join(u',');
    // Only the type name is compared, as the pointers inside belong to different connections. Code
    // that takes the SQLite pointer out of the variant depends on this type.
    out << QString::fromLatin1(driver->handle().typeName());
    QSqlQuery q(ADb);
    q.exec(QStringLiteral("select 1"));
    out << QString::fromLatin1(q.result()->handle().typeName());
    return out.join(u'\n');
}

TEST_F(SqliteDriver, AnswersTransactionsTablesAndNamesAsQtsDriver)
{
    EXPECT_EQ(DriverAnswers(FOwn), DriverAnswers(FQt));
}

TEST_F(SqliteDriver, OpeningAFolderFailsWithSQLitesMessage)
{
    // A folder exists but cannot be opened as a database file, so the open fails without depending
    // on access rights.
    QSqlDatabase own = QSqlDatabase::addDatabase(QelSqliteDriverName(), QStringLiteral("bad"));
    own.setDatabaseName(FDir.path());
    EXPECT_FALSE(own.open());
    EXPECT_EQ(own.lastError().driverText(), QStringLiteral("Error opening database"));
    EXPECT_EQ(own.lastError().databaseText(), QStringLiteral("unable to open database file"));
    // The handle is emptied first, so that the connection is no longer in use when it is removed.
    own = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bad"));
}

// A second connection's exclusive lock succeeds only while no read of the
// first holds the file.
bool FileIsFree(const QString &AFile)
{
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(AFile);
    // Without a waiting time the lock attempt fails at once instead of waiting for the reader,
    // which sits in the same thread and could not finish meanwhile.
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    other.open();
    bool free = false;
    {
        // The query lives in a block of its own, so that it is gone before its connection is
        // closed and removed.
        QSqlQuery q(other);
        free = q.exec(QStringLiteral("begin exclusive"));
        // Gives the lock back after a success. If the begin failed there is no transaction, and
        // the error of this statement is ignored.
        q.exec(QStringLiteral("rollback"));
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return free;
}

TEST_F(SqliteDriver, LetsGoOfTheFileAtTheEndOfARead)
{
    const QString file = FDir.filePath(QStringLiteral("own.sqlite"));
    // Both modes are tested, since a scrollable query keeps rows it has read while a forward-only
    // one does not have to.
    for (const bool forwardOnly : {true, false}) {
        QSqlQuery q(FOwn);
        q.setForwardOnly(forwardOnly);
        ASSERT_TRUE(q.exec(QStringLiteral("select id from t order by id")));
        ASSERT_TRUE(q.next());
        EXPECT_FALSE(FileIsFree(file)) << "while reading";
        // It is the next() answering false that ends the read, not the delivery of the last row,
        // so the loop has to run until then.
        while (q.next()) {
        }
        EXPECT_TRUE(FileIsFree(file)) << "after the last row";
        // Runs the same statement again on the same query. This time the read is broken off at the
        // first of three rows, and finish() alone has to release the file.
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.next());
        q.finish();
        EXPECT_TRUE(FileIsFree(file)) << "after finish";
    }
}

TEST_F(SqliteDriver, ClosingFinalizesTheStatementsOfLiveQueries)
{
    // One query is in the middle of a read and the other is prepared but never run; both still
    // hold a statement when the connection closes.
    QSqlQuery reading(FOwn);
    ASSERT_TRUE(reading.exec(QStringLiteral("select id from t")));
    ASSERT_TRUE(reading.next());
    QSqlQuery prepared(FOwn);
    ASSERT_TRUE(prepared.prepare(QStringLiteral("select ?")));
    FOwn.close();
    // SQLite's plain close answers that the database is busy while statements are left, so a close
    // without an error is one sign that they were finalized.
    EXPECT_FALSE(FOwn.lastError().isValid()) << FOwn.lastError().text().toStdString();
    EXPECT_FALSE(FOwn.isOpen());
    // The query objects outlive the connection. Using them now has to fail with false and must not
    // reach the finalized statements.
    prepared.addBindValue(1);
    EXPECT_FALSE(prepared.exec());
    EXPECT_FALSE(reading.next());
    EXPECT_TRUE(FileIsFree(FDir.filePath(QStringLiteral("own.sqlite"))));
}

// The handle on a connection of each driver: scripts of several statements
// with the rows of the last one, the declared column types, the interrupt
// of a running statement from another thread.
class SqliteHandle : public SqliteDriver {
protected:
    // The pointers lead to the fixture's own members, so they are valid until TearDown. Each test
    // runs once per driver, with the driver's name in the failure text.
    std::vector<std::pair<const char *, QSqlDatabase *>> Connections()
    {
        return {{"QSQLITE", &FQt}, {"QELSQLITE", &FOwn}};
    }
};

TEST_F(SqliteHandle, RunsEveryStatementOfAScriptAndCountsTheLastOnesRows)
{
    // An invalid database gives an empty handle, which tests as false.
    EXPECT_FALSE(TQelSqliteHandle::Of(QSqlDatabase()));
    // The scripts build on each other in this order: the first adds the rows a and b, and the
    // third deletes a. In the second, the update changes two rows but the create table after it
    // changes none, so the answer must be 0 and not a leftover 2.
    const struct {
        const char *Name;
        const char *Script;
        int Rows; // -1: fails with Error
        const char *Error = "";
    } scripts[] = {
        {"the last statement's changes",
         "insert into kinds values ('a', 1); insert into kinds values ('b', 2); "
         "update kinds set v = v + 1",
         2},
        {"a statement that changes no row last", "update kinds set v = 0; create table s (a)", 0},
        {"blanks and a comment between", " ; -- none\n delete from kinds where k = 'a'; ", 1},
        {"a failure stops the script",
         "insert into u values (2); insert into u values (1); insert into u values (3)", -1,
         "UNIQUE constraint failed: u.a"},
    };
    for (const auto &[driver, db] : Connections()) {
        const TQelSqliteHandle handle = TQelSqliteHandle::Of(*db);
        ASSERT_TRUE(handle) << driver;
        for (const auto &c : scripts) {
            SCOPED_TRACE(std::string(driver) + ": " + c.Name);
            if (c.Rows >= 0) {
                EXPECT_EQ(handle.RunScript(QString::fromUtf8(c.Script)), c.Rows);
                continue;
            }
            try {
                handle.RunScript(QString::fromUtf8(c.Script));
                // Reached only if no exception came. It records a failure without throwing, so the
                // handler below does not swallow it.
                ADD_FAILURE() << "no error";
            } catch (const EQelError &e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.Error));
            }
        }
        QSqlQuery q(*db);
        // The inner select sorts the values before they are joined. The 1 comes from the setup and
        // the 2 from the failing script, whose third insert was never reached.
        ASSERT_TRUE(
            q.exec(QStringLiteral("select group_concat(a) from (select a from u order by a)")) &&
            q.next());
        // The statement before the failure stays run.
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("1,2")) << driver;
    }
}

TEST_F(SqliteHandle, ReadsTheDeclaredTypesOfAQuerysColumns)
{
    for (const auto &[driver, db] : Connections()) {
        QSqlQuery q(*db);
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec(QStringLiteral("select id, v, 1 + 1, x from t")));
        QStringList types;
        // A null pointer stands for a column without a declared type. That holds for the
        // expression 1 + 1 as well as for x, which the table declares without a type.
        for (const char *type : TQelSqliteHandle::DeclaredTypes(q))
            types << (type ? QString::fromUtf8(type) : QStringLiteral("<none>"));
        // SQLite names the key, an alias of the row id, in capitals.
        EXPECT_EQ(types, QStringList({"INTEGER", "varchar(10)", "<none>", "<none>"})) << driver;
    }
    // A query that has run nothing has no columns to describe and gives an empty list.
    EXPECT_TRUE(TQelSqliteHandle::DeclaredTypes(QSqlQuery()).empty());
}

TEST_F(SqliteHandle, InterruptStopsTheRunningStatementFromAnotherThread)
{
    for (const auto &[driver, db] : Connections()) {
        SCOPED_TRACE(driver);
        const TQelSqliteHandle handle = TQelSqliteHandle::Of(*db);
        // Written by this thread and read by the other one, hence atomic.
        std::atomic<bool> done = false;
        // Again and again: an interrupt before the statement runs does nothing.
        std::thread interrupter([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                handle.Interrupt();
            }
        });
        try {
            // Counting to four billion takes far longer than the 20 milliseconds between two
            // interrupts, so the statement cannot end by itself before one arrives.
            handle.RunScript(QStringLiteral("with recursive c(x) as (select 1 union all select "
                                            "x + 1 from c where x < 4000000000) "
                                            "select count(*) from c"));
            ADD_FAILURE() << "not interrupted";
        } catch (const EQelError &e) {
            // This is SQLite's own text for an interrupted statement, passed on unchanged.
            EXPECT_EQ(e.Message(), QStringLiteral("interrupted"));
        }
        // Both outcomes above lead here. The thread uses handle and done by reference, so it has
        // to be stopped and joined before they go out of scope at the end of this round;
        // destroying a thread that was not joined would end the program.
        done = true;
        interrupter.join();
    }
}

} // namespace
