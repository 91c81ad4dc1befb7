// This file contains the XML tree (see uQelXmlNode.h): freeing, reading,
// the two writers and the path lookup, each with an explicit stack instead
// of recursion over the depth.
#include "uQelXmlNode.h"

#include "uQelError.h"
#include "uQelJsonEscape.h"
#include "uQelTextRules.h"
#include "uQelTreeNodeRules.h"

// --- Nodes -------------------------------------------------------------------------------

TQelXmlNode::~TQelXmlNode()
{
    // The children are freed here, before the member destructors run. Left to the vector, each
    // unique_ptr would call this destructor again one level down, up to QelXmlMaxDepth calls deep.
    ClearChilds();
}

void TQelXmlNode::ClearChilds()
{
    QelFreeChilds(FChilds);
}

TQelXmlNode *TQelXmlNode::AddChild(QStringView AName)
{
    // The vector owns the node through a unique_ptr, so the returned pointer stays valid when
    // FChilds grows: growing moves the owners, not the nodes.
    FChilds.push_back(std::make_unique<TQelXmlNode>(this));
    TQelXmlNode *child = FChilds.back().get();
    child->FName = AName.toString();
    return child;
}

// --- Reading -----------------------------------------------------------------------------

// One pass over the text with the tag states of the reader.
class TQelXmlReader {
public:
    // The reader keeps a view of the text, which must live until Run is done. Names, values and
    // attributes are copied into the nodes, so the tree doesn't need the text afterwards.
    TQelXmlReader(TQelXmlNode &ARoot, QStringView AXml) : FRoot(ARoot), FXml(AXml), FCurrent(&ARoot)
    {
    }

    void Run()
    {
        for (qsizetype i = 0; i < FXml.size(); ++i) {
            const char16_t c = FXml[i].unicode();
            // Quotes count only inside a tag; between tags they are plain text. While one is open
            // nothing else is looked at, so a ">" or "/" within an attribute value can't end the
            // tag.
            if (FInQuote) {
                if (c == u'"')
                    FInQuote = false;
                continue;
            }
            switch (c) {
            case u'<':
                FInTag = true;
                FTagStart = i;
                break;
            case u'!':
                // Only a "!" directly behind "<" makes a declaration; anywhere else it is an
                // ordinary character.
                if (FInTag && i == FTagStart + 1)
                    FDeclaration = true;
                break;
            case u'"':
                if (FInTag)
                    FInQuote = true;
                break;
            case u'/':
                if (FInTag) {
                    FSlash = true;
                    FSlashPos = i;
                }
                break;
            case u' ':
                // A blank ends a part only in a start tag. In an end tag it would add a new
                // element, and a declaration is kept whole.
                if (FInTag && !FSlash && !FDeclaration)
                    PartEnd(i);
                break;
            case u'>':
                if (FInTag)
                    TagEnd(i);
                // The states are cleared after TagEnd because it decides by them. FValuePending
                // isn't among them, since it has to last from a start tag to the matching end tag.
                ClearTagStates();
                break;
            default:
                break;
            }
        }
    }

private:
    QStringView Slice(qsizetype AFrom, qsizetype ATo) const
    {
        return ATo > AFrom ? FXml.mid(AFrom, ATo - AFrom) : QStringView();
    }

    void ClearTagStates()
    {
        FInTag = false;
        FSlash = false;
        FDeclaration = false;
        FNameTaken = false;
        FSkipping = false;
    }

    // A part of the tag ends before APos: the element name or an attribute.
    void PartEnd(qsizetype APos)
    {
        // The first part of a tag is the element's name and creates the node; every later part is
        // an attribute of that node. A double blank gives an empty attribute text, and so does the
        // blank in "<a />", which GetText turns back into the same blank.
        if (!FNameTaken) {
            FNameTaken = true;
            FAttrStart = APos + 1;
            // At the limit neither FCurrent nor FValuePending changes, so the tag simply lies
            // within the text that later becomes the value of the deepest element.
            if (FDepth >= QelXmlMaxDepth) {
                FSkipping = true; // too deep: the tag stays text
                return;
            }
            FCurrent = FCurrent->AddChild(Slice(FTagStart + 1, APos));
            ++FDepth;
            FValuePending = true;
            return;
        }
        if (!FSkipping)
            FCurrent->FProperties.append(Slice(FAttrStart, APos).toString());
        FAttrStart = APos + 1;
    }

