// This file contains the JSON tree (see uQelJsonNode.h).
#include "uQelJsonNode.h"

#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelJsonEscape.h"
#include "uQelNumberRules.h"
#include "uQelTextRules.h"
#include "uQelTreeNodeRules.h"

#include <array>
#include <charconv>
#include <limits>
#include <functional>

namespace {

// Marked as not returning, so a caller can test the index and then use it on the next line without
// an else branch.
[[noreturn]] void indexError(qsizetype AIndex)
{
    throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

// Every character up to and including the space counts as blank, control characters too; an empty
// text is blank.
bool isBlank(QStringView AText)
{
    for (const QChar c : AText) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

} // namespace

// --- Nodes -------------------------------------------------------------------------------

TQelJsonNode::TQelJsonNode(TQelJsonNode *AParent) : FParent(AParent)
{
    // A node made with a parent enters itself at the end of that parent's list, which owns it from
    // then on. Such a node must therefore come from new, and whoever made it must not delete it;
    // the reader and FindNode rely on this.
    if (AParent) {
        if (AParent->FChilds.empty())
            AParent->FChilds.reserve(4);
        AParent->FChilds.emplace_back(this);
    }
}

TQelJsonNode::~TQelJsonNode()
{
    ClearChilds();
}

void TQelJsonNode::ClearChilds()
{
    QelFreeChilds(FChilds);
}

// The parent keeps the ownership; the pointer is good only until the child is taken out or the
// list is cleared.
TQelJsonNode *TQelJsonNode::GetChild(int AIndex) const
{
    if (AIndex < 0 || size_t(AIndex) >= FChilds.size())
        indexError(AIndex);
    return FChilds[size_t(AIndex)].get();
}

// Hands the child over to the caller, who frees it by dropping the result. The siblings behind it
// move up by one, so indexes noted earlier no longer fit.
std::unique_ptr<TQelJsonNode> TQelJsonNode::TakeChild(int AIndex)
{
    if (AIndex < 0 || size_t(AIndex) >= FChilds.size())
        indexError(AIndex);
    std::unique_ptr<TQelJsonNode> node = std::move(FChilds[size_t(AIndex)]);
    FChilds.erase(FChilds.begin() + AIndex);
    node->FParent = nullptr;
    return node;
}

// An index outside the list, negative or equal to the count, appends instead of raising an error.
// The node must not be null and must have been detached from its former parent first, since only
// the new parent is entered here.
TQelJsonNode *TQelJsonNode::InsertChild(std::unique_ptr<TQelJsonNode> ANode, int AIndex)
{
    TQelJsonNode *node = ANode.get();
    node->FParent = this;
    if (AIndex < 0 || size_t(AIndex) >= FChilds.size())
        FChilds.push_back(std::move(ANode));
    else
        FChilds.insert(FChilds.begin() + AIndex, std::move(ANode));
    return node;
}

// Compares addresses, not names or values. The -1 for a stranger makes TakeChild raise the index
// error when it is passed on.
int TQelJsonNode::IndexOf(const TQelJsonNode *AChild) const
{
    for (size_t i = 0; i < FChilds.size(); ++i) {
        if (FChilds[i].get() == AChild)
            return int(i);
    }
    return -1;
}

// Copies the value with its type only: name, parent, children and node type stay as they are.
// Merge uses it both to overwrite a simple node and to restore it on failure.
void TQelJsonNode::CopyValue(const TQelJsonNode &ASource)
{
    FValue = ASource.FValue;
    FNumber = ASource.FNumber;
    FInt = ASource.FInt;
    FDataType = ASource.FDataType;
}

// --- Typing ------------------------------------------------------------------------------

namespace {

// How often the characters occur that decide the type of a raw value; SetValueText compares these
// counts before it tries a conversion.
struct TCounts {
    int Digits = 0, Commas = 0, Points = 0, Minus = 0, Colons = 0;
};

TCounts countChars(const QString &AText)
{
    TCounts counts;
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case u',':
            ++counts.Commas;
            break;
        case u'.':
            ++counts.Points;
            break;
        case u'-':
            ++counts.Minus;
            break;
        case u':':
            ++counts.Colons;
            break;
        default:
            if (c >= u'0' && c <= u'9')
                ++counts.Digits;
        }
    }
    return counts;
}

// Digits with an optional leading "+".
bool isDecimal(const QString &AText)
{
    // "+5" passes, "5+" and a lone "+" do not. An empty text would pass, but the caller asks only
    // when at least one digit was counted.
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (!(c >= u'0' && c <= u'9') && !(i == 0 && c == u'+' && AText.size() > 1))
            return false;
    }
    return true;
}

