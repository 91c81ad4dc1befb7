// This file contains the upserts of the data module (see uQelUpsert.h).
#include "uQelUpsert.h"

#include "dmMain.h"
#include "uQelCommandTable.h"
#include "uQelDateConvert.h"
#include "uQelError.h"
#include "uQelScaledNumbers.h"
#include "uQelSqlIdent.h"
#include "uQelValues.h"
#include "uStringIniFile.h"

#include <QHash>
#include <QSqlDriver>

namespace {

// The parameter of the key value in every statement; no platform column
// carries this name.
const QString CKeyParam = QStringLiteral("qel_upsert_key");

// Names compared without regard to case; equal names have equal lengths,
// and most names differ in length, so that is tried first.
bool SameName(const QString &A, const QString &B)
{
    return A.size() == B.size() && (A == B || A.compare(B, Qt::CaseInsensitive) == 0);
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

// The quoted form of the names an upsert has quoted, for the connection's
// driver and letter case of the last upsert: an import quotes the same table
// and columns for every row.  Used on the user-interface thread only, like
// every upsert.
class TQuotedNames {
public:
    TQuotedNames &For(const QSqlDriver *ADriver, TQelDbKind AKind, TQelIdentCase ACase)
    {
        if (ADriver != FDriver || AKind != FKind || ACase != FCase) {
            FNames.clear();
            FDriver = ADriver;
            FKind = AKind;
            FCase = ACase;
        }
        return *this;
    }
    const QString &Of(const QString &AName)
    {
        auto it = FNames.constFind(AName);
        // The key is a deep copy: a name may point into a record's lines
        // (Borrowed), which change with the next record.
        if (it == FNames.cend())
            it = FNames.insert(QString(AName.constData(), AName.size()),
                               QelQuoteSqlIdentifier(*FDriver, AName, FCase));
        return *it;
    }

private:
    const QSqlDriver *FDriver = nullptr;
    TQelDbKind FKind = TQelDbKind::dkSqlite;
    TQelIdentCase FCase = TQelIdentCase::icAsWritten;
    QHash<QString, QString> FNames;
};

// What one upsert works on: the connection, the table's columns and the
// record.
struct TUpsertContext {
    TdataMain &Dm;
    TQelDbCon &Con;
    TStringIniFile &Ini;
    QString QueryName;
    QString Table;
    QString Key;
    const TQelColumnTypeList *Columns = nullptr;    // not owned (column-type cache)
    const TQelMultiLineFields *MultiLine = nullptr; // not owned
    bool Upsert2 = false;
    bool Oracle = false;
    // Whether Names and Values point into the record's own "Data" lines
    // instead of holding copies: only while nothing writes to "Data" after
    // they were read (UpsertIni). Such texts never outlive the upsert: what
    // is kept or bound is copied.
    bool Borrowed = false;
    // The record's "Additional" keys as written (first line of a name).
    QString Kv = {};
    QString Hst = {};
    QString Ins = {};
    QString AutoIns = {};
    QString CheckUpdate = {};

    // The "Data" keys and values in order, the first line of a name only,
    // with the letter of each column (filled by CheckColumns). Records hold
    // a handful of columns: a linear look-up beats hashing.
    QStringList Names = {};
    QStringList Values = {};
    QList<QChar> Letters = {};
    QChar KeyLetter = u'S';

    // A checked table or column name as it goes into the statement text.
    QString Quoted(const QString &AName) const
    {
        TQelIdentCase identCase = TQelIdentCase::icAsWritten;
        if (Con.Kind() == TQelDbKind::dkPostgres)
            identCase = TQelIdentCase::icLower;
        else if (Oracle || Con.Kind() == TQelDbKind::dkFirebird)
            identCase = TQelIdentCase::icUpper;
        static TQuotedNames names;
        return names.For(Con.Database().driver(), Con.Kind(), identCase).Of(AName);
    }

    int IndexOf(const QString &AColumn) const
    {
        for (qsizetype i = 0; i < Names.size(); ++i)
            if (SameName(Names.at(i), AColumn))
                return int(i);
        return -1;
    }
    QChar Letter(const QString &AColumn) const
    {
        for (const auto &col : *Columns)
            if (SameName(col.first, AColumn))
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
        Ini.WriteString(KQelUpsertData, AColumn, AValue);
        const int i = IndexOf(AColumn);
        if (i < 0) {
            Names << AColumn;
            Values << AValue;
            Letters << Letter(AColumn);
        } else {
            Values[i] = AValue;
        }
    }
};

bool IsAsciiLower(const QString &AText)
{
    for (QChar ch : AText)
        if (ch.unicode() > 127 || (ch.unicode() >= u'A' && ch.unicode() <= u'Z'))
            return false;
    return true;
}

// Whether the table has the column, and the column's letter ("S" when it
// has none), from one pass over the cached list.
bool HasColumn(const TQelColumnTypeList &AList, const QString &AColumn, QChar &ALetter)
{
    // The cached names are lower-cased; so are the names of most records.
    const QString c = IsAsciiLower(AColumn) ? AColumn : AColumn.toLower();
    bool found = false;
    bool typed = false;
    ALetter = u'S';
    for (const auto &col : AList) {
        if (!typed && SameName(col.first, AColumn)) {
            ALetter = col.second;
            typed = true;
        }
        if (!found && col.first.size() == c.size() && col.first == c)
            found = true;
        if (found && typed)
            break;
    }
    return found;
}

// Binds one value by the column's letter; empty typed values are NULL.
void BindTyped(const TUpsertContext &ACtx, TQelParams &AQuery, int AIndex, QChar ALetter,
               const QString &AValue, bool ABorrowed = false)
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
        AQuery.ParamAsDateTime(AIndex, *v);
        return;
    }
    case u'F': {
        // A number of at most four decimals goes in exactly as decimal text
        // (an exact numeric column keeps every digit); others as a double.
        if (QelScaledInteger(AValue, 4, TQelScaledRounding::srRefuse)) {
            if (const auto exact = TryStrToCurr(AValue)) {
                AQuery.ParamAsDecimalText(AIndex, DecimalText(*exact));
                return;
            }
        }
        const auto v = TryStrToFloat(AValue);
        if (!v)
            throw EQelError(QString("'%1' is not a valid floating point value").arg(AValue));
        AQuery.ParamAsFloat(AIndex, *v);
        return;
    }
    case u'I': {
        const auto v = TryStrToInt64(AValue);
        if (!v)
            throw EQelError(QString("'%1' is not a valid integer value").arg(AValue));
        AQuery.ParamAsInteger(AIndex, *v);
        return;
    }
    default:
        AQuery.ParamAsString(AIndex,
                             ABorrowed ? QString(AValue.constData(), AValue.size()) : AValue);
    }
}

