// This file contains the table and history SQL generator and its script
// runner (see udataHistSql.h).
#include "udataHistSql.h"

#include "dmMain.h"
#include "uQelError.h"
#include "uQelSqlIdent.h"
#include "uQelStringList.h"

#include <array>

namespace {

// The driver names are compared exactly, letter case included, so "SQLite" is an unknown driver
// and gets no text and no buttons.
const QString CSqlite = QStringLiteral("sqlite");
const QString CFirebird = QStringLiteral("firebird");
const QString CMySql = QStringLiteral("mysql");
const QString CPostgres = QStringLiteral("postgres");
const QString CMsSql = QStringLiteral("mssql");
const QString COracle = QStringLiteral("oracle");
// Has to stay lower case, because ExtractTableName and ParseColumnLine look for it in lower-cased
// lines. The same text also opens the table lines written here.
const QString CCreateTable = QStringLiteral("create table");
const QString CPrimaryKey = QStringLiteral("primary key");

using enum TDataHistCmdIx;

// The position in this array is the numeric value of the command, in both directions of the name
// conversion. The names therefore have to stand in the order of the enum, and a new command needs
// its name at the matching place.
const std::array<const char *, DataHistCmdIxCount> CCmdNames = {
    "ciGeneralTable",      "ciGeneralHistTable",    "ciGeneralHistIndex", "ciGeneralTrigger",
    "ciTriggerInsert",     "ciTriggerUpdate",       "ciGeneralDropTable", "ciGeneralDropHistory",
    "ciGeneralAlterTable", "ciGeneralAlterHistory", "ciGeneralScript",    "ciSqliteCreateTable",
    "ciTriggerFb",         "ciFunctionPg",          "ciTriggerPg",        "ciDropFunctionPg",
    "ciDropTriggerPg",     "ciTriggerInsertMy",     "ciTriggerUpdateMy",  "ciTriggerMsSql",
    "ciTriggerOracle",
};

bool IsKnownDriver(const QString &ADriverName)
{
    return ADriverName == CSqlite || ADriverName == CFirebird || ADriverName == CMySql ||
           ADriverName == CPostgres || ADriverName == CMsSql || ADriverName == COracle;
}

// The history suffix of the connection; "_hist" when there is none.
QString HistSuffix(const QString &AConName)
{
    TQelDbCon *con = dataMain ? dataMain->GetQelDbCon(AConName) : nullptr;
    return con ? con->HistExt : QStringLiteral("_hist");
}

// --- the definition -----------------------------------------------------

// A definition split into lines with its table line and names.
struct TDefinition {
    QStringList Lines;
    int TableLine = -1;
    QString Table;   // T
    QString History; // H = T + suffix
};

// The names the generators write into statements of their own: the table
// name (an empty one stays possible) and the first word of each line of the
// column list, up to the line that begins with ")".
void CheckNames(const TDefinition &ADef)
{
    // The names are joined into the statements unquoted, which is why they are checked. An empty
    // table name is let through because ExtractTableName gives one for a table line without "(".
    if (!ADef.Table.isEmpty())
        QelCheckSqlIdentifier(ADef.Table);
    for (int i = ADef.TableLine + 1; i < ADef.Lines.size(); ++i) {
        const QString word = TDataHistSql::lokStart(ADef.Lines.at(i));
        if (word.startsWith(u')'))
            break;
        if (!word.isEmpty())
            QelCheckSqlIdentifier(word);
    }
}

// False without a table line; raises the identifier check's error for a
// name that fails it.
bool ReadDefinition(const QString &ATableDef, const QString &AConName, TDefinition &ADef)
{
    ADef.Lines = QelSplitLines(ATableDef);
    if (!TDataHistSql::ExtractTableName(ADef.Lines, ADef.TableLine, ADef.Table))
        return false;
    // Needs the table line and name found just before. The history name is formed only from a
    // checked table name: foo with the suffix "_hist" gives foo_hist.
    CheckNames(ADef);
    ADef.History = ADef.Table + HistSuffix(AConName);
    return true;
}

QString ColumnLineText(const QString &AFormat, const TDataHistColumn &AColumn)
{
    // The three values are filled in by one call of arg, so a "%1" in a column's rest, say in a
    // default value, is not taken for a place marker.
    return AFormat.arg(AColumn.Name, AColumn.Type, AColumn.Rest);
}

// The type or the rest of a column as the table of a database type wants
// it: SQLite keeps its types and turns keys into unique constraints, the
// other five map the type.
void TreatColumn(const QString &ADriverName, TDataHistColumn &AColumn)
{
    // With "id int primary key," the rest is "primary key," and becomes "unique,". For an unknown
    // driver neither branch is taken and the column stays as written.
    if (ADriverName == CSqlite)
        AColumn.Rest.replace(CPrimaryKey, QStringLiteral("unique"), Qt::CaseInsensitive);
    else if (IsKnownDriver(ADriverName))
        AColumn.Type = TDataHistSql::ConvertType(ADriverName, AColumn.Type);
}

// --- generators -----------------------------------------------------------

QString GetGeneralTable(const QString &ATableDef, const QString &ADriverName, bool AReplace)
{
    TDefinition def;
    // The connection name is empty because only the history name depends on it, and that is not
    // used here.
    if (!ReadDefinition(ATableDef, QString(), def))
        return QString();
    // The table line is written anew and ends with the parenthesis, so the first column has to
    // stand on the next line. The name comes lower-cased from ExtractTableName: "Create Table Foo
    // (" becomes "create table foo (".
    def.Lines[def.TableLine] = CCreateTable + u' ' + def.Table + QStringLiteral(" (");
    for (int i = def.TableLine; i < def.Lines.size(); ++i) {
        TDataHistColumn column;
        if (!TDataHistSql::ParseColumnLine(def.Lines.at(i), column))
            continue;
        if (AReplace)
            column.Name = TDataHistSql::ReplaceColumnName(column.Name);
        TreatColumn(ADriverName, column);
        def.Lines[i] = ColumnLineText(QStringLiteral("  %1 %2 %3"), column);
    }
    return QelJoinLines(def.Lines);
}

QString GetSqliteCreateTable(const QString &ATableDef)
{
    return GetGeneralTable(ATableDef, CSqlite, false);
}

QString GetGeneralHistTable(const QString &ATableDef, const QString &AConName)
{
    TDefinition def;
    if (!ReadDefinition(ATableDef, AConName, def))
        return QString();
    def.Lines[def.TableLine] = CCreateTable + u' ' + def.History + QStringLiteral(" (");
    for (int i = def.TableLine; i < def.Lines.size(); ++i) {
        // The history holds one row per change, so the same key value occurs many times and a key
        // or unique constraint would refuse the second version of a row. Removing only the primary
        // key is not enough: for SQLite the converted definition already says "unique" in its
        // place.
        def.Lines[i].remove(CPrimaryKey, Qt::CaseInsensitive);
        def.Lines[i].remove(QStringLiteral("unique"), Qt::CaseInsensitive);
    }
    return QelJoinLines(def.Lines);
}

QString GetGeneralHistIndex(const QString &ATableDef, const QString &AConName)
{
    TDefinition def;
    if (!ReadDefinition(ATableDef, AConName, def) || def.TableLine == def.Lines.size() - 1)
        return QString();
    const QString firstColumn = TDataHistSql::lokStart(def.Lines.at(def.TableLine + 1));
    // CheckNames lets a blank line and a line with ")" pass, so the word has to be checked again
    // before it goes into the statement.
    QelCheckSqlIdentifier(firstColumn);
    // For the table foo with the first line "foo_id int," and the suffix "_hist" this gives
    // "create index foo_hist_ix on foo_hist (foo_id)". The index is not unique because the history
    // repeats the key.
    return QelJoinLines({QStringLiteral("create index %1 on %2 (%3)")
                             .arg(def.History + QStringLiteral("_ix"), def.History, firstColumn)});
}

// The entries of the trigger column lists: the first word of every line
// after the table line, followed by a blank, up to a line that begins with
// ")"; blank lines are skipped.
QStringList TriggerEntries(const TDefinition &ADef)
{
    // Both the column list and the value list are built from these entries, so names and values
    // match by position.
    QStringList entries;
    for (int i = ADef.TableLine + 1; i < ADef.Lines.size(); ++i) {
        const QString word = TDataHistSql::lokStart(ADef.Lines.at(i));
        if (word.isEmpty())
            continue;
        if (word.startsWith(u')'))
            break;
        entries << word + u' ';
    }
    return entries;
}

// The trigger's column list C and value list V(prefix), with the parts of
// a trigger that all generators share.
struct TTriggerParts {
    TDefinition Def;
    QString Columns;

