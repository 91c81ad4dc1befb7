// This file contains the "db" module's tables, its SQL buffers and its
// statement commands (see uQelDbModule.h).
#include "uQelDbModule.h"

#include "dmMain.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelSqlScanner.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

namespace {

// Implements script commands that collect SQL text in numbered buffers and run it on a named
// connection. The constructor registers words and functions with static handlers, which receive
// the module as an argument and read their parameters from the current script line. A statement
// command empties its buffer, binds the parameters named in the SQL and hands the query to the
// data module under a name made from interpreter and connection. The buffers live in FSqlList and
// last from one command to the next, so a script must fill a buffer before the command that uses
// it.
const QString CDefault = QStringLiteral("default");
const QString CExecZ = QStringLiteral("#sql_exec: z nicht nummerisch oder kleiner 0");
const QString CInTransaction = QStringLiteral("already in a transaction");
const QString CRollback = QStringLiteral(" - rollback transaction");

} // namespace

TQelDbModule::TQelDbModule()
{
    // The table is static and shared by all module objects, which works because the handlers keep
    // no object of their own. Many handlers serve two spellings, such as #execsql and #sql_exec,
    // so changing one handler changes both words.
    static const TQelWordRow<TQelDbModule> words[] = {
        {"#sql", wkNumbered, "#sqlN SQL TEXT", &SqlAdd},
        {"#sql_line", wkNumbered, "#sql_lineN z=SQL cnd=COND", &SqlLine},
        {"#sql_text", wkNumbered, "#sql_textN n=DEVTEXT d=DIALECT cnd=COND", &SqlText},
        {"#clearsql", wkNumbered, "#clearsqlN cnd=COND", &SqlClear},
        {"#sql_clear", wkNumbered, "#sql_clearN cnd=COND", &SqlClear},
        {"#sql_clearall", wkExact, "#sql_clearall", &SqlClearAll},
        {"#execsql", wkNumbered, "#execsqlN db=CON z=N srv_ops=Y/N cnd=COND :PARAMS", &SqlExec},
        {"#sql_exec", wkNumbered, "#sql_execN db=CON z=N srv_ops=Y/N cnd=COND :PARAMS", &SqlExec},
        {"#opensql", wkNumbered,
         "#opensqlN n=NAME er=CMD ern=CMD m=MAX ert=Y/N nex=Y/N sleep=MS acnd=COND db=CON",
         &SqlOpen},
        {"#sql_open", wkNumbered,
         "#sql_openN n=NAME er=CMD ern=CMD m=MAX ert=Y/N nex=Y/N sleep=MS acnd=COND db=CON",
         &SqlOpen},
        {"#opensqlval", wkNumbered,
         "#opensqlvalN f_FIELD=TARGET row=N de=Y/N af=Y/N cnt=TARGET db=CON", &SqlOpenVal},
        {"#sql_openval", wkNumbered,
         "#sql_openvalN f_FIELD=TARGET row=N de=Y/N af=Y/N cnt=TARGET db=CON", &SqlOpenVal},
        {"#opensqlvalrows", wkNumbered, "#opensqlvalrowsN f_FIELD=TARGET sep=SEP db=CON",
         &SqlOpenValRows},
        {"#sql_openvalrows", wkNumbered, "#sql_openvalrowsN f_FIELD=TARGET sep=SEP db=CON",
         &SqlOpenValRows},
        {"#sql_openvallist", wkNumbered, "#sql_openvallistN n=LIST f=FIELD db=CON",
         &SqlOpenValList},
        {"#sql_opentvl", wkNumbered, "#sql_opentvlN n=LIST clr=Y/N db=CON", &SqlOpenTvl},
        {"#sql_openkvl", wkNumbered, "#sql_openkvlN n=KATLIST clr=Y/N db=CON", &SqlOpenKvl},
        {"#defline", wkExact, "#defline lk=COLUMN t=TABLE k=KEY", &AddDefLine},
        {"#sql_defline", wkExact, "#sql_defline lk=COLUMN t=TABLE k=KEY", &AddDefLine},
        {"#filltables", wkExact, "#filltables db=CON m=MAX hst=Y/N", &FillTables},
        {"#sql_filltables", wkExact, "#sql_filltables db=CON m=MAX hst=Y/N", &FillTables},
        {"#intransaction", wkExact, "#intransaction cmd=CMD ex=CMD c=TEXT nex=Y/N db=CON",
         &InTransaction},
        {"#sql_intransaction", wkExact, "#sql_intransaction cmd=CMD ex=CMD c=TEXT nex=Y/N db=CON",
         &InTransaction},
        {"#upsert", wkExact, "#upsert t=TABLE k=KEY y=i/a/c f_COLUMN=VALUE n=TARGET hst=Y/N db=CON",
         &Upsert},
        {"#sql_upsert", wkExact,
         "#sql_upsert t=TABLE k=KEY y=i/a/c f_COLUMN=VALUE n=TARGET hst=Y/N db=CON", &Upsert},
        {"#upsert2", wkExact,
         "#upsert2 t=TABLE k=KEY kf1=COLUMN ky1=int/date f_COLUMN=VALUE yk=guid/value/null/0 "
         "n=TARGET nk=TARGET",
         &Upsert2},
        {"#sql_upsert2", wkExact,
         "#sql_upsert2 t=TABLE k=KEY kf1=COLUMN ky1=int/date f_COLUMN=VALUE yk=guid/value/null/0 "
         "n=TARGET nk=TARGET",
         &Upsert2},
        {"#debugfullrow", wkExact, "#debugfullrow n=NAME", &DebugFullRow},
        {"#sql_debugfullrow", wkExact, "#sql_debugfullrow n=NAME", &DebugFullRow},
        {"#sql_exporttables", wkExact,
         "#sql_exporttables fn=FILE t=TABLE t1=TABLE ... t9=TABLE db=CON", &ExportTables},
        {"#sql_importdefs", wkExact, "#sql_importdefs t=TABLE y=guid_only k=KEY hst=Y/N",
         &AddImportDef},
        {"#sql_importtables", wkExact, "#sql_importtables fn=FILE db=CON", &ImportTables},
        {"#sql_migrate", wkNumbered,
         "#sql_migrateN db=CON db_dest=CON t_dest=TABLE k_dest=KEY y_dest=i/a hst_dest=Y/N m=MAX "
         "nex=Y/N",
         &SqlMigrate},
        {"#db_add", wkExact, "#db_add db=NAME n=SECTION cnd=COND", &AddConnection},
    };
    // $SQL is the one function here marked qffUnsafe; the others carry no flag.
    static const TQelFunctionRow<TQelDbModule> functions[] = {
        {"$SQL", qffUnsafe, "$SQL(SELECT or BUFFER)", &SqlValue},
        {"$SQLTEXT", qffNone, "$SQLTEXT(BUFFER)", &FnSqlText},
        {"$SQL_CONCAT", qffNone, "$SQL_CONCAT(DIALECT,EXPR,EXPR,...)", &SqlConcat},
        {"$SQL_NVL", qffNone, "$SQL_NVL(DIALECT,EXPR,REPLACEMENT)", &SqlNvl},
        {"$DATA", qffNone, "$DATA(QUERY,FIELD,DEFAULT,accnd)", &DataValue},
        {"$ISNULL", qffNone, "$ISNULL(QUERY,FIELD)", &IsNull},
        {"$DATAXML", qffNone, "$DATAXML(QUERY,FIELD,TAG,TAG,...)", &DataXml},
        {"$DDEF", qffNone, "$DDEF(X)", &DataDef},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

TQelDbModule::~TQelDbModule() = default;

// --- buffers -------------------------------------------------------------------

QStringList &TQelDbModule::GetSqlBuffer(int AIndex)
{
    // Buffer numbers start at 1 while the message shows the zero-based position, so asking for
    // buffer 0 reports index -1.
    if (AIndex < 1)
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex - 1));
    // Buffers are made on demand: asking for 3 when only 1 exists adds empty buffers 2 and 3. Each
    // list has its own allocation, so a reference returned earlier stays valid while the vector
    // grows; SqlClearAll ends it.
    while (int(FSqlList.size()) < AIndex)
        FSqlList.push_back(std::make_unique<QStringList>());
    return *FSqlList[size_t(AIndex - 1)];
}

