// libFuzzer target of the XML tree: every input reads, writes (XML and
// JSON) and searches without a crash, and reading stays linear in the input's length
// (checked once at start on generated 1 MB texts of the worst shapes).
#include "uFuzzLinear.h"
#include "uQelError.h"
#include "uQelXmlNode.h"
#include "uQelXmlText.h"

#include <QString>
#include <cstdint>

namespace {

void checkLinear(const char *AName, const QString &AUnit)
{
    FuzzCheckLinear("fuzz_xml", AName, AUnit, [](const QString &AText) {
        TQelXmlNode root;
        TQelXmlNode::Parse(root, AText);
        root.GetText(xmFlat, 0);
    });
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