    // With the columns id and name and the prefix "new." this gives "new.id , new.name ". The
    // prefix is the database's name for the new row, so the history receives the values after the
    // change.
    QString Values(const QString &APrefix) const
    {
        QStringList values;
        for (const QString &entry : TriggerEntries(Def))
            values << APrefix + entry;
        return values.join(QStringLiteral(", "));
    }
    // "insert into H", "  (C)", "values", "  (V(prefix));"
    QStringList InsertValues(const QString &APrefix) const
    {
        // The column list is written out, so the history table may hold its columns in another
        // order, as happens when an alter adds a column that stands in the middle of the
        // definition.
        return {QStringLiteral("insert into ") + Def.History,
                QStringLiteral("  (") + Columns + u')', QStringLiteral("values"),
                QStringLiteral("  (") + Values(APrefix) + QStringLiteral(");")};
    }
};

bool ReadTrigger(const QString &ATableDef, const QString &AConName, TTriggerParts &AParts)
{
    if (!ReadDefinition(ATableDef, AConName, AParts.Def))
        return false;
    AParts.Columns = TriggerEntries(AParts.Def).join(QStringLiteral(", "));
    return true;
}

// Builds the one-event triggers of SQLite and MySQL from the same parts: for foo and "insert" the
// name is foo_trig_insert. AOpening and AClosing enclose the insert into the history. An empty
// AClosing leaves a line with a lone ";", which the clean-up in GetText and RunStatement takes
// off.
QString GetEventTrigger(const QString &ATableDef, const QString &AConName, const QString &AEvent,
                        const QString &ASuffix, const QString &AOpening, const QString &AClosing)
{
    TTriggerParts p;
    if (!ReadTrigger(ATableDef, AConName, p))
        return QString();
    const QString &t = p.Def.Table;
    return QelJoinLines(
        QStringList{QStringLiteral("create trigger ") + t + QStringLiteral("_trig_") + AEvent,
                    QStringLiteral("  before ") + AEvent + ASuffix, QStringLiteral("  on ") + t,
                    AOpening}
        << p.InsertValues(QStringLiteral("new.")) << AClosing + u';');
}

QString GetSqliteInsertTrigger(const QString &ATableDef, const QString &AConName)
{
    return GetEventTrigger(ATableDef, AConName, QStringLiteral("insert"), QString(),
                           QStringLiteral("begin"), QStringLiteral("end"));
}

QString GetSqliteUpdateTrigger(const QString &ATableDef, const QString &AConName)
{
    // SQLite fires an "update of datechg" trigger only for updates that set datechg. An update
    // that leaves this column out therefore writes no history row.
    return GetEventTrigger(ATableDef, AConName, QStringLiteral("update"),
                           QStringLiteral(" of datechg"), QStringLiteral("begin"),
                           QStringLiteral("end"));
}

QString GetMySqlTrigger(const QString &ATableDef, const QString &AConName, const QString &AEvent)
{
    // A MySQL trigger belongs to one event, so insert and update need a trigger each. Its body is
    // a single insert, which needs no begin and end.
    return GetEventTrigger(ATableDef, AConName, AEvent, QString(), QStringLiteral("for each row"),
                           QString());
}

QString GetTriggerFb(const QString &ATableDef, const QString &AConName)
{
    TTriggerParts p;
    if (!ReadTrigger(ATableDef, AConName, p))
        return QString();
    const QString &t = p.Def.Table;
    return QelJoinLines(
        QStringList{QStringLiteral("create trigger ") + t + QStringLiteral("_trig for ") + t,
                    QStringLiteral("  before insert or update"), QStringLiteral("as begin")}
        << p.InsertValues(QStringLiteral("new.")) << QStringLiteral("end;"));
}

// The function body is dollar-quoted with the table name as its tag.
QString GetFunctionPg(const QString &ATableDef, const QString &AConName)
{
    TTriggerParts p;
    if (!ReadTrigger(ATableDef, AConName, p))
        return QString();
    const QString &t = p.Def.Table;
    // For foo the body stands between two $foo$, so the semicolons in it are plain text to the
    // outer statement. The closing tag has to repeat the opening one exactly. "return new;" is
    // needed because PostgreSQL skips the row operation when a before-row trigger returns null.
    return QelJoinLines(QStringList{QStringLiteral("create function ") + t +
                                        QStringLiteral("_trig_proc() returns trigger as $") + t +
                                        u'$',
                                    QStringLiteral("begin")}
                        << p.InsertValues(QStringLiteral("new."))
                        << QStringList{QStringLiteral("return new;"), QStringLiteral("end;"),
                                       u'$' + t + QStringLiteral("$ language plpgsql;")});
}

QString GetTriggerPg(const QString &ATableDef, const QString &AConName)
{
    TDefinition def;
    if (!ReadDefinition(ATableDef, AConName, def))
        return QString();
    // The trigger only calls the function written by GetFunctionPg, hence no column list. The name
    // foo_trig_proc has to be the same in both, and PostgreSQL wants the function to exist before
    // the trigger is created.
    const QString &t = def.Table;
    return QelJoinLines({
        QStringLiteral("create trigger ") + t +
            QStringLiteral("_trig before insert or update on ") + t +
            QStringLiteral(" for each row"),
        QStringLiteral("  execute procedure ") + t + QStringLiteral("_trig_proc();"),
    });
}

QString GetTriggerMsSql(const QString &ATableDef, const QString &AConName)
{
    TTriggerParts p;
    if (!ReadTrigger(ATableDef, AConName, p))
        return QString();
    // SQL Server has no record of the new row; its triggers fire once per statement and offer all
    // new rows in the table "inserted". So the values are selected from there with the prefix
    // "i.", and an update of 50 rows writes 50 history rows.
    const QString &t = p.Def.Table;
    return QelJoinLines({
        QStringLiteral("create trigger ") + t + QStringLiteral("_trig on ") + t,
        QStringLiteral("  for insert, update"),
        QStringLiteral("as begin"),
        QStringLiteral("insert into ") + p.Def.History,
        QStringLiteral("  (") + p.Columns + u')',
        QStringLiteral("select ") + p.Values(QStringLiteral("i.")),
        QStringLiteral("  from inserted i;"),
        QStringLiteral("end;"),
    });
}

// "end;;": the clean-up of GetText and of the script runner each remove one
// trailing ";", which leaves the "end;" Oracle needs.
QString GetTriggerOracle(const QString &ATableDef, const QString &AConName)
{
    TTriggerParts p;
    if (!ReadTrigger(ATableDef, AConName, p))
        return QString();
    // Inside an Oracle trigger body the new row is :new, with a colon, which is why RunStatement
    // must not take such names for parameters. "create or replace" lets the statement run again
    // over an existing trigger.
    const QString &t = p.Def.Table;
    return QelJoinLines(
        QStringList{QStringLiteral("create or replace trigger ") + t + QStringLiteral("_trig "),
                    QStringLiteral("  before insert or update on ") + t,
                    QStringLiteral("for each row"), QStringLiteral("begin")}
        << p.InsertValues(QStringLiteral(":new.")) << QStringLiteral("end;;"));
}

QString GetDropTable(const QString &ATableDef, const QString &AConName, bool AHistory)
{
    TDefinition def;
    if (!ReadDefinition(ATableDef, AConName, def))
        return QString();
    return QelJoinLines({QStringLiteral("drop table ") + (AHistory ? def.History : def.Table)});
}

QString GetDropFunctionPg(const QString &ATableDef, const QString &AConName)
{
    TDefinition def;
    if (!ReadDefinition(ATableDef, AConName, def))
        return QString();
    // PostgreSQL refuses to drop a function that a trigger still uses, so the trigger has to go
    // first, by the text of GetDropTriggerPg.
    return QelJoinLines(
        {QStringLiteral("drop function ") + def.Table + QStringLiteral("_trig_proc")});
}

QString GetDropTriggerPg(const QString &ATableDef, const QString &AConName)
{
    TDefinition def;
    if (!ReadDefinition(ATableDef, AConName, def))
        return QString();
    return QelJoinLines(
        {QStringLiteral("drop trigger ") + def.Table + QStringLiteral("_trig on ") + def.Table});
}

// --- alters -----------------------------------------------------------------

// A column line of the definition that the target lacks, as "  add name
// type rest" (name lower-cased with its leading blanks); false for lines
// that are no column or name a column the target has.
bool MissingColumn(const QString &ALine, const QString &ADriverName, bool AReplace,
                   const QStringList &AExisting, TDataHistColumn &AColumn)
{
    if (!TDataHistSql::ParseColumnLine(ALine, AColumn))
        return false;
    // Renaming comes before the comparison: with AReplace the table was created with ckey for a
    // column written as key, so a search for key would report it as missing at every run.
    if (AReplace)
        AColumn.Name = TDataHistSql::ReplaceColumnName(AColumn.Name);
    AColumn.Name = AColumn.Name.toLower();
    // AExisting is searched with exact letter case, so its names have to be lower case.
    if (AExisting.contains(AColumn.Name.trimmed()))
        return false;
    QelCheckSqlIdentifier(AColumn.Name.trimmed());
    TreatColumn(ADriverName, AColumn);
    return true;
}

struct TAlterTarget {
    TDefinition Def;
    QString Target;
    QStringList Existing;
};

bool ReadAlterTarget(const QString &ATableDef, const QString &AConName, bool AHistory,
                     TAlterTarget &AAlter)
{
    if (!ReadDefinition(ATableDef, AConName, AAlter.Def))
        return false;
    AAlter.Target = AHistory ? AAlter.Def.History : AAlter.Def.Table;
    QelRequireQelDbCon(AConName);
    dataMain->ColumnNames(AConName, AAlter.Target, AAlter.Existing);
    return true;
}

QString ChopOne(QString AText, QChar AChar)
{
    if (AText.endsWith(AChar))
        AText.chop(1);
    return AText;
}

// Firebird and PostgreSQL: one statement adding every missing column.
QString GetAlterTable(const QString &ATableDef, const QString &ADriverName, const QString &AConName,
                      bool AHistory, bool AReplace)
{
    TAlterTarget alter;
    if (!ReadAlterTarget(ATableDef, AConName, AHistory, alter))
        return QString();
    QStringList lines{QStringLiteral("alter table ") + alter.Target + u' '};
    for (int i = alter.Def.TableLine; i < alter.Def.Lines.size(); ++i) {
        TDataHistColumn column;
        if (MissingColumn(alter.Def.Lines.at(i), ADriverName, AReplace, alter.Existing, column))
            lines << ColumnLineText(QStringLiteral("  add %1 %2 %3"), column);
    }
    // Each column line brings its own comma from the definition. If the last missing column is not
    // the last of the definition, its comma would dangle, so it is cut off. Trimming comes first
    // because a blank may follow the comma.
    return ChopOne(QelJoinLines(lines).trimmed(), u',') + QStringLiteral("\r\n");
}

// SQLite and Oracle: the first missing column only; empty when none is.
QString GetAlterFirstColumn(const QString &ATableDef, const QString &ADriverName,
                            const QString &AConName, bool AHistory, bool AReplace)
{
    TAlterTarget alter;
    if (!ReadAlterTarget(ATableDef, AConName, AHistory, alter))
        return QString();
    // SQLite adds one column per statement. To add several, run the statement and ask again: the
    // columns are read from the database at each call, so the next missing one comes up.
    for (int i = alter.Def.TableLine; i < alter.Def.Lines.size(); ++i) {
        TDataHistColumn column;
        if (!MissingColumn(alter.Def.Lines.at(i), ADriverName, AReplace, alter.Existing, column))
            continue;
        column.Rest.replace(CPrimaryKey, QStringLiteral("unique"), Qt::CaseInsensitive);
        const QString add =
            ChopOne(ColumnLineText(QStringLiteral("  add %1 %2 %3"), column).trimmed(), u',');
        return QelJoinLines({QStringLiteral("alter table ") + alter.Target + u' ', add}).trimmed();
    }
    return QString();
}

QString GetAlter(const QString &ATableDef, const QString &ADriverName, const QString &AConName,
                 bool AHistory, bool AReplace)
{
    if (ADriverName == CFirebird || ADriverName == CPostgres)
        return GetAlterTable(ATableDef, ADriverName, AConName, AHistory, AReplace);
    if (ADriverName == CSqlite || ADriverName == COracle)
        return GetAlterFirstColumn(ATableDef, ADriverName, AConName, AHistory, AReplace);
    // MySQL and SQL Server have no alter text, and ButtonPlaces offers them no alter buttons.
    return QString();
}

// The text of a command for a driver, before the clean-up; the definition
// is the converted one.
QString Dispatch(const QString &AConName, const QString &AD, const QString &ADef,
                 TDataHistCmdIx ACmd, bool AMigration, bool AReplace)
{
    // A command that belongs to another driver gives an empty text instead of an error. The
    // generators receive the definition with its types mapped and, if asked for, its columns
    // renamed, so triggers and index name the columns as the created table has them.
    switch (ACmd) {
    case ciGeneralTable:
        return AD == CSqlite ? QString() : ADef;
    case ciSqliteCreateTable:
        return AD == CSqlite ? ADef : QString();
    case ciGeneralHistTable:
        return GetGeneralHistTable(ADef, AConName);
    case ciGeneralHistIndex:
        return GetGeneralHistIndex(ADef, AConName);
    case ciGeneralTrigger:
        return QString();
    case ciTriggerInsert:
        return AD == CSqlite ? GetSqliteInsertTrigger(ADef, AConName) : QString();
    case ciTriggerUpdate:
        return AD == CSqlite ? GetSqliteUpdateTrigger(ADef, AConName) : QString();
    case ciTriggerInsertMy:
        return AD == CMySql ? GetMySqlTrigger(ADef, AConName, QStringLiteral("insert")) : QString();
    case ciTriggerUpdateMy:
        return AD == CMySql ? GetMySqlTrigger(ADef, AConName, QStringLiteral("update")) : QString();
    case ciTriggerFb:
        return AD == CFirebird ? GetTriggerFb(ADef, AConName) : QString();
    case ciFunctionPg:
        return AD == CPostgres ? GetFunctionPg(ADef, AConName) : QString();
    case ciTriggerPg:
        return AD == CPostgres ? GetTriggerPg(ADef, AConName) : QString();
    case ciTriggerMsSql:
        return AD == CMsSql ? GetTriggerMsSql(ADef, AConName) : QString();
    case ciTriggerOracle:
        return AD == COracle ? GetTriggerOracle(ADef, AConName) : QString();
    case ciGeneralDropTable:
        return GetDropTable(ADef, AConName, false);
    case ciGeneralDropHistory:
        return GetDropTable(ADef, AConName, true);
    case ciDropFunctionPg:
        return AD == CPostgres ? GetDropFunctionPg(ADef, AConName) : QString();
    case ciDropTriggerPg:
        return AD == CPostgres ? GetDropTriggerPg(ADef, AConName) : QString();
    case ciGeneralAlterTable:
        return GetAlter(ADef, AD, AConName, false, AReplace);
    case ciGeneralAlterHistory:
        return GetAlter(ADef, AD, AConName, true, AReplace);
    case ciGeneralScript:
        // This case changes the database: it runs the statements and returns their log, whereas
        // the others only return text. ADef is the text as written here, because the runner
        // converts each create statement itself.
        return TDataHistSql::ExecuteScript(AConName, AD, ADef, AMigration, AReplace);
    }
    return QString();
}

// --- the script runner --------------------------------------------------------

// The state of one ExecuteScript call.
class TScriptRun {
public:
    TScriptRun(const QString &AConName, const QString &ADriverName, bool AMigration, bool AReplace)
        : FConName(AConName), FDriver(ADriverName), FReplace(AReplace)
    {
        QelRequireQelDbCon(AConName);
        // Beyond the check above, AConName supplies only the history suffix. The statements run on
        // the migration or the default connection, whichever AMigration picks, and not on one
        // looked up by that name.
        FCon = AMigration ? dataMain->MigCon() : dataMain->DefaultCon();
    }

