// This file contains the upserts of the data module (see uQelUpsert.h).
#include "uQelUpsert.h"

#include "dmMain.h"
#include "uQelCommandTable.h"
#include "uQelDateConvert.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelSqlIdent.h"
#include "uQelValues.h"
#include "uStringIniFile.h"

namespace {

const QString CAdditional = QStringLiteral("Additional");
const QString CData = QStringLiteral("Data");
// The parameter of the key value in every statement; no platform column
// carries this name.
const QString CKeyParam = QStringLiteral("qel_upsert_key");

bool IsChangeColumn(const QString &AColumn)
{
    return AColumn.compare(QLatin1String("usrchg"), Qt::CaseInsensitive) == 0 ||
           AColumn.compare(QLatin1String("datechg"), Qt::CaseInsensitive) == 0 ||
           AColumn.compare(QLatin1String("progchg"), Qt::CaseInsensitive) == 0;
}

bool IsTypedLetter(QChar ALetter)
{
    return ALetter == u'C' || ALetter == u'D' || ALetter == u'F' || ALetter == u'I';
}

QString DecimalText(TQelCurrency AValue)
{
    const bool neg = AValue.Raw < 0;
    const quint64 abs = neg ? quint64(-(AValue.Raw + 1)) + 1 : quint64(AValue.Raw);
    return QString("%1%2.%3")
        .arg(neg ? "-" : "")
        .arg(abs / quint64(TQelCurrency::Scale))
        .arg(abs % quint64(TQelCurrency::Scale), 4, 10, QChar(u'0'));
}

// What one upsert works on: the connection, the table's columns and the
// record.
struct TUpsertContext {
    TdataMain &Dm;
    TQelDbCon &Con;
    TStringIniFile &Ini;
    QString QueryName;
    QString Table;
    QString Key;
    const TQelColumnTypeList *Columns = nullptr; // not owned (column-type cache)
    const TQelMultiLineFields *MultiLine = nullptr; // not owned
    bool Upsert2 = false;
    bool Oracle = false;
    const QStringList *AdditionalLines = nullptr; // not owned: the record's "Additional"

    // The "Data" keys and values in order, the first line of a name only.
    // Records hold a handful of columns: a linear look-up beats hashing.
    QStringList Names = {};
    QStringList Values = {};

