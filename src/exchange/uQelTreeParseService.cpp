// This file contains the loaders' tree parse service (see
// uQelTreeParseService.h).
#include "uQelTreeParseService.h"

#include "uQelJsonNode.h"
#include "uQelLoaderGridView.h"
#include "uQelXmlModule.h"
#include "uQelXmlNode.h"

namespace {

// A parsed XML text; handles are its TQelXmlNode pointers.
class TXmlTree : public IQelParsedTree {
public:
    // The text is parsed straight into the member FRoot, so an exception from Parse leaves the
    // constructor and no tree comes into being. Handles point to FRoot or to nodes below it and
    // must not be used after the tree object is gone.
    explicit TXmlTree(const QString &AText) { TQelXmlNode::Parse(FRoot, AText); }
    TQelTreeNodeRef Root() const override { return &FRoot; }
    QString Name(TQelTreeNodeRef ANode) const override { return Node(ANode).Name(); }
    QString ValueText(TQelTreeNodeRef ANode) const override { return Node(ANode).Value(); }
    bool IsObject(TQelTreeNodeRef) const override { return false; }
    int ChildCount(TQelTreeNodeRef ANode) const override { return Node(ANode).ChildCount(); }
    TQelTreeNodeRef Child(TQelTreeNodeRef ANode, int AIndex) const override
    {
        return Node(ANode).Child(AIndex);
    }
    TQelTreeNodeRef FindNode(TQelTreeNodeRef ANode, const QString &APath,
                             const QString &ASep) const override
    {
        // An empty path means the start node itself and is answered here, without a lookup in the
        // node.
        return APath.isEmpty() ? ANode : Node(ANode).FindNode(APath, ASep);
    }
    static const TQelXmlNode &Node(TQelTreeNodeRef ANode)
    {
        // The cast is not checked at run time: ANode must be a non-null handle that came from an
        // XML tree, since a JSON handle would be read as the wrong type.
        return *static_cast<const TQelXmlNode *>(ANode);
    }

private:
    TQelXmlNode FRoot;
};

// A parsed JSON text; handles are its TQelJsonNode pointers.
class TJsonTree : public IQelParsedTree {
public:
    explicit TJsonTree(const QString &AText) { TQelJsonNode::Parse(FRoot, AText); }
    TQelTreeNodeRef Root() const override { return &FRoot; }
    QString Name(TQelTreeNodeRef ANode) const override { return Node(ANode).Name(); }
    QString ValueText(TQelTreeNodeRef ANode) const override { return Node(ANode).GetValueText(); }
    bool IsObject(TQelTreeNodeRef ANode) const override
    {
        // Only a jtObject node answers true; every other node type answers false.
        return Node(ANode).NodeType() == jtObject;
    }
    int ChildCount(TQelTreeNodeRef ANode) const override { return Node(ANode).ChildCount(); }
    TQelTreeNodeRef Child(TQelTreeNodeRef ANode, int AIndex) const override
    {
        return Node(ANode).GetChild(AIndex);
    }
    TQelTreeNodeRef FindNode(TQelTreeNodeRef ANode, const QString &APath,
                             const QString &ASep) const override
    {
        // Never adding, the lookup leaves the tree as it is.
        return const_cast<TQelJsonNode &>(Node(ANode)).FindNode(APath, ASep, false);
    }
    static const TQelJsonNode &Node(TQelTreeNodeRef ANode)
    {
        // As in the XML tree, nothing checks the handle: it must be non-null and come from a JSON
        // tree.
        return *static_cast<const TQelJsonNode *>(ANode);
    }

private:
    TQelJsonNode FRoot;
};

} // namespace

TQelParsedTreePtr TQelTreeParseService::Parse(TQelTreeKind AKind, const QString &AText) const
{
    // Every kind other than tkXml is parsed as JSON, so a new kind needs its own branch before the
    // last return.
    if (AKind == TQelTreeKind::tkXml)
        return std::make_shared<TXmlTree>(AText);
    return std::make_shared<TJsonTree>(AText);
}

void TQelTreeParseService::FetchXmlGridFields(const IQelParsedTree &, TQelTreeNodeRef ANode,
                                              int &ARow, const QString &ASep,
                                              TQelCustomInterpreter &AExecInter,
                                              IQelLoaderGrid &AGrid) const
{
    // Rows can be filled only through the program's own grid view with a segment behind it. For
    // any other grid the call ends quietly and ARow keeps its value.
    auto *view = dynamic_cast<TQelLoaderGridView *>(&AGrid);
    if (!view || !view->Segment())
        return;
    TQelXmlModule::FetchGridFields(TXmlTree::Node(ANode), ARow, -1, -1, true, ASep, AExecInter,
                                   *view->Segment());
}

void QelRegisterTreeParseService()
{
    // Both objects are made on the first call and kept until the process ends. The service stands
    // first because statics are destroyed in reverse order, so it outlives the registration that
    // refers to it.
    static TQelTreeParseService service;
    static TQelServiceRegistration<IQelTreeParseService> registration(QelTreeParseServiceSlot,
                                                                      service);
}