    QString Run(const QString &ATableDef)
    {
        // The added ";" ends a last statement written without one. A text that ends with a line
        // break after its last ";" gets a statement of just ";", which RunStatement passes over.
        const QStringList lines = QelSplitLines(ATableDef + u';');
        for (const QString &line : lines) {
            FBuffer << line;
            // A statement ends at the end of the line that holds its ";", so the next one has to
            // start on a new line.
            if (FlushStatement(line))
                FBuffer.clear();
            if (FAborted)
                break;
        }
        return QelJoinLines(FLog);
    }

private:
    // True when ALine ends a statement: it holds a ";" before any "--".
    bool FlushStatement(const QString &ALine)
    {
        // "drop table a; -- old" ends a statement, since the ";" at 12 comes before the "--" at
        // 14. In "id int, -- key; number" the "--" at 8 comes first and the line is only
        // collected.
        const qsizetype semicolon = ALine.indexOf(u';');
        const qsizetype comment = ALine.indexOf(QStringLiteral("--"));
        if (semicolon < 0 || (comment >= 0 && comment < semicolon))
            return false;
        const QString statement = FBuffer.join(QStringLiteral("\r\n"));
        if (statement.toUpper().contains(QStringLiteral("CREATE TABLE")))
            ExpandCreateTable(statement);
        else
            RunStatement(statement);
        return true;
    }

