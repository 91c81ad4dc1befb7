// The JSON tree: the reader's steps, the typing of raw values, the value
// texts, the writer, the path lookup with adding, and the merge, each as a
// table of small documents.
#include "uQStringPrint.h"
#include "uQelError.h"
#include "uQelJsonNode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Pins down how JSON text becomes a tree and how the tree is written, searched, extended and
// merged. Most tests walk a table of small documents: read() parses the text, then shape() or the
// flat writer turns the tree into one line to compare. The last two tests go to the nesting limit
// and beyond it, where they count levels and characters instead of spelling out the result.
const char *const KTypes[] = {"null", "string",   "int",   "float",
                              "date", "datetime", "false", "true"};

// The tree in one line: objects {name:...}, arrays [...], simple values as
// type:text.
QString shape(const TQelJsonNode &ANode)
{
    QString out;
    // A member with an empty name prints like an array element: {"":3} gives {int=3}.
    if (!ANode.Name().isEmpty())
        out += ANode.Name() + u':';
    // DataType() is the index into KTypes, so the order of that table must follow the enum's
    // values.
    if (ANode.NodeType() == jtSimple)
        return out + QLatin1String(KTypes[ANode.DataType()]) + u'=' + ANode.GetValueText();
    out += ANode.NodeType() == jtObject ? u'{' : u'[';
    for (int i = 0; i < ANode.ChildCount(); ++i)
        out += (i ? QStringLiteral(",") : QString()) + shape(*ANode.GetChild(i));
    return out + (ANode.NodeType() == jtObject ? u'}' : u']');
}

// The caller owns the root; a parse error passes through as an exception.
std::unique_ptr<TQelJsonNode> read(const QString &AJson)
{
    auto root = std::make_unique<TQelJsonNode>();
    TQelJsonNode::Parse(*root, AJson);
    return root;
}

TEST(JsonTree, ReaderAndTyping)
{
    // Quotes decide the type first: raw 2024-01-15 is a date and shows as 15.01.2024, while the
    // quoted one stays a string. Raw text that fits no type becomes a string too, as -3 and the
    // impossible day 31.02.2024 do. 9223372036854775808 is one more than a signed 64-bit integer
    // holds, so it turns into a float with 15 digits.
    const struct {
        const char *Json;
        const char *Shape;
    } cases[] = {
        {R"({"a":1,"b":"x","c":true,"d":null,"e":1.5,"f":2024-01-15,"g":"2024-01-15","h":-3})",
         "{a:int=1,b:string=x,c:true=true,d:null=,e:float=1,5,f:date=15.01.2024,"
         "g:string=2024-01-15,h:string=-3}"},
        {R"({"a":""})", "{a:string=}"},
        {R"([""])", "[string=]"},
        {"{}", "{}"},
        {"[ ]", "[]"},
        {"{ \r\n }", "{}"},
        {R"(["a",5,"b",6])", "[string=a,int=5,string=b,int=6]"},
        {R"({"t":01.02.2024 10:30})", "{t:datetime=01.02.2024 10:30:00}"},
        {R"({"t":10:30})", "{t:string=10:30}"},
        // RFC 8259's escapes decode; an unknown one stays as written
        {R"({"s":"a\"b","u":"\u00e4\/\n","x":"\q"})", "{s:string=a\"b,u:string=ä/\n,x:string=\\q}"},
        {R"(["\ud83d\ude00"])", "[string=😀]"},
        // no number is changed silently
        {"[9007199254740993]", "[int=9007199254740993]"},
        {"[9223372036854775808]", "[float=9,22337203685478E18]"},
        {"[1e5, 1E+2]", "[float=100000,float=100]"},
        {"[12abc, 31.02.2024, 2024-02-30, 1.2.3.4]", "[string=12abc,string=31.02.2024,"
                                                     "string=2024-02-30,string=1.2.3.4]"},
        {"[NULL, True, FALSE]", "[null=,true=true,false=false]"},
        // names must be quoted; raw text after a closing bracket is ignored
        {R"({a:1,"b":[1] 7})", "{int=1,b:[int=1]}"},
        {R"({"a":{"b":"c"},"d":1})", "{a:{b:string=c},d:int=1}"},
        {R"([[1],2])", "[[int=1],int=2]"},
        // names repeated across the objects of an array, two that share a
        // place in the reader's table of names ("ab", "bC"), escaped and
        // empty ones
        {R"([{"ab":1,"bC":2,"":3},{"ab":4,"bC":5,"":6},{"bC":7,"ab":8}])",
         "[{ab:int=1,bC:int=2,int=3},{ab:int=4,bC:int=5,int=6},{bC:int=7,ab:int=8}]"},
        {R"([{"a\"b":1,"a\u0062":2},{"a\"b":3,"ab":4}])",
         "[{a\"b:int=1,ab:int=2},{a\"b:int=3,ab:int=4}]"},
        // an unclosed string swallows the rest
        {R"({"a":"x,"b":2})", "{a:null=}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shape(*read(QString::fromUtf8(c.Json))), QString::fromUtf8(c.Shape)) << c.Json;
}

