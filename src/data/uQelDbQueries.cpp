// This file contains the "db" module's row loops, value queries and
// functions (see uQelDbModule.h and uQelDbQueries.h).
#include "uQelDbQueries.h"

#include "dmMain.h"
#include "uQelDataMessages.h"
#include "uQelDbModule.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelStringList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarLists.h"

#include <QThread>
#include <limits>

namespace {

// Runs the SQL of numbered buffers and hands the results to scripts: row by row to a command, as
// values into variables, positional values or lists, or as the return text of a function. A
// command usually takes its buffer, tests "cnd", binds a named query and opens it. Row loops use a
// query name of their own and close it on every way out, while the value queries and SqlValue
// share one name per connection and leave the query open. The data functions look up a query by
// name and read the row its cursor stands on, so inside a row loop they follow the current row.
constexpr int CMaxRows = std::numeric_limits<int>::max();
const QString COpen = QStringLiteral("#sql_open");

// The row a function reads: the cursor's row, the last row once the cursor
// has passed it; -1 without rows.
int CurrentRow(const TQelDataset &ADataset)
{
    if (ADataset.IsEmpty())
        return -1;
    return ADataset.Eof() ? ADataset.RecordCount() - 1 : ADataset.RecNo();
}

// Covers a missing, a closed and an empty dataset in one test. The null check has to stay first
// because the other two dereference the pointer.
bool HasRows(const TQelDatasetPtr &ADataset)
{
    return ADataset && ADataset->Active() && !ADataset->IsEmpty();
}

// Decides whether a target as written is a position or a name. "3" gives index 3 and "0" gives 0,
// while "-1" and "total" give no index and are then used as variable names.
std::optional<int> PositionalIndex(const QString &ATarget)
{
    const std::optional<qint32> index = TryStrToInt(ATarget);
    if (index && *index >= 0)
        return *index;
    return std::nullopt;
}

} // namespace

// --- dialect texts --------------------------------------------------------------------

QString QelSqlConcat(const QString &ADialect, const QStringList &AExpressions)
{
    if (ADialect == u"sqlite" || ADialect == u"firebird" || ADialect == u"postgres" ||
        ADialect == u"oracle")
        return AExpressions.join(QLatin1String(" || "));
    if (ADialect == u"mysql")
        return QStringLiteral("concat(") + AExpressions.join(QLatin1String(", ")) + u')';
    if (ADialect == u"mssql")
        return AExpressions.join(QLatin1String(" + "));
    return QString();
}

QString QelSqlNvl(const QString &ADialect, const QString &AExpression, const QString &AReplacement)
{
    QString format;
    if (ADialect == u"sqlite" || ADialect == u"mysql")
        format = QStringLiteral("ifnull(%1, %2)");
    else if (ADialect == u"firebird" || ADialect == u"postgres")
        format = QStringLiteral("coalesce(%1, %2)");
    else if (ADialect == u"oracle")
        format = QStringLiteral("NVL(%1, %2)");
    else if (ADialect == u"mssql")
        format = QStringLiteral("isnull(%1, %2)");
    else
        return QString();
    // The two-argument form of arg fills both places in one pass, so a "%2" that happens to stand
    // inside the expression, as in a like pattern, is kept as text. Two chained calls would
    // replace it.
    return format.arg(AExpression, AReplacement);
}

QString QelInnerTagText(const QString &AText, const QStringList &ATags)
{
    if (ATags.isEmpty())
        return QString();
    QString rest = AText;
    // Each round cuts the text behind the start tag it found. With the tags a and b,
    // "<a><b>x</b></a>" becomes "<b>x</b></a>" and then "x</b></a>", and the end tag search below
    // leaves "x".
    for (const QString &tag : ATags) {
        const QString start = u'<' + tag + u'>';
        const qsizetype at = rest.indexOf(start);
        if (at < 0)
            return QString();
        rest = rest.mid(at + start.size());
    }
    const qsizetype end = rest.indexOf(QStringLiteral("</") + ATags.last() + u'>');
    return end < 0 ? QString() : rest.left(end);
}

// --- row loop ---------------------------------------------------------------------------

void TQelDbModule::SqlOpen(TQelDbModule &AModule, int AIndex)
{
    const TQelRowLoop loop = AModule.ReadRowLoop();
    const QString name = AModule.QueryName(loop.Name + u'~');
    // The buffer is taken before "cnd" is tested, so a false condition still empties it and the
    // next statement written there starts clean.
    const QString sql = AModule.TakeSql(AIndex);
    if (!AModule.Cnd())
        return;
    const QString con = AModule.ConName();
    AModule.BindQuery(con, name, sql);
    AModule.WithOpenQuery(con, name, [&](const TQelDatasetPtr &ADataset) {
        AModule.RunRowLoop(con, loop, ADataset);
    });
}