// Sets the statement's text and binds every parameter: the key parameter to
// AKeyValue (typed as the key column), a multi-line column to its lines,
// every other one to its "Data" value.
TQelParamsPtr Bind(const TUpsertContext &ACtx, const QString &AName, const QString &ASql,
                   const QString &AKeyValue)
{
    // As QueryPrepare by the connection's name (text set, not yet prepared).
    TQelParamsPtr q = ACtx.Con.GetQuery(AName);
    q->SetBuiltSql(ASql);
    const int count = q->Count();
    for (int i = 0; i < count; ++i) {
        const QString name = q->GetParamName(i);
        if (name.compare(CKeyParam, Qt::CaseInsensitive) == 0) {
            BindTyped(ACtx, *q, i, ACtx.KeyLetter, AKeyValue);
        } else if (ACtx.MultiLine && ACtx.MultiLine->contains(name.toLower())) {
            QString text;
            for (const QString &line : ACtx.MultiLine->value(name.toLower()))
                text += line + "\r\n";
            q->ParamAsString(i, text);
        } else {
            // The statements name the columns in record order, so the
            // parameter's position mostly is the column's.
            int col =
                i < ACtx.Names.size() && SameName(ACtx.Names.at(i), name) ? i : ACtx.IndexOf(name);
            if (col >= 0)
                BindTyped(ACtx, *q, i, ACtx.Letters.at(col), ACtx.Values.at(col), ACtx.Borrowed);
            else
                BindTyped(ACtx, *q, i, ACtx.Letter(name), QString());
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
        if (QelIsChangeColumn(col))
            continue;
        const bool empty = ACtx.Value(col).isEmpty();
        if (empty && (ACtx.Oracle || IsTypedLetter(ACtx.Letter(col))))
            parts << ACtx.Quoted(col) + " is null";
        else
            parts << ACtx.Quoted(col) + " = :" + col;
    }
    parts << ACtx.Quoted(ACtx.Key) + " = :" + CKeyParam;
    return parts.join(" and ");
}

// The count of the rows with the key value; the text is kept for the next
// record of the same table (an import writes thousands).
// ATable and AKey come quoted.
const QString &KeyCountSql(const QString &ATable, const QString &AKey)
{
    static QString table, key, sql;
    if (sql.isEmpty() || table != ATable || key != AKey) {
        table = ATable;
        key = AKey;
        sql = QString("select count(*) as cnt from %1 where %2 = :%3").arg(ATable, AKey, CKeyParam);
    }
    return sql;
}

// The counts have a query of their own, so that a run of upserts keeps both
// its count and its write statement prepared.
int Count(const TUpsertContext &ACtx, const QString &ASql, const QString &AKeyValue)
{
    const QString name = ACtx.QueryName + QStringLiteral(" count");
    Bind(ACtx, name, ASql, AKeyValue);
    TQelDatasetPtr ds = ACtx.Dm.QueryOpen(&ACtx.Con, name);
    if (!ds || !ds->Active() || ds->IsEmpty())
        return 0;
    return StrToIntDef(ds->AsString(0), 0);
}

// The statement texts are built by appending into one reserved string: they
// are made for every row.
qsizetype ColumnsLength(const QStringList &AColumns)
{
    qsizetype n = 0;
    for (const QString &c : AColumns)
        n += c.size();
    return n;
}

// The last statement text built, for the next record of the same shape
// (used on the user-interface thread only, like every upsert).
struct TLastStatement {
    TQelDbKind Kind = TQelDbKind::dkSqlite;
    QString Table;
    QString Key;
    QStringList Columns;
    QString Sql;

    bool Matches(const TUpsertContext &ACtx, const QStringList &AColumns) const
    {
        return !Sql.isEmpty() && Kind == ACtx.Con.Kind() && Table == ACtx.Table &&
               Key == ACtx.Key && Columns == AColumns;
    }
    const QString &Keep(const TUpsertContext &ACtx, const QStringList &AColumns, QString ASql)
    {
        Kind = ACtx.Con.Kind();
        Table = ACtx.Table;
        Key = ACtx.Key;
        // Deep copies: the names may point into the record (Borrowed).
        Columns.clear();
        for (const QString &c : AColumns)
            Columns << QString(c.constData(), c.size());
        Sql = std::move(ASql);
        return Sql;
    }
};

QString BuildInsertSql(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    QString sql;
    sql.reserve(44 + ACtx.Table.size() + 2 * ColumnsLength(AColumns) + 6 * AColumns.size());
    sql += QStringView(u"insert into ");
    sql += ACtx.Quoted(ACtx.Table);
    sql += QStringView(u" (");
    for (qsizetype i = 0; i < AColumns.size(); ++i) {
        if (i > 0)
            sql += QStringView(u", ");
        sql += ACtx.Quoted(AColumns.at(i));
    }
    sql += QStringView(u") \r\nvalues (");
    for (qsizetype i = 0; i < AColumns.size(); ++i) {
        if (i > 0)
            sql += QStringView(u", ");
        sql += u':';
        sql += AColumns.at(i);
    }
    sql += u')';
    return sql;
}

QString BuildUpdateSql(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    QString sql;
    sql.reserve(48 + ACtx.Table.size() + ACtx.Key.size() + CKeyParam.size() +
                2 * ColumnsLength(AColumns) + 8 * AColumns.size());
    sql += QStringView(u"update ");
    sql += ACtx.Quoted(ACtx.Table);
    sql += QStringView(u" set ");
    for (qsizetype i = 0; i < AColumns.size(); ++i) {
        if (i > 0)
            sql += QStringView(u", ");
        sql += ACtx.Quoted(AColumns.at(i));
        sql += QStringView(u" = :");
        sql += AColumns.at(i);
    }
    sql += QStringView(u" where ");
    sql += ACtx.Quoted(ACtx.Key);
    sql += QStringView(u" = :");
    sql += CKeyParam;
    return sql;
}

QString InsertSql(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    static TLastStatement last;
    if (last.Matches(ACtx, AColumns))
        return last.Sql;
    return last.Keep(ACtx, AColumns, BuildInsertSql(ACtx, AColumns));
}

QString UpdateSql(const TUpsertContext &ACtx, const QStringList &AColumns)
{
    static TLastStatement last;
    if (last.Matches(ACtx, AColumns))
        return last.Sql;
    return last.Keep(ACtx, AColumns, BuildUpdateSql(ACtx, AColumns));
}

void WriteChangeColumns(TUpsertContext &ACtx, const QString &AProg)
{
    const bool qm = ACtx.Con.QelGen == qg303QM;
    ACtx.Ini.WriteString(KQelUpsertData, "usrchg", qm ? ACtx.Dm.UserId() : ACtx.Dm.UserGuid());
    ACtx.Ini.WriteDateTime(KQelUpsertData, "datechg", QelFromQDateTime(QelNowSeconds()));
    ACtx.Ini.WriteString(KQelUpsertData, "progchg", AProg.left(qm ? 20 : 40));
}

// The key column and every "Data" key must be column names and columns of
// the table. Notes the letters of the key and of every column.
void CheckColumns(TUpsertContext &ACtx, const QStringList &AColumns)
{
    for (const QString &c : AColumns)
        QelCheckSqlColumnName(c);
    if (!HasColumn(*ACtx.Columns, ACtx.Key, ACtx.KeyLetter))
        throw EQelError(QString("Upsert: the table %1 has no column %2").arg(ACtx.Table, ACtx.Key));
    ACtx.Letters.clear();
    ACtx.Letters.reserve(AColumns.size());
    for (const QString &c : AColumns) {
        QChar letter;
        if (!HasColumn(*ACtx.Columns, c, letter))
            throw EQelError(QString("Upsert: the table %1 has no column %2").arg(ACtx.Table, c));
        ACtx.Letters << letter;
    }
}

// The keys of "Additional" an upsert reads, each as written on the first
// line of its name (empty when missing), in one pass over the section.
struct TAdditionalKeys {
    QString T, K, Kv, Hst, Ins, AutoIns, CheckUpdate;
};

TAdditionalKeys ReadAdditional(const QStringList *ALines)
{
    TAdditionalKeys keys;
    if (!ALines)
        return keys;
    struct TSlot {
        QLatin1String Name;
        QString *Value;
        bool Seen;
    } entries[] = {{QLatin1String("t"), &keys.T, false},
                   {QLatin1String("k"), &keys.K, false},
                   {QLatin1String("kv"), &keys.Kv, false},
                   {QLatin1String("hst"), &keys.Hst, false},
                   {QLatin1String("ins"), &keys.Ins, false},
                   {QLatin1String("autoins"), &keys.AutoIns, false},
                   {QLatin1String("checkupdate"), &keys.CheckUpdate, false}};
    for (const QString &line : *ALines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QStringView name = QStringView(line).left(eq);
        for (TSlot &slot : entries) {
            if (slot.Seen || slot.Name.size() != eq ||
                name.compare(slot.Name, Qt::CaseInsensitive) != 0)
                continue;
            *slot.Value = line.mid(eq + 1);
            slot.Seen = true;
            break;
        }
    }
    return keys;
}

// A general boolean of "Additional" (a number other than 0 is true) from
// its text as written.
bool AdditionalBool(const TStringIniFile &AIni, const QString &AValue, const QString &AName)
{
    if (AValue.isEmpty() || AValue == u'0')
        return false;
    return AValue == u'1' || AIni.ReadBool(KQelUpsertAdditional, AName, false);
}

TUpsertContext MakeContext(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                           const TQelMultiLineFields *AMultiLine, bool AUpsert2)
{
    TQelDbCon &con = ADm.RequireQelDbCon(AQelConName);
    TAdditionalKeys keys = ReadAdditional(AIni.GetCompleteSection(KQelUpsertAdditional));
    TUpsertContext ctx{
        ADm, con, AIni, QelUpsertQueryName(con.Name()), std::move(keys.T), std::move(keys.K)};
    ctx.Kv = std::move(keys.Kv);
    ctx.Hst = std::move(keys.Hst);
    ctx.Ins = std::move(keys.Ins);
    ctx.AutoIns = std::move(keys.AutoIns);
    ctx.CheckUpdate = std::move(keys.CheckUpdate);
    ctx.MultiLine = AMultiLine;
    ctx.Upsert2 = AUpsert2;
    ctx.Oracle = con.DriverName.compare(QLatin1String("oracle"), Qt::CaseInsensitive) == 0;
    return ctx;
}

void Prepare(TUpsertContext &ACtx)
{
    QelCheckSqlIdentifier(ACtx.Table);
    QelCheckSqlColumnName(ACtx.Key);
    ACtx.Columns = &ACtx.Dm.GetFieldDefs(ACtx.Con.Name(), ACtx.Table);
}

// The "Data" keys in order; also fills the context's value table.
QStringList DataColumns(TUpsertContext &ACtx)
{
    ACtx.Names.clear();
    ACtx.Values.clear();
    if (const QStringList *lines = ACtx.Ini.GetCompleteSection(KQelUpsertData)) {
        ACtx.Names.reserve(lines->size() + 1);
        ACtx.Values.reserve(lines->size() + 1);
        for (const QString &line : *lines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            QString name =
                ACtx.Borrowed ? QString::fromRawData(line.constData(), eq) : line.left(eq);
            if (ACtx.IndexOf(name) >= 0)
                continue;
            ACtx.Names << std::move(name);
            ACtx.Values << (ACtx.Borrowed ? QString::fromRawData(line.constData() + eq + 1,
                                                                 line.size() - eq - 1)
                                          : line.mid(eq + 1));
        }
    }
    return ACtx.Names;
}

// The upsert confirmation; the record's text is made only for the window.
bool Confirmed(TdataMain &ADm, const TStringIniFile &AIni)
{
    IQelShellServices &shell = QelShellServices();
    if (!shell.HasMainWindow() || !shell.DebugChecked(TQelDebugKind::dkUpsert))
        return true;
    return ADm.DebugUpsert(QelUpsertConfirmationText(AIni));
}

bool Execute(const TUpsertContext &ACtx, const QString &ASql, const QString &AKeyValue,
             int &ARowAffected)
{
    Bind(ACtx, ACtx.QueryName, ASql, AKeyValue);
    ARowAffected = ACtx.Dm.QueryExecute(&ACtx.Con, ACtx.QueryName);
    return ARowAffected >= 0;
}

} // namespace