// "yyyy-mm-dd": characters 9 and 10 the day, 6 and 7 the month, 1 to 4 the
// year; empty when they do not form a date.
std::optional<TDateTime> isoDate(const QString &AText)
{
    // The length test catches a text that ends too early, as mid then returns less than was asked
    // for. In "2024-3-15" the month part is "3-", so the result is empty and the text stays a
    // string.
    const auto part = [&](qsizetype AFrom, qsizetype ALength) -> std::optional<int> {
        const QString text = AText.mid(AFrom, ALength);
        if (text.size() != ALength)
            return std::nullopt;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        return text.toInt();
    };
    const auto year = part(0, 4), month = part(5, 2), day = part(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    return TryEncodeDateTime(*year, *month, *day);
}

} // namespace

// The common raw values without a text of their own: null, the truth
// values and decimal integers within range; false for every other text.
bool TQelJsonNode::SetCommonRawValue(QStringView AText)
{
    // A raw value with nothing in it, as in {"a":}, is null.
    if (AText.isEmpty() || AText.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        FDataType = jdNull;
        return true;
    }
    if (AText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        FDataType = jdFalse;
        return true;
    }
    if (AText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        FDataType = jdTrue;
        return true;
    }
    // The sign is skipped, and a lone "+" is refused here, since the loop below would otherwise
    // run zero times and give the integer 0.
    qsizetype i = AText[0] == u'+' ? 1 : 0;
    if (i >= AText.size())
        return false;
    qint64 value = 0;
    for (; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        // Tests for overflow before multiplying. With 922337203685477580 read so far, a further 7
        // still fits (the limit is 9223372036854775807), while for an 8 the bound drops to ...579
        // and the text is refused; SetValueText then makes it a float.
        if (c < u'0' || c > u'9' || value > (std::numeric_limits<qint64>::max() - (c - u'0')) / 10)
            return false;
        value = value * 10 + (c - u'0');
    }
    FInt = value;
    FDataType = jdInt;
    return true;
}

// A quoted text is kept as a string whatever it looks like, so "5" in quotes does not become a
// number. Only a raw text is typed by its content.
void TQelJsonNode::SetValueText(const QString &AText, bool AIsString)
{
    if (AIsString) {
        FValue = AText;
        FDataType = jdString;
        return;
    }
    if (AText.isEmpty() || AText.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        FDataType = jdNull;
        return;
    }
    if (AText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        FDataType = jdFalse;
        return;
    }
    if (AText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        FDataType = jdTrue;
        return;
    }
    const TCounts n = countChars(AText);
    // Both setters change the node only when the conversion succeeds, so a failed attempt can fall
    // through to the string at the end.
    const auto setFloat = [&](const QString &ACommaText) {
        const auto value = TryStrToFloat(ACommaText);
        if (!value)
            return false;
        FNumber = *value;
        FDataType = jdFloat;
        return true;
    };
    const auto setDate = [&](std::optional<TDateTime> AValue, TQelJsonDataType AType) {
        if (!AValue)
            return false;
        FNumber = *AValue;
        FDataType = AType;
        return true;
    };
    // The separators choose the one conversion to try: "1,5" and "1.5" become floats, "31.12.2024"
    // and "2024-12-31" dates, "31.12.2024 10:30" a date with time. Other mixtures, such as
    // "12:30", match no branch and stay strings.
    if (n.Digits > 0) {
        const bool none = n.Commas + n.Points + n.Minus + n.Colons == 0;
        if (none) {
            // Decimal digits only: a hexadecimal form ("$FF", "0x1F") the
            // value layer would read stays a string.
            const auto value = isDecimal(AText) ? TryStrToInt64(AText) : std::nullopt;
            if (value) {
                FInt = *value;
                FDataType = jdInt;
                return;
            }
            // Beyond the 64-bit range, or an exponent form: a float.
            if (setFloat(AText))
                return;
        } else if (n.Commas == 1 && n.Points + n.Minus + n.Colons == 0) {
            if (setFloat(AText))
                return;
        } else if (n.Points == 1 && n.Commas + n.Minus + n.Colons == 0) {
            // The conversion expects a decimal comma, so the point is exchanged in a copy; AText
            // itself must stay unchanged for the string fallback.
            if (setFloat(QString(AText).replace(u'.', u',')))
                return;
        } else if (n.Points == 2 && n.Commas + n.Minus + n.Colons == 0) {
            if (setDate(TryStrToDate(AText), jdDate))
                return;
        } else if (n.Minus == 2 && n.Commas + n.Points + n.Colons == 0) {
            if (setDate(isoDate(AText), jdDate))
                return;
        } else if (n.Points == 2 && (n.Colons == 1 || n.Colons == 2) && n.Commas + n.Minus == 0) {
            if (setDate(TryStrToDateTime(AText), jdDateTime))
                return;
        }
    }
    // Reached by texts without a digit, by mixtures with no rule and by failed conversions, so no
    // raw text is lost.
    FValue = AText;
    FDataType = jdString;
}