// The open stands inside the try, so a query that was prepared but fails to open also gives up its
// name. The close on the normal path stands outside it, so an error raised by that close does not
// lead to a second one.
void TQelDbModule::WithOpenQuery(const QString &ACon, const QString &AName,
                                 const std::function<void(const TQelDatasetPtr &)> &AUse)
{
    TdataMain &data = Data();
    try {
        AUse(data.QueryOpen(ACon, AName));
    } catch (...) {
        data.QueryClose(ACon, AName);
        throw;
    }
    data.QueryClose(ACon, AName);
}

TQelDbModule::TQelRowLoop TQelDbModule::ReadRowLoop()
{
    TQelRowLoop loop;
    loop.Name = QelTrim(FindParamString(QStringLiteral("n"), QString()));
    loop.MaxRows = FindParamIntegerReplaced(QStringLiteral("m"), CMaxRows);
    // "ern" is taken as written and wins over "er", whose placeholders are replaced here, once,
    // before any row has been read. A command that must see each row's values therefore belongs in
    // "ern".
    loop.Command = FindParamString(QStringLiteral("ern"), QString());
    if (loop.Command.isEmpty())
        loop.Command = FindParamStringReplaced(QStringLiteral("er"), QString());
    loop.RowTrans = FindParamBooleanReplaced(QStringLiteral("ert"), false);
    loop.NoException = FindParamBooleanReplaced(QStringLiteral("nex"), false);
    loop.Sleep = FindParamIntegerReplaced(QStringLiteral("sleep"), 0);
    // Only the presence of "acnd" is noted here. RunRowLoop evaluates it again after each row, so
    // the condition can depend on what the row command changed.
    loop.AbortCondition = !FindParamString(QStringLiteral("acnd"), QString()).isEmpty();
    if (loop.Name.isEmpty())
        Log(QStringLiteral("E"), QStringLiteral("#sql_open, n empty"));
    return loop;
}

// Runs the command once per row and tests the stop conditions after it, in the order row limit,
// user abort, "acnd". The first row therefore always runs, even with "m" at 0.
void TQelDbModule::RunRowLoop(const QString &ACon, const TQelRowLoop &ALoop,
                              const TQelDatasetPtr &ADataset)
{
    if (ALoop.Command.isEmpty() || !HasRows(ADataset))
        return;
    // The pointer is copied before the loop, so every row runs on the interpreter that started it,
    // even if the member changes while a row command executes.
    TQelCustomInterpreter *exec = FExecInter;
    int count = 0;
    for (ADataset->First(); !ADataset->Eof(); ADataset->Next()) {
        // The position is noted before the command runs, because the command may move the cursor.
        // It is put back at the end of the pass, just before Next.
        const int row = ADataset->RecNo();
        exec->EachRow(ACon, ALoop.Command, COpen, ALoop.RowTrans, ALoop.NoException);
        // With m=2 the rows 0 and 1 run, then the count reaches 2 and the loop ends. The message
        // is also logged when the result had exactly 2 rows.
        if (++count >= ALoop.MaxRows) {
            Log(QStringLiteral("I"),
                QStringLiteral("#sql_open, Max (%1) reached, loop aborted").arg(ALoop.MaxRows));
            return;
        }
        if (FInter->ProgressAborted()) {
            Log(QStringLiteral("I"), QStringLiteral("#sql_open, loop by user aborted"));
            return;
        }
        if (ALoop.AbortCondition && FindParamBooleanReplaced(QStringLiteral("acnd"), false)) {
            Log(QStringLiteral("I"), QStringLiteral("#sql_open, loop aborted by condition"));
            return;
        }
        if (ALoop.Sleep > 0)
            QThread::msleep(ulong(ALoop.Sleep));
        // The loop owns its rows: a row command that moved the cursor of
        // this dataset does not make the loop skip or repeat a row.
        ADataset->SetRecNo(row);
    }
}

// --- value queries ------------------------------------------------------------------------

bool TQelDbModule::ValueQuery(int AIndex, QString &ACon)
{
    // Taking the text comes first, so the buffer is emptied even when the condition is false. ACon
    // is left untouched in that case and must not be used by the caller.
    const QString sql = TakeSql(AIndex);
    if (!Cnd())
        return false;
    ACon = ConName();
    BindQuery(ACon, QueryName(ACon), sql);
    return true;
}