bool TQelDbModule::GetSqlAndClear(int AIndex, QString &ASql)
{
    ASql = TakeSql(AIndex);
    // True for an empty buffer too, so the result does not say whether there was any SQL.
    return true;
}

QString TQelDbModule::TakeSql(int AIndex)
{
    // The buffer is emptied whatever happens to the statement afterwards; a script that wants to
    // repeat a failed statement must fill it again.
    QStringList &buffer = GetSqlBuffer(AIndex);
    QString text = QelJoinLines(buffer);
    buffer.clear();
    return text;
}

// The parameter text as the interpreter split the line, functions replaced.
void TQelDbModule::SqlAdd(TQelDbModule &AModule, int AIndex)
{
    TQelCustomInterpreter &exec = AModule.Reader();
    // Functions are replaced when the line is added, not when the statement runs, so the buffer
    // holds their values of this moment. One that raises leaves the buffer unchanged.
    const QString line = exec.ReplaceFunctions(exec.LineP());
    AModule.GetSqlBuffer(AIndex).append(line);
}

void TQelDbModule::SqlLine(TQelDbModule &AModule, int AIndex)
{
    // The text in z is read only when the condition holds, so functions inside it do not run for a
    // skipped line.
    if (AModule.Cnd())
        AModule.GetSqlBuffer(AIndex).append(
            AModule.FindParamStringReplaced(QStringLiteral("z"), QString()));
}