TEST(JsonTree, ParseKeepsTheRootsNameAndTypeUnlessTheTextOpensOne)
{
    TQelJsonNode root;
    root.SetName(QStringLiteral("r"));
    TQelJsonNode::Parse(root, u"[1]");
    // "5" opens no bracket: the element from the first parse goes, but the root stays an array and
    // keeps its name.
    TQelJsonNode::Parse(root, u"5");
    EXPECT_EQ(shape(root), QStringLiteral("r:[]"));
}

TEST(JsonTree, Writer)
{
    // Flat text has a blank after the colon only before an object or array. Values are written by
    // type: the date stands unquoted in its regional form, -3 gets quotes because it was read as a
    // string, and a float has a point although its value text has a comma. The formatted mode
    // breaks lines with CR LF and indents two blanks per level.
    const struct {
        const char *Json;
        TQelJsonMode Mode;
        const char *Text;
    } cases[] = {
        {R"({"a":1,"b":[1,"x"]})", jmFlat, R"({"a":1,"b": [1,"x"]})"},
        {R"({"f":2024-01-15,"g":"2024-01-15","h":-3,"e":1.5})", jmFlat,
         R"({"f":15.01.2024,"g":"2024-01-15","h":"-3","e":1.5})"},
        {"{}", jmFlat, "{}"},
        {"[0.000015, 1e20, 0.5]", jmFlat, "[0.000015,1E20,0.5]"},
        {"[]", jmXmlFlat, "[]"},
        {R"({"":0,"q":"a\"b\\c\u0001\t"})", jmFlat, R"({"":0,"q":"a\"b\\c\u0001\t"})"},
        {R"({"a":1,"b":{"c":2}})", jmFormatted,
         "{\r\n  \"a\":1,\r\n  \"b\": {\r\n    \"c\":2\r\n  }\r\n}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(QString::fromUtf8(c.Json))->GetText(c.Mode, 0), QString::fromUtf8(c.Text))
            << c.Json;
}

TEST(JsonTree, SetValueTextTypesByCounting)
{
    // One comma makes a float, but a comma together with a point leaves a string. An empty text
    // becomes null here, whereas a quoted empty string in a document stays a string. The plus sign
    // of +7 is dropped.
    const struct {
        const char *Text;
        const char *Shape;
    } cases[] = {
        {"1,5.5", "string=1,5.5"},
        {"-5", "string=-5"},
        {"2024-01-15T10:00", "string=2024-01-15T10:00"},
        {"1,5", "float=1,5"},
        {"", "null="},
        {"0x1F", "string=0x1F"},
        {"+7", "int=7"},
    };
    for (const auto &c : cases) {
        TQelJsonNode node;
        node.SetValueText(QString::fromUtf8(c.Text), false);
        EXPECT_EQ(shape(node), QString::fromUtf8(c.Shape)) << c.Text;
    }
}

TEST(JsonTree, ValueTextsAreRegional)
{
    const auto root = read(u"{\"a\":1.5,\"b\":01.02.2024 10:30,\"c\":2024-01-15,\"d\":true}"_qs);
    // In the order of the members, since the loop pairs them by index; a time without seconds
    // gains ":00".
    const char *texts[] = {"1,5", "01.02.2024 10:30:00", "15.01.2024", "true"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(root->GetChild(i)->GetValueText(), QString::fromUtf8(texts[i]));
}

TEST(JsonTree, FindNode)
{
    const auto root = read(uR"({"b":1,"B":2,"items":[{"id":7},{"id":8}],"x":{"y":3}})"_qs);
    // Names match without regard to case and the first match wins, so "B" finds the earlier member
    // "b" with 1. Below an array a step must be an index: "x" and "-1" are simply not found.
    const struct {
        const char *Path;
        const char *Sep;
        const char *Value; // nullptr: not found
    } cases[] = {
        {"B", ".", "1"},           {"items.1.id", ".", "8"},
        {"items.x", ".", nullptr}, {"items.-1", ".", nullptr},
        {"x/y", "/", "3"},         {"x.z", ".", nullptr},
    };
    for (const auto &c : cases) {
        QString value;
        const bool found = QelJsonNodeValue(root.get(), QString::fromUtf8(c.Path),
                                            QString::fromUtf8(c.Sep), value);
        EXPECT_EQ(found, c.Value != nullptr) << c.Path;
        if (c.Value) {
            EXPECT_EQ(value, QString::fromUtf8(c.Value)) << c.Path;
        }
    }
    // An empty path stands for the start node itself.
    EXPECT_EQ(root->FindNode(u"", u".", false), root.get());
    // An index past the end throws even without adding, unlike a name that is not found; callers
    // must expect both outcomes.
    EXPECT_THROW(root->FindNode(u"items.5", u".", false), EQelError);
}

TEST(JsonTree, FindNodeAddsMembers)
{
    TQelJsonNode root;
    ASSERT_NE(root.FindNode(u"a.b", u".", true), nullptr);
    // The step on the way became an object, and the last one is a new member with null.
    EXPECT_EQ(root.GetText(jmFlat, 0), QStringLiteral(R"({"a": {"b":null}})"));
    // an array that gets a named member becomes an object
    const auto array = read(u"[1]"_qs);
    // The existing element has no name, so after the change to an object it is written under the
    // empty name.
    array->FindNode(u"k", u".", true)->SetValueText(QStringLiteral("5"), false);
    EXPECT_EQ(array->GetText(jmFlat, 0), QStringLiteral("{\"\":1,\"k\":5}"));
}

TEST(JsonTree, Merge)
{
    // Arrays are appended to whatever the flag says. Other members that exist on both sides are
    // replaced whole or kept whole: with overwriting, {"a":1} gives way to {"b":2} and the two are
    // not joined. Members found only in the source are added either way.
    const struct {
        const char *Target;
        const char *Source;
        bool Overwrite;
        const char *Result;
    } cases[] = {
        {R"({"items":[{"id":1},{"id":2}],"next":"p2"})", R"({"items":[{"id":3}],"next":"p3"})",
         true, R"({"items": [{"id":1},{"id":2},{"id":3}],"next":"p3"})"},
        {R"({"o":{"a":1}})", R"({"o":{"b":2}})", true, R"({"o": {"b":2}})"},
        {R"({"o":{"a":1}})", R"({"o":{"b":2}})", false, R"({"o": {"a":1}})"},
        {R"({"a":1})", R"({"n":2})", false, R"({"a":1,"n":2})"},
        {R"([{"a":1}])", R"([{"a":2},{"a":3}])", false, R"([{"a":1},{"a":2},{"a":3}])"},
    };
    for (const auto &c : cases) {
        const auto target = read(QString::fromUtf8(c.Target));
        const auto source = read(QString::fromUtf8(c.Source));
        target->Merge(*source, c.Overwrite);
        EXPECT_EQ(target->GetText(jmFlat, 0), QString::fromUtf8(c.Result)) << c.Source;
    }
}

TEST(JsonTree, RefusedMergeLeavesBothTreesAsTheyWere)
{
    // The plain 5 or 7 among the objects of an array makes the merge fail. It stands last on
    // purpose of the check: "a", "o", "n" and the element with id 2 come before it, so a merge
    // that changed the target as it went would already have left traces.
    const struct {
        const char *Target;
        const char *Source;
    } cases[] = {
        {R"({"a":1,"o":{"x":1},"items":[{"id":1}]})",
         R"({"a":2,"o":{"y":1},"n":3,"items":[{"id":2},5]})"},
        {R"([{"a":1}])", R"([{"a":2},7])"},
    };
    for (const auto &c : cases) {
        const auto target = read(QString::fromUtf8(c.Target));
        const auto source = read(QString::fromUtf8(c.Source));
        const QString targetBefore = target->GetText(jmFlat, 0);
        const QString sourceBefore = source->GetText(jmFlat, 0);
        try {
            target->Merge(*source, true);
            ADD_FAILURE() << "no error for " << c.Source;
        } catch (const EQelError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Das darf nicht sein"));
        }
        EXPECT_EQ(target->GetText(jmFlat, 0), targetBefore);
        // The source is compared as well, since a merge that moved nodes out before failing would
        // show only here.
        EXPECT_EQ(source->GetText(jmFlat, 0), sourceBefore);
    }
}

TEST(JsonTree, DebugText)
{
    QStringList lines;
    read(uR"({"a":"x"})"_qs)->WriteDebugText(lines);
    // Each node writes one line before its children and an "Ende" line after them, so two nodes
    // give four lines.
    EXPECT_EQ(lines, (QStringList{
                         "FName:   FValue:    Typ: jtObject   FChilds: 1",
                         "FName: a  FValue: x   Typ: jtSimple   FChilds: 0",
                         "!! Ende !!   FName: a  FValue: x   Typ: jtSimple   FChilds: 0",
                         "!! Ende !!   FName:   FValue:    Typ: jtObject   FChilds: 1",
                     }));
}

// The depth of a chain: the number of nodes below the root along the
// first children.
int chainDepth(const TQelJsonNode &ARoot)
{
    int levels = 0;
    // A loop, because the chains measured here are thousands of levels deep.
    for (const TQelJsonNode *node = &ARoot; node->ChildCount() > 0; node = node->GetChild(0))
        ++levels;
    return levels;
}

// Texts up to QelJsonMaxDepth brackets deep read whole; one level more
// fails, and the root keeps what it had.
TEST(JsonTree, NestingBeyondTheLimitFailsToParse)
{
    // arrays(3) is [[[]]]. The innermost array is empty, so there is one level fewer below the
    // root than there are brackets: 10000 brackets give 9999.
    const auto arrays = [](int ADepth) { return QString(ADepth, u'[') + QString(ADepth, u']'); };
    // An object per level with the member "a", the innermost holding 1.
    const auto objects = [](int ADepth) {
        // objects(3) is {"a":{"a":{"a":1}}}. The innermost value counts as a node, so here the
        // levels equal the depth. ADepth must be at least 1.
        return QStringLiteral("{\"a\":").repeated(ADepth - 1) + QStringLiteral("{\"a\":1}") +
               QString(ADepth - 1, u'}');
    };
    // The same document as the writer returns it, with a blank before each nested object but none
    // before the 1.
    const auto objectsFlat = [](int ADepth) {
        return QStringLiteral("{\"a\": ").repeated(ADepth - 1) + QStringLiteral("{\"a\":1}") +
               QString(ADepth - 1, u'}');
    };
    // The limit counts open brackets, not nodes, hence the different Levels at the same depth. In
    // the last case 20000 brackets stand inside a string and must not count; the escaped quote
    // after them must not end that string.
    const struct {
        const char *Name;
        QString Json;
        QString Flat; // the text written back; empty: the parse fails
        int Levels;   // nodes below the root along the first children
    } cases[] = {
        {"arrays 9999", arrays(9999), arrays(9999), 9998},
        {"arrays 10000", arrays(10000), arrays(10000), 9999},
        {"arrays 10001", arrays(10001), QString(), 0},
        {"objects 9999", objects(9999), objectsFlat(9999), 9999},
        {"objects 10000", objects(10000), objectsFlat(10000), 10000},
        {"objects 10001", objects(10001), QString(), 0},
        {"objects 10003", objects(10003), QString(), 0},
        {"brackets in strings",
         QStringLiteral("[\"") + QString(20000, u'[') + QStringLiteral("\\\"\"]"),
         QStringLiteral("[\"") + QString(20000, u'[') + QStringLiteral("\\\"\"]"), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TQelJsonNode root;
        // Gives the root a content that a refused parse must leave alone and a successful one must
        // replace.
        TQelJsonNode::Parse(root, u"{\"kept\":1}");
        if (c.Flat.isEmpty()) {
            try {
                TQelJsonNode::Parse(root, c.Json);
                ADD_FAILURE() << "parsed";
            } catch (const EQelError &error) {
                EXPECT_EQ(error.Message(), QStringLiteral("JSON nested deeper than 10000 levels"));
            }
            EXPECT_EQ(root.GetText(jmFlat, 0), QStringLiteral("{\"kept\":1}"));
            continue;
        }
        TQelJsonNode::Parse(root, c.Json);
        EXPECT_EQ(chainDepth(root), c.Levels);
        EXPECT_EQ(root.GetText(jmFlat, 0), c.Flat);
    }
}

// A tree deeper than any text may be, built by adding a path, writes, frees
// and prints its debug lines without recursion; formatted, its lines stand
// at most 10000 levels deep.
TEST(JsonTree, DeepTreesWriteWithoutRecursionAndIndentAtMost10000Levels)
{
    TQelJsonNode root;
    // More than the 10000 levels a text may have, so the tree cannot come from Parse.
    const int depth = 10003;
    // 10002 times "a." and a final "a" make 10003 names, each adding one node below the last.
    root.FindNode(QStringLiteral("a.").repeated(depth - 1) + u'a', u".", true);
    EXPECT_EQ(chainDepth(root), depth);
    EXPECT_EQ(root.GetText(jmFlat, 0), QStringLiteral("{\"a\": ").repeated(depth - 1) +
                                           QStringLiteral("{\"a\":null}") +
                                           QString(depth - 1, u'}'));
    QStringList lines;
    root.WriteDebugText(lines);
    // Two lines per node, and the root counts as well: 10004 nodes give 20008 lines.
    EXPECT_EQ(lines.size(), 2 * (depth + 1));

    // Each line of the formatted text after its line break, and its size.
    const QString formatted = root.GetText(jmFormatted, 0);
    std::vector<qsizetype> starts;
    for (qsizetype at = formatted.indexOf(u'\n'); at >= 0; at = formatted.indexOf(u'\n', at + 1))
        starts.push_back(at + 1);
    // Lines 1 to depth open the levels, then depth - 1 lines close them and
    // the last closes the root.
    ASSERT_EQ(starts.size(), size_t(2 * depth));
    // As long as the deepest indent, two blanks for each of 10000 levels.
    const QString blanks(20000, u' ');
    // ALine counts from 0 at the line after the opening bracket. The character behind the blanks
    // is tested too, so an indent that is too deep fails as well.
    const auto indentedBy = [&](qsizetype ALine, int ABlanks) {
        return QStringView(formatted).mid(starts[size_t(ALine)], ABlanks) ==
                   QStringView(blanks).left(ABlanks) &&
               formatted.at(starts[size_t(ALine)] + ABlanks) != u' ';
    };
    for (int level = 1; level <= depth; ++level) {
        // Levels 10001 to 10003 all stay at 20000 blanks.
        const int expected = 2 * std::min(level, 10000);
        EXPECT_TRUE(indentedBy(level - 1, expected)) << "level " << level;
        if (level < depth) {
            // Closing lines run from the inside out: level 10002 closes at index 10003, right
            // after the opening lines, and level 1 at 20004, just before the root's bracket. The
            // innermost level holds null and has no closing line.
            EXPECT_TRUE(indentedBy(2 * depth - 1 - level, expected)) << "close " << level;
        }
    }
    qint64 size = 1; // "{" of the root
    for (int level = 1; level <= depth; ++level) {
        // CR LF and the blanks that begin a line.
        const qint64 indent = 2 + 2 * qint64(std::min(level, 10000));
        // An outer level has two lines, with six characters for the name and opening bracket and
        // one for the closing bracket, hence 7; the innermost has one line with the eight
        // characters of "a":null. Level 1 adds 2 * 4 + 7 = 15.
        size += level < depth ? 2 * indent + 7 : indent + 8; // "a": { ... }  or  "a":null
    }
    size += 3; // CR LF "}" of the root
    EXPECT_EQ(formatted.size(), size);
}

} // namespace