// A target that is a number writes a positional value of the executing interpreter, anything else
// a variable of FInter. "!" stands for the field's own name, so f_cname=! fills the variable
// cname. FieldTargetValue resolves targets by the same rules, and the two must stay in step
// because SqlOpenValRows reads back what it wrote.
void TQelDbModule::SetFieldTarget(const QString &ATarget, const QString &AField,
                                  const QString &AValue)
{
    if (const std::optional<int> index = PositionalIndex(ATarget))
        FExecInter->SetValues(*index, AValue);
    else
        FInter->SetVariable(ATarget == u"!" ? AField : ATarget, AValue);
}

QString TQelDbModule::FieldTargetValue(const QString &ATarget, const QString &AField)
{
    if (const std::optional<int> index = PositionalIndex(ATarget))
        return FExecInter->GetValues(*index);
    return FInter->GetVariable(ATarget == u"!" ? AField : ATarget);
}

void TQelDbModule::SqlOpenVal(TQelDbModule &AModule, int AIndex)
{
    const QString sql = AModule.TakeSql(AIndex);
    if (!AModule.Cnd())
        return;
    const QString con = AModule.ConName();
    // These parameters are read before the query is bound. A SqlValue call inside one of them uses
    // the same query name on the connection and would otherwise replace the prepared statement.
    const int row = AModule.FindParamIntegerReplaced(QStringLiteral("row"), 0);
    const bool emptyDefault = AModule.FindParamBooleanReplaced(QStringLiteral("de"), false);
    const bool allFields = AModule.FindParamBooleanReplaced(QStringLiteral("af"), false);
    const QString name = AModule.QueryName(con);
    AModule.BindQuery(con, name, sql);
    const TQelDatasetPtr ds = AModule.Data().QueryOpen(con, name);
    const bool hasRows = HasRows(ds);
    // The row number is forced into the result: with 3 rows, row=7 reads row 2 and row=-1 reads
    // row 0. The test for rows is needed because an empty result would give an upper bound of -1,
    // below the lower one.
    if (hasRows)
        ds->SetRecNo(qBound(0, row, ds->RecordCount() - 1));
    // Without rows the targets keep their old values unless "de" is set, which empties them
    // instead. The field names are still known for an open but empty result.
    if (ds && (hasRows || emptyDefault)) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const QString &field = ds->Field(i).Name;
            const QString value = hasRows ? ds->AsString(i) : QString();
            QString target;
            // "af" takes precedence: every field goes to the variable of its own name and the "f_"
            // parameters are not looked at.
            if (allFields)
                AModule.FInter->SetVariable(field, value);
            else if (AModule.FindParam(QStringLiteral("f_") + field, target))
                AModule.SetFieldTarget(target, field, value);
        }
    }
    // The content of "cnt" only switches the count on here. It is the full number of rows, not the
    // number read, and 0 when there is no dataset.
    if (!AModule.FindParamStringReplaced(QStringLiteral("cnt"), QString()).isEmpty())
        AModule.FExecInter->SetVarOrValue(QStringLiteral("cnt"),
                                          QString::number(ds ? ds->RecordCount() : 0));
}

void TQelDbModule::SqlOpenValRows(TQelDbModule &AModule, int AIndex)
{
    QString con;
    if (!AModule.ValueQuery(AIndex, con))
        return;
    const QString sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral(","));
    const TQelDatasetPtr ds = AModule.Data().QueryOpen(con, AModule.QueryName(con));
    if (!HasRows(ds))
        return;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // The first row overwrites the target and later rows append to it, so text from an earlier
        // run does not leak in. Rows a, b and c with the default separator give "a,b,c"; a result
        // without rows leaves the target as it was.
        const bool first = ds->RecNo() == 0;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            QString target;
            if (!AModule.FindParam(QStringLiteral("f_") + ds->Field(i).Name, target))
                continue;
            const QString &field = ds->Field(i).Name;
            const QString value = ds->AsString(i);
            AModule.SetFieldTarget(target, field,
                                   first ? value
                                         : AModule.FieldTargetValue(target, field) + sep + value);
        }
    }
}

