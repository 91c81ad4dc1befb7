// libFuzzer target of the JSON tree: every input reads, types, writes,
// searches and merges without a crash, the flat text of a tree reads back
// to the same flat text, a text nested too deep is refused and leaves the
// root as it was, and reading stays linear in the input's length (checked
// once at start on generated 1 MB texts of the worst shapes).
#include "uFuzzLinear.h"
#include "uQelError.h"
#include "uQelJsonNode.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace {

// True when a node of the tree holds a date with time: written unquoted
// with its colons, it reads back only as the value of a member.
bool hasDateTime(const TQelJsonNode &ARoot)
{
    std::vector<const TQelJsonNode *> pending{&ARoot};
    while (!pending.empty()) {
        const TQelJsonNode *node = pending.back();
        pending.pop_back();
        if (node->NodeType() == jtSimple && node->DataType() == jdDateTime)
            return true;
        for (const auto &child : node->Childs())
            pending.push_back(child.get());
    }
    return false;
}

void checkLinear(const char *AName, const QString &AUnit)
{
    FuzzCheckLinear("fuzz_json", AName, AUnit, [](const QString &AText) {
        TQelJsonNode root;
        try {
            TQelJsonNode::Parse(root, AText);
        } catch (const EQelError &) {
            // nested too deep
        }
        root.GetText(jmFlat, 0);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkLinear("members", QStringLiteral("{\"a\":1,\"b\":\"x\"},"));
    checkLinear("nested arrays", QStringLiteral("[[[[[[[[[["));
    checkLinear("nested arrays closed", QStringLiteral("[[[[[[[[[{}]]]]]]]]],"));
    checkLinear("empty brackets", QStringLiteral("[ ]{ }"));
    checkLinear("an unclosed string", QStringLiteral("\"\\\"\\u00e4"));
    checkLinear("colons and commas", QStringLiteral(":,:,12.5,"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TQelJsonNode root;
    root.SetName(QStringLiteral("kept"));
    try {
        TQelJsonNode::Parse(root, text);
    } catch (const EQelError &) {
        FuzzCheck(root.ChildCount() == 0 && root.NodeType() == jtSimple && root.Name() == u"kept",
                  "fuzz_json", "a refused text changed the root");
        return 0;
    }
    const QString flat = root.GetText(jmFlat, 0);
    root.GetText(jmFormatted, 0);
    QStringList lines;
    root.WriteDebugText(lines);

    TQelJsonNode again;
    TQelJsonNode::Parse(again, flat);
    if (root.NodeType() != jtSimple && !hasDateTime(root))
        FuzzCheck(again.GetText(jmFlat, 0) == flat, "fuzz_json",
                  "the flat text does not read back");
    const QString before = again.GetText(jmFlat, 0);

    // Paths from the input itself, with and without adding.
    const QString path = text.left(16);
    try {
        QString value;
        QelJsonNodeValue(&root, path, u".", value);
        root.FindNode(path, u"/", true);
    } catch (const EQelError &) {
        // an index past the end of an array
    }
    try {
        again.Merge(root, ASize % 2 == 0);
    } catch (const EQelError &) {
        FuzzCheck(again.GetText(jmFlat, 0) == before, "fuzz_json",
                  "a refused merge changed the target");
    }
    return 0;
}