// Numbers, dates and truth values are built anew from the typed value, not from the text read:
// "+007" comes back as "7", "TRUE" as "true", and an ISO date in the form of DateToStr.
QString TQelJsonNode::GetValueText() const
{
    switch (FDataType) {
    case jdInt:
        return IntToStr(FInt);
    case jdFloat:
        return FloatToStr(FNumber);
    case jdDate:
        return DateToStr(FNumber);
    case jdDateTime:
        return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), FNumber);
    case jdFalse:
        return QStringLiteral("false");
    case jdTrue:
        return QStringLiteral("true");
    case jdNull:
    case jdString:
        break;
    }
    return FValue;
}

bool QelJsonNodeValue(const TQelJsonNode *ANode, QStringView APath, QStringView ASep,
                      QString &AValue)
{
    if (!ANode)
        return false;
    // The const_cast holds because FindNode changes the tree only when it may add, which is
    // switched off here. An index beyond the end of a filled array still raises the index error
    // instead of giving false.
    const TQelJsonNode *found = const_cast<TQelJsonNode *>(ANode)->FindNode(APath, ASep, false);
    if (!found)
        return false;
    AValue = found->GetValueText();
    return true;
}

// --- Reading -----------------------------------------------------------------------------

// One pass over the text with the reader's states.
class TQelJsonReader {
public:
    TQelJsonReader(TQelJsonNode &ARoot, QStringView AJson)
        : FRoot(ARoot), FJson(AJson), FCurrent(&ARoot)
    {
    }

    // FCurrent is the node being filled; brackets and commas move it on, and a raw value is cut
    // out only when the next comma or closing bracket ends it. In {"a":1,"b":[2]} the "{" makes
    // the root an object with a first child, "a" names it, and the comma at 6 reads the raw text
    // from 5 as 1 and adds a sibling. "b" names that one, "[" makes it an array with a child, and
    // "]" sets the child to 2.
    void Run()
    {
        for (qsizetype i = 0; i < FJson.size(); ++i) {
            const char16_t c = FJson[i].unicode();
            if (FInString) {
                // Only noted here; the text is unescaped once, in StringEnd, so strings without a
                // backslash skip that work.
                if (c == u'\\') {
                    FEscaped = true;
                    ++i; // the escaped character never ends the string
                } else if (c == u'"') {
                    FInString = false;
                    StringEnd(i);
                }
                continue;
            }
            switch (c) {
            case u'"':
                FInString = true;
                FEscaped = false;
                FStringStart = i + 1;
                FElementSet = false;
                break;
            case u',':
                Comma(i);
                break;
            case u':':
                // Only the first colon of a member counts. Later ones belong to the raw value, as
                // in a date with time, and must not move its start.
                if (!FAfterColon) {
                    FAfterColon = true;
                    FRawStart = i + 1;
                }
                break;
            case u'{':
            case u'[':
                Open(i, c == u'{' ? jtObject : jtArray);
                break;
            case u'}':
            case u']':
                Close(i);
                break;
            default:
                break;
            }
        }
    }

private:
    // The root may have no parent, hence the null test before the type.
    bool ParentIsArray() const
    {
        return FCurrent->FParent && FCurrent->FParent->FNodeType == jtArray;
    }

