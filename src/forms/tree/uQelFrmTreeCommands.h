// This file contains the tree words of the "frm" module: their table
// (registered by the module beside its own) and the two commands that put
// single nodes and flat lists of nodes into the form's tree:
//
//     #tree_add u=s c=New t=person s=_person_page si=Y
//     #sql select person_id, name from person
//     #tree_fill u=o k=person_id c1=name s=_person_page m=100 fi=Y
//
// "#tree_add" ("#addtree") adds one node described by its own line, for a
// new row when "t" names a table; "#tree_fill" ("#filltree") adds one node
// per row of a query (SQL buffer 1, else "select * from <t>" with "qw" and
// "qo") or per child of a JSON node ("q=json", slot "n", "path", "sep").
// Every tree word does nothing with "cnd" false; on a form without tree
// it logs "E" "<word>: the form has no tree" (after taking its SQL
// buffer).  Navigation is in uQelFrmTreeNavigation, the multi-level and
// background fills in uQelFrmTreeFill.
#pragma once

#include <QString>

class TQelFrmModule;
class TQelTreeNode;

class TQelFrmTreeCommands {
public:
    // Registers the tree words with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void AddTreeNode(TQelFrmModule &AModule);
    static void FillTree(TQelFrmModule &AModule);

private:
    struct TFill;
    static void FillFromQuery(TQelFrmModule &AModule, TFill &AFill, const QString &ASql);
    static void FillFromJson(TQelFrmModule &AModule, TFill &AFill);
};
