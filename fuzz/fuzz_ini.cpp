// libFuzzer target of the ini text parser: parse a text, write it, parse the
// written text again; the second content must equal the first, and writing
// it again must give the same text.
#include "uStringIniFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    TStringIniFile first;
    first.SetAsString(input);
    const QString written = first.AsString();

    TStringIniFile second;
    second.SetAsString(written);
    if (second.SectionCount() != first.SectionCount())
        std::abort();
    for (int i = 0; i < first.SectionCount(); ++i) {
        if (first.GetSections(i) != second.GetSections(i))
            std::abort();
    }
    // Every value read through the first object reads the same through the second.
    QStringList sections;
    first.ReadSections(sections);
    for (const QString &section : sections) {
        QStringList a, b;
        first.ReadSectionValues(section, a);
        second.ReadSectionValues(section, b);
        if (a != b)
            std::abort();
        QStringList names;
        first.ReadSection(section, names);
        for (const QString &name : names) {
            if (first.ReadString(section, name, QStringLiteral("\x01")) !=
                second.ReadString(section, name, QStringLiteral("\x01")))
                std::abort();
        }
    }
    if (second.AsString() != written)
        std::abort();
    return 0;
}
