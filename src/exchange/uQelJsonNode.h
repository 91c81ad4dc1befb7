// This file contains TQelJsonNode, the program's own JSON tree, with its
// lenient reader, the typing of raw values, its writer, its path lookup and
// the merge of a second tree (paged web answers).
//
// The dialect: members keep their order and duplicates; a raw (unquoted)
// value is typed by counting its digits, commas, points, minus signs and
// colons, so
//
//     {"a":1, "e":1.5, "f":2024-01-15, "t":01.02.2024 10:30, "h":-3}
//
// gives the integer 1, the float 1,5, a date, a date-time and the string
// "-3"; dates are written back unquoted ("15.01.2024").  Integers are 64-bit
// integers; a text that a number or date rule takes but that does not read
// ("12abc", "31.02.2024") stays a string.  Strings decode RFC 8259's escapes
// and the writer escapes '"', '\' and the control characters.
//
// Paths: steps split at the separator, matched without regard to case; a
// step below an array with elements is a 0-based index (past the end: the
// list's index error).
//
// A text nested deeper than QelJsonMaxDepth brackets fails to parse with
// "JSON nested deeper than 10000 levels" and leaves the root as it was; the
// formatted text indents at most that many levels.  Reading, typing,
// writing, lookup, merging and freeing keep no state outside the nodes they
// are given and use no recursion over the depth, so loader threads use them
// on trees of their own.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <vector>

enum TQelJsonType { jtSimple, jtObject, jtArray };
enum TQelJsonDataType { jdNull, jdString, jdInt, jdFloat, jdDate, jdDateTime, jdFalse, jdTrue };
// The text modes; the two XML modes are written as flat JSON.
enum TQelJsonMode { jmFlat, jmFormatted, jmXmlFlat, jmXmlFormatted };

inline constexpr int QelJsonMaxDepth = 10000;

template <class TNode>
void QelFreeChilds(std::vector<std::unique_ptr<TNode>> &AChilds);

class TQelJsonNode {
public:
    // A simple jdNull node; with a parent it appends itself to its children.
    explicit TQelJsonNode(TQelJsonNode *AParent = nullptr);
    ~TQelJsonNode();
    TQelJsonNode(const TQelJsonNode &) = delete;
    TQelJsonNode &operator=(const TQelJsonNode &) = delete;

    // Frees the children of ARoot and reads AJson into it; the root's name
    // and value stay, its type changes only when the text opens an object
    // or an array.  Raises EQelError, ARoot unchanged, for a text nested
    // deeper than QelJsonMaxDepth.
    static void Parse(TQelJsonNode &ARoot, QStringView AJson);

    const std::vector<std::unique_ptr<TQelJsonNode>> &Childs() const { return FChilds; }
    int ChildCount() const { return int(FChilds.size()); }
    // The child at AIndex; the list's index error outside the children.
    TQelJsonNode *GetChild(int AIndex) const;
    TQelJsonNode *Parent() const { return FParent; }
    const QString &Name() const { return FName; }
    void SetName(const QString &AName) { FName = AName; }
    // The string value (FValue); other types keep their value in the number.
    const QString &Value() const { return FValue; }
    void SetValue(const QString &AValue) { FValue = AValue; }
    TQelJsonType NodeType() const { return FNodeType; }
    void SetNodeType(TQelJsonType AType) { FNodeType = AType; }
    TQelJsonDataType DataType() const { return FDataType; }
    void SetDataType(TQelJsonDataType AType) { FDataType = AType; }
    qint64 IntValue() const { return FInt; }
    double NumberValue() const { return FNumber; }

    // The value as text: integers, floats and dates with the regional
    // formats ("1,5", "15.01.2024", "01.02.2024 10:30:00"), "true",
    // "false", and FValue for strings and null.
    QString GetValueText() const;
    // Stores a value: as a string with AIsString, else typed by the
    // counting rule.
    void SetValueText(const QString &AText, bool AIsString);
    // The node and its subtree as JSON text (callers pass ALevel 0).
    QString GetText(TQelJsonMode AMode, int ALevel) const;
    // The node at APath (empty: this node); with AAdd missing members are
    // created.  nullptr when there is none; the list's index error for an
    // index past the end of an array.
    TQelJsonNode *FindNode(QStringView APath, QStringView ASep, bool AAdd);
    // Moves the members and elements of ARoot into this tree (see the .cpp);
    // "Das darf nicht sein" for an array element that is no object, and
    // then this tree and ARoot are as they were.
    void Merge(TQelJsonNode &ARoot, bool AMergeOverwrite);
    // One line per node, depth first, with an end line after the children.
    void WriteDebugText(QStringList &AList) const;

    // Detaches the child at AIndex (for moves); its parent becomes nullptr.
    std::unique_ptr<TQelJsonNode> TakeChild(int AIndex);
    // Puts ANode at AIndex (the end when -1) and becomes its parent.
    TQelJsonNode *InsertChild(std::unique_ptr<TQelJsonNode> ANode, int AIndex = -1);
    int IndexOf(const TQelJsonNode *AChild) const;
    void ClearChilds();

private:
    friend class TQelJsonReader;
    friend void QelFreeChilds<TQelJsonNode>(std::vector<std::unique_ptr<TQelJsonNode>> &);
    void CopyValue(const TQelJsonNode &ASource);
    bool SetCommonRawValue(QStringView AText);

    std::vector<std::unique_ptr<TQelJsonNode>> FChilds; // owned, document order
    TQelJsonNode *FParent = nullptr;                    // not owned
    QString FValue;
    QString FName;
    double FNumber = 0; // jdFloat, jdDate, jdDateTime (day count)
    qint64 FInt = 0;    // jdInt
    TQelJsonType FNodeType = jtSimple;
    TQelJsonDataType FDataType = jdNull;
};

// The value text of the node at APath below ANode (never adding); false,
// AValue unchanged, when ANode is nullptr or the path finds nothing.
bool QelJsonNodeValue(const TQelJsonNode *ANode, QStringView APath, QStringView ASep,
                      QString &AValue);
