// libFuzzer target of the XML tree: every input reads, writes (XML and
// JSON) and searches without a crash, and reading stays linear in the input's length
// (checked once at start on generated 1 MB texts of the worst shapes).
#include "uQelError.h"
#include "uQelXmlNode.h"
#include "uQelXmlText.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ACondition, const char *AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "fuzz_xml: %s\n", AWhat);
        std::abort();
    }
}

qint64 readTime(const QString &AText)
{
    QElapsedTimer timer;
    timer.start();
    TQelXmlNode root;
    TQelXmlNode::Parse(root, AText);
    root.GetText(xmFlat, 0);
    return timer.nsecsElapsed();
}

// Reading 1 MB may take at most 12 times as long as reading 256 KB.
void checkLinear(const char *AName, const QString &AUnit)
{
    const auto text = [&](qsizetype ASize) { return AUnit.repeated(ASize / AUnit.size()); };
    const QString small = text(256 * 1024), large = text(1024 * 1024);
    readTime(small);
    const qint64 smallTime = qMax<qint64>(readTime(small), 1000000);
    const qint64 largeTime = readTime(large);
    std::fprintf(stderr, "fuzz_xml: 1 MB of %s read in %.1f ms (256 KB: %.1f ms)\n", AName,
                 largeTime / 1e6, smallTime / 1e6);
    check(largeTime <= 12 * smallTime, "reading is not linear in the input's length");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    checkLinear("elements", QStringLiteral("<item a=\"1\"><v>x</v></item>"));
    checkLinear("nested elements", QStringLiteral("<a>"));
    checkLinear("attribute blanks", QStringLiteral("<a    b  c>"));
    checkLinear("an unclosed quote", QStringLiteral("<a \"x<b>"));
    checkLinear("declarations", QStringLiteral("<!-- x --><?x?>"));
    checkLinear("closing tags", QStringLiteral("</a>"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TQelXmlNode root;
    TQelXmlNode::Parse(root, text);
    const QString flat = root.GetText(xmFlat, 0);
    root.GetText(xmFormatted, 0);
    root.GetJsonText(xmJsonFormatted, 0, QString());
    TQelXmlNode again;
    TQelXmlNode::Parse(again, flat);

    const QString path = text.left(16);
    root.FindNode(path, u".");
    root.FindNode(path, u"[");
    QelXmlScanRaw(text, path, ASize % 2 == 0, u'.');
    QelXmlEscapeValue(text);
    return 0;
}
