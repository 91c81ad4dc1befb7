// This file contains TDataHistSql, the table and history SQL generator of
// the developer tools and its script runner: a table definition written as
// a "create table" statement becomes the table in the column types of one of
// six database types ("sqlite", "firebird", "mysql", "postgres", "mssql",
// "oracle"), its history table, the history index, the triggers that copy
// every inserted or updated row into the history table, the drops and the
// alters that add the columns the database still lacks.
//
// A definition is text in lines; the last line holding "create table" (any
// case) is the table line, the columns follow one per line until a line
// that begins with ")":
//
//   «create table Demo (»                      table T = "demo"
//   «  demo_id varchar(36) not null primary key,»
//   «  name text,»                              history H = T + suffix
//   «  datechg date»                            (the connection's HistExt)
//   «)»
//
// A column line splits into name (with the line's leading blanks), type and
// rest (ParseColumnLine); the generators rebuild it as "  name type rest".
// Text in, text out, nothing kept between calls; only the alters read the
// columns of a table and the script runner executes.  The names the
// generators write into statements of their own (the table name, the first
// word of each line of the column list, the columns an alter adds) must
// pass the data layer's identifier check (uQelSqlIdent.h): another raises
// its "Invalid table or column name: <name>", and the script runner logs it
// as the failing statement's error.
#pragma once

#include "uQelTypes.h"

#include <QString>
#include <QStringList>

// The command index of the SQL tools' buttons; the order is fixed (the
// tools keep the index in a button's tag).
enum class TDataHistCmdIx {
    ciGeneralTable,
    ciGeneralHistTable,
    ciGeneralHistIndex,
    ciGeneralTrigger,
    ciTriggerInsert,
    ciTriggerUpdate,
    ciGeneralDropTable,
    ciGeneralDropHistory,
    ciGeneralAlterTable,
    ciGeneralAlterHistory,
    ciGeneralScript,
    ciSqliteCreateTable,
    ciTriggerFb,
    ciFunctionPg,
    ciTriggerPg,
    ciDropFunctionPg,
    ciDropTriggerPg,
    ciTriggerInsertMy,
    ciTriggerUpdateMy,
    ciTriggerMsSql,
    ciTriggerOracle,
};
inline constexpr int DataHistCmdIxCount = 21;

// The enumerator's name ("ciGeneralTable", ...).
QString DataHistCmdIxName(TDataHistCmdIx AIndex);
// The enumerator of a name, compared exactly; false for any other text.
bool DataHistCmdIxFromName(const QString &AName, TDataHistCmdIx &AIndex);

// One column line split by ParseColumnLine.
struct TDataHistColumn {
    QString Name; // with the line's leading blanks
    QString Type;
    QString Rest; // constraints and the separating comma
};

class TDataHistSql {
public:
    TDataHistSql() = delete;

    // The SQL of command ACommandIndex for the database type ADriverName
    // from the definition ATableDef, trimmed and with one trailing ";"
    // removed; empty for a definition without a table line, for a driver
    // outside the six and for a command the type does not offer; a name
    // that fails the identifier check raises its error. AConName
    // names the connection whose history suffix (default "_hist" when no
    // such connection exists) and, for alters, whose columns are used;
    // AMigration is handed to the script runner; AReplace renames reserved
    // column names (ReplaceColumnName). Alters and the script runner raise
    // "Connection not found: <name>" for a name without connection, and
    // pass the database's errors on.
    static QString GetText(const QString &AConName, const QString &ADriverName,
                           const QString &ATableDef, TDataHistCmdIx ACommandIndex, bool AMigration,
                           bool AReplace);

    // The table line: true when a line contains "create table" (any case);
    // ALine gets the index (from 0) of the last such line, ATableName the
    // text between "create table" and the line's first "(", lower-cased and
    // trimmed (empty when the line has no "(").
    static bool ExtractTableName(const QStringList &ALines, int &ALine, QString &ATableName);

    // The first word of a line: without leading blanks and control
    // characters, up to the first blank (the rest of the text without one).
    static QString lokStart(const QString &AText);

    // Splits a column line; false for no column line (a name alone, a line
    // with "create table", a line ending in a parenthesis). Two blanks
    // between name and type give an empty type and a rest that begins with
    // the type.
    static bool ParseColumnLine(const QString &ALine, TDataHistColumn &AColumn);
    // The first occurrence (case ignored) of " key", " value", " start",
    // " sort", " text" and " password" in the name gets a "c" after its
    // blank; not limited to whole words (" key_id" -> " ckey_id"), and a
    // name without leading blank never changes.
    static QString ReplaceColumnName(const QString &AName);
    // The column type for a database type (see the .cpp for the table); a
    // word outside the table comes back lower-cased; "sqlite" and unknown
    // drivers keep it as written.
    static QString ConvertType(const QString &ADriverName, const QString &AType);

    // Runs the statements of ATableDef one by one on the default connection
    // (the migration connection with AMigration) and returns its log. A
    // statement ends with a line whose first ";" stands before any "--";
    // a statement holding "CREATE TABLE" (any case) runs as the table, its
    // history table, index and triggers of ADriverName. The first failing
    // statement ends the script after its line.
    static QString ExecuteScript(const QString &AConName, const QString &ADriverName,
                                 const QString &ATableDef, bool AMigration, bool AReplace);

    // The number of button places of the SQL tools for a database type (0
    // for an unknown one).
    static int GetButtonCount(const QString &ADriverName);
    // Place AIndex (from 1): true with its caption and command; false,
    // leaving both unchanged, for a gap, an index outside 1..count and an
    // unknown database type.
    static bool GetButton(const QString &ADriverName, int AIndex, QString &ACaption,
                          TDataHistCmdIx &ACommandIndex);

    // The statement listing the history of one code item (parameter k_id)
    // from the command history table of connection AConName; raises
    // "Connection not found: <name>" without it. ADriverName is not used.
    static QString GetSqlCommandHistStatement(const QString &AConName, const QString &ADriverName,
                                              TQelGeneration AGen);

    // The date-time format of a database type; empty for an unknown one.
    static QString GetDateFormat(const QString &ADriverName);
};
