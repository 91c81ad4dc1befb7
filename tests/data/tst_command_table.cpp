// Tests of the data module's platform-table operations on SQLite, PostgreSQL
// and MariaDB: code items read and written with the conflict check,
// developer texts per dialect, data memos, history statements, list
// statements and the column conversion.
#include "uScratchDbTest.h"
#include "uQelCommandTable.h"
#include "uQelDataServices.h"
#include "uQelDevTexts.h"
#include "uQelError.h"

#include <optional>

using namespace qeltest;

namespace {

// One instance of the fixture serves each backend run. A test starts the platform for a
// generation, calls an operation of the data module and then reads the raw table through One, so
// that the check doesn't rest on the operation under test.
class CommandTable : public ScratchDbTest {
protected:
    QString One(const QString &ASql)
    {
        TQelParamsPtr q = FDm->QueryPrepare(FDm->DefaultCon(), "probe", ASql);
        TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "probe");
        return ds->IsEmpty() ? QString("<none>") : ds->AsString(0);
    }
};
QEL_ON_EVERY_BACKEND(CommandTable);

// The data module is neither started nor connected here, so the answer has to be built in. The
// line is added after what the list holds already, unlike a hit in the database, which replaces
// the list.
TEST(CommandTableNoDb, XliveIsAnsweredWithoutTheDatabase)
{
    TdataMain dm;
    QStringList code{"first line"};
    ASSERT_TRUE(dm.GetCommand("xlive", code));
    EXPECT_EQ(code, QStringList({"first line",
                                 "#frm  c=\"xlive - live execution of QSL commands\"  y=live"}));
    // Any other name needs the database.
    EXPECT_THROW(dm.GetCommand("XLIVE", code), EQelError);
}

TEST_P(CommandTable, GetCommandReadsTheCodeLinesByExactName)
{
    StartPlatform(Generation::qg303);
    Exec(platformCommandSql(FGen, "C1", "hello", "#log z=one\r\n#log z=two\r\n"));
    // The list starts filled to show that a hit replaces it and a miss empties it. The stored text
    // ends in a line break, yet two lines come back and no empty third one.
    QStringList code{"stale"};
    ASSERT_TRUE(FDm->GetCommand("hello", code));
    EXPECT_EQ(code, QStringList({"#log z=one", "#log z=two"}));
    EXPECT_FALSE(FDm->GetCommand("missing", code));
    EXPECT_TRUE(code.isEmpty());
    // "xlive" in upper case is an ordinary name.
    EXPECT_FALSE(FDm->GetCommand("XLIVE", code));
}

// Saving the same item twice with the date the first save handed back is no
// conflict; a caller holding an older date is refused and nothing changes.
TEST_P(CommandTable, WriteCommandChecksTheChangeDate)
{
    for (Generation gen : {Generation::qg301, Generation::qg303}) {
        SCOPED_TRACE(generationKey(gen).toStdString());
        // Only the second pass finds a data module. It has to go before its tables are dropped,
        // and the fixture is built anew so that StartPlatform doesn't meet the tables of the
        // generation before.
        if (FDm) {
            FDm.reset();
            Exec({"drop table sys_commands", "drop table sys_commands_hist"});
            TearDown();
            SetUp();
        }
        StartPlatform(gen);
        QDateTime date;
        // The date goes in empty, as there is no row yet, and comes back as the stored change
        // date. 'A' inserts here and updates further down, where the id exists; the count of 1 at
        // the end shows that both met the same row.
        ASSERT_TRUE(FDm->WriteCommand("default", "ID-1", "item", "#log z=1", "", 'A', date));
        const QDateTime first = date;
        // The date handed back holds whole seconds, which is also how precisely the check
        // compares.
        EXPECT_EQ(first.time().msec(), 0);
        EXPECT_EQ(One("select code from sys_commands where sys_commands_id = 'ID-1'"), "#log z=1");
        // The column with the changing user has another name in generation 301 than in 303.
        const QString user = gen == Generation::qg301 ? "userchg" : "usrchg";
        EXPECT_EQ(One("select " + user + " from sys_commands"), "U-ANNA");

        // Fresh: accepted (the same second as the insert too).
        ASSERT_TRUE(FDm->WriteCommand("default", "ID-1", "item", "#log z=2", "", 'A', date));
        const QDateTime second = date;
        // Stale: refused, the stored code stays, the date is the attempt's.
        QDateTime stale = first.addSecs(-3600);
        EXPECT_FALSE(FDm->WriteCommand("default", "ID-1", "item", "#log z=3", "", 'U', stale));
        // The refused call has overwritten the caller's date too. A caller that still needs the
        // date it held must keep a copy, as the test does with "first".
        EXPECT_NE(stale, first.addSecs(-3600));
        EXPECT_EQ(One("select code from sys_commands where sys_commands_id = 'ID-1'"), "#log z=2");
        // A caller's date with a fraction still matches its second.
        QDateTime withFraction = second.addMSecs(450);
        // With 450 ms added the date is no longer equal to the one handed back, but it lies in the
        // same second and is accepted.
        EXPECT_TRUE(
            FDm->WriteCommand("default", "ID-1", "item", "#log z=4", "", 'U', withFraction));
        EXPECT_EQ(One("select count(*) from sys_commands"), "1");
        QDateTime any;
        // A refusal is answered with false, while an unknown connection raises an error, so a
        // caller has to be ready for both.
        EXPECT_FALSE(FDm->WriteCommand("default", "ID-1", "item", "x", "", 'X', any));
        EXPECT_THROW(FDm->WriteCommand("nowhere", "ID-1", "item", "x", "", 'I', any), EQelError);
    }
}

