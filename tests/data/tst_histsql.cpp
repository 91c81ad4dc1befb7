// Tests of the table and history SQL generator as text: the worked Firebird
// example line by line, the table line, the column-line scanner, the
// renaming of reserved names, the type mapping, the texts per database type
// and command, and the button places of the SQL tools. No database: the
// connection "default" does not exist, so the suffix is "_hist".
#include "udataHistSql.h"
#include "uQStringPrint.h"
#include "uQelError.h"

#include <gtest/gtest.h>

namespace {

using enum TDataHistCmdIx;

// The mixed-case name and the types matter: Demo must come out as demo, varchar(36) stays, and
// text and date are mapped per database. The line break after the closing parenthesis adds nothing
// to the generated texts.
const QString CDemo = "create table Demo (\r\n"
                      "  demo_id varchar(36) not null primary key,\r\n"
                      "  name text,\r\n"
                      "  datechg date\r\n"
                      ")\r\n";

// Uses a connection name that does not exist, so a text can come only from the definition, the
// driver name and the command. AReplace switches the renaming of reserved column names; the
// argument before it stays false here.
QString Text(const QString &ADriver, const QString &ADef, TDataHistCmdIx ACmd,
             bool AReplace = false)
{
    return TDataHistSql::GetText("default", ADriver, ADef, ACmd, false, AReplace);
}

QStringList Lines(const QString &AText)
{
    return AText.split("\r\n");
}

TEST(HistSqlText, FirebirdWorkedExampleLineByLine)
{
    // A column line is rebuilt as two blanks, the name with its own indentation, a blank, the
    // type, a blank and the rest. So "  name text," gives four blanks, name, blob sub_type text
    // and " ,". Where nothing follows the type, as for datechg, a trailing blank remains and is
    // part of the expected text.
    EXPECT_EQ(Lines(Text("firebird", CDemo, ciGeneralTable)),
              QStringList({"create table demo (", "    demo_id varchar(36) not null primary key, ",
                           "    name blob sub_type text ,", "    datechg timestamp ", ")"}));
    // A history table holds the same key many times, so the words primary key are cut from the
    // rest: "not null primary key, " becomes "not null , ". The not null itself survives.
    EXPECT_EQ(Lines(Text("firebird", CDemo, ciGeneralHistTable)),
              QStringList({"create table demo_hist (", "    demo_id varchar(36) not null , ",
                           "    name blob sub_type text ,", "    datechg timestamp ", ")"}));
    EXPECT_EQ(Text("firebird", CDemo, ciGeneralHistIndex),
              "create index demo_hist_ix on demo_hist (demo_id)");
    // Both lists come from the same column names in the same order, so values and columns match
    // up. Each name keeps a blank before its comma or closing parenthesis.
    EXPECT_EQ(Lines(Text("firebird", CDemo, ciTriggerFb)),
              QStringList({"create trigger demo_trig for demo", "  before insert or update",
                           "as begin", "insert into demo_hist", "  (demo_id , name , datechg )",
                           "values", "  (new.demo_id , new.name , new.datechg );", "end"}));
}

struct TTableLineCase {
    const char *Title;
    QStringList Lines;
    bool Found;
    // Zero-based index into Lines, -1 when no line matches.
    int Line;
    QString Table;
};

TEST(HistSqlText, ExtractTableName)
{
    // The name is the text between create table and the opening parenthesis, trimmed and in lower
    // case. Of two matching lines the later one wins: "create table Second  (" at index 1 gives
    // second. Without a parenthesis the line still counts as found but the name is empty, so the
    // return value alone does not promise a name.
    const TTableLineCase cases[] = {
        {"upper case name", {"CREATE TABLE Demo (", "  a int"}, true, 0, "demo"},
        {"last of two lines",
         {"create table first (", "create table Second  ("},
         true,
         1,
         "second"},
        {"no parenthesis", {"x", "create table demo"}, true, 1, ""},
        {"inside a line", {"-- Create Table x (y)"}, true, 0, "x"},
        {"none", {"select 1", "  a int"}, false, -1, ""},
        {"empty definition", {}, false, -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        int line = -1;
        QString table;
        EXPECT_EQ(TDataHistSql::ExtractTableName(c.Lines, line, table), c.Found);
        EXPECT_EQ(line, c.Line);
        EXPECT_EQ(table, c.Table);
    }
}

TEST(HistSqlText, LokStartIsTheFirstWord)
{
    // Leading blanks, tabs and carriage returns are skipped, but a tab inside the word does not
    // end it: "a\tb c" is cut at the blank and yields a, tab, b. Empty or blank input gives an
    // empty word.
    const std::pair<QString, QString> cases[] = {
        {"  demo_id varchar(36)", "demo_id"},
        {"\t\r name", "name"},
        {")", ")"},
        {"", ""},
        {"   ", ""},
        {"a\tb c", "a\tb"},
    };
    for (const auto &[text, word] : cases)
        EXPECT_EQ(TDataHistSql::lokStart(text), word) << text.toStdString();
}

struct TColumnCase {
    const char *Line;
    bool IsColumn;
    // Keeps the indentation of the source line; the layout of the table text and the renaming of
    // reserved names both depend on it.
    const char *Name;
    const char *Type;
    // What follows the type. Words here get a blank behind them, but a comma directly after the
    // type stands alone.
    const char *Rest;
};

TEST(HistSqlText, ParseColumnLine)
{
    // In the first row the indented demo_id is the name, varchar(36) runs to the next blank, and
    // the remaining words are joined with a blank after each. A line with a single word has no
    // type and is no column. Neither is a line with create table anywhere in it, even behind a
    // comment mark. A key line does pass, as a column named primary of type key.
    const TColumnCase cases[] = {
        {"  demo_id varchar(36) not null primary key,", true, "  demo_id", "varchar(36)",
         "not null primary key, "},
        {"  name text,", true, "  name", "text", ","},
        {"  datechg date", true, "  datechg", "date", ""},
        // Two blanks: the type is empty and the rest begins with it.
        {"  a  int,", true, "  a", "", "int, "},
        // Blanks inside parentheses or quotes cut nothing.
        {"  amount numeric(10, 2) not null,", true, "  amount", "numeric(10, 2)", "not null, "},
        {"  \"my col\" int,", true, "  \"my col\"", "int", ","},
        {"  primary key (id)", true, "  primary", "key", "(id) "},
        {"  name", false, "", "", ""},
        {")", false, "", "", ""},
        {"", false, "", "", ""},
        {"create table t (a int);", false, "", "", ""},
        {"  x int, -- note create table", false, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        TDataHistColumn column;
        ASSERT_EQ(TDataHistSql::ParseColumnLine(c.Line, column), c.IsColumn);
        if (!c.IsColumn)
            continue;
        EXPECT_EQ(column.Name, c.Name);
        EXPECT_EQ(column.Type, c.Type);
        EXPECT_EQ(column.Rest, c.Rest);
    }
}

TEST(HistSqlText, ReplaceColumnNameIsNotLimitedToWholeWords)
{
    // A match needs the two blanks in front, so the unindented key stays. The prefix c goes in
    // once and the result is in lower case: "  Value" gives "  cvalue", and "  start_key" gives "
    // cstart_key" with no second c before key.
    const std::pair<QString, QString> cases[] = {
        {"  key", "  ckey"},
        {"  KEY", "  ckey"},
        {"  key_id", "  ckey_id"},
        {"  keyword", "  ckeyword"},
        {"key", "key"},
        {"  Value", "  cvalue"},
        {"  start_key", "  cstart_key"},
        {"  sort_text", "  csort_text"},
        {"  text", "  ctext"},
        {"  password", "  cpassword"},
        {"  name", "  name"},
    };
    for (const auto &[name, renamed] : cases)
        EXPECT_EQ(TDataHistSql::ReplaceColumnName(name), renamed) << name.toStdString();
}

struct TTypeCase {
    const char *Written;
    const char *Firebird, *MySql, *Postgres, *MsSql, *Oracle;
};

TEST(HistSqlText, TypeMappingOfFiveDatabaseTypes)
{
    // The whole word is compared without regard to case. NUMBER becomes number for Oracle and
    // numeric for the other four, but numeric(10,2) is a different word because of its length, so
    // it stays numeric even on Oracle.
    const TTypeCase cases[] = {
        {"date", "timestamp", "datetime", "timestamp", "datetime", "date"},
        {"DateTime", "timestamp", "datetime", "timestamp", "datetime", "date"},
        {"timestamp", "timestamp", "datetime", "timestamp", "datetime", "date"},
        {"int4", "int", "int", "int4", "int", "int"},
        {"INT", "int", "int", "int4", "int", "int"},
        {"NUMBER", "numeric", "numeric", "numeric", "numeric", "number"},
        {"numeric", "numeric", "numeric", "numeric", "numeric", "number"},
        {"text", "blob sub_type text", "text", "text", "varchar(8000)", "clob"},
        {"clob", "blob sub_type text", "text", "text", "varchar(8000)", "clob"},
        // Other words only lose their case; a length never matches.
        {"BIGINT", "bigint", "bigint", "bigint", "bigint", "bigint"},
        {"numeric(10,2)", "numeric(10,2)", "numeric(10,2)", "numeric(10,2)", "numeric(10,2)",
         "numeric(10,2)"},
        {"VARCHAR(36)", "varchar(36)", "varchar(36)", "varchar(36)", "varchar(36)", "varchar(36)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Written);
        EXPECT_EQ(TDataHistSql::ConvertType("firebird", c.Written), c.Firebird);
        EXPECT_EQ(TDataHistSql::ConvertType("mysql", c.Written), c.MySql);
        EXPECT_EQ(TDataHistSql::ConvertType("postgres", c.Written), c.Postgres);
        EXPECT_EQ(TDataHistSql::ConvertType("mssql", c.Written), c.MsSql);
        EXPECT_EQ(TDataHistSql::ConvertType("oracle", c.Written), c.Oracle);
        // SQLite types pass through with their case kept, so the input is its own expected result:
        // INT stays INT here while the other five turn it into int or int4.
        EXPECT_EQ(TDataHistSql::ConvertType("sqlite", c.Written), c.Written);
    }
}

struct TTextCase {
    const char *Title;
    const char *Driver;
    QString Definition;
    TDataHistCmdIx Command;
    // Passed as AReplace. True in one row only, which is followed by the same definition with
    // false.
    bool Replace;
    QString Expected;
};

TEST(HistSqlText, TextsPerDatabaseTypeAndCommand)
{
    // Lines before the last create table line are copied as written. That is why x INT keeps its
    // case and type in the expected text while a INT below it turns into a int4.
    const QString twoTables = "create table First (\r\n  x INT,\r\ncreate table Second (\r\n"
                              "  a INT\r\n)";
    // Holds an empty line and one of three blanks. Both must disappear from the column lists, or
    // the trigger would get empty names between its commas.
    const QString blanks = "create table t (\r\n  a int,\r\n\r\n   \r\n  b int\r\n)";
    const QString pk = "create table t (\r\n  id int,\r\n  name text,\r\n  primary key (id)\r\n)";
    // key and keyword are indented and get the prefix c when Replace is set. The third line starts
    // at the margin, so it misses the match on two leading blanks and comes out as "  key int ,"
    // in both rows.
    const QString reserved = "create table t (\r\n  key varchar(20),\r\n  keyword int,\r\n"
                             "key int,\r\n)";
    const QString types = "create table t (\r\n  amount NUMBER,\r\n  id INT,\r\n  note Text\r\n)";
    // An empty text has several causes: a driver outside the known six, a command the driver does
    // not offer, or a definition without a create table line. A missing parenthesis still gives a
    // text, with an empty table name. A one-line definition has no column lines, so its table text
    // stops at the opening parenthesis and the index, which needs a first column, is empty.
    const TTextCase cases[] = {
        {"upper-case definition names demo", "firebird",
         QString(CDemo).replace("create table Demo", "CREATE TABLE Demo"), ciGeneralDropHistory,
         false, "drop table demo_hist"},
        {"upper-case definition: the trigger", "postgres", QString(CDemo).toUpper(), ciTriggerPg,
         false,
         "create trigger demo_trig before insert or update on demo for each row\r\n"
         "  execute procedure demo_trig_proc()"},
        {"the later table line names the table, earlier lines stay", "postgres", twoTables,
         ciGeneralTable, false,
         "create table First (\r\n  x INT,\r\ncreate table second (\r\n    a int4 \r\n)"},
        {"no parenthesis: the history table is the suffix alone", "firebird",
         "create table demo\r\n  a int\r\n)", ciGeneralHistTable, false,
         "create table _hist (\r\n    a int \r\n)"},
        {"one line: the table line alone", "postgres", "create table t (a int);", ciGeneralTable,
         false, "create table t ("},
        {"one line: no index", "postgres", "create table t (a int);", ciGeneralHistIndex, false,
         ""},
        {"blank lines skipped in column lists", "mssql", blanks, ciTriggerMsSql, false,
         "create trigger t_trig on t\r\n  for insert, update\r\nas begin\r\ninsert into t_hist\r\n"
         "  (a , b )\r\nselect i.a , i.b \r\n  from inserted i;\r\nend"},
        {"a key line is a column named primary", "firebird", pk, ciTriggerFb, false,
         "create trigger t_trig for t\r\n  before insert or update\r\nas begin\r\n"
         "insert into t_hist\r\n  (id , name , primary )\r\nvalues\r\n"
         "  (new.id , new.name , new.primary );\r\nend"},
        {"history table drops primary key and unique", "postgres",
         "create table t (\r\n  id int PRIMARY KEY,\r\n  code int Unique not null\r\n)",
         ciGeneralHistTable, false,
         "create table t_hist (\r\n    id int4 , \r\n    code int4  not null \r\n)"},
        {"reserved names renamed", "firebird", reserved, ciGeneralTable, true,
         "create table t (\r\n    ckey varchar(20) ,\r\n    ckeyword int ,\r\n  key int ,\r\n)"},
        {"reserved names kept without replace", "firebird", reserved, ciGeneralTable, false,
         "create table t (\r\n    key varchar(20) ,\r\n    keyword int ,\r\n  key int ,\r\n)"},
        {"oracle types", "oracle", types, ciGeneralTable, false,
         "create table t (\r\n    amount number ,\r\n    id int ,\r\n    note clob \r\n)"},
        {"postgres types", "postgres", types, ciGeneralTable, false,
         "create table t (\r\n    amount numeric ,\r\n    id int4 ,\r\n    note text \r\n)"},
        {"sqlite keeps types and case, keys become unique", "sqlite",
         "create table t (\r\n  id INT primary key,\r\n  note Text\r\n)", ciSqliteCreateTable,
         false, "create table t (\r\n    id INT unique, \r\n    note Text \r\n)"},
        {"sqlite offers no general table", "sqlite", types, ciGeneralTable, false, ""},
        {"general trigger is empty", "firebird", CDemo, ciGeneralTrigger, false, ""},
        {"a command the type does not offer", "postgres", CDemo, ciTriggerFb, false, ""},
        {"mysql has no alter", "mysql", CDemo, ciGeneralAlterTable, false, ""},
        {"no table line", "firebird", "select 1", ciGeneralHistTable, false, ""},
        {"unknown driver", "db2", CDemo, ciGeneralTable, false, ""},
        {"unknown driver runs no script", "db2", "insert into t values (1);", ciGeneralScript,
         false, ""},
        {"driver names are compared exactly", "Postgres", CDemo, ciGeneralTable, false, ""},
        {"oracle trigger ends in end;", "oracle", CDemo, ciTriggerOracle, false,
         "create or replace trigger demo_trig \r\n  before insert or update on demo\r\n"
         "for each row\r\nbegin\r\ninsert into demo_hist\r\n  (demo_id , name , datechg )\r\n"
         "values\r\n  (:new.demo_id , :new.name , :new.datechg );\r\nend;"},
        {"sqlite insert trigger", "sqlite", CDemo, ciTriggerInsert, false,
         "create trigger demo_trig_insert\r\n  before insert\r\n  on demo\r\nbegin\r\n"
         "insert into demo_hist\r\n  (demo_id , name , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.name , new.datechg );\r\nend"},
        {"sqlite update trigger fires on datechg", "sqlite", CDemo, ciTriggerUpdate, false,
         "create trigger demo_trig_update\r\n  before update of datechg\r\n  on demo\r\nbegin\r\n"
         "insert into demo_hist\r\n  (demo_id , name , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.name , new.datechg );\r\nend"},
        // The lone ";" of MySQL's closing line goes in the clean-up.
        {"mysql update trigger", "mysql", CDemo, ciTriggerUpdateMy, false,
         "create trigger demo_trig_update\r\n  before update\r\n  on demo\r\nfor each row\r\n"
         "insert into demo_hist\r\n  (demo_id , name , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.name , new.datechg );\r\n"},
        {"postgres function, dollar-quoted", "postgres", CDemo, ciFunctionPg, false,
         "create function demo_trig_proc() returns trigger as $demo$\r\nbegin\r\n"
         "insert into demo_hist\r\n  (demo_id , name , datechg )\r\nvalues\r\n"
         "  (new.demo_id , new.name , new.datechg );\r\nreturn new;\r\nend;\r\n"
         "$demo$ language plpgsql"},
        {"postgres drop function", "postgres", CDemo, ciDropFunctionPg, false,
         "drop function demo_trig_proc"},
        {"postgres drop trigger", "postgres", CDemo, ciDropTriggerPg, false,
         "drop trigger demo_trig on demo"},
        {"drop table", "mssql", CDemo, ciGeneralDropTable, false, "drop table demo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        EXPECT_EQ(Text(c.Driver, c.Definition, c.Command, c.Replace), c.Expected);
    }
}

// Alters read the database and the script runner writes to it: without the
// connection they say so instead of guessing.
TEST(HistSqlText, CommandsThatNeedTheConnectionRaiseWithoutIt)
{
    for (TDataHistCmdIx cmd : {ciGeneralAlterTable, ciGeneralAlterHistory}) {
        // MySQL is not in the list because it offers no alter and returns an empty text without
        // looking for the connection.
        for (const char *driver : {"sqlite", "firebird", "postgres", "oracle"}) {
            try {
                Text(driver, CDemo, cmd);
                ADD_FAILURE() << driver << " did not raise";
            } catch (const EQelError &e) {
                EXPECT_EQ(e.Message(), "Connection not found: default");
            }
        }
    }
    // An unknown driver gets an empty text for the same command; sqlite gets as far as looking up
    // the connection, and that raises.
    EXPECT_THROW(Text("sqlite", "insert into t values (1);", ciGeneralScript), EQelError);
    EXPECT_THROW(TDataHistSql::GetSqlCommandHistStatement("default", "sqlite", qg303), EQelError);
    // The texts themselves use the default suffix.
    EXPECT_EQ(TDataHistSql::GetText("nowhere", "sqlite", CDemo, ciGeneralHistIndex, false, false),
              "create index demo_hist_ix on demo_hist (demo_id)");
}

// Names that the generators would write into statements of their own pass
// the identifier check or are refused with its message, for every database
// type and every command but the script (the database tests run that).
TEST(HistSqlText, NamesThatFailTheIdentifierCheckAreRefused)
{
    const struct {
        const char *Name;
        QString Definition;
        // A table name appears trimmed and in lower case, as ExtractTableName delivers it, while a
        // column name keeps its case and quotes, as "Id" does.
        QString Refused; // the name in the message
    } cases[] = {
        {"a statement in the table name",
         "create table Demo\"; drop table x; -- (\r\n  demo_id varchar(36),\r\n  name text\r\n)",
         "demo\"; drop table x; --"},
        {"a blank and a parenthesis in the table name",
         "create table demo x) as select 1; (\r\n  id int\r\n)", "demo x) as select 1;"},
        {"a statement in the first column", "create table demo (\r\n  id;drop int,\r\n)",
         "id;drop"},
        {"a quote in a later column",
         "create table demo (\r\n  id int,\r\n  na\"me text,\r\n  datechg date\r\n)", "na\"me"},
        {"a quoted column name", "create table demo (\r\n  \"Id\" int\r\n)", "\"Id\""},
        {"a comment in a column line", "create table demo (\r\n  id int,\r\n  --x text\r\n)",
         "--x"},
    };
    const char *const drivers[] = {"sqlite", "firebird", "mysql", "postgres", "mssql", "oracle"};
    for (const auto &c : cases) {
        for (const char *driver : drivers) {
            // Commands the driver does not offer are run too. With a good definition they give an
            // empty text, so the exception shows that names are checked before that. The alters
            // raise this message and not "Connection not found", so the check also precedes the
            // first use of the connection.
            for (int i = 0; i < DataHistCmdIxCount; ++i) {
                const TDataHistCmdIx cmd = TDataHistCmdIx(i);
                if (cmd == ciGeneralScript)
                    continue;
                SCOPED_TRACE(std::string(c.Name) + ", " + driver + ", " +
                             DataHistCmdIxName(cmd).toStdString());
                try {
                    Text(driver, c.Definition, cmd);
                    ADD_FAILURE() << "not refused";
                } catch (const EQelError &e) {
                    EXPECT_EQ(e.Message(), "Invalid table or column name: " + c.Refused);
                }
            }
        }
    }
    // A schema, "$" and an empty name (no parenthesis) stay possible, and so
    // do the lines after the column list.
    EXPECT_EQ(Text("postgres", "create table app.demo (\r\n  id$x int\r\n)", ciTriggerPg),
              "create trigger app.demo_trig before insert or update on app.demo for each row\r\n"
              "  execute procedure app.demo_trig_proc()");
    EXPECT_EQ(Text("firebird", "create table demo\r\n  id int\r\n", ciGeneralDropHistory),
              "drop table _hist");
    // The closing line carries a table option behind the parenthesis. It does not trip the name
    // check, and the index still takes id, the first column.
    EXPECT_EQ(
        Text("mysql", "create table demo (\r\n  id int\r\n) engine=InnoDB", ciGeneralHistIndex),
        "create index demo_hist_ix on demo_hist (id)");
}

TEST(HistSqlText, CommandNamesInTheirFixedOrder)
{
    // Pins two positions in the enumeration; a command inserted before them would shift the
    // numbers and fail here.
    EXPECT_EQ(int(ciGeneralScript), 10);
    EXPECT_EQ(int(ciTriggerOracle), 20);
    for (int i = 0; i < DataHistCmdIxCount; ++i) {
        TDataHistCmdIx back;
        // ASSERT rather than EXPECT, because back has no start value and must not be read after a
        // failed lookup. The round trip also proves the names distinct: two commands sharing one
        // could not both return their own number.
        ASSERT_TRUE(DataHistCmdIxFromName(DataHistCmdIxName(TDataHistCmdIx(i)), back));
        EXPECT_EQ(int(back), i);
    }
    // Names are matched with their case, so the lower-case spelling fails, and a failed lookup
    // leaves the output argument as the caller set it.
    TDataHistCmdIx unchanged = ciTriggerPg;
    EXPECT_FALSE(DataHistCmdIxFromName("cigeneraltable", unchanged));
    EXPECT_EQ(unchanged, ciTriggerPg);
}

struct TButtonCase {
    const char *Driver;
    int Place;
    bool Found;
    const char *Caption;
    // In rows with Found false this is the start value set in the loop, not a command of that
    // place.
    TDataHistCmdIx Command;
};

TEST(HistSqlText, ButtonPlaces)
{
    // The count is the number of places, gaps included: sqlite reports 14 although place 4 is
    // empty. SQLite in mixed case counts as unknown and gets 0.
    const std::pair<const char *, int> counts[] = {
        {"sqlite", 14}, {"firebird", 12}, {"mysql", 11}, {"postgres", 16},
        {"mssql", 9},   {"oracle", 12},   {"db2", 0},    {"SQLite", 0}};
    for (const auto &[driver, count] : counts)
        EXPECT_EQ(TDataHistSql::GetButtonCount(driver), count) << driver;

    // Places count from 1. The rows probe the edges and the gaps: for sqlite 14 is the last button
    // and 15 lies outside, for postgres 12 is a gap within the 16 places, and for oracle 0 holds
    // nothing.
    const TButtonCase cases[] = {
        {"sqlite", 1, true, "Create Table", ciSqliteCreateTable},
        {"sqlite", 4, false, "", ciGeneralTable},
        {"sqlite", 5, true, "Trigger Insert", ciTriggerInsert},
        {"sqlite", 14, true, "Execute Script", ciGeneralScript},
        {"sqlite", 15, false, "", ciGeneralTable},
        {"firebird", 4, true, "Trigger", ciTriggerFb},
        {"firebird", 9, true, "Alter Table", ciGeneralAlterTable},
        {"mysql", 6, true, "Trigger Update", ciTriggerUpdateMy},
        {"mysql", 11, true, "Execute Script", ciGeneralScript},
        {"postgres", 5, true, "Trigger Function", ciFunctionPg},
        {"postgres", 10, true, "Drop Function", ciDropFunctionPg},
        {"postgres", 11, true, "Drop Trigger", ciDropTriggerPg},
        {"postgres", 12, false, "", ciGeneralTable},
        {"postgres", 16, true, "Execute Script", ciGeneralScript},
        {"mssql", 9, true, "Execute Script", ciGeneralScript},
        {"mssql", 10, false, "", ciGeneralTable},
        {"oracle", 4, true, "Trigger", ciTriggerOracle},
        {"oracle", 10, true, "Alter History", ciGeneralAlterHistory},
        {"oracle", 0, false, "", ciGeneralTable},
        {"db2", 1, false, "", ciGeneralTable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Driver) + " " + std::to_string(c.Place));
        // The start value differs from the captions above, so the check below shows that GetButton
        // leaves the caller's text alone when it finds nothing.
        QString caption = "unchanged";
        TDataHistCmdIx cmd = ciGeneralTable;
        EXPECT_EQ(TDataHistSql::GetButton(c.Driver, c.Place, caption, cmd), c.Found);
        EXPECT_EQ(caption, c.Found ? QString(c.Caption) : QString("unchanged"));
        EXPECT_EQ(cmd, c.Command);
    }
    // Every place of every type holds a button or a gap, never a stray one.
    for (const char *driver : {"sqlite", "firebird", "mysql", "postgres", "mssql", "oracle"}) {
        int buttons = 0;
        for (int place = 1; place <= TDataHistSql::GetButtonCount(driver); ++place) {
            QString caption;
            TDataHistCmdIx cmd;
            buttons += TDataHistSql::GetButton(driver, place, caption, cmd) ? 1 : 0;
        }
        // Gaps may push the number of buttons below GetButtonCount, but at least seven are
        // expected; for mssql that allows two gaps among its nine places.
        EXPECT_GT(buttons, 6) << driver;
    }
}

TEST(HistSqlText, DateFormats)
{
    // Three types put the year first and the other three the day. An unknown driver gets an empty
    // format, in line with its empty texts and zero button count.
    for (const char *driver : {"sqlite", "firebird", "mysql"})
        EXPECT_EQ(TDataHistSql::GetDateFormat(driver), "yyyy-mm-dd hh:mm:ss");
    for (const char *driver : {"postgres", "mssql", "oracle"})
        EXPECT_EQ(TDataHistSql::GetDateFormat(driver), "dd.mm.yyyy hh:mm:ss");
    EXPECT_EQ(TDataHistSql::GetDateFormat("db2"), "");
}

} // namespace
