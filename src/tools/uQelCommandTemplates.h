// This file contains the command templates: families of code items stored
// in sys_devtext on the default connection, and their expansion into new
// code items under a new name.
//
// A template row has a name, an id (sys_devtext_id), a parent id and a code
// text (ctext); its child templates are the rows whose parent is its id.
// Expanding template "cust" with the new name "order" (T = "cust",
// N = "order") makes, for cust and then, depth first, each child template:
//
//     name  = the template's name with every T replaced by N (any case)
//     code  = ctext with every T replaced by N (any case; also inside words,
//             "customer" -> "ordermer")
//     id    = a new GUID, parent = the id made for the parent template
//     mode 'I' (a new row when saved), left changed
//
// The queries are the developer texts "_code_wizard_names",
// "_code_wizard_byname" (:kname) and "_code_wizard_byparent" (:kparent)
// when they exist, else the built-in ones below.  Every value is bound.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

class TdataMain;

// The parent id of the top-level templates offered in the wizard.
inline const QString CQelTemplateRootId = QStringLiteral("DBA8A5C1-3723-446F-A3A0-6A0BB0828048");

// One code item made from a template.
struct TQelTemplateItem {
    QString ID;     // a new GUID: 36 upper-case characters, no braces
    QString Name;   // the template's name, T replaced by N
    QString Code;   // its code text, T replaced by N
    QString Parent; // the ID of the item of the parent template (first: as given)
    QChar Inserted = u'I';
    bool Changed = true;
};

// The names of the top-level templates, in the order of the query's rows
// (named query "cmdwiz" on the default connection).
QStringList QelTemplateNames(TdataMain &ADm);

// Every occurrence of AFrom in AText replaced by ATo without regard to case;
// an empty AFrom replaces nothing.
QString QelReplaceTemplateName(const QString &AText, const QString &AFrom, const QString &ATo);

// Expands one template family.  AAdd is called for every item as it is
// made, parents before their children, so that the host can show it under
// the item of its parent (found by Parent); an item handed over stays when
// a later step fails.
class TQelTemplateExpansion {
public:
    using TAdd = std::function<void(const TQelTemplateItem &AItem)>;
    // ATemplate (T) and ANewName (N) are the texts of the wizard's run.
    TQelTemplateExpansion(TdataMain &ADm, QString ATemplate, QString ANewName, TAdd AAdd);

    // Expands the template AName under the parent id AParentId: the ID of
    // the item made for AName; empty when there is no row of that name (or
    // its id is empty), and nothing is made.  Database errors propagate.
    // A child template that is one of its own ancestors is not expanded
    // again; the rest of the family is, and then EQelError "Template refers
    // to itself: <name>" names the first such child.
    QString CreateFromTemplate(const QString &AName, const QString &AParentId);

private:
    struct TRow {
        QString Id;
        QString Text;
    };
    bool ReadTemplate(const QString &AName, TRow &ARow);
    QStringList ReadChildNames(const QString &AId);
    QString Expand(const QString &AName, const QString &AParentId, QStringList &ABranch);

    TdataMain &FDm; // not owned
    QString FTemplate;
    QString FNewName;
    TAdd FAdd;
    QString FSelfReference; // the first child met again on its own branch
};