    int IndexOf(const QString &AColumn) const
    {
        for (qsizetype i = 0; i < Names.size(); ++i)
            if (Names.at(i).compare(AColumn, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    QChar Letter(const QString &AColumn) const
    {
        for (const auto &col : *Columns)
            if (col.first.compare(AColumn, Qt::CaseInsensitive) == 0)
                return col.second;
        return u'S';
    }
    QString Value(const QString &AColumn) const
    {
        const int i = IndexOf(AColumn);
        return i < 0 ? QString() : Values.at(i);
    }
    void SetValue(const QString &AColumn, const QString &AValue)
    {
        Ini.WriteString(CData, AColumn, AValue);
        const int i = IndexOf(AColumn);
        if (i < 0) {
            Names << AColumn;
            Values << AValue;
        } else {
            Values[i] = AValue;
        }
    }
};

bool HasColumn(const TQelColumnTypeList &AList, const QString &AColumn)
{
    const QString c = AColumn.toLower();
    for (const auto &col : AList)
        if (col.first == c)
            return true;
    return false;
}

// Binds one value by the column's letter; empty typed values are NULL.
void BindTyped(const TUpsertContext &ACtx, TQelParams &AQuery, int AIndex, QChar ALetter,
               const QString &AValue)
{
    if (AValue.isEmpty() && (IsTypedLetter(ALetter) || (ACtx.Upsert2 && ACtx.Oracle))) {
        AQuery.ParamNull(AIndex);
        return;
    }
    switch (ALetter.unicode()) {
    case u'C': {
        const auto v = TryStrToCurr(AValue);
        if (!v)
            throw EQelError(QString("'%1' is not a valid floating point value").arg(AValue));
        AQuery.ParamAsDecimalText(AIndex, DecimalText(*v));
        return;
    }
    case u'D': {
        const auto v = TryStrToDateTime(AValue);
        if (!v)
            throw EQelError(QString("'%1' is not a valid date and time").arg(AValue));
        AQuery.ParamAsDateTime(AIndex, QelToQDateTime(*v));
        return;
    }
    case u'F': {
        const auto v = TryStrToFloat(AValue);
        if (!v)
            throw EQelError(QString("'%1' is not a valid floating point value").arg(AValue));
        AQuery.ParamAsFloat(AIndex, *v);
        return;
    }
    case u'I': {
        const auto v = TryStrToInt(AValue);
        if (!v)
            throw EQelError(QString("'%1' is not a valid integer value").arg(AValue));
        AQuery.ParamAsInteger(AIndex, *v);
        return;
    }
    default:
        AQuery.ParamAsString(AIndex, AValue);
    }
}

// Sets the statement's text and binds every parameter: the key parameter to
// AKeyValue (typed as the key column), a multi-line column to its lines,
// every other one to its "Data" value.
TQelParamsPtr Bind(const TUpsertContext &ACtx, const QString &ASql, const QString &AKeyValue)
{
    TQelParamsPtr q = ACtx.Dm.QueryPrepare(ACtx.Con.Name(), ACtx.QueryName, ASql);
    if (!q)
        throw EQelError(QelDataMsg::ConnectionNotFound.arg(ACtx.Con.Name()));
    for (int i = 0; i < q->Count(); ++i) {
        const QString name = q->GetParamName(i);
        if (name.compare(CKeyParam, Qt::CaseInsensitive) == 0) {
            BindTyped(ACtx, *q, i, ACtx.Letter(ACtx.Key), AKeyValue);
        } else if (ACtx.MultiLine && ACtx.MultiLine->contains(name.toLower())) {
            QString text;
            for (const QString &line : ACtx.MultiLine->value(name.toLower()))
                text += line + "\r\n";
            q->ParamAsString(i, text);
        } else {
            BindTyped(ACtx, *q, i, ACtx.Letter(name), ACtx.Value(name));
        }
    }
    return q;
}

// The row's values compared with a row of the table, the change columns
// left out, the key always included: typed columns with an empty value (on
// Oracle every empty value) compare with "is null".
QString IdentityCondition(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    QStringList parts;
    for (const QString &col : AColumns) {
        if (IsChangeColumn(col))
            continue;
        const bool empty = ACtx.Value(col).isEmpty();
        if (empty && (ACtx.Oracle || IsTypedLetter(ACtx.Letter(col))))
            parts << col + " is null";
        else
            parts << col + " = :" + col;
    }
    parts << ACtx.Key + " = :" + CKeyParam;
    return parts.join(" and ");
}

int Count(const TUpsertContext &ACtx, const QString &ASql, const QString &AKeyValue)
{
    Bind(ACtx, ASql, AKeyValue);
    TQelDatasetPtr ds = ACtx.Dm.QueryOpen(ACtx.Con.Name(), ACtx.QueryName);
    if (!ds || !ds->Active() || ds->IsEmpty())
        return 0;
    return StrToIntDef(ds->AsString(0), 0);
}

QString InsertSql(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    QStringList params;
    for (const QString &c : AColumns)
        params << ":" + c;
    return QString("insert into %1 (%2) \r\nvalues (%3)")
        .arg(ACtx.Table, AColumns.join(", "), params.join(", "));
}

QString UpdateSql(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    QStringList sets;
    for (const QString &c : AColumns)
        sets << c + " = :" + c;
    return QString("update %1 set %2 where %3 = :%4").arg(ACtx.Table, sets.join(", "), ACtx.Key, CKeyParam);
}

void WriteChangeColumns(TUpsertContext &ACtx, const QString &AProg)
{
    const bool qm = ACtx.Con.QelGen == qg303QM;
    ACtx.Ini.WriteString(CData, "usrchg", qm ? ACtx.Dm.UserId() : ACtx.Dm.UserGuid());
    ACtx.Ini.WriteDateTime(CData, "datechg", QelFromQDateTime(QelNowSeconds()));
    ACtx.Ini.WriteString(CData, "progchg", AProg.left(qm ? 20 : 40));
}

// The table must be an identifier, the key column and every "Data" key
// columns of the table.
void CheckColumns(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    if (!HasColumn(*ACtx.Columns, ACtx.Key))
        throw EQelError(QString("Upsert: the table %1 has no column %2").arg(ACtx.Table, ACtx.Key));
    for (const QString &c : AColumns)
        if (!HasColumn(*ACtx.Columns, c))
            throw EQelError(QString("Upsert: the table %1 has no column %2").arg(ACtx.Table, c));
}

// A key of "Additional" as written (first line of the name); empty when
// missing. Read without the ini's look-up tables: an upsert reads up to seven.
QString Additional(const QStringList *ALines, const QString &AName)
{
    const QStringList *lines = ALines;
    if (!lines)
        return QString();
    for (const QString &line : *lines)
        if (line.size() > AName.size() && line.at(AName.size()) == u'=' &&
            line.startsWith(AName, Qt::CaseInsensitive))
            return line.mid(AName.size() + 1);
    return QString();
}

// A general boolean of "Additional" (a number other than 0 is true).
bool AdditionalBool(const TStringIniFile &AIni, const QStringList *ALines, const QString &AName)
{
    const QString v = Additional(ALines, AName);
    if (v.isEmpty() || v == u'0')
        return false;
    return v == u'1' || AIni.ReadBool(CAdditional, AName, false);
}

TQelDbCon &Connection(TdataMain &ADm, const QString &AQelConName)
{
    TQelDbCon *con = ADm.GetQelDbCon(AQelConName);
    if (!con)
        throw EQelError(QelDataMsg::ConnectionNotFound.arg(AQelConName));
    return *con;
}

TUpsertContext MakeContext(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                           const TQelMultiLineFields *AMultiLine, bool AUpsert2)
{
    TQelDbCon &con = Connection(ADm, AQelConName);
    TUpsertContext ctx{ADm, con, AIni, QelUpsertQueryName(con.Name()),
                       Additional(AIni.GetCompleteSection(CAdditional), "t"),
                       Additional(AIni.GetCompleteSection(CAdditional), "k")};
    ctx.AdditionalLines = AIni.GetCompleteSection(CAdditional);
    ctx.MultiLine = AMultiLine;
    ctx.Upsert2 = AUpsert2;
    ctx.Oracle = con.DriverName.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0;
    return ctx;
}

void Prepare(TUpsertContext &ACtx)
{
    QelCheckSqlIdentifier(ACtx.Table);
    QelCheckSqlIdentifier(ACtx.Key);
    ACtx.Columns = &ACtx.Dm.GetFieldDefs(ACtx.Con.Name(), ACtx.Table);
}

// The "Data" keys in order; also fills the context's value table.
QStringList DataColumns(TUpsertContext &ACtx)
{
    ACtx.Names.clear();
    ACtx.Values.clear();
    if (const QStringList *lines = ACtx.Ini.GetCompleteSection(CData)) {
        for (const QString &line : *lines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QString name = line.left(eq);
            if (ACtx.IndexOf(name) >= 0)
                continue;
            ACtx.Names << name;
            ACtx.Values << line.mid(eq + 1);
        }
    }
    return ACtx.Names;
}

// The upsert confirmation; the record's text is made only for the window.
bool Confirmed(TdataMain &ADm, const TStringIniFile &AIni)
{
    TQelShellServices &shell = QelShellServices();
    if (!shell.HasMainWindow() || !shell.DebugChecked(TQelDebugKind::dkUpsert))
        return true;
    return ADm.DebugUpsert(AIni.AsString());
}

bool Execute(const TUpsertContext &ACtx, const QString &ASql, const QString &AKeyValue,
             int &ARowAffected)
{
    Bind(ACtx, ASql, AKeyValue);
    ARowAffected = ACtx.Dm.QueryExecute(ACtx.Con.Name(), ACtx.QueryName);
    return ARowAffected >= 0;
}

} // namespace

QString QelUpsertQueryName(const QString &AQelConName)
{
    return "intern upsert~" + AQelConName;
}

bool QelUpsertIni(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                  const QString &AProg, int &ARowAffected,
                  const TQelMultiLineFields *AMultiLineFields)
{
    TUpsertContext ctx = MakeContext(ADm, AIni, AQelConName, AMultiLineFields, false);
    if (!Confirmed(ADm, AIni))
        return false;
    const QString kv = Additional(ctx.AdditionalLines, "kv");
    if (ctx.Table.isEmpty() || ctx.Key.isEmpty() || kv.isEmpty()) {
        if (QelShellServices().HasMainWindow())
            QelShellServices().MainLog(
            "E", QString("Upsert   Database: %1   LTableName: %2   LKeyField: %3   LKeyValue: %4")
                     .arg(AQelConName, ctx.Table, ctx.Key, kv));
        return false;
    }
    Prepare(ctx);
    if (AdditionalBool(AIni, ctx.AdditionalLines, "hst"))
        WriteChangeColumns(ctx, AProg);
    const QStringList cols = DataColumns(ctx);
    CheckColumns(ctx, cols);

    if (AdditionalBool(AIni, ctx.AdditionalLines, "autoins") &&
        Count(ctx, QString("select count(*) as cnt from %1 where %2 = :%3").arg(ctx.Table, ctx.Key, CKeyParam), kv) == 0)
        AIni.WriteBool(CAdditional, "ins", true);

    QString sql;
    if (AdditionalBool(AIni, ctx.AdditionalLines, "ins")) {
        sql = InsertSql(ctx, cols);
    } else {
        if (AdditionalBool(AIni, ctx.AdditionalLines, "checkupdate") &&
            Count(ctx, QString("select count(*) as cnt from %1 where %2").arg(ctx.Table, IdentityCondition(ctx, cols)), kv) != 0)
            return true;
        sql = UpdateSql(ctx, cols);
    }
    return Execute(ctx, sql, kv, ARowAffected);
}

bool QelUpsertIni2(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                   const QString &AProg, const QString &ASql, int &ARowAffected,
                   QString &AKeyValue, TUpsert2KeyValue AUpsert2KeyValue,
                   const TQelMultiLineFields *AMultiLineFields)
{
    TUpsertContext ctx = MakeContext(ADm, AIni, AQelConName, AMultiLineFields, true);
    if (!Confirmed(ADm, AIni))
        return false;
    if (ctx.Table.isEmpty() || ctx.Key.isEmpty()) {
        if (QelShellServices().HasMainWindow())
            QelShellServices().MainLog("E", QString("Upsert2   Database: %1   LTableName: %2   LKeyField: %3  ")
                                        .arg(AQelConName, ctx.Table, ctx.Key));
        return false;
    }
    Prepare(ctx);
    if (AdditionalBool(AIni, ctx.AdditionalLines, "hst"))
        WriteChangeColumns(ctx, AProg);
    QStringList cols = DataColumns(ctx);
    CheckColumns(ctx, cols);

    ADm.QueryPrepare(ctx.Con.Name(), ctx.QueryName, ASql);
    TQelDatasetPtr found = ADm.QueryOpen(ctx.Con.Name(), ctx.QueryName);
    QString sql;
    if (!found || !found->Active() || found->IsEmpty()) {
        switch (AUpsert2KeyValue) {
        case ukvGuid:
            AKeyValue = QelNewGuid();
            break;
        case ukvValue:
            AKeyValue = ctx.Value(ctx.Key);
            break;
        case ukvNull:
            AKeyValue.clear();
            break;
        case ukv0:
            AKeyValue = "0";
            break;
        }
        const bool hadKey = ctx.IndexOf(ctx.Key) >= 0;
        ctx.SetValue(ctx.Key, AKeyValue);
        // A generated key always goes into the row it was made for.
        if (!hadKey && AUpsert2KeyValue == ukvGuid)
            cols << ctx.Key;
        sql = InsertSql(ctx, cols);
    } else {
        AKeyValue = found->AsString(0);
        ctx.SetValue(ctx.Key, AKeyValue);
        if (Count(ctx, QString("select count(*) as cnt from %1 where %2").arg(ctx.Table, IdentityCondition(ctx, cols)), AKeyValue) != 0)
            return true;
        sql = UpdateSql(ctx, cols);
    }
    return Execute(ctx, sql, AKeyValue, ARowAffected);
}