// A row that was never given a change date is updated by a caller holding
// no date; a caller holding one is refused there.
TEST_P(CommandTable, WriteCommandWithoutAChangeDate)
{
    StartPlatform(Generation::qg303);
    Exec({"insert into sys_commands (sys_commands_id, name, code, parent, usrchg, datechg, "
          "progchg) values ('ID-N', 'n', 'old', '', 'x', null, 'x')"});
    // Any valid date will do: the row holds null, and a date never matches null.
    QDateTime some = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_FALSE(FDm->WriteCommand("default", "ID-N", "n", "stale", "", 'U', some));
    QDateTime none;
    ASSERT_TRUE(FDm->WriteCommand("default", "ID-N", "n", "new", "", 'U', none));
    EXPECT_TRUE(none.isValid());
    EXPECT_EQ(One("select code from sys_commands"), "new");
    // A fresh empty date is needed here, because the accepted save has filled "none".
    QDateTime again;
    EXPECT_FALSE(FDm->WriteCommand("default", "ID-N", "n", "later", "", 'U', again))
        << "the row has a date now";
}

TEST_P(CommandTable, DeveloperTextsPerDriver)
{
    // D2 and D3 hang below D1 and carry a driver's name as their own. The lookup finds the parent
    // by name in any case, then prefers the child of the asked driver: "Oracle" gets D2, "mssql"
    // has no child and gets the text of D1, and an empty driver stands for the connection's own
    // and gets D3.
    StartPlatform(Generation::qg303);
    Exec(platformDevtextSql(FGen, "D1", "Report_A", "select 'base'"));
    Exec(platformDevtextSql(FGen, "D2", "oracle", "select 'ora' from dual", "D1"));
    Exec(platformDevtextSql(FGen, "D3", driverName(FBackend), "select 'mine'", "D1"));
    EXPECT_EQ(FDm->GetSqlTextFromDevtext("report_a", "Oracle"), "select 'ora' from dual");
    EXPECT_EQ(FDm->GetSqlTextFromDevtext("report_a", "mssql"), "select 'base'");
    EXPECT_EQ(FDm->GetSqlTextFromDevtext("REPORT_A", ""), "select 'mine'");
    // An unknown name gives an empty text and no error.
    EXPECT_EQ(FDm->GetSqlTextFromDevtext("nothing", ""), "");
}