void TQelDbModule::SqlOpenValList(TQelDbModule &AModule, int AIndex)
{
    QString con;
    if (!AModule.ValueQuery(AIndex, con))
        return;
    const int number = AModule.FindParamIntegerReplaced(QStringLiteral("n"), 1);
    TQelStringList *list = AModule.FInter->GetTextStringList(number);
    const QString field = AModule.FindParamStringReplaced(QStringLiteral("f"), QString());
    if (field.isEmpty())
        AModule.Log(QStringLiteral("E"), QStringLiteral("#sql_openvallist, param f is empty"));
    const TQelDatasetPtr ds = AModule.Data().QueryOpen(con, AModule.QueryName(con));
    if (!HasRows(ds) || !list)
        return;
    const int col = ds->FieldByName(field);
    // Values are added behind what the list already holds; unlike the key and value commands, this
    // one has no "clr" parameter and clears nothing.
    for (ds->First(); !ds->Eof(); ds->Next())
        list->Add(ds->AsString(col));
}

int TQelDbModule::KeyValueListStart(int AIndex, const QString &AWord, QString &ASql, QString &ACon)
{
    ASql = TakeSql(AIndex);
    if (!Cnd())
        return 0;
    ACon = ConName();
    const int number = FindParamIntegerReplaced(QStringLiteral("n"), 0);
    if (number < 1)
        Log(QStringLiteral("E"), AWord + QStringLiteral(": n nicht nummerisch oder kleiner 1"));
    return number;
}

TQelDatasetPtr TQelDbModule::KeyValueListOpen(const QString &ACon, const QString &ASql)
{
    const QString name = QueryName(ACon);
    BindQuery(ACon, name, ASql);
    const TQelDatasetPtr ds = Data().QueryOpen(ACon, name);
    // An empty result is turned into a null pointer, so the callers need a single test before they
    // look up their columns.
    return HasRows(ds) ? ds : nullptr;
}

void TQelDbModule::SqlOpenTvl(TQelDbModule &AModule, int AIndex)
{
    QString sql, con;
    const int number = AModule.KeyValueListStart(AIndex, QStringLiteral("#sql_opentvl"), sql, con);
    if (number == 0)
        return;
    TQelStringList *list = AModule.FInter->GetTextStringList(number);
    // Clearing happens before the query is opened, so by default a result without rows leaves an
    // empty list and not the entries of the previous run. With clr off the new pairs are appended.
    if (list && AModule.FindParamBooleanReplaced(QStringLiteral("clr"), true))
        list->Clear();
    const TQelDatasetPtr ds = AModule.KeyValueListOpen(con, sql);
    if (!ds || !list)
        return;
    const int key = ds->FieldByName(QStringLiteral("ckey"));
    const int value = ds->FieldByName(QStringLiteral("cvalue"));
    for (ds->First(); !ds->Eof(); ds->Next())
        list->Add(ds->AsString(key) + u'=' + ds->AsString(value));
}

void TQelDbModule::SqlOpenKvl(TQelDbModule &AModule, int AIndex)
{
    QString sql, con;
    const int number = AModule.KeyValueListStart(AIndex, QStringLiteral("#sql_openkvl"), sql, con);
    if (number == 0)
        return;
    TQelKatList *kats = AModule.FInter->GetKatStringList(number);
    if (kats && AModule.FindParamBooleanReplaced(QStringLiteral("clr"), true))
        kats->Clear();
    const TQelDatasetPtr ds = AModule.KeyValueListOpen(con, sql);
    if (!ds || !kats)
        return;
    const int kat = ds->FieldByName(QStringLiteral("ckat"));
    const int key = ds->FieldByName(QStringLiteral("ckey"));
    const int value = ds->FieldByName(QStringLiteral("cvalue"));
    QString current;
    TQelStringList *values = nullptr;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QString category = QelLower(ds->AsString(kat));
        // The list is looked up only when the category changes. For the categories a, a, b, a that
        // is at rows 1, 3 and 4, and row 4 finds the list made at row 1, so unsorted rows work
        // too. The null test is needed for a first row whose category is empty, since it equals
        // the initial value of current.
        if (!values || category != current) {
            values = kats->Find(category);
            // Category names are compared in lower case, so "Color" and "color" share one list.
            // The pointer is fetched again after each change and not kept across an Add to the
            // outer list.
            if (!values)
                values = &kats->Add(category);
            current = category;
        }
        values->Add(ds->AsString(key) + u'=' + ds->AsString(value));
    }
}

// --- functions ---------------------------------------------------------------------------