void TQelDbModule::SqlText(TQelDbModule &AModule, int AIndex)
{
    if (!AModule.Cnd())
        return;
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    const QString dialect = AModule.FindParamStringReplaced(QStringLiteral("d"), QString());
    const QString text = AModule.Data().GetSqlTextFromDevtext(name, dialect);
    // Replaces the buffer's content, unlike #sql and #sql_line, which append. The text is fetched
    // first, so a lookup that raises leaves the old content in place.
    AModule.GetSqlBuffer(AIndex) = QelSplitLines(text);
}

void TQelDbModule::SqlClear(TQelDbModule &AModule, int AIndex)
{
    if (AModule.Cnd())
        AModule.GetSqlBuffer(AIndex).clear();
}

void TQelDbModule::SqlClearAll(TQelDbModule &AModule, int)
{
    // Removes the buffers themselves and not just their lines; GetSqlBuffer makes them anew when
    // they are next asked for.
    AModule.FSqlList.clear();
}

// $SQLTEXT(p): the buffer's text, not emptied; p that is no number means 1.
QString TQelDbModule::FnSqlText(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    // A missing parameter reads as empty text and so means buffer 1, but "0" is a number and makes
    // GetSqlBuffer raise.
    const int index = StrToIntDef(AParams.value(0), 1);
    return QelJoinLines(AModule.GetSqlBuffer(index));
}

// --- statements ------------------------------------------------------------------

void TQelDbModule::SqlExec(TQelDbModule &AModule, int AIndex)
{
    const QString con = AModule.ConName();
    // Taking the text and binding come before the condition is tested, so with cnd=N the buffer is
    // still emptied and the query still prepared; only the execution is left out and the count
    // stays 0.
    const QString sql = AModule.TakeSql(AIndex);
    const QString name = AModule.QueryName(con);
    AModule.BindQuery(con, name, sql);
    int count = 0;
    if (AModule.Cnd())
        count = AModule.Data().QueryExecute(con, name);
    QString z;
    if (AModule.FindParam(QStringLiteral("z"), z)) {
        // Text that is no number becomes -1, so a single test covers it together with negative
        // numbers; z=0 is accepted.
        const int index = StrToIntDef(QelTrim(z), -1);
        if (index < 0)
            AModule.Log(QStringLiteral("E"), CExecZ);
        AModule.FExecInter->SetValues(index, QString::number(count));
    }
    if (AModule.FindParamBooleanReplaced(QStringLiteral("srv_ops"), false))
        AModule.Log(QStringLiteral("ops"), QString::number(count));
}