    // A finished string has one of three roles. After a colon it is a member's value and waits in
    // FString until SetValue; inside an array it is an element and is set at once; otherwise it is
    // the name of the current member.
    void StringEnd(qsizetype APos)
    {
        const QStringView content = FJson.mid(FStringStart, APos - FStringStart);
        // Called only in the branch that needs a text, so a name found in the shared table costs
        // no copy of its own.
        const auto text = [&] { return FEscaped ? QelJsonUnescape(content) : content.toString(); };
        if (FAfterColon) {
            FString = text();
            FHasString = true;
        } else if (ParentIsArray()) {
            FCurrent->SetValueText(text(), true);
            FElementSet = true;
        } else {
            FCurrent->FName = FEscaped || content.isEmpty() ? text() : SharedName(content);
        }
    }

    // The members of the objects in an array mostly repeat the same names:
    // a name read before shares that one's text, so a long array of
    // objects holds one text per name rather than one per member.  A
    // small table of the names read last, by a hash of their characters.
    QString SharedName(QStringView AName)
    {
        // Two names with the same table place just displace each other: the comparison below
        // decides, so a collision costs a new copy but cannot give a wrong name.
        size_t hash = size_t(AName.size());
        for (const QChar c : AName)
            hash = hash * 31 + c.unicode();
        QString &known = FNames[hash % FNames.size()];
        if (known != AName)
            known = AName.toString();
        return known;
    }

    // Ends the current value at APos. Comma also calls this behind a nested element, as in
    // [{"a":1},2]; the type test keeps that object from being given a raw value.
    void SetValue(qsizetype APos)
    {
        if (FCurrent->FNodeType != jtSimple)
            return;
        if (FHasString)
            FCurrent->SetValueText(FString, true);
        else {
            const QStringView raw =
                QelTrimmed(FJson.mid(FRawStart, qMax<qsizetype>(0, APos - FRawStart)));
            // The frequent values are typed straight from the view; a QString is made only for the
            // rest.
            if (!FCurrent->SetCommonRawValue(raw))
                FCurrent->SetValueText(raw.toString(), false);
        }
    }

    // Outside every bracket a comma is ignored, since the root has no parent that could take a
    // sibling.
    void Comma(qsizetype APos)
    {
        if (FCurrent == &FRoot)
            return;
        // An array element has no colon to announce its value, so it is read here unless a string
        // has set it already; a second reading would take the quoted text as raw.
        if (FAfterColon || (ParentIsArray() && !FElementSet))
            SetValue(APos);
        // The sibling is made before its content is known, and the marks of the finished member
        // are cleared so that its string cannot pass to the next one.
        FCurrent = new TQelJsonNode(FCurrent->FParent);
        FAfterColon = false;
        FElementSet = false;
        FHasString = false;
        FString.clear();
        FRawStart = APos + 1;
        FBracketPos = -1;
    }

    // The current node takes the type of the bracket and gets a first child at once, although the
    // pair may turn out empty; FBracketPos lets Close find that out.
    void Open(qsizetype APos, TQelJsonType AType)
    {
        FCurrent->FNodeType = AType;
        FCurrent = new TQelJsonNode(FCurrent);
        FAfterColon = false;
        FElementSet = false;
        FRawStart = APos + 1;
        FBracketPos = APos;
    }

    void Close(qsizetype APos)
    {
        // A closing bracket outside every bracket is ignored; without this the step to the parent
        // would leave the tree being read.
        if (FCurrent == &FRoot)
            return;
        if (FAfterColon || (ParentIsArray() && FCurrent->FNodeType == jtSimple && !FElementSet))
            SetValue(APos);
        TQelJsonNode *parent = FCurrent->FParent;
        // The node taken out is freed at once, as the result is dropped. FCurrent points to it
        // until the next step sets it to the parent, so the two must stay in this order.
        if (FBracketPos >= 0 && isBlank(FJson.mid(FBracketPos + 1, APos - FBracketPos - 1)))
            parent->TakeChild(parent->IndexOf(FCurrent)); // "{}" and "[ ]" have no children
        FCurrent = parent;
        FBracketPos = -1;
    }

    TQelJsonNode &FRoot;
    QStringView FJson;
    // Not owned: the tree owns the node, and the root belongs to the caller.
    TQelJsonNode *FCurrent;
    QString FString; // the string read last for a member's value
    std::array<QString, 64> FNames;
    // The first character of the open string, behind its quote, and that of the raw value, behind
    // the last colon, comma or opening bracket that began one.
    qsizetype FStringStart = 0, FRawStart = 0;
    qsizetype FBracketPos = -1; // the bracket that made FCurrent; -1: a comma did
    bool FInString = false, FEscaped = false, FAfterColon = false, FHasString = false;
    // The current array element has its string already, so the comma or bracket behind it must not
    // read a raw value over it.
    bool FElementSet = false;
};

