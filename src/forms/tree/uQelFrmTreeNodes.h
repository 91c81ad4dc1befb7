// This file contains what the tree commands of the "frm" module share: the
// tree they work on, the parent selector, the node ini a line describes,
// the row values and the nodes' caption handlers.
//
// Parent selector (NodeBySelector), the word compared exactly:
//
//   | word               | node                                  |
//   |--------------------|---------------------------------------|
//   | "s", "sel"         | the selected node                     |
//   | "sp".."sppp",      | its parent, 2 or 3 levels up          |
//   | "selp".."selppp"   |                                       |
//   | "o", "exp"         | FLastExpanded                         |
//   | "l", "last"        | FLast                                 |
//   | "lp".."lppp",      | FLast's parent, 2 or 3 levels up      |
//   | "lastp".."lastppp" |                                       |
//   | "spec", "special"  | FSpecialNode                          |
//   | any other word     | nullptr (the root)                    |
//
// A chain that runs out (nothing selected, a node freed, the root's
// parent) gives nullptr, so new nodes go to the root.
//
// Node ini (TQelFrmNodeIni): what a line writes into a new node's ini is
// read once and written into as many nodes as the fill makes:
//
//     #tree_node k=kid s=#page_fill... c1=name tf=N
//     -> Additional: k=kid, sel=#page_fill..., treefocus=N, c1=name
#pragma once

#include "uQelInterpreterTypes.h"
#include "uQelTree.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class IQelFieldSource;
class TQelDataset;
class TQelFrmModule;
class TStringIniFile;

// The "Additional" (and, with the fields flag, "Data") values a line gives
// a node.
struct TQelFrmNodeIni {
    struct TEntry {
        bool Data = false; // section "Data", else "Additional"
        QString Key;
        QString Value;
    };
    std::vector<TEntry> Entries;
    void WriteTo(TStringIniFile &AIni) const;
};

// The tree stops painting while the guard lives; its end rebuilds the
// visible-node list once (also on an error).
class TQelTreeUpdate {
public:
    explicit TQelTreeUpdate(TQelTree &ATree);
    ~TQelTreeUpdate();
    TQelTreeUpdate(const TQelTreeUpdate &) = delete;
    TQelTreeUpdate &operator=(const TQelTreeUpdate &) = delete;

private:
    QPointer<TQelTree> FTree; // not owned; a command may free the form meanwhile
};

class TQelFrmTreeNodes {
public:
    // The form's tree; without one "E" "<word>: the form has no tree".
    static TQelTree &RequireTree(TQelFrmModule &AModule);
    static TQelTreeNode *NodeBySelector(TQelFrmModule &AModule, const QString &AWord);
    // The node ini of ALine:
    //   table, key and "ins" (AInsert with a table) only for dqTable/dqSQL;
    //   "sel" always (default "_page_empty"); "treefocus" "J"/"N"; "open";
    //   "c1", "c2", "ld1", "ld2", "ls1", "ls2" lower-cased; with AFields and
    //   a dqTable/dqSQL source the "f_" values, replaced, into "Data".
    static TQelFrmNodeIni ReadNodeIni(TQelFrmModule &AModule, const QString &ALine, bool AInsert,
                                      bool AFields, TQelDataQuelle AQuelle);
    static void WriteNodeIni(TQelFrmModule &AModule, const QString &ALine, bool AInsert,
                             bool AFields, TStringIniFile &AIni, TQelDataQuelle AQuelle);
    // The row values of ALine into "Data" and "DB" (with the automatic
    // key: the key and the caption columns; a column the row lacks keeps
    // its own name).
    static void RowValues(TQelFrmModule &AModule, const QString &ALine, const QString &ASep,
                          TStringIniFile &AIni, const IQelFieldSource *ASource,
                          TQelDataQuelle AQuelle);
    // Binds the nodes' handlers: OnFunction always, OnLookup with ALookup.
    static void BindHandlers(TQelFrmModule &AModule, TQelTreeNode &ANode, bool ALookup);
    // A caption's functions replaced in the restricted mode (it came from
    // data).
    static void NodeFunction(TQelFrmModule &AModule, QString &AText);
    // The caption of AKey in the data cache's special (ASpecial) or lookup
    // list AName; empty for a key the list does not hold.
    static void NodeLookup(bool ASpecial, const QString &AName, const QString &AKey,
                           QString &AResult);
    // ASql prepared as the fills' named query (the root's name, "~" and the
    // connection "db", replaced and lower-cased, "default" without it; a
    // connection the data module does not know raises its "not found"
    // error) with the line's parameters, and opened; nullptr when the user
    // skipped it.
    static std::shared_ptr<TQelDataset> OpenQuery(TQelFrmModule &AModule, const QString &ASql);
    // "select * from <t>[ where <qw>][ order by <AOrderBy>]" with t checked
    // as a table name.
    static QString BuiltStatement(const QString &ATable, const QString &AWhere,
                                  const QString &AOrderBy);
};