    void Climb()
    {
        // The root is never left, so surplus end tags do no harm. End tags aren't compared by
        // name: each one closes the element that is open.
        if (FCurrent != &FRoot) {
            FCurrent = FCurrent->FParent;
            --FDepth;
        }
    }

    void TagEnd(qsizetype APos)
    {
        if (FDeclaration) {
            FCurrent->FAdditional.append(Slice(FTagStart, APos + 1).toString());
        } else if (FSlash && FSlashPos == APos - 1) {
            // In a tag such as "<a b="1"/>" the last part ends at the slash, not at ">". The
            // element is complete at once, so the reader climbs back to the parent, unless the tag
            // was too deep and no node was made.
            PartEnd(FSlashPos);
            if (!FSkipping) {
                // A finished child takes away the parent's claim to a value: in "<a>x<b/></a>" a
                // gets the child b and no value.
                FValuePending = false;
                Climb();
            }
        } else if (FSlash) {
            // This end tag belongs to a start tag that was kept as text. It is only counted off,
            // because climbing here would close a real element too early and cut its value short.
            if (FOverflow > 0) {
                --FOverflow;
                return;
            }
            // The value is the trimmed text between the two tags. In "<v>1</v>" the start tag ends
            // at 2 and the end tag begins at 4, so the slice from 3 to 4 is "1".
            if (FValuePending && FCurrent != &FRoot)
                FCurrent->FValue = QelTrimmed(Slice(FValueStart + 1, FTagStart)).toString();
            FValuePending = false;
            Climb();
        } else {
            PartEnd(APos);
            if (FSkipping)
                ++FOverflow;
            else
                FValueStart = APos;
        }
    }

    TQelXmlNode &FRoot;
    QStringView FXml;
    TQelXmlNode *FCurrent;
    int FDepth = 0;    // elements above FCurrent's children
    int FOverflow = 0; // open start tags read as text below the deepest element
    qsizetype FTagStart = 0, FSlashPos = 0, FValueStart = 0, FAttrStart = 0;
    bool FInTag = false, FInQuote = false, FSlash = false, FDeclaration = false;
    bool FNameTaken = false, FValuePending = false, FSkipping = false;
};

void TQelXmlNode::Parse(TQelXmlNode &ARoot, QStringView AXml)
{
    // The old nodes are destroyed here, so pointers into the former tree must be given up before
    // the call. The declarations go too, or they would pile up with each new reading.
    ARoot.ClearChilds();
    ARoot.FAdditional.clear();
    TQelXmlReader(ARoot, AXml).Run();
}

// --- Writing XML -------------------------------------------------------------------------

QString TQelXmlNode::GetText(TQelXmlMode AMode, int ALevel) const
{
    const bool formatted = AMode == xmFormatted;
    QString out;
    // One frame stands for one open element: Next is the child to write next, Level the level at
    // which its children get their line prefix.
    struct TFrame {
        const TQelXmlNode *Node;
        int Level;
        size_t Next;
    };
    std::vector<TFrame> stack;
    const auto open = [&](const TQelXmlNode *ANode, int ANodeLevel) {
        for (const QString &tag : ANode->FAdditional)
            out.append(tag);
        // A document node has no parent and writes no tag of its own, only its declarations and
        // its children.
        if (ANode->FParent) {
            out.append(u'<');
            out.append(ANode->FName);
            for (const QString &property : ANode->FProperties) {
                out.append(u' ');
                out.append(property);
            }
            // An element without value and children is written in the short form, so "<v></v>"
            // comes back as "<v/>".
            if (ANode->FValue.isEmpty() && ANode->FChilds.empty()) {
                out.append(QLatin1String("/>"));
            } else {
                out.append(u'>');
                out.append(ANode->FValue);
            }
        }
        stack.push_back({ANode, ANodeLevel, 0});
    };
    open(this, ALevel);
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        const TQelXmlNode *node = frame.Node;
        if (frame.Next < node->FChilds.size()) {
            const TQelXmlNode *child = node->FChilds[frame.Next++].get();
            // The level is copied first because open pushes onto the stack, which may move the
            // frames and leave the reference frame dangling.
            const int level = frame.Level;
            QelAppendLinePrefix(out, formatted, level);
            open(child, level + 1);
            continue;
        }
        // This must be the exact opposite of the test for "/>" in open, or short elements would
        // get a second end.
        if (node->FParent && (!node->FValue.isEmpty() || !node->FChilds.empty())) {
            if (!node->FChilds.empty()) {
                QString prefix;
                QelAppendLinePrefix(prefix, formatted, frame.Level);
                // The end tag takes the prefix of the children less its last two characters, held
                // at 0 for shorter prefixes. An element with only a value gets none, so its end
                // tag follows the value directly.
                out.append(prefix.left(qMax<qsizetype>(0, prefix.size() - 2)));
            }
            out.append(QLatin1String("</"));
            out.append(node->FName);
            out.append(u'>');
        }
        stack.pop_back();
    }
    return out;
}