QString TQelDbModule::SqlValue(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    // A statement that contains commas arrives split into several parameters, so they are joined
    // again before the text is used.
    const QString param = AParams.join(u',');
    const QString con = AModule.ConName();
    const int index = StrToIntDef(QelTrim(param), 0);
    // A positive number means a buffer, which is emptied by the call; everything else is the
    // statement itself. "3" runs buffer 3, while "select 1" does not convert, gives index 0 and is
    // run as written.
    const QString sql = index > 0 ? AModule.TakeSql(index) : param;
    const QString name = AModule.QueryName(con);
    AModule.BindQuery(con, name, sql);
    const TQelDatasetPtr ds = AModule.Data().QueryOpen(con, name);
    if (!HasRows(ds) || ds->FieldCount() == 0)
        return QString();
    return ds->TextAt(0, 0);
}

QString TQelDbModule::SqlConcat(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    // At least the dialect and one expression are needed. "default" stands for the driver of the
    // data module, not for the dialect of the line's "db" connection.
    if (AParams.size() < 2)
        return QString();
    QString dialect = QelLower(AParams.first());
    if (dialect == u"default")
        dialect = QelLower(AModule.Data().Driver());
    return QelSqlConcat(dialect, AParams.mid(1));
}

QString TQelDbModule::SqlNvl(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    if (AParams.size() < 3)
        return QString();
    QString dialect = QelLower(AParams.first());
    if (dialect == u"default")
        dialect = QelLower(AModule.Data().Driver());
    return QelSqlNvl(dialect, AParams.at(1), AParams.at(2));
}

QString TQelDbModule::DataValue(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    const QString queryName = AParams.value(0);
    // The trailing "~" matches the name SqlOpen builds, so the "n" of a row loop finds its query
    // here. An empty first parameter reads the dataset stored under the interpreter's own name.
    const QString name =
        queryName.isEmpty() ? AModule.FInter->Name() : AModule.QueryName(queryName + u'~');
    const TQelDatasetPtr ds = AModule.Data().QueryData(name);
    if (!ds || !ds->Active())
        throw EQelError(QelDataMsg::DatasetClosed.arg(queryName.isEmpty() ? name : queryName));
    const QString field = QelTrim(AParams.value(1));
    const bool acceptMissing = AParams.size() >= 4 && QelLower(AParams.at(3)) == u"accnd";
    // With "accnd" as fourth parameter a negative column from FieldIndex is accepted and treated
    // like an empty value.
    const int col = acceptMissing ? ds->FieldIndex(field) : ds->FieldByName(field);
    const int row = CurrentRow(*ds);
    const QString value = col < 0 || row < 0 ? QString() : ds->TextAt(row, col);
    // The third parameter replaces any empty text, whether the field is empty, the field is
    // missing under "accnd" or the result has no rows.
    if (value.isEmpty() && AParams.size() >= 3)
        return AParams.at(2);
    return value;
}

QString TQelDbModule::IsNull(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    const QString queryName = AParams.value(0);
    const QString name =
        queryName.isEmpty() ? AModule.FInter->Name() : AModule.QueryName(queryName);
    // A name not in the table reads as a closed query without fields.
    const TQelDatasetPtr ds = AModule.Data().QueryData(name);
    const int col = ds ? ds->FieldIndex(QelTrim(AParams.value(1))) : -1;
    const int row = ds && ds->Active() ? CurrentRow(*ds) : -1;
    // A missing query, a closed one, an unknown field and a result without rows all count as null,
    // so a script can ask without an error, where DataValue raises for a closed query.
    if (col < 0 || row < 0)
        return QStringLiteral("Y");
    return ds->ValueAt(row, col).isNull() ? QStringLiteral("Y") : QStringLiteral("N");
}

QString TQelDbModule::DataXml(TQelDbModule &AModule, const QString &, const QStringList &AParams)
{
    const QString name = AParams.value(0);
    const TQelDatasetPtr ds = AModule.Data().QueryData(name);
    if (!ds || !ds->Active())
        throw EQelError(QelDataMsg::DatasetClosed.arg(name));
    const int col = ds->FieldByName(QelTrim(AParams.value(1)));
    const int row = CurrentRow(*ds);
    const QString text = row < 0 ? QString() : ds->TextAt(row, col);
    QStringList tags;
    // Everything from the third parameter on is a tag, from the outermost to the innermost.
    // Without tags the result is empty.
    for (qsizetype i = 2; i < AParams.size(); ++i)
        tags << QelTrim(AParams.at(i));
    return QelInnerTagText(text, tags);
}

QString TQelDbModule::DataDef(TQelDbModule &, const QString &, const QStringList &)
{
    return QString();
}