void TQelDbModule::InTransaction(TQelDbModule &AModule, int)
{
    if (!AModule.Cnd())
        return;
    const QString con = AModule.ConName();
    AModule.RequireCon(con);
    TdataMain &data = AModule.Data();
    if (!data.CanTransaction(con))
        AModule.Log(QStringLiteral("E"), CInTransaction);
    // Read before the transaction starts: a function that fails here must not
    // leave it open.
    const QString text = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
    const QString cmd = AModule.FindParamStringReplaced(QStringLiteral("cmd"), QString());
    const QString ex = AModule.FindParamStringReplaced(QStringLiteral("ex"), QString());
    const bool nex = AModule.FindParamBooleanReplaced(QStringLiteral("nex"), false);
    // Stands outside the try block, so a start that fails does not lead to a rollback of a
    // transaction this command never began.
    data.StartTransaction(con);
    // Kept in a local so that cmd and ex run from the same interpreter, whatever the nested code
    // does to the member.
    TQelCustomInterpreter *exec = AModule.FExecInter;
    try {
        TQelInterpreterLevel::ExecInNewLevel(cmd, exec, AModule.FInter);
    } catch (const std::exception &) {
        // A failed commit below has ended the transaction itself; here the
        // command failed and its work is undone before anything else runs.
        data.Rollback(con);
        // Runs after the rollback and so outside the transaction: what ex writes is not undone
        // with the work of cmd. If ex raises, its error leaves here and the rollback message is
        // not logged.
        if (!ex.isEmpty())
            TQelInterpreterLevel::ExecInNewLevel(ex, exec, AModule.FInter);
        AModule.Log(nex ? QStringLiteral("W") : QStringLiteral("E"), text + CRollback);
        return;
    }
    // Outside the try block, so an error of the commit goes straight to the caller; ex and nex
    // cover only a failing cmd.
    data.Commit(con);
}

void TQelDbModule::AddConnection(TQelDbModule &AModule, int)
{
    if (!AModule.Cnd())
        return;
    const QString con = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    TdataMain &data = AModule.Data();
    // A name already in use keeps its connection, even if n names another section, so a script may
    // repeat the command without reconnecting.
    if (data.GetQelDbCon(con))
        return;
    const QString section = AModule.FindParamStringReplacedLower(QStringLiteral("n"), QString());
    data.DbAdditionalConnect(con, section);
}

// Taken so that the word is known; it has no effect of its own.
void TQelDbModule::DebugFullRow(TQelDbModule &AModule, int)
{
    AModule.FindParamString(QStringLiteral("n"), QString());
}

// --- shared helpers ----------------------------------------------------------------

TdataMain &TQelDbModule::Data() const
{
    return QelRequireDataMain();
}

TQelCustomInterpreter &TQelDbModule::Reader() const
{
    // The executing interpreter comes first because the current line is read from it; the root
    // interpreter serves only when none is executing.
    if (FExecInter)
        return *FExecInter;
    if (FInter)
        return *FInter;
    throw EQelError(QStringLiteral("the db module runs outside of a root interpreter"));
}

QString TQelDbModule::ConName()
{
    // Lower-cased to match the connection names, which TQelDbCon stores in lower case.
    return FindParamStringReplacedLower(QStringLiteral("db"), CDefault);
}

void TQelDbModule::RequireCon(const QString &ACon) const
{
    Data().RequireQelDbCon(ACon);
}

bool TQelDbModule::Cnd()
{
    // A line without cnd counts as true, so the condition is optional for every command that asks
    // here.
    return FindParamBooleanReplaced(QStringLiteral("cnd"), true);
}

QString TQelDbModule::QueryName(const QString &APart) const
{
    // An interpreter "job" on connection "default" gives "job~default". Each later statement of
    // that pair uses the same name again, so it takes the place of the earlier one. FInter must be
    // set.
    return FInter->Name() + u'~' + APart;
}

void TQelDbModule::BindQuery(const QString &ACon, const QString &AName, const QString &ASql)
{
    RequireCon(ACon);
    const TQelSqlScan scan = QelScanSql(ASql);
    QStringList values;
    values.reserve(scan.Names.size());
    // All values are read before the query is prepared, so a parameter that fails to evaluate
    // leaves the query of that name as it was.
    for (const QString &param : scan.Names)
        values << FindParamStringReplaced(param, QString());
    const TQelParamsPtr query = Data().QueryPrepare(ACon, AName, ASql);
    // Values are matched by position, so the scanner's names must be in the order of the query's
    // parameters. A position beyond the collected values gets empty text, and without a query
    // nothing is bound.
    for (int i = 0; query && i < query->Count(); ++i)
        query->SetValue(i, values.value(i));
}

QString TQelDbModule::ProgTag(const QString &ACon) const
{
    // With ProgChg "app - " and the command "load" this gives "app - load"; with an empty ProgChg
    // only the command name remains.
    return Data().RequireQelDbCon(ACon).ProgChg + FInter->CommandName();
}

void TQelDbModule::Log(const QString &AType, const QString &AText) const
{
    FInter->DoLog(AType, AText);
}
