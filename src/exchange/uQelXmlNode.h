// This file contains TQelXmlNode, the program's own XML tree, with its
// lenient reader, its XML and JSON writers and its path lookup.
//
// The reader acts on six characters only ("<", "!", the double quote, "/",
// the blank and ">") and keeps everything else as text: attributes stay as
// written ("id=\"4\"", with the empty texts of double blanks, so spacing
// round-trips), "<!" tags go to the open element's FAdditional, and since
// "<?xml" is never closed every later element nests below it:
//
//     <?xml version="1.0"?><r><v>1</v></r>
//     document
//       ?xml  [version="1.0"?]
//         r
//           v = "1"
//
// Paths: steps split at the separator's first character, matched without
// regard to case; a step "item[code=a7]" takes the first element named
// exactly "item" whose path "code" holds "a7" (case ignored).
//
// Trees nest at most QelXmlMaxDepth elements deep; deeper tags stay text of
// the deepest element.  Reading, writing, lookup and freeing keep no state
// outside the nodes and use no recursion over the depth, so loader threads
// use them on trees of their own.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

// The text modes of the writers.
enum TQelXmlMode { xmFlat, xmFormatted, xmJsonFlat, xmJsonFormatted };

inline constexpr int QelXmlMaxDepth = 10000;

template <class TNode>
void QelFreeChilds(std::vector<std::unique_ptr<TNode>> &AChilds);

class TQelXmlNode {
public:
    explicit TQelXmlNode(TQelXmlNode *AParent = nullptr) : FParent(AParent) {}
    ~TQelXmlNode();
    TQelXmlNode(const TQelXmlNode &) = delete;
    TQelXmlNode &operator=(const TQelXmlNode &) = delete;

    // Empties the children and the declaration list of ARoot and reads
    // AXml into it; ARoot's own name, value and attributes stay.
    static void Parse(TQelXmlNode &ARoot, QStringView AXml);

    const std::vector<std::unique_ptr<TQelXmlNode>> &Childs() const { return FChilds; }
    int ChildCount() const { return int(FChilds.size()); }
    TQelXmlNode *Child(int AIndex) const { return FChilds[size_t(AIndex)].get(); }
    TQelXmlNode *Parent() const { return FParent; }
    const QString &Name() const { return FName; }
    const QString &Value() const { return FValue; }
    void SetValue(const QString &AValue) { FValue = AValue; }
    const QStringList &Properties() const { return FProperties; }
    const QStringList &Additional() const { return FAdditional; }

    // The node and its subtree as XML text (ALevel: the level the node is
    // written at, callers pass 0).  Values and attributes go out unchanged.
    QString GetText(TQelXmlMode AMode, int ALevel) const;
    // The node and its subtree as JSON members; callers put the result
    // between "{" and CR LF "}".  Runs of equal names become arrays.
    QString GetJsonText(TQelXmlMode AMode, int ALevel, const QString &AArrayName) const;
    // The node at APath below this one (separator: the first character of
    // ASep); nullptr when there is none.  An empty ASep with a non-empty
    // path raises the range error.
    TQelXmlNode *FindNode(QStringView APath, QStringView ASep) const;

private:
    friend class TQelXmlReader;
    friend void QelFreeChilds<TQelXmlNode>(std::vector<std::unique_ptr<TQelXmlNode>> &);
    TQelXmlNode *AddChild(QStringView AName);
    void ClearChilds();

    std::vector<std::unique_ptr<TQelXmlNode>> FChilds; // owned, document order
    QStringList FProperties;                           // attribute texts as written
    QStringList FAdditional;                           // "<!" tags, "<" to ">"
    TQelXmlNode *FParent;                              // not owned; nullptr for a document node
    QString FValue;
    QString FName;
};