    // Every statement of the expansion runs, also after one failed; a name
    // the identifier check refuses ends the script before any of them.
    void ExpandCreateTable(const QString &AStatement)
    {
        QString def;
        try {
            // This call checks the table and column names before any text is collected, so a
            // refused name leaves nothing half created.
            def = GetGeneralTable(AStatement, FDriver, FReplace);
        } catch (const EQelError &error) {
            FLog << AStatement.trimmed() << QString()
                 << QStringLiteral(">>> Error: ") + error.Message()
                 << QStringLiteral(">>> Execution aborted");
            FAborted = true;
            return;
        }
        QStringList texts;
        if (FDriver == CSqlite)
            texts << GetSqliteCreateTable(def);
        else if (IsKnownDriver(FDriver))
            texts << def;
        else
            return;
        // The order matters: the index and the triggers need the history table, and the PostgreSQL
        // trigger needs its function, so each text comes after those it refers to.
        texts << GetGeneralHistTable(def, FConName) << GetGeneralHistIndex(def, FConName);
        if (FDriver == CSqlite)
            texts << GetSqliteInsertTrigger(def, FConName) << GetSqliteUpdateTrigger(def, FConName);
        else if (FDriver == CFirebird)
            texts << GetTriggerFb(def, FConName);
        else if (FDriver == CMySql)
            texts << GetMySqlTrigger(def, FConName, QStringLiteral("insert"))
                  << GetMySqlTrigger(def, FConName, QStringLiteral("update"));
        else if (FDriver == CPostgres)
            texts << GetFunctionPg(def, FConName) << GetTriggerPg(def, FConName);
        else if (FDriver == CMsSql)
            texts << GetTriggerMsSql(def, FConName);
        else
            texts << GetTriggerOracle(def, FConName);
        for (const QString &text : texts)
            RunStatement(text);
    }

