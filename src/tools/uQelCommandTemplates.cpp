/*
 * Copies a template and its descendants from sys_devtext into new items under a new name.
 * CreateFromTemplate starts a depth-first walk in Expand, which reads a row by name, hands the
 * renamed item to the FAdd callback, then descends into the names ReadChildNames returns. Each
 * parent therefore reaches FAdd before its children, which carry its new id as Parent.
 * FSelfReference collects a cycle found on the way and is judged only after the walk.
 */
#include "uQelCommandTemplates.h"

#include "dmMain.h"
#include "uQelError.h"
#include "uQelTypes.h"

namespace {

// The developer text of that name, else the built-in statement.
QString TemplateSql(TdataMain &ADm, const QString &ADevtext, const QString &ABuiltin)
{
    // A developer text replacing a statement must keep what the callers rely on: the parameters
    // kname or kparent, the columns sys_devtext_id and ctext, or the name as first column.
    const QString sql = ADm.GetSqlTextFromDevtext(ADevtext, QString());
    return sql.isEmpty() ? ABuiltin : sql;
}

// Opens a prepared template query; none only when the data module skipped it.
TQelDatasetPtr OpenTemplateQuery(TdataMain &ADm, const QString &AName)
{
    return ADm.QueryOpen(&ADm.RequireDefaultCon(), AName);
}

// The first column of every row of a dataset, as text.
QStringList FirstColumn(const TQelDatasetPtr &ADs)
{
    QStringList texts;
    // A query that was not opened gives the same empty list as one without rows.
    if (!ADs || !ADs->Active())
        return texts;
    for (int row = 0; row < ADs->RecordCount(); ++row)
        texts << ADs->TextAt(row, 0);
    return texts;
}

} // namespace

QStringList QelTemplateNames(TdataMain &ADm)
{
    const QString sql =
        TemplateSql(ADm, QStringLiteral("_code_wizard_names"),
                    QStringLiteral("select name from sys_devtext where parent = '") +
                        CQelTemplateRootId + QStringLiteral("' order by name"));
    ADm.QueryPrepare(&ADm.RequireDefaultCon(), QStringLiteral("cmdwiz"), sql);
    return FirstColumn(OpenTemplateQuery(ADm, QStringLiteral("cmdwiz")));
}

QString QelReplaceTemplateName(const QString &AText, const QString &AFrom, const QString &ATo)
{
    // An empty search text would match at every position and scatter ATo through the text.
    if (AFrom.isEmpty())
        return AText;
    // Matches inside words too: with "Order" to "Bill", "reorder_list" becomes "reBill_list".
    return QString(AText).replace(AFrom, ATo, Qt::CaseInsensitive);
}

TQelTemplateExpansion::TQelTemplateExpansion(TdataMain &ADm, QString ATemplate, QString ANewName,
                                             TAdd AAdd)
    : FDm(ADm), FTemplate(std::move(ATemplate)), FNewName(std::move(ANewName)),
      FAdd(std::move(AAdd))
{
}

// Returns the top item's new id, empty when no template has that name. The error comes after the
// walk, so items already given to FAdd are not taken back.
QString TQelTemplateExpansion::CreateFromTemplate(const QString &AName, const QString &AParentId)
{
    FSelfReference.clear();
    QStringList branch;
    const QString id = Expand(AName, AParentId, branch);
    if (!FSelfReference.isEmpty())
        throw EQelError(QStringLiteral("Template refers to itself: ") + FSelfReference);
    return id;
}

bool TQelTemplateExpansion::ReadTemplate(const QString &AName, TRow &ARow)
{
    const QString sql =
        TemplateSql(FDm, QStringLiteral("_code_wizard_byname"),
                    QStringLiteral("select * from sys_devtext where name = :kname"));
    TQelParamsPtr q = FDm.QueryPrepare(&FDm.RequireDefaultCon(), QStringLiteral("cmdwiz"), sql);
    q->ParamAsString(QStringLiteral("kname"), AName);
    const TQelDatasetPtr ds = OpenTemplateQuery(FDm, QStringLiteral("cmdwiz"));
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    // If several rows share the name, the first one returned counts.
    ds->First();
    ARow.Id = ds->AsString(QStringLiteral("sys_devtext_id"));
    ARow.Text = ds->AsString(QStringLiteral("ctext"));
    return !ARow.Id.isEmpty();
}

QStringList TQelTemplateExpansion::ReadChildNames(const QString &AId)
{
    const QString sql =
        TemplateSql(FDm, QStringLiteral("_code_wizard_byparent"),
                    QStringLiteral("select name from sys_devtext where parent = :kparent"));
    TQelParamsPtr q = FDm.QueryPrepare(&FDm.RequireDefaultCon(), QStringLiteral("cmdwiz2"), sql);
    q->ParamAsString(QStringLiteral("kparent"), AId);
    return FirstColumn(OpenTemplateQuery(FDm, QStringLiteral("cmdwiz2")));
}

// ABranch holds the row ids from the family's top template down to the
// parent of AName; a row met again there would repeat the family forever.
QString TQelTemplateExpansion::Expand(const QString &AName, const QString &AParentId,
                                      QStringList &ABranch)
{
    TRow row;
    if (!ReadTemplate(AName, row))
        return QString();
    // Compares row ids, so a child whose name leads back to an ancestor's row stops here; only the
    // first such name is kept.
    if (ABranch.contains(row.Id)) {
        if (FSelfReference.isEmpty())
            FSelfReference = AName;
        return QString();
    }
    TQelTemplateItem item;
    item.ID = NewGuidString();
    item.Name = QelReplaceTemplateName(AName, FTemplate, FNewName);
    item.Code = QelReplaceTemplateName(row.Text, FTemplate, FNewName);
    item.Parent = AParentId;
    FAdd(item);
    ABranch << row.Id;
    // The names are already copied into a list, so the nested calls can prepare "cmdwiz" and
    // "cmdwiz2" again.
    for (const QString &child : ReadChildNames(row.Id))
        Expand(child, item.ID, ABranch);
    // Leaves only ancestors in ABranch, so the same row may appear again under a sibling.
    ABranch.removeLast();
    return item.ID;
}