// The record as the confirmation window shows it: the "Data" values of the
// fields "Additional" "pw" names (comma-separated) as "****", that key left
// out.
QString QelUpsertConfirmationText(const TStringIniFile &AIni)
{
    const QString secret =
        AIni.ReadString(QStringLiteral("Additional"), QStringLiteral("pw"), QString());
    if (secret.isEmpty())
        return AIni.AsString();
    TStringIniFile shown;
    shown.SetAsString(AIni.AsString());
    shown.DeleteKey(QStringLiteral("Additional"), QStringLiteral("pw"));
    for (const QString &field : secret.split(u',', Qt::SkipEmptyParts))
        if (shown.ValueExists(QStringLiteral("Data"), field))
            shown.WriteString(QStringLiteral("Data"), field, QStringLiteral("****"));
    return shown.AsString();
}

QString QelUpsertQueryName(const QString &AQelConName)
{
    // Asked for every row; the last connection's name is kept.
    static QString lastCon, lastName;
    if (lastName.isEmpty() || lastCon != AQelConName) {
        lastCon = AQelConName;
        lastName = QStringLiteral("intern upsert~") + AQelConName;
    }
    return lastName;
}

bool QelUpsertIni(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                  const QString &AProg, int &ARowAffected,
                  const TQelMultiLineFields *AMultiLineFields)
{
    TUpsertContext ctx = MakeContext(ADm, AIni, AQelConName, AMultiLineFields, false);
    if (!Confirmed(ADm, AIni))
        return false;
    const QString kv = ctx.Kv;
    if (ctx.Table.isEmpty() || ctx.Key.isEmpty() || kv.isEmpty()) {
        if (QelShellServices().HasMainWindow())
            QelShellServices().MainLog(
                "E",
                QString("Upsert   Database: %1   LTableName: %2   LKeyField: %3   LKeyValue: %4")
                    .arg(AQelConName, ctx.Table, ctx.Key, kv));
        return false;
    }
    Prepare(ctx);
    if (AdditionalBool(AIni, ctx.Hst, QStringLiteral("hst")))
        WriteChangeColumns(ctx, AProg);
    // Nothing below writes to "Data".
    ctx.Borrowed = true;
    const QStringList cols = DataColumns(ctx);
    CheckColumns(ctx, cols);

    if (AdditionalBool(AIni, ctx.AutoIns, QStringLiteral("autoins")) &&
        Count(ctx, KeyCountSql(ctx.Quoted(ctx.Table), ctx.Quoted(ctx.Key)), kv) == 0) {
        AIni.WriteBool(KQelUpsertAdditional, QStringLiteral("ins"), true);
        ctx.Ins = QStringLiteral("1");
    }

    QString sql;
    if (AdditionalBool(AIni, ctx.Ins, QStringLiteral("ins"))) {
        sql = InsertSql(ctx, cols);
    } else {
        if (AdditionalBool(AIni, ctx.CheckUpdate, QStringLiteral("checkupdate")) &&
            Count(ctx,
                  QString("select count(*) as cnt from %1 where %2")
                      .arg(ctx.Quoted(ctx.Table), IdentityCondition(ctx, cols)),
                  kv) != 0)
            return true;
        sql = UpdateSql(ctx, cols);
    }
    return Execute(ctx, sql, kv, ARowAffected);
}