namespace {

// Whether the reader would open more than QelJsonMaxDepth brackets at once:
// the same strings (a backslash escapes the next character) and the same
// brackets, a closing one outside every bracket ignored.
bool NestedTooDeep(QStringView AJson)
{
    // Counts in one loop without recursion and builds nothing. Exactly QelJsonMaxDepth open
    // brackets are allowed; the next one ends the search.
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < AJson.size(); ++i) {
        const char16_t c = AJson[i].unicode();
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[') {
            if (++depth > QelJsonMaxDepth)
                return true;
        } else if ((c == u'}' || c == u']') && depth > 0) {
            --depth;
        }
    }
    return false;
}

} // namespace

void TQelJsonNode::Parse(TQelJsonNode &ARoot, QStringView AJson)
{
    // Checked before anything is cleared, so a text refused for its depth leaves the old content
    // of ARoot in place.
    if (NestedTooDeep(AJson))
        throw EQelError(QStringLiteral("JSON nested deeper than %1 levels").arg(QelJsonMaxDepth));
    ARoot.ClearChilds();
    TQelJsonReader(ARoot, AJson).Run();
}

// --- Writing -----------------------------------------------------------------------------

namespace {

// The regional text with a decimal point; a number below 0.0001, which
// that text writes with a negative exponent ("1,5E-5") that the counting
// rule would read as a string, goes out in plain decimals ("0.000015").
void appendFloat(QString &AOut, double AValue)
{
    // 1.5 has the regional text "1,5" and goes out as 1.5, which SetValueText reads as a float
    // again by its single point.
    const QString text = FloatToStr(AValue);
    if (!text.contains(QLatin1String("E-"))) {
        AOut.append(QString(text).replace(u',', u'.'));
        return;
    }
    // Even the smallest double needs fewer than 400 characters in plain decimals. to_chars writes
    // no closing zero, so the length is taken from the returned pointer.
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, AValue, std::chars_format::fixed);
    AOut.append(QLatin1String(digits, result.ptr - digits));
}

// The data type alone decides on the quotes: a string "5" is written quoted and the integer 5
// bare, so reading the text again keeps them apart.
void appendSimple(QString &AOut, const TQelJsonNode &ANode)
{
    switch (ANode.DataType()) {
    case jdNull:
        AOut.append(QLatin1String("null"));
        break;
    case jdString:
        AOut.append(u'"');
        QelAppendJsonEscaped(AOut, ANode.Value());
        AOut.append(u'"');
        break;
    case jdInt:
        AOut.append(IntToStr(ANode.IntValue()));
        break;
    case jdFloat:
        appendFloat(AOut, ANode.NumberValue());
        break;
    case jdDate:
    case jdDateTime:
    case jdFalse:
    case jdTrue:
        AOut.append(ANode.GetValueText());
        break;
    }
}

// A member of an object is written with its name, also an empty one; an
// element of an array without one, also when it has one (an object that a
// later bracket turned into an array keeps its members' names).
bool writesName(const TQelJsonNode &ANode)
{
    // This also holds for the node GetText starts at: called for a member of an object, it writes
    // that member's name in front.
    return ANode.Parent() && ANode.Parent()->NodeType() == jtObject;
}

void appendName(QString &AOut, const TQelJsonNode &ANode)
{
    AOut.append(u'"');
    QelAppendJsonEscaped(AOut, ANode.Name());
    AOut.append(QLatin1String("\":"));
}

} // namespace

