// This file contains TQelJsonModule, the "json" module: numbered JSON
// document slots (uQelJsonNode.h), changes by path (also below a loop's
// node, optionally adding members), loops over the children of a node,
// key/value lines into a text list, functions on slots, loop nodes and raw
// text, and the filling of grids and value lists from slot 1.
//
//     #json_parse json=$VAL(answer)
//     #json_chg path=a.b z=5 is=N add=Y      {"a": {"b":5}}
//     #json_loop n=e path=items er=7         row command per element
//     $JSON_DATA(e,id)                       a value below the loop's node
//     $JSON_ARRAY_VALUE(1,items,last,id)
//
// Words carry the slot as suffix ("#json_parse2"; none is 1, 0 or text is
// no word of this module) and read "cnd" first.  Loop names into a slot are
// forgotten when the slot is read anew or merged into, and all of them by
// "#json_clearall"; "#json_chgdata" then raises Loop "n" not found.
#pragma once

#include "uQelCustomInterpreter.h"
#include "uQelJsonNode.h"
#include "uQelGridTreeSource.h"
#include "uQelJsonChildSource.h"
#include "uQelJsonBodySource.h"
#include "uQelTreeModule.h"
#include "uQelTreeSlots.h"

class TQelPageSegment;
class TQelTree;

// A JSON node as a row of fields (Fields2IniData of the interpreter): a
// field name is a path below the node.
class TQelJsonFieldSource : public IQelFieldSource {
public:
    explicit TQelJsonFieldSource(const TQelJsonNode &ANode) : FNode(ANode) {}
    bool FieldValue(const QString &AName, const QString &ASep, QString &AValue) const override
    {
        return QelJsonNodeValue(&FNode, AName, ASep, AValue);
    }

private:
    const TQelJsonNode &FNode;
};

class TQelJsonModule : public TQelTreeModule,
                       public IQelGridTreeSource,
                       public IQelJsonChildSource,
                       public IQelJsonBodySource {
public:
    TQelJsonModule();
    ~TQelJsonModule() override;

    static void Parse(TQelJsonNode &ARoot, QStringView AJson) { TQelJsonNode::Parse(ARoot, AJson); }
    // The value text at APath below ANode, never adding; false when ANode is
    // nullptr or the path finds nothing (AValue unchanged).
    static bool GetNodeValue(const TQelJsonNode *ANode, const QString &APath, const QString &ASep,
                             QString &AValue);
    // The root of slot AIndex, made (simple, null) when missing; below 1 the
    // list's index error.
    TQelJsonNode &GetParsedJson(int AIndex) { return FSlots.Slot(AIndex); }
    // Reads AJson into slot AIndex (its loop names are forgotten).
    void ParseSlot(int AIndex, QStringView AJson);
    // Merges ARoot into slot AIndex (the paging of web answers; its loop
    // names are forgotten).
    void MergeSlot(int AIndex, TQelJsonNode &ARoot, bool AMergeOverwrite);

    // Fills the segment from slot 1 at "path" of ALineP: a value list cell
    // by cell (with the null-value actions of its rows and the hand-over of
    // inserted keys to the tree's selected node; the grid keeps the node's
    // text as GridJson and VlInsert when a value was inserted), any other
    // grid or map one data row per child.
    void JsonLoopData(TQelPageSegment &ALastSeg, TQelTree *ATree, TQelCustomInterpreter &AExecInter,
                      const QString &ALineP);
    // "#grd_data q=json": JsonLoopData.
    void FillGridFromTree(TQelPageSegment &ASegment, TQelTree *ATree,
                          TQelCustomInterpreter &AExecInter, const QString &ALineP) override;
    // "#tree_fill q=json": the children of the node at APath of slot ASlot.
    void ForEachChild(int ASlot, const QString &APath, const QString &ASep,
                      const std::function<void(const IQelFieldSource &AChild)> &AEach) override;
    // The body of a save through a web request (uQelJsonBody.h).
    std::unique_ptr<IQelJsonBody> NewJsonBody() override;
    static void FetchGridFields(const TQelJsonNode &ACurrentNode, int &ARow, int AXGridIndex,
                                int AXXGridIndex, bool AIncRow, const QString &ASep,
                                TQelCustomInterpreter &AExecInter, TQelPageSegment &ALastSeg);

private:
    static void CmdClearAll(TQelJsonModule &AModule, int);
    static void CmdParse(TQelJsonModule &AModule, int ASlot);
    static void CmdChg(TQelJsonModule &AModule, int ASlot);
    static void CmdChgData(TQelJsonModule &AModule, int);
    static void CmdLoop(TQelJsonModule &AModule, int ASlot);
    static void CmdTvl(TQelJsonModule &AModule, int ASlot);
    static QString FnJson(TQelJsonModule &AModule, const QString &, const QStringList &AParams);
    static QString FnText(TQelJsonModule &AModule, const QString &, const QStringList &AParams);
    static QString FnValue(TQelJsonModule &AModule, const QString &, const QStringList &AParams);
    static QString FnArrayValue(TQelJsonModule &AModule, const QString &,
                                const QStringList &AParams);
    static QString FnData(TQelJsonModule &AModule, const QString &, const QStringList &AParams);
    static QString FnDataText(TQelJsonModule &AModule, const QString &, const QStringList &AParams);
    static QString FnLfr(TQelJsonModule &AModule, const QString &, const QStringList &AParams);

    // "#json_chg" and "#json_chgdata" below ABase.
    void ChangeBelow(TQelJsonNode &ABase);
    void FillValueList(TQelPageSegment &ALastSeg, const TQelJsonNode &AValue, const QString &ASep,
                       TQelTree *ATree, TQelCustomInterpreter &AExecInter);

    TQelTreeSlots<TQelJsonNode> FSlots;
};