// A new memo's id comes back, so the second save updates the same row.
TEST_P(CommandTable, DataMemoSavesAndReloads)
{
    StartPlatform(Generation::qg302);
    QString id, text;
    EXPECT_FALSE(FDm->LoadDataMemo("item", "ref", id, text));
    // The id is empty going in, which makes this an insert; the new id is written back into the
    // variable. Passing that id again is what turns the next save into an update.
    FDm->SaveDataMemo("item", "ref", id, "first", "a function name of thirty chars");
    ASSERT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    FDm->SaveDataMemo("item", "ref", id, "second", "f");
    EXPECT_EQ(One("select count(*) from data_memo"), "1");
    QString id2, text2;
    ASSERT_TRUE(FDm->LoadDataMemo("item", "ref", id2, text2));
    EXPECT_EQ(id2, id);
    EXPECT_EQ(text2, "second");
    EXPECT_EQ(One("select progchg from data_memo"), "QC - f");
    // The assignment inside the call empties id2 and passes it on, so a second row is made instead
    // of the first being updated. The stored text is cut at 20 characters: 5 of "QC - " and 15 of
    // "a function name".
    FDm->SaveDataMemo("item", "ref2", id2 = QString(), "x", "a function name of thirty chars");
    EXPECT_EQ(One("select progchg from data_memo where ref = 'ref2'"), "QC - a function name");
    QString table, key;
    EXPECT_TRUE(FDm->GetDataMemoHistTable(table, key));
    EXPECT_EQ(table, "data_memo");
    EXPECT_EQ(key, "data_memo_id");
}

TEST_P(CommandTable, HistoryStatementKeepsTheKeyOneLiteral)
{
    StartPlatform(Generation::qg303);
    Exec({"create table orders (orders_id varchar(36), usrchg varchar(36), datechg varchar(30))",
          "create table orders_hist (orders_id varchar(36), usrchg varchar(36), datechg "
          "varchar(30))",
          "insert into orders_hist values ('O''1', 'U-ANNA', '2026-01-01 10:00:00')",
          "insert into orders_hist values ('O2', 'U-ANNA', '2026-01-02 10:00:00')"});
    // The quote in the key is doubled, so O'1 stays one literal and finds just the first of the
    // two history rows.
    const QString sql = FDm->GetHistSqlStatement("default", "orders", "orders_id", "O'1");
    EXPECT_TRUE(sql.contains("'O''1'")) << sql.toStdString();
    FDm->QueryPrepare(FDm->DefaultCon(), "hist", sql);
    TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "hist");
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->AsString("qel_shortname"), "AA");
    // A stored text with its child for the connection wins.
    Exec(platformDevtextSql(FGen, "H1", "_history", "select '%s' as t, '%s' as k, '%s' as v"));
    // H2 is the child of "_history" named like the connection and is taken before its parent. The
    // three places are filled in the order table, key column, key value, and the value's quote is
    // doubled: a'b becomes a''b.
    Exec(platformDevtextSql(FGen, "H2", "default", "select '%s|%s|%s' as x", "H1"));
    EXPECT_EQ(FDm->GetHistSqlStatement("default", "orders", "orders_id", "a'b"),
              "select 'orders|orders_id|a''b' as x");
    // A table name can't be passed as a quoted literal, so a text that is no plain name is
    // refused.
    EXPECT_THROW(FDm->GetHistSqlStatement("default", "orders; drop table x", "id", "1"), EQelError);
    EXPECT_THROW(FDm->GetHistSqlStatement("nowhere", "orders", "id", "1"), EQelError);
}

