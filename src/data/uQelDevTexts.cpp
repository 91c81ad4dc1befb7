// This file contains the developer texts, list statements and history
// statements of the data module (see uQelDevTexts.h).
#include "uQelDevTexts.h"

#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelError.h"
#include "uQelSqlIdent.h"

namespace {

QString Schema(TQelGeneration AGen)
{
    return AGen == qg303QM ? QStringLiteral("tessmar.") : QString();
}

// Fills the "%s" of a stored format in order; "%%" is a percent sign.
QString FormatS(const QString &AFormat, const QStringList &AArgs)
{
    QString out;
    int arg = 0;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        const QChar c = AFormat.at(i);
        if (c == u'%' && i + 1 < AFormat.size()) {
            const QChar n = AFormat.at(i + 1);
            if (n == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (n == u's' || n == u'S') {
                if (arg >= AArgs.size())
                    throw EQelError("Format '" + AFormat +
                                    "' invalid or incompatible with argument");
                out += AArgs.at(arg++);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// $-functions inside stored SQL texts, replaced by the data module's service
// interpreter (it exists from the login check on; before, texts stay).
QString ReplaceSql(TdataMain &ADm, const QString &AText)
{
    return ADm.Inter() ? ADm.ReplaceSqlFunction(AText) : AText;
}

} // namespace

QString QelGetSqlTextFromDevtext(TdataMain &ADm, const QString &AName, const QString &ADriverName)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    const QString driver = ADriverName.isEmpty() ? con.DriverName.toLower() : ADriverName.toLower();
    const QString table = Schema(con.QelGen) + "sys_devtext";
    const QString sql =
        QString("select d.ctext as dext, t.ctext     from %1 t  left outer join %1 d "
                "on d.parent = t.sys_devtext_id and lower(d.name) = :kdriver    "
                "where lower(t.name) = :kname  ")
            .arg(table);
    TQelParamsPtr q = ADm.QueryPrepare(&con, "SqlDevtext", sql);
    q->ParamAsString("kdriver", driver);
    q->ParamAsString("kname", AName.toLower());
    TQelDatasetPtr ds = ADm.QueryOpen(&con, "SqlDevtext");
    QString text;
    if (ds && ds->Active() && !ds->IsEmpty()) {
        text = ds->AsString(0);
        if (text.isEmpty())
            text = ds->AsString(1);
    }
    return ReplaceSql(ADm, text);
}

// The items of the named list with a status below 7 (Firebird: every
// status), captioned by the translation into the current language, else
// into the second language, else the item's own value, ordered by sort value
// and key. Columns: key, value and sort under qg301, else ckey, cvalue and
// csort, as the caption fill reads them. SQLite has ifnull, PostgreSQL and
// Firebird coalesce. The language ids and the list name are the parameters
// klangid, klangid2 and kname.
QString QelBuiltinLookupSql(const QString &ADriverName, TQelGeneration AGen)
{
    const QString driver = ADriverName.toLower();
    QString fn;
    if (driver == "sqlite")
        fn = "ifnull";
    else if (driver == "postgres" || driver == "firebird")
        fn = "coalesce";
    else
        return QString();
    const bool old = AGen == qg301;
    const QString key = old ? "key" : "ckey";
    const QString value = old ? "value" : "cvalue";
    const QString sort = old ? "sort" : "csort";
    const QString status = driver == "firebird" ? QString() : QString("     and i.status < 7 ");
    return QString("select i.%1, %4(t.%2, %4(t2.%2, i.%2)) as %2 from data_list l   "
                   "inner join data_list_item i on i.data_list_id = l.data_list_id %5  "
                   "left outer join translate_list_item t     on t.data_list_item_id = "
                   "i.data_list_item_id       and t.translate_language_id = :klangid "
                   "  left outer join translate_list_item t2     on t2.data_list_item_id = "
                   "i.data_list_item_id       and t2.translate_language_id = :klangid2 "
                   "where l.name = :kname order by i.%3, i.%1")
        .arg(key, value, sort, fn, status);
}

QString QelLookupSqlText(TdataMain &ADm, const QString &ADriverName, TQelGeneration AGen)
{
    QString sql;
    try {
        sql = QelGetSqlTextFromDevtext(ADm, AGen == qg301 ? "_system_lookup" : "_system_lookup_202",
                                       QString());
    } catch (const std::exception &) {
        sql.clear();
    }
    if (sql.isEmpty()) {
        QelShowNotice("Hinweis", "SQL-Texte aus dem Code");
        sql = QelBuiltinLookupSql(ADriverName, AGen);
    }
    return sql;
}

TQelListSql QelRefreshLookup(TdataMain &ADm, const QString &AName)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    TQelListSql r;
    r.Sql = ReplaceSql(ADm, QelLookupSqlText(ADm, con.DriverName, con.QelGen));
    r.KeyField = con.QelGen == qg301 ? "key" : "ckey";
    r.ValueField = con.QelGen == qg301 ? "value" : "cvalue";
    r.Name = AName;
    r.Found = !r.Sql.trimmed().isEmpty();
    return r;
}

TQelListSql QelRefreshSpecial(TdataMain &ADm, const QString &AName)
{
    TQelDbCon &con = ADm.RequireDefaultCon();
    TQelParamsPtr q = ADm.QueryPrepare(&con, "system_special",
                                       "select code from " + Schema(con.QelGen) +
                                           "data_special where name = :name");
    q->ParamAsString("name", AName);
    TQelDatasetPtr ds = ADm.QueryOpen(&con, "system_special");
    TQelListSql r;
    r.KeyField = con.QelGen == qg301 ? "key" : "ckey";
    r.ValueField = con.QelGen == qg301 ? "value" : "cvalue";
    if (!ds || !ds->Active() || ds->IsEmpty())
        return r;
    r.Sql = ds->AsString(0);
    if (r.Sql.isEmpty())
        return r;
    r.Sql = ReplaceSql(ADm, r.Sql);
    r.Found = !r.Sql.isEmpty();
    return r;
}

// The stored text "_history" (its child named as the connection first),
// else the built-in statement of the connection's generation; a format of
// three "%s": table, key column, key value (between single quotes). Table
// and key column must be identifiers; the key value is written as the
// inside of a quoted text.
QString QelGetHistSqlStatement(TdataMain &ADm, const QString &AQelConName,
                               const QString &ATableName, const QString &AKeyName,
                               const QString &AKeyValue)
{
    TQelDbCon *con = &ADm.RequireQelDbCon(AQelConName);
    QelCheckSqlIdentifier(ATableName);
    QelCheckSqlIdentifier(AKeyName);
    QString format;
    try {
        TQelDbCon &def = ADm.RequireDefaultCon();
        TQelParamsPtr q = ADm.QueryPrepare(
            &def, "history",
            "select t.ctext, d.ctext as text2 from sys_devtext t left outer join sys_devtext d "
            "on d.parent = t.sys_devtext_id and d.name = :kcon where t.name = '_history'");
        q->ParamAsString("kcon", con->Name());
        TQelDatasetPtr ds = ADm.QueryOpen(&def, "history");
        if (ds && ds->Active() && !ds->IsEmpty()) {
            format = ds->AsString(1);
            if (format.isEmpty())
                format = ds->AsString(0);
        }
    } catch (const std::exception &) {
        format.clear();
    }
    if (format.isEmpty()) {
        const QString hist = "%s" + con->HistExt;
        if (con->QelGen == qg303QM)
            format = "select u.bezeichnung as qel_shortname, h.datechg as qel_datechg, h.* from " +
                     hist +
                     " h left outer join tessmar.user_user u on cast(u.user_user_id as "
                     "varchar(255)) = cast(h.usrchg as varchar(255)) or cast(u.userid as "
                     "varchar(255)) = cast(h.usrchg as varchar(255)) where h.%s = '%s' order by "
                     "h.datechg desc";
        else
            format = "select u.shortname as qel_shortname, h.datechg as qel_datechg, h.* from " +
                     hist +
                     " h left outer join user_user u on u.user_user_id = h.usrchg where h.%s = "
                     "'%s' order by h.datechg desc";
    }
    return FormatS(format, {ATableName, AKeyName, QelSqlTextInQuotes(*con, AKeyValue)});
}

QString QelSqlTextInQuotes(const TQelDbCon & /*ACon*/, const QString &AText)
{
    if (AText.contains(QChar(0)))
        throw EQelError("A text with a NUL character cannot stand in SQL text");
    QString s = AText;
    s.replace(u'\'', QLatin1String("''"));
    return s;
}
