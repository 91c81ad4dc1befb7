// This file contains TQelXmlModule, the "xml" module: numbered XML
// document slots (uQelXmlNode.h), loops over repeated elements, name/value
// pairs into variables, functions on slots, loop nodes and raw text, and
// the filling of grid rows from slot 1.
//
//     #xml_parse2 xml=$VAL(answer)            read into slot 2
//     #xml_chg path=order.total z=12,50       change a value (stored escaped)
//     #xml_loop n=it path=order pfx=item er=5 row command per <item>
//     $XML_DATA(it,price)                     a value below the loop's node
//     $XML(v,order.total)                     scan the raw text of variable v
//
// Words carry the slot as suffix ("#xml_parse2"; none is 1, 0 or text is no
// word of this module) and read "cnd" first.  Loop names into a slot are
// forgotten when the slot is read anew, and all of them by "#xml_clearall".
#pragma once

#include "uQelGridTreeSource.h"
#include "uQelTreeModule.h"
#include "uQelTreeSlots.h"
#include "uQelXmlNode.h"

class TQelPageSegment;

class TQelXmlModule : public TQelTreeModule, public IQelGridTreeSource {
public:
    TQelXmlModule();
    ~TQelXmlModule() override;

    // Reads AXml into ARoot (see TQelXmlNode::Parse).
    static void Parse(TQelXmlNode &ARoot, QStringView AXml) { TQelXmlNode::Parse(ARoot, AXml); }
    // The document of slot AIndex, made empty when missing; below 1 the
    // list's index error.
    TQelXmlNode &GetParsedXml(int AIndex) { return FSlots.Slot(AIndex); }

    // Fills the segment's rows from slot 1: the elements named "pfx" below
    // "path" (empty: the document's children), from data row 0 on.
    void XmlLoopData(TQelPageSegment &ALastSeg, TQelCustomInterpreter &AExecInter,
                     const QString &ALineP);
    // "#grd_data q=xml": XmlLoopData.
    void FillGridFromTree(TQelPageSegment &ASegment, TQelTree *ATree,
                          TQelCustomInterpreter &AExecInter, const QString &ALineP) override;
    // Fills data row ARow of the segment from ACurrentNode (column field
    // names are paths with the separator ASep); with AIncRow ARow goes up.
    static void FetchGridFields(const TQelXmlNode &ACurrentNode, int &ARow, int AXGridIndex,
                                int AXXGridIndex, bool AIncRow, const QString &ASep,
                                TQelCustomInterpreter &AExecInter, TQelPageSegment &ALastSeg);

private:
    static void CmdClearAll(TQelXmlModule &AModule, int);
    static void CmdParse(TQelXmlModule &AModule, int ASlot);
    static void CmdChg(TQelXmlModule &AModule, int ASlot);
    static void CmdGav(TQelXmlModule &AModule, int ASlot);
    static void CmdLoop(TQelXmlModule &AModule, int ASlot);
    static QString FnXml(TQelXmlModule &AModule, const QString &, const QStringList &AParams);
    static QString FnText(TQelXmlModule &AModule, const QString &, const QStringList &AParams);
    static QString FnValue(TQelXmlModule &AModule, const QString &, const QStringList &AParams);
    static QString FnData(TQelXmlModule &AModule, const QString &, const QStringList &AParams);
    static QString FnDataText(TQelXmlModule &AModule, const QString &, const QStringList &AParams);
    static QString FnLfr(TQelXmlModule &AModule, const QString &, const QStringList &AParams);
    static QString FnValex(TQelXmlModule &AModule, const QString &, const QStringList &AParams);

    // The sub-path values of the elements named AElement below APath.
    QStringList ElementValues(const QStringList &AParams);

    TQelTreeSlots<TQelXmlNode> FSlots;
};
