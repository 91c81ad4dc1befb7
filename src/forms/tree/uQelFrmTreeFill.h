// This file contains the multi-level and background fills of the form's
// tree: "#tree_node" ("#defnode") collects node definitions, one line per
// level; "#tree_fillsql" ("#filltreesql") builds those levels from one
// query, a new node of a level whenever that level's key changes;
// "#tree_fillpath" ("#filltreepath") nests the rows of one query by a path
// column; "#tree_fillthread" ("#filltreethread") loads the caption values
// of nodes already in the tree in a background thread.
//
//     #tree_node k=kid u=r nc=Y c1=kname        level 1: one node per kid
//     #tree_node k=oid u=l c1=oname s=_order    level 2: below the last kid
//     #sql select kid, kname, oid, oname from orders order by kid
//     #tree_fillsql
//
// Rows (K1, O1), (K1, O2), (K2, O3) give K1 with O1 and O2, then K2 with
// O3; without "nc" on level 1, O3 would follow O2 below K1.
//
// A fill reads each definition line once (its cnd, a condition, once per
// row) and empties the definitions when it ends, however it ends; a fill
// skipped by its "cnd" keeps them.  A command that a fill runs (the open
// command of "ne") works with definitions of its own.
#pragma once

class QString;
class TQelFrmModule;

class TQelFrmTreeFill {
public:
    static void DefineTreeNode(TQelFrmModule &AModule);
    static void FillTreeSql(TQelFrmModule &AModule);
    static void FillTreePath(TQelFrmModule &AModule);
    static void FillTreeThread(TQelFrmModule &AModule);

private:
    struct TLevel;
    struct TSqlFill;
    struct TPathFill;
    static void LoadSqlRows(TQelFrmModule &AModule, TSqlFill &AFill, const QString &ASql);
    static void LoadPathRows(TQelFrmModule &AModule, TPathFill &AFill, const QString &ASql);
};