// Only the statement's own parameters carry the language and the name.
TEST_P(CommandTable, BuiltinLookupTextsPerDialect)
{
    StartPlatform(Generation::qg303);
    QStringList notices;
    struct TNoticeRecorder : IQelNoticeService {
        explicit TNoticeRecorder(QStringList &ANotices) : Notices(ANotices) {}
        void ShowNotice(const QString &ATitle, const QString &AText) override
        {
            Notices << ATitle + ": " + AText;
        }
        // The recorder only refers to the list, which therefore has to be declared before it.
        QStringList &Notices;
    } recorder(notices);
    // Held in an optional so that the registration can be ended in the middle of the test, while
    // the recorder still exists.
    std::optional<TQelServiceRegistration<IQelNoticeService>> registration(
        std::in_place, QelNoticeServiceSlot, recorder);
    const TQelListSql l = FDm->RefreshLookup("land");
    registration.reset();
    EXPECT_EQ(notices, QStringList{"Hinweis: SQL-Texte aus dem Code"});
    EXPECT_EQ(l.Name, "land");
    EXPECT_EQ(l.KeyField, "ckey");
    // There is no built-in text for MariaDB, as the empty answer for "mysql" below shows, so
    // nothing is found there.
    EXPECT_EQ(l.Found, FBackend != Backend::MariaDb);
    EXPECT_EQ(QelBuiltinLookupSql("mysql", qg303), "");
    EXPECT_EQ(QelBuiltinLookupSql("oracle", qg303), "");
    EXPECT_TRUE(QelBuiltinLookupSql("postgres", qg303)
                    .contains("coalesce(t.cvalue, coalesce(t2.cvalue, i.cvalue)) as cvalue"));
    EXPECT_FALSE(QelBuiltinLookupSql("postgres", qg303).contains("ifnull"));
    EXPECT_TRUE(
        QelBuiltinLookupSql("postgres", qg301).startsWith("select i.key, coalesce(t.value,"));
    EXPECT_TRUE(QelBuiltinLookupSql("sqlite", qg302).startsWith("select i.ckey, ifnull(t.cvalue,"));
    EXPECT_FALSE(QelBuiltinLookupSql("firebird", qg303).contains("status"));
    for (const char *d : {"sqlite", "postgres"}) {
        const QString sql = QelBuiltinLookupSql(d, qg303);
        // The space after each name matters: without it ":klangid" would also be found inside
        // ":klangid2".
        EXPECT_TRUE(sql.contains(":klangid ") && sql.contains(":klangid2 ") &&
                    sql.contains(":kname "));
    }
    // A stored text wins and shows no notice.
    Exec(platformDevtextSql(FGen, "L1", "_system_lookup_202", "select 1 as ckey, 2 as cvalue"));
    // The one stored text serves any lookup name, here "x".
    EXPECT_EQ(FDm->RefreshLookup("x").Sql, "select 1 as ckey, 2 as cvalue");
}

TEST_P(CommandTable, SpecialsComeFromDataSpecial)
{
    StartPlatform(Generation::qg301);
    EXPECT_FALSE(FDm->RefreshSpecial("colours").Found);
    // "key" is a reserved word in MariaDB and needs backquotes there; the other two take the
    // standard double quotes.
    Exec({"insert into data_special values ('S1', 'colours', 'select 1 as " +
              QString(FBackend == Backend::MariaDb ? "`key`" : "\"key\"") + ", 2 as value')",
          "insert into data_special values ('S2', 'empty', '')"});
    const TQelListSql s = FDm->RefreshSpecial("colours");
    EXPECT_TRUE(s.Found);
    EXPECT_EQ(s.KeyField, "key");
    EXPECT_EQ(s.ValueField, "value");
    // Unlike a lookup, a special doesn't hand back its name.
    EXPECT_TRUE(s.Name.isEmpty());
    // A row with an empty text counts as not found, the same as a missing row.
    EXPECT_FALSE(FDm->RefreshSpecial("empty").Found);
}

TEST_P(CommandTable, ColumnConvertRewritesRegionalDateTimes)
{
    StartPlatform(Generation::qg303);
    Exec({"create table conv (conv_id varchar(10), val varchar(30))",
          "insert into conv values ('1', '31.01.2024 18:30:05')",
          "insert into conv values ('2', 'no date')"});
    // This call has to come first, while row 1 still holds the regional form. With 1 as the last
    // argument nothing is converted; with 0 the same row is, and the answer is the number of rows
    // changed.
    EXPECT_EQ(FDm->ColumnConvert("conv", "conv_id", "val", 1), 0);
    EXPECT_EQ(FDm->ColumnConvert("conv", "conv_id", "val", 0), 1);
    EXPECT_EQ(One("select val from conv where conv_id = '1'"), "2024-01-31 18:30:05");
    EXPECT_EQ(One("select val from conv where conv_id = '2'"), "no date");
    // The column names become part of the statement, so a text that is no plain name raises an
    // error.
    EXPECT_THROW(FDm->ColumnConvert("conv", "conv_id", "val from conv --", 0), EQelError);
}

} // namespace