// Walks the tree with a stack of its own instead of recursion, so deep nesting does not use up the
// call stack. A frame holds an open object or array and the index of its next child; simple nodes
// are written at once and get no frame.
QString TQelJsonNode::GetText(TQelJsonMode AMode, int ALevel) const
{
    const bool formatted = AMode == jmFormatted;
    QString out;
    struct TFrame {
        const TQelJsonNode *Node;
        int Level;
        size_t Next;
    };
    std::vector<TFrame> stack;
    const auto open = [&](const TQelJsonNode *ANode, int ANodeLevel) {
        if (ANode->FNodeType == jtSimple) {
            QelAppendLinePrefix(out, formatted, ANodeLevel);
            if (writesName(*ANode))
                appendName(out, *ANode);
            appendSimple(out, *ANode);
            return;
        }
        if (ANodeLevel > 0)
            QelAppendLinePrefix(out, formatted, ANodeLevel);
        if (writesName(*ANode)) {
            appendName(out, *ANode);
            out.append(u' ');
        }
        out.append(ANode->FNodeType == jtObject ? u'{' : u'[');
        stack.push_back({ANode, ANodeLevel, 0});
    };
    open(this, ALevel);
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.Next < frame.Node->FChilds.size()) {
            if (frame.Next > 0)
                out.append(u',');
            // The index moves on before open is called, because open may push a frame and so move
            // the stack's memory; the reference frame must not be used after that call.
            const TQelJsonNode *child = frame.Node->FChilds[frame.Next++].get();
            open(child, frame.Level + 1);
            continue;
        }
        QelAppendLinePrefix(out, formatted, frame.Level);
        out.append(frame.Node->FNodeType == jtObject ? u'}' : u']');
        stack.pop_back();
    }
    return out;
}

// Lists each node when it is entered and again with the end mark when its children are done.
// Simple nodes are pushed too, so they also get both lines.
void TQelJsonNode::WriteDebugText(QStringList &AList) const
{
    // Indexed by the node type, so the order must match the values of jtSimple, jtObject and
    // jtArray.
    static const char *const typeNames[] = {"jtSimple", "jtObject", "jtArray"};
    const auto line = [](const TQelJsonNode &ANode) {
        return QStringLiteral("FName: %1  FValue: %2   Typ: %3   FChilds: %4")
            .arg(ANode.FName, ANode.FValue, QLatin1String(typeNames[ANode.FNodeType]))
            .arg(ANode.FChilds.size());
    };
    struct TFrame {
        const TQelJsonNode *Node;
        size_t Next;
    };
    std::vector<TFrame> stack{{this, 0}};
    AList.append(line(*this));
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.Next < frame.Node->FChilds.size()) {
            const TQelJsonNode *child = frame.Node->FChilds[frame.Next++].get();
            AList.append(line(*child));
            // The reference frame may be invalid after this push, so the loop starts over and
            // fetches it again.
            stack.push_back({child, 0});
            continue;
        }
        AList.append(QStringLiteral("!! Ende !!   ") + line(*frame.Node));
        stack.pop_back();
    }
}

// --- Path lookup -------------------------------------------------------------------------

TQelJsonNode *TQelJsonNode::FindNode(QStringView APath, QStringView ASep, bool AAdd)
{
    // Goes down one step of the path per round. An empty path gives this node itself, and "a."
    // gives the same node as "a", as nothing is left behind the separator.
    TQelJsonNode *current = this;
    QStringView path = APath;
    while (!path.isEmpty()) {
        // Without a separator the whole path is a single name.
        const qsizetype at = ASep.isEmpty() ? -1 : path.indexOf(ASep);
        const QStringView step = at < 0 ? path : path.left(at);
        const QStringView rest = at < 0 ? QStringView() : path.mid(at + 1);
        TQelJsonNode *found = nullptr;
        // In a filled array a number is a zero-based index, and one beyond the end raises an error
        // even when adding is allowed. Other steps are not found there; an empty array has no
        // valid index and takes the search by name.
        if (current->FNodeType == jtArray && !current->FChilds.empty()) {
            const auto index = TryStrToInt(step.toString());
            if (index && *index >= 0) {
                if (size_t(*index) >= current->FChilds.size())
                    indexError(*index);
                found = current->FChilds[size_t(*index)].get();
            }
        } else {
            for (const auto &child : current->FChilds) {
                // Case is ignored, and of several children with the same name the first one is
                // taken.
                if (QStringView(child->FName).compare(step, Qt::CaseInsensitive) == 0) {
                    found = child.get();
                    break;
                }
            }
        }
        if (!found) {
            if (!AAdd)
                return nullptr;
            // The constructor appends the new node to current, which becomes an object, whatever
            // it was. Steps in the middle of the path become objects at once, the last one stays
            // simple for the caller to fill: "a.b" below an empty node gives the object a with the
            // simple member b.
            found = new TQelJsonNode(current);
            found->FName = step.toString();
            current->FNodeType = jtObject;
            if (at >= 0)
                found->FNodeType = jtObject;
        }
        if (at < 0)
            return found;
        current = found;
        path = rest;
    }
    return current;
}

