// libFuzzer target of the JSON tree: every input reads, types, writes,
// searches and merges without a crash, the flat text of a tree reads back
// to the same flat text, and reading stays linear in the input's length
// (checked once at start on generated 1 MB texts of the worst shapes).
#include "uQelError.h"
#include "uQelJsonNode.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ACondition, const char *AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "fuzz_json: %s\n", AWhat);
        std::abort();
    }
}

qint64 readTime(const QString &AText)
{
    QElapsedTimer timer;
    timer.start();
    TQelJsonNode root;
    TQelJsonNode::Parse(root, AText);
    root.GetText(jmFlat, 0);
    return timer.nsecsElapsed();
}

// Reading 1 MB may take at most 12 times as long as reading 256 KB (4
// times the text, with room for the machine's noise).
void checkLinear(const char *AName, const QString &AUnit)
{
    const auto text = [&](qsizetype ASize) { return AUnit.repeated(ASize / AUnit.size()); };
    const QString small = text(256 * 1024), large = text(1024 * 1024);
    readTime(small);
    const qint64 smallTime = qMax<qint64>(readTime(small), 1000000);
    const qint64 largeTime = readTime(large);
    std::fprintf(stderr, "fuzz_json: 1 MB of %s read in %.1f ms (256 KB: %.1f ms)\n", AName,
                 largeTime / 1e6, smallTime / 1e6);
    check(largeTime <= 12 * smallTime, "reading is not linear in the input's length");
}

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkLinear("members", QStringLiteral("{\"a\":1,\"b\":\"x\"},"));
    checkLinear("nested arrays", QStringLiteral("[[[[[[[[[["));
    checkLinear("empty brackets", QStringLiteral("[ ]{ }"));
    checkLinear("an unclosed string", QStringLiteral("\"\\\"\\u00e4"));
    checkLinear("colons and commas", QStringLiteral(":,:,12.5,"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TQelJsonNode root;
    TQelJsonNode::Parse(root, text);
    const QString flat = root.GetText(jmFlat, 0);
    root.GetText(jmFormatted, 0);
    QStringList lines;
    root.WriteDebugText(lines);

    // Floats below 0.0001 are written with a negative exponent, which the
    // counting rule reads as a string.
    TQelJsonNode again;
    TQelJsonNode::Parse(again, flat);
    if (root.NodeType() != jtSimple && !flat.contains(QLatin1String("E-")) && !hasDateTime(root))
        check(again.GetText(jmFlat, 0) == flat, "the flat text does not read back");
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
        check(again.GetText(jmFlat, 0) == before, "a refused merge changed the target");
    }
    return 0;
}
