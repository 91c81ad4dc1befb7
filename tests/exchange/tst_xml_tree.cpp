// The XML tree: what the lenient reader builds, how the two writers write
// it back, and the path lookup, each as a table of small documents.
#include "uQStringPrint.h"
#include "uQelError.h"
#include "uQelXmlNode.h"

#include <gtest/gtest.h>

namespace {

// The tree in one line: name[attrs]{additional}=value(children).
QString shape(const TQelXmlNode &ANode)
{
    QString out = ANode.Name();
    if (!ANode.Properties().isEmpty())
        out += u'[' + ANode.Properties().join(u'|') + u']';
    if (!ANode.Additional().isEmpty())
        out += u'{' + ANode.Additional().join(u'|') + u'}';
    if (!ANode.Value().isEmpty())
        out += u'=' + ANode.Value();
    if (ANode.ChildCount() > 0) {
        out += u'(';
        for (int i = 0; i < ANode.ChildCount(); ++i)
            out += (i ? QStringLiteral(",") : QString()) + shape(*ANode.Child(i));
        out += u')';
    }
    return out;
}

QString readShape(const QString &AXml)
{
    TQelXmlNode root;
    TQelXmlNode::Parse(root, AXml);
    return shape(root);
}

TEST(XmlTree, ReaderBuildsTheTreeOfItsSixCharacters)
{
    const struct {
        const char *Xml;
        const char *Shape;
    } cases[] = {
        // attributes as written, spacing kept as empty attribute texts
        {"<a x=\"1\" y=\"two words\">t</a>", "(a[x=\"1\"|y=\"two words\"]=t)"},
        {"<a  x=\"1\" >t</a>", "(a[|x=\"1\"|]=t)"},
        {"<a>\r\n  text  \r\n</a>", "(a=text)"},
        {"<a></a><b/>", "(a,b)"},
        // text around child elements is dropped
        {"<a>x<b>y</b>z</a>", "(a(b=y))"},
        {"<a><b/><b/><c/></a>", "(a(b,b,c))"},
        // the declaration holds the rest of the document
        {"<?xml version=\"1.0\"?><r><v>1</v></r>", "(?xml[version=\"1.0\"?](r(v=1)))"},
        // "<!" tags belong to the open element and end at the first ">"
        {"<r><!-- c --><v>1</v></r>", "(r{<!-- c -->}(v=1))"},
        {"<!DOCTYPE r><r/>", "{<!DOCTYPE r>}(r)"},
        {"<a><!-- x -->t</a>", "(a{<!-- x -->}=<!-- x -->t)"},
        // entities stay as written; a quoted ">" does not end the tag
        {"<a t=\"x>y\">&amp;&#33;</a>", "(a[t=\"x>y\"]=&amp;&#33;)"},
        // a closing tag closes the current element whatever its name
        {"<a><b>1</c>2</a>", "(a(b=1))"},
        // extra closing tags stop at the document node
        {"</x></y><a>1</a>", "(a=1)"},
        // an odd quote swallows the rest of the tag up to the next quote
        {"<a x=\"1>2</a>", "(a)"},
        // elements left open stay
        {"<a><b>1", "(a(b))"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readShape(QString::fromUtf8(c.Xml)), QString::fromUtf8(c.Shape)) << c.Xml;
}

TEST(XmlTree, ParseReplacesTheChildrenButKeepsTheRootsOwnFields)
{
    TQelXmlNode root;
    TQelXmlNode::Parse(root, u"<!-- a --><a/>");
    TQelXmlNode::Parse(root, u"<b/>");
    EXPECT_EQ(shape(root), QStringLiteral("(b)"));
}

TEST(XmlTree, WritersReproduceTheText)
{
    const struct {
        const char *Xml;
        TQelXmlMode Mode;
        const char *Text;
    } cases[] = {
        {"<a x=\"1\" y=\"two words\">t</a>", xmFlat, "<a x=\"1\" y=\"two words\">t</a>"},
        {"<a  x=\"1\" >t</a><b />", xmFlat, "<a  x=\"1\" >t</a><b />"},
        {"<a></a>", xmFlat, "<a/>"},
        {"<r><!-- c --><v>1</v></r>", xmFlat, "<!-- c --><r><v>1</v></r>"},
        {"<r><a>1</a></r>", xmFormatted, "\r\n<r>\r\n  <a>1</a>\r\n</r>"},
        {"<r><s><a>1</a></s></r>", xmFormatted,
         "\r\n<r>\r\n  <s>\r\n    <a>1</a>\r\n  </s>\r\n</r>"},
        {"<r><i><n>1</n></i><i><n>2</n></i><k>3</k></r>", xmJsonFlat,
         "\"r\": {\"i\": [{\"n\": \"1\"},{\"n\": \"2\"}],\"k\": \"3\"}"},
        {"<r><i>1</i><i>2</i></r>", xmJsonFlat, "\"r\": {\"i\": [\"1\",\"2\"]}"},
        {"<r><a>1</a><i><x>1</x></i><i><x>2</x></i></r>", xmJsonFlat,
         "\"r\": {\"a\": \"1\",\"i\": [{\"x\": \"1\"},{\"x\": \"2\"}]}"},
        // names and values are escaped in JSON
        {"<r><q>a\"b\\c</q></r>", xmJsonFlat, "\"r\": {\"q\": \"a\\\"b\\\\c\"}"},
        {"<r><a>1</a><b>2</b></r>", xmJsonFormatted,
         "\r\n  \"r\": {\r\n    \"a\": \"1\",\r\n    \"b\": \"2\"\r\n  }"},
    };
    for (const auto &c : cases) {
        TQelXmlNode root;
        TQelXmlNode::Parse(root, QString::fromUtf8(c.Xml));
        const QString text = c.Mode == xmFlat || c.Mode == xmFormatted
                                 ? root.GetText(c.Mode, 0)
                                 : root.GetJsonText(c.Mode, 0, QString());
        EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Xml;
    }
}

TEST(XmlTree, ElementWithParentWrittenAtLevelZeroClosesBehindItsLastChild)
{
    TQelXmlNode root;
    TQelXmlNode::Parse(root, u"<r><s><a>1</a></s></r>");
    EXPECT_EQ(root.Child(0)->GetText(xmFormatted, 0),
              QStringLiteral("<r>\r\n<s>\r\n  <a>1</a>\r\n</s></r>"));
}

TEST(XmlTree, FindNodeTakesStepsFiltersAndSeparators)
{
    TQelXmlNode root;
    TQelXmlNode::Parse(root, u"<order><item><code>b</code><price>1</price></item>"
                             u"<item><code>a7</code><price>2</price></item>"
                             u"<Item><code>c</code><price>3</price></Item>"
                             u"<x.y>4</x.y></order>");
    const struct {
        const char *Path;
        const char *Sep;
        const char *Value; // nullptr: not found
    } cases[] = {
        {"order.item.price", ".", "1"},
        {"ORDER.ITEM.PRICE", ".", "1"},
        {"order.item[code=A7].price", ".", "2"},
        {"order.item[code=c].price", ".", nullptr}, // the element name is exact
        {"order.Item[code=c].price", ".", "3"},
        {"order.item[code]", ".", nullptr},
        {"order.item[=a7]", ".", nullptr},
        {"order.item[code=a7", ".", nullptr}, // no "]": one plain step
        {"order/item/price", "/", "1"},
        {"order/x.y", "/", "4"},
        {"order/item/price", "/.", "1"},
        {"nothing", ".", nullptr},
        {"", ".", nullptr},
    };
    for (const auto &c : cases) {
        const TQelXmlNode *node =
            root.FindNode(QString::fromUtf8(c.Path), QString::fromUtf8(c.Sep));
        if (c.Value)
            EXPECT_TRUE(node && node->Value() == QString::fromUtf8(c.Value)) << c.Path;
        else
            EXPECT_EQ(node, nullptr) << c.Path;
    }
    EXPECT_THROW(root.FindNode(u"order", u""), EQelError);
    EXPECT_EQ(root.FindNode(u"", u""), nullptr);
}

TEST(XmlTree, DeepNestingStaysTextOfTheDeepestElement)
{
    const int depth = QelXmlMaxDepth + 50;
    QString xml;
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<a>");
    xml += u'x';
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("</a>");
    xml += QStringLiteral("<b>1</b>");
    TQelXmlNode root;
    TQelXmlNode::Parse(root, xml);
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.Child(1)->Value(), QStringLiteral("1"));
    const TQelXmlNode *node = root.Child(0);
    int levels = 1;
    while (node->ChildCount() > 0) {
        node = node->Child(0);
        ++levels;
    }
    EXPECT_EQ(levels, QelXmlMaxDepth);
    EXPECT_TRUE(node->Value().startsWith(QStringLiteral("<a><a>")));
    // the writers and the destructor walk the whole depth
    EXPECT_EQ(root.GetText(xmFlat, 0), xml);
    EXPECT_FALSE(root.GetJsonText(xmJsonFlat, 0, QString()).isEmpty());
}

} // namespace