    // Runs the statement as written (never with parameters: trigger bodies
    // hold colons); a failure is logged and aborts the script.
    void RunStatement(const QString &AStatement)
    {
        QString statement = AStatement.trimmed();
        // A lone ";" comes from the one Run adds, an empty text from a generator that has nothing
        // to write.
        if (statement.isEmpty() || statement == u";")
            return;
        FLog << statement << QString();
        statement = ChopOne(statement, u';');
        try {
            int rows = -1;
            if (FCon) {
                FCon->GetQuery(QStringLiteral("command"))->SetSqlAsWritten(statement);
                rows = dataMain->QueryExecute(FCon, QStringLiteral("command"));
            }
            FLog << QStringLiteral(">>> Rows affected: %1").arg(rows) << QString()
                 << QString(24, u'-');
        } catch (...) {
            // Whatever is thrown becomes a log entry, so the caller still gets the log of the
            // statements run before, not an exception.
            FLog << QStringLiteral(">>> Error: ") + QelCurrentErrorMessage()
                 << QStringLiteral(">>> Execution aborted");
            FAborted = true;
        }
    }

    QString FConName;
    QString FDriver;
    bool FReplace;
    TQelDbCon *FCon = nullptr; // not owned; none: every statement gives -1
    QStringList FBuffer;
    QStringList FLog;
    bool FAborted = false;
};

// --- button places ----------------------------------------------------------

struct TButtonPlace {
    const char *Caption; // nullptr: a gap
    TDataHistCmdIx Command;
};

// The command here is a filler and never reaches a caller, because GetButton returns false for a
// place without a caption.
constexpr TButtonPlace CGap{nullptr, ciGeneralTable};
constexpr TButtonPlace CCreate{"Create Table", ciGeneralTable};
constexpr TButtonPlace CHistTable{"History Table", ciGeneralHistTable};
constexpr TButtonPlace CHistIndex{"History Index", ciGeneralHistIndex};
constexpr TButtonPlace CDropTable{"Drop Table", ciGeneralDropTable};
constexpr TButtonPlace CDropHistory{"Drop History", ciGeneralDropHistory};
constexpr TButtonPlace CAlterTable{"Alter Table", ciGeneralAlterTable};
constexpr TButtonPlace CAlterHistory{"Alter History", ciGeneralAlterHistory};
constexpr TButtonPlace CScript{"Execute Script", ciGeneralScript};

// The lists hold just the commands for which Dispatch has a text with that driver, so a new
// command needs an entry in both. They are built at the first call and live on, so the returned
// reference stays valid. An unknown driver gets the empty list and thus no buttons.
const std::vector<TButtonPlace> &ButtonPlaces(const QString &ADriverName)
{
    static const std::vector<TButtonPlace> sqlite{{"Create Table", ciSqliteCreateTable},
                                                  CHistTable,
                                                  CHistIndex,
                                                  CGap,
                                                  {"Trigger Insert", ciTriggerInsert},
                                                  {"Trigger Update", ciTriggerUpdate},
                                                  CGap,
                                                  CDropTable,
                                                  CDropHistory,
                                                  CGap,
                                                  CAlterTable,
                                                  CAlterHistory,
                                                  CGap,
                                                  CScript};
    static const std::vector<TButtonPlace> firebird{
        CCreate,     CHistTable,    CHistIndex,   {"Trigger", ciTriggerFb},
        CGap,        CDropTable,    CDropHistory, CGap,
        CAlterTable, CAlterHistory, CGap,         CScript};
    static const std::vector<TButtonPlace> mysql{CCreate,
                                                 CHistTable,
                                                 CHistIndex,
                                                 CGap,
                                                 {"Trigger Insert", ciTriggerInsertMy},
                                                 {"Trigger Update", ciTriggerUpdateMy},
                                                 CGap,
                                                 CDropTable,
                                                 CDropHistory,
                                                 CGap,
                                                 CScript};
    static const std::vector<TButtonPlace> postgres{CCreate,
                                                    CHistTable,
                                                    CHistIndex,
                                                    CGap,
                                                    {"Trigger Function", ciFunctionPg},
                                                    {"Trigger", ciTriggerPg},
                                                    CGap,
                                                    CDropTable,
                                                    CDropHistory,
                                                    {"Drop Function", ciDropFunctionPg},
                                                    {"Drop Trigger", ciDropTriggerPg},
                                                    CGap,
                                                    CAlterTable,
                                                    CAlterHistory,
                                                    CGap,
                                                    CScript};
    static const std::vector<TButtonPlace> mssql{
        CCreate,      CHistTable, CHistIndex, {"Trigger", ciTriggerMsSql}, CGap, CDropTable,
        CDropHistory, CGap,       CScript};
    static const std::vector<TButtonPlace> oracle{
        CCreate,     CHistTable,    CHistIndex,   {"Trigger", ciTriggerOracle},
        CGap,        CDropTable,    CDropHistory, CGap,
        CAlterTable, CAlterHistory, CGap,         CScript};
    static const std::vector<TButtonPlace> none;
    if (ADriverName == CSqlite)
        return sqlite;
    if (ADriverName == CFirebird)
        return firebird;
    if (ADriverName == CMySql)
        return mysql;
    if (ADriverName == CPostgres)
        return postgres;
    if (ADriverName == CMsSql)
        return mssql;
    if (ADriverName == COracle)
        return oracle;
    return none;
}

} // namespace