// --- Writing JSON ------------------------------------------------------------------------

namespace {

// Names and values both go out as quoted JSON strings, so a value such as 12 is written as "12"
// and not as a number.
void appendQuoted(QString &AOut, const QString &AText)
{
    AOut.append(u'"');
    QelAppendJsonEscaped(AOut, AText);
    AOut.append(u'"');
}

// What follows a child once it is written.
enum TAfterChild { acNone, acComma, acCommaPrefix, acEndRunComma, acEndRun };

} // namespace

QString TQelXmlNode::GetJsonText(TQelXmlMode AMode, int ALevel, const QString &AArrayName) const
{
    const bool formatted = AMode == xmJsonFormatted;
    QString out;
    struct TFrame {
        const TQelXmlNode *Node;
        int L;
        bool InRun; // writing the elements of an array run
        size_t Next;
        TAfterChild After;
    };
    std::vector<TFrame> stack;
    // AInRun: the node is an element of its parent's array run.
    const auto open = [&](const TQelXmlNode *ANode, int ANodeLevel, bool AInRun) {
        int l = ANodeLevel;
        if (ANode->FParent) {
            const bool hasChilds = !ANode->FChilds.empty();
            // Outside an array the node writes its name first; inside one the name already stands
            // before the "[". An element with children writes these and not its own value.
            if (!AInRun) {
                // An element with children at the top moves in by one level: called with level 1
                // it gets prefix level 1, its members level 2, and its closing brace level 1
                // again.
                if (hasChilds && l <= 1)
                    ++l;
                QelAppendLinePrefix(out, formatted, l - 1);
                appendQuoted(out, ANode->FName);
                out.append(QLatin1String(": "));
                if (hasChilds)
                    out.append(u'{');
                else
                    appendQuoted(out, ANode->FValue);
            } else if (hasChilds) {
                out.append(u'{');
            } else {
                appendQuoted(out, ANode->FValue);
            }
        }
        stack.push_back({ANode, l, false, 0, acNone});
    };
    // This runs when the child's frame is gone and the parent is on top again. What to write was
    // settled before the child was opened, since only then were the child and its next sibling at
    // hand.
    const auto afterChild = [&](TFrame &AFrame) {
        switch (AFrame.After) {
        case acNone:
            break;
        case acComma:
            out.append(u',');
            break;
        case acCommaPrefix:
            out.append(u',');
            QelAppendLinePrefix(out, formatted, AFrame.L);
            break;
        case acEndRunComma:
        case acEndRun:
            // The end of the run takes back the level added at its start, so the "]" gets the same
            // prefix level as the array's name.
            AFrame.InRun = false;
            --AFrame.L;
            QelAppendLinePrefix(out, formatted, AFrame.L);
            out.append(AFrame.After == acEndRunComma ? QLatin1String("],") : QLatin1String("]"));
            break;
        }
        AFrame.After = acNone;
    };
    // A node whose name equals a non-empty AArrayName is written as an array element, without its
    // name.
    open(this, ALevel, !AArrayName.isEmpty() && AArrayName == FName);
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        const TQelXmlNode *node = frame.Node;
        const size_t count = node->FChilds.size();
        if (frame.Next < count) {
            const size_t index = frame.Next++;
            const TQelXmlNode *child = node->FChilds[index].get();
            const TQelXmlNode *next = index + 1 < count ? node->FChilds[index + 1].get() : nullptr;
            // Only neighbours with exactly the same name form a run, so the order a, b, a gives no
            // array.
            const bool sameNext = next && next->FName == child->FName;
            // For the children i=1, i=2, p=3 the first i writes its name and "[" and is followed
            // by a comma. The second sees p next and ends the run with "],", and p goes out as a
            // plain member. Line prefixes aside, that is "i": ["1","2"],"p": "3".
            if (sameNext && !frame.InRun) {
                frame.InRun = true;
                QelAppendLinePrefix(out, formatted, frame.L);
                appendQuoted(out, child->FName);
                out.append(QLatin1String(": ["));
                ++frame.L;
                QelAppendLinePrefix(out, formatted, frame.L);
                frame.After = acCommaPrefix;
            } else if (sameNext) {
                frame.After = acCommaPrefix;
            } else if (next) {
                frame.After = frame.InRun ? acEndRunComma : acComma;
            } else {
                frame.After = frame.InRun ? acEndRun : acNone;
            }
            // Level and run state are copied before open, because its push may move the frame they
            // are read from.
            const int level = frame.L + 1;
            const bool inRun = frame.InRun;
            open(child, level, inRun);
            continue;
        }
        if (node->FParent) {
            // Stepping back one level puts the closing brace at the level of the element instead
            // of that of its members. A node without children has no brace to close.
            --frame.L;
            if (count > 0) {
                QelAppendLinePrefix(out, formatted, frame.L);
                out.append(u'}');
            }
        }
        stack.pop_back();
        if (!stack.empty())
            afterChild(stack.back());
    }
    return out;
}