// --- Merging -----------------------------------------------------------------------------
//
// Each child C of ARoot, in order: a named one is looked up below this node
// by its name (a path, separator "."), an unnamed one (an element of an
// array root) stands for this node itself.  Found and simple: it takes C's
// value.  Found and an object: with overwrite C replaces it.  Found and an
// array: C's elements (each an object) go to its end.  Not found: C goes to
// the end of this node.  An array root merged into an array appends its
// elements, each of which must be an object.
//
// Every step is noted, and a failure undoes the steps in reverse order, so
// "Das darf nicht sein" leaves both trees as they were.

void TQelJsonNode::Merge(TQelJsonNode &ARoot, bool AMergeOverwrite)
{
    // Holds one reversing step per change made. The steps refer to nodes by address, so no node
    // they touch may be freed before the merge has ended.
    std::vector<std::function<void()>> undo;
    std::vector<std::unique_ptr<TQelJsonNode>> replaced; // freed once the merge stands
    // Moves a child to the end of ATo. Its undo takes the last child of ATo, which is the right
    // one only because later steps have been undone by then. When x and y both left index 0, y
    // goes back to 0 first and then x, which restores x, y.
    const auto move = [&](TQelJsonNode &AFrom, TQelJsonNode *ANode, TQelJsonNode &ATo) {
        const int index = AFrom.IndexOf(ANode);
        ATo.InsertChild(AFrom.TakeChild(index));
        undo.push_back([&AFrom, &ATo, index] {
            AFrom.InsertChild(ATo.TakeChild(ATo.ChildCount() - 1), index);
        });
    };
    // Takes the first element until none is left, which keeps the order. An element that is no
    // object may turn up after others were moved; the undo steps bring those back.
    const auto appendElements = [&](TQelJsonNode &AFrom, TQelJsonNode &AArray) {
        while (!AFrom.FChilds.empty()) {
            TQelJsonNode *element = AFrom.FChilds.front().get();
            if (element->FNodeType != jtObject)
                throw EQelError(QStringLiteral("Das darf nicht sein"));
            move(AFrom, element, AArray);
        }
    };
    try {
        if (ARoot.FNodeType == jtArray && FNodeType == jtArray) {
            appendElements(ARoot, *this);
            return;
        }
        // The nodes are listed first because move takes children out of ARoot, which would upset a
        // loop over its own list.
        std::vector<TQelJsonNode *> childs;
        for (const auto &child : ARoot.FChilds)
            childs.push_back(child.get());
        for (TQelJsonNode *child : childs) {
            TQelJsonNode *found =
                child->FName.isEmpty() ? this : FindNode(child->FName, u".", false);
            if (!found) {
                move(ARoot, child, *this);
            } else if (found->FNodeType == jtSimple) {
                // Shared ownership, because a std::function must be copyable and could not hold a
                // unique_ptr.
                auto old = std::make_shared<TQelJsonNode>();
                old->CopyValue(*found);
                found->CopyValue(*child);
                undo.push_back([found, old] { found->CopyValue(*old); });
            } else if (found->FNodeType == jtArray) {
                appendElements(*child, *found);
            } else if (found == this) {
                // An unnamed child that met this node as an object is appended to it; this node
                // itself must not be replaced, so the test stands before the overwrite case.
                move(ARoot, child, *this);
            } else if (AMergeOverwrite) {
                // Without overwrite an existing object stays and C remains in ARoot. With it the
                // new member goes to the end, not to the old place: {"a":{"x":1},"b":2} merged
                // with {"a":{"y":3}} becomes {"b":2,"a":{"y":3}}.
                TQelJsonNode *parent = found->FParent;
                const int index = parent->IndexOf(found);
                replaced.push_back(parent->TakeChild(index));
                TQelJsonNode *kept = replaced.back().get();
                // Finds the node by its address and moves it back to its old index. The move below
                // is undone before this step, so the index fits again.
                undo.push_back([parent, index, kept, &replaced] {
                    for (auto &node : replaced) {
                        if (node.get() == kept)
                            parent->InsertChild(std::move(node), index);
                    }
                });
                move(ARoot, child, *this);
            }
        }
    } catch (...) {
        // The last change goes first, as each step expects the trees as they were right after its
        // own change. The error then goes on to the caller.
        for (auto step = undo.rbegin(); step != undo.rend(); ++step)
            (*step)();
        throw;
    }
}