QString DataHistCmdIxName(TDataHistCmdIx AIndex)
{
    return QString::fromLatin1(CCmdNames.at(size_t(AIndex)));
}

bool DataHistCmdIxFromName(const QString &AName, TDataHistCmdIx &AIndex)
{
    for (size_t i = 0; i < CCmdNames.size(); ++i) {
        // Compares with exact letter case. For an unknown name AIndex keeps the value it had.
        if (AName == QLatin1String(CCmdNames.at(i))) {
            AIndex = TDataHistCmdIx(i);
            return true;
        }
    }
    return false;
}

QString TDataHistSql::GetText(const QString &AConName, const QString &ADriverName,
                              const QString &ATableDef, TDataHistCmdIx ACommandIndex,
                              bool AMigration, bool AReplace)
{
    if (!IsKnownDriver(ADriverName))
        return QString();
    // A script may hold several statements, and each create table in it is converted by the
    // runner, so it goes on unchanged. For the other commands a definition without a "create
    // table" line becomes empty here, and the result is then empty too.
    const QString def = ACommandIndex == ciGeneralScript
                            ? ATableDef
                            : GetGeneralTable(ATableDef, ADriverName, AReplace);
    return ChopOne(
        Dispatch(AConName, ADriverName, def, ACommandIndex, AMigration, AReplace).trimmed(), u';');
}