// --- Path lookup -------------------------------------------------------------------------

namespace {

// One step of a path: its name and, with a complete "[...]", the filter.
struct TXmlStep {
    QStringView Name;
    QStringView Filter;
    bool HasFilter = false;
};

// "item[code=a7]" has "[" at 4 and "]" at 12, which gives the name "item" and the filter
// "code=a7". If either bracket is missing, the whole step, brackets included, is taken as a name.
TXmlStep readStep(QStringView AStep)
{
    TXmlStep step;
    step.Name = AStep;
    const qsizetype open = AStep.lastIndexOf(u'[');
    if (open < 0)
        return step;
    const qsizetype close = AStep.indexOf(u']', open + 1);
    if (close < 0)
        return step;
    step.Name = AStep.left(open);
    step.Filter = AStep.mid(open + 1, close - open - 1);
    step.HasFilter = true;
    return step;
}

// The step ends at the first separator outside "[" and "]"; an unclosed
// "[" makes the rest of the path one step.
qsizetype stepEnd(QStringView APath, QChar ASep)
{
    // Separators within brackets belong to the filter, so "item[price=1.5].name" with "." is split
    // at 15, behind the "]", and not inside 1.5.
    bool inFilter = false;
    for (qsizetype i = 0; i < APath.size(); ++i) {
        const QChar c = APath[i];
        if (c == u'[')
            inFilter = true;
        else if (c == u']')
            inFilter = false;
        else if (c == ASep && !inFilter)
            return i;
    }
    return -1;
}

} // namespace

TQelXmlNode *TQelXmlNode::FindNode(QStringView APath, QStringView ASep) const
{
    if (ASep.isEmpty()) {
        if (!APath.isEmpty())
            throw EQelError(QStringLiteral("Range check error"));
        return nullptr;
    }
    const QChar sep = ASep[0];
    const TQelXmlNode *current = this;
    QStringView path = APath;
    for (;;) {
        const qsizetype end = stepEnd(path, sep);
        const QStringView stepText = end < 0 ? path : path.left(end);
        const TXmlStep step = readStep(stepText);
        const TQelXmlNode *found = nullptr;
        // The first child that matches is final. If a later step fails below it, its siblings of
        // the same name aren't tried.
        if (!step.HasFilter) {
            for (const auto &child : current->FChilds) {
                if (QStringView(child->FName).compare(step.Name, Qt::CaseInsensitive) == 0) {
                    found = child.get();
                    break;
                }
            }
        } else {
            const qsizetype equals = step.Filter.indexOf(u'=');
            // A filter without "=" or with nothing before it matches no element. The first "="
            // splits, so the value itself may contain more of them.
            if (equals < 1)
                return nullptr;
            const QStringView key = step.Filter.left(equals);
            const QStringView value = step.Filter.mid(equals + 1);
            for (const auto &child : current->FChilds) {
                if (QStringView(child->FName) != step.Name)
                    continue;
                // The key may be a path of several steps. It can't hold another filter, because
                // readStep cuts at the last "[", so this call goes only one level deep.
                const TQelXmlNode *keyNode = child->FindNode(key, ASep);
                if (keyNode &&
                    QStringView(keyNode->FValue).compare(value, Qt::CaseInsensitive) == 0) {
                    found = child.get();
                    break;
                }
            }
        }
        if (!found)
            return nullptr;
        if (end < 0)
            return const_cast<TQelXmlNode *>(found);
        // The const_cast lets callers such as CmdChg change what they find. The nodes are created
        // as non-const objects, so writing to them is allowed.
        current = found;
        path = path.mid(end + 1);
    }
}