bool QelUpsertIni2(TdataMain &ADm, TStringIniFile &AIni, const QString &AQelConName,
                   const QString &AProg, const QString &ASql, int &ARowAffected, QString &AKeyValue,
                   TUpsert2KeyValue AUpsert2KeyValue, const TQelMultiLineFields *AMultiLineFields,
                   const TQelLookupBinder &ABindLookup)
{
    TUpsertContext ctx = MakeContext(ADm, AIni, AQelConName, AMultiLineFields, true);
    if (!Confirmed(ADm, AIni))
        return false;
    if (ctx.Table.isEmpty() || ctx.Key.isEmpty()) {
        if (QelShellServices().HasMainWindow())
            QelShellServices().MainLog(
                "E", QString("Upsert2   Database: %1   LTableName: %2   LKeyField: %3  ")
                         .arg(AQelConName, ctx.Table, ctx.Key));
        return false;
    }
    Prepare(ctx);
    if (AdditionalBool(AIni, ctx.Hst, QStringLiteral("hst")))
        WriteChangeColumns(ctx, AProg);
    QStringList cols = DataColumns(ctx);
    CheckColumns(ctx, cols);

    const TQelParamsPtr lookup = ADm.QueryPrepare(ctx.Con.Name(), ctx.QueryName, ASql);
    if (lookup && ABindLookup)
        ABindLookup(*lookup);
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
        if (Count(ctx,
                  QString("select count(*) as cnt from %1 where %2")
                      .arg(ctx.Quoted(ctx.Table), IdentityCondition(ctx, cols)),
                  AKeyValue) != 0)
            return true;
        sql = UpdateSql(ctx, cols);
    }
    return Execute(ctx, sql, AKeyValue, ARowAffected);
}

bool QelIsChangeColumn(const QString &AColumn)
{
    return AColumn.compare(QLatin1String("usrchg"), Qt::CaseInsensitive) == 0 ||
           AColumn.compare(QLatin1String("datechg"), Qt::CaseInsensitive) == 0 ||
           AColumn.compare(QLatin1String("progchg"), Qt::CaseInsensitive) == 0;
}