bool TDataHistSql::ExtractTableName(const QStringList &ALines, int &ALine, QString &ATableName)
{
    // Runs from the last line upwards, so with several tables in the text the last one counts.
    for (int i = int(ALines.size()) - 1; i >= 0; --i) {
        const QString lower = ALines.at(i).toLower();
        const qsizetype at = lower.indexOf(CCreateTable);
        if (at < 0)
            continue;
        ALine = i;
        const qsizetype start = at + CCreateTable.size();
        // For "Create Table Foo (" start is 12 and paren 17, and the five characters between,
        // trimmed, are "foo". The name is cut from the lower-cased line, so it comes out in lower
        // case. Without "(" paren is -1 and the name is empty, but the line still counts as found.
        const qsizetype paren = lower.indexOf(u'(');
        ATableName = paren < start ? QString() : lower.mid(start, paren - start).trimmed();
        return true;
    }
    return false;
}

QString TDataHistSql::lokStart(const QString &AText)
{
    qsizetype start = 0;
    // Skips tabs and other control characters too, but only a blank ends the word. "  id int"
    // gives "id"; a line of blanks gives an empty text.
    while (start < AText.size() && AText.at(start) <= u' ')
        ++start;
    const qsizetype blank = AText.indexOf(u' ', start);
    return blank < 0 ? AText.mid(start) : AText.mid(start, blank - start);
}

// Scans the line with one blank appended; four flags: seen (a character
// other than comma, blank, quote or parenthesis), quoted, in parentheses
// (no nesting count) and named (the name is cut).
bool TDataHistSql::ParseColumnLine(const QString &ALine, TDataHistColumn &AColumn)
{
    // The added blank ends the type of a line such as "a int", which would otherwise never be
    // complete. "  price numeric(10, 2) not null," gives the name "  price", the type "numeric(10,
    // 2)", since the comma and blank inside the parentheses do not count, and the rest "not null,
    // ".
    const QString line = ALine + u' ';
    bool seen = false;
    bool quoted = false;
    bool inParens = false;
    bool named = false;
    qsizetype piece = 0;
    bool complete = false;
    for (qsizetype i = 0; i < line.size() && !complete; ++i) {
        const QChar c = line.at(i);
        const bool free = !quoted && !inParens;
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'(') {
            inParens = true;
        } else if (c == u')') {
            inParens = false;
        } else if (c == u' ') {
            if (seen && free && !named) {
                // Cut from the start of the line, so the name keeps its indentation.
                // ReplaceColumnName needs these blanks; MissingColumn trims them before it
                // compares and checks.
                AColumn.Name = line.mid(0, i);
                named = true;
                piece = i + 1;
            } else if (seen && free) {
                AColumn.Type = line.mid(piece, i - piece);
                AColumn.Rest = line.mid(i + 1);
                complete = true;
            }
        } else if (c == u',') {
            // A comma directly after the type ends the column: "a int," gives the type "int" and
            // the rest ",".
            if (seen && named && free) {
                AColumn.Type = line.mid(piece, i - piece);
                AColumn.Rest = QStringLiteral(",");
                complete = true;
            }
        } else {
            seen = true;
        }
    }
    // The table line would pass as a column "create" of the type "table", so it is ruled out here.
    // On false AColumn may be partly filled.
    return complete && !line.toLower().contains(CCreateTable);
}

QString TDataHistSql::ReplaceColumnName(const QString &AName)
{
    // The leading blank ties a match to the start of a word: "  key" becomes "  ckey", "monkey"
    // stays. The name therefore has to come with its indentation. After the change the pattern no
    // longer matches, so the second pass that MissingColumn makes after GetText changes nothing.
    static const std::array<std::pair<QLatin1String, QLatin1String>, 6> renames{{
        {QLatin1String(" key"), QLatin1String(" ckey")},
        {QLatin1String(" value"), QLatin1String(" cvalue")},
        {QLatin1String(" start"), QLatin1String(" cstart")},
        {QLatin1String(" sort"), QLatin1String(" csort")},
        {QLatin1String(" text"), QLatin1String(" ctext")},
        {QLatin1String(" password"), QLatin1String(" cpassword")},
    }};
    QString name = AName;
    for (const auto &[from, to] : renames) {
        const qsizetype at = name.indexOf(from, 0, Qt::CaseInsensitive);
        if (at >= 0)
            name.replace(at, from.size(), to);
    }
    return name;
}

//   | written type             | firebird           | mysql    | postgres  | mssql         | oracle |
//   |--------------------------|--------------------|----------|-----------|---------------|--------|
//   | date, datetime, timestamp| timestamp          | datetime | timestamp | datetime      | date   |
//   | int4, int                | int                | int      | int4      | int           | int    |
//   | number, numeric          | numeric            | numeric  | numeric   | numeric       | number |
//   | text, clob               | blob sub_type text | text     | text      | varchar(8000) | clob   |
QString TDataHistSql::ConvertType(const QString &ADriverName, const QString &AType)
{
    if (ADriverName == CSqlite || !IsKnownDriver(ADriverName))
        return AType;
    struct TRow {
        QLatin1String Firebird, MySql, Postgres, MsSql, Oracle;
    };
    static const TRow dateRow{QLatin1String("timestamp"), QLatin1String("datetime"),
                              QLatin1String("timestamp"), QLatin1String("datetime"),
                              QLatin1String("date")};
    static const TRow intRow{QLatin1String("int"), QLatin1String("int"), QLatin1String("int4"),
                             QLatin1String("int"), QLatin1String("int")};
    static const TRow numberRow{QLatin1String("numeric"), QLatin1String("numeric"),
                                QLatin1String("numeric"), QLatin1String("numeric"),
                                QLatin1String("number")};
    static const TRow textRow{QLatin1String("blob sub_type text"), QLatin1String("text"),
                              QLatin1String("text"), QLatin1String("varchar(8000)"),
                              QLatin1String("clob")};
    const QString type = AType.toLower();
    const TRow *row = nullptr;
    // The whole type has to match, in any letter case: "TEXT" becomes "varchar(8000)" for SQL
    // Server, while "numeric(10,2)" is in no row and passes through.
    if (type == u"date" || type == u"datetime" || type == u"timestamp")
        row = &dateRow;
    else if (type == u"int4" || type == u"int")
        row = &intRow;
    else if (type == u"number" || type == u"numeric")
        row = &numberRow;
    else if (type == u"text" || type == u"clob")
        row = &textRow;
    if (!row)
        return type;
    if (ADriverName == CFirebird)
        return row->Firebird;
    if (ADriverName == CMySql)
        return row->MySql;
    if (ADriverName == CPostgres)
        return row->Postgres;
    if (ADriverName == CMsSql)
        return row->MsSql;
    return row->Oracle;
}

QString TDataHistSql::ExecuteScript(const QString &AConName, const QString &ADriverName,
                                    const QString &ATableDef, bool AMigration, bool AReplace)
{
    return TScriptRun(AConName, ADriverName, AMigration, AReplace).Run(ATableDef);
}

int TDataHistSql::GetButtonCount(const QString &ADriverName)
{
    return int(ButtonPlaces(ADriverName).size());
}

bool TDataHistSql::GetButton(const QString &ADriverName, int AIndex, QString &ACaption,
                             TDataHistCmdIx &ACommandIndex)
{
    const std::vector<TButtonPlace> &places = ButtonPlaces(ADriverName);
    // Places are counted from 1. The range tests have to come before the caption test, which reads
    // the place. For Firebird index 5 is a gap and gives false like an index out of range, but
    // lies within the 12 places, so a caller going through all places must not stop at false.
    if (AIndex < 1 || AIndex > int(places.size()) || !places.at(size_t(AIndex - 1)).Caption)
        return false;
    const TButtonPlace &place = places.at(size_t(AIndex - 1));
    ACaption = QString::fromLatin1(place.Caption);
    ACommandIndex = place.Command;
    return true;
}

QString TDataHistSql::GetSqlCommandHistStatement(const QString &AConName,
                                                 const QString & /*ADriverName*/,
                                                 TQelGeneration AGen)
{
    const TQelDbCon &con = QelRequireQelDbCon(AConName);
    QString format;
    // The generations differ in the names of the user columns: the user of a change is usrchg or
    // userchg, the short name shortname or bezeichnung. The aliases qel_shortname and qel_datechg
    // hide this from the reader of the result. The outer join keeps history rows whose user is not
    // found, with a null short name.
    switch (AGen) {
    case qg302:
    case qg303:
        format = QStringLiteral(
            "select u.shortname as qel_shortname, h.datechg as qel_datechg, h.* from %1 h left "
            "outer join user_user u on u.user_user_id = h.usrchg where h.%2 =  :k_id order by "
            "h.datechg desc");
        break;
    case qg303QM:
        format = QStringLiteral(
            "select u.bezeichnung as qel_shortname, h.datechg as qel_datechg, h.* from %1 h left "
            "outer join tessmar.user_user u on u.user_user_id = h.usrchg   or u.userid = h.usrchg "
            "where h.%2 =  :k_id order by h.datechg desc");
        break;
    case qg301:
        format = QStringLiteral(
            "select u.shortname as qel_shortname, h.datechg as qel_datechg, h.* from %1 h left "
            "outer join user_user u on u.user_user_id = h.userchg where h.%2 =  :k_id order by "
            "h.datechg desc");
        break;
    }
    // With the history table foo_hist and the id column foo_id the text reads "from foo_hist h"
    // and "h.foo_id =  :k_id"; :k_id stays in the text as a parameter to be bound.
    return format.arg(con.CommandTableHist, con.CommandTableId);
}

QString TDataHistSql::GetDateFormat(const QString &ADriverName)
{
    // The month and the minutes are both written mm, told apart by their place, so these are not
    // patterns for QDateTime, which writes the month as MM.
    if (ADriverName == CSqlite || ADriverName == CFirebird || ADriverName == CMySql)
        return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    if (ADriverName == CPostgres || ADriverName == CMsSql || ADriverName == COracle)
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    return QString();
}
