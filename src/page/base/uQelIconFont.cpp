// This file contains the loading of the icon font (see uQelIconFont.h).
#include "uQelIconFont.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>

#ifndef QEL_ICON_FONT_DIR
#define QEL_ICON_FONT_DIR ""
#endif

namespace {

bool GLoaded = false; // QelLoadIconFonts found the family
bool GTried = false;  // QelLoadIconFonts ran
QRawFont GProbe;      // a face of the family, to test code points
QRawFont GProbeSolid; // its solid face, which has the most glyphs

struct TFallback {
    char32_t CodePoint;
    const char16_t *Text;
};

// Plain texts of the same meaning for every icon the program shows.
const TFallback KFallbacks[] = {
    {QelIconWindowClose, u"\u00D7"}, // multiplication sign as "close"
    {0xF01E, u"\u21BB"},             // reload: the SQL tools' table lists
    // The glyphs of grid cells.
    {0xF14A, u"[x]"},    // checked
    {0xF0C8, u"[ ]"},    // unchecked
    {0xF192, u"(o)"},    // radio on, to-do "A"
    {0xF111, u"( )"},    // radio off, "0" of the three-state cells
    {0xF058, u"ok"},     // to-do done
    {0xF057, u"x"},      // to-do refused
    {0xF055, u"+"},      // plus
    {0xF056, u"-"},      // minus
    {0xF06A, u"!"},      // exclamation
    {0xF059, u"?"},      // question
    {0xF28D, u"->"},     // link, read-only
    {0xF14D, u"->"},     // link
    {0xF358, u"\u25BC"}, // sorted down
    {0xF35B, u"\u25B2"}, // sorted up
};

} // namespace

QString QelIconFontFamily()
{
    return QStringLiteral("Font Awesome 5 Free");
}

QStringList QelIconFontFolders()
{
    QStringList folders;
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    QString installed = QStringLiteral(QEL_ICON_FONT_DIR);
    if (!installed.isEmpty())
        folders << installed;
    return folders;
}

bool QelLoadIconFonts(const QStringList &AFolders)
{
    if (GTried)
        return GLoaded;
    GTried = true;
    const QStringList folders = AFolders.isEmpty() ? QelIconFontFolders() : AFolders;
    for (const QString &folder : folders) {
        const QStringList files = QDir(folder).entryList(
            {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            QString path = QDir(folder).filePath(file);
            int id = QFontDatabase::addApplicationFont(path);
            if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QelIconFontFamily()))
                continue;
            QRawFont raw(path, 16);
            if (raw.isValid() && (!GProbe.isValid() || file.contains(QStringLiteral("regular"))))
                GProbe = raw;
            if (raw.isValid() && file.contains(QStringLiteral("solid")))
                GProbeSolid = raw;
            GLoaded = true;
        }
        if (GLoaded)
            break;
    }
    return GLoaded;
}

bool QelIconAvailable(char32_t ACodePoint)
{
    QelLoadIconFonts();
    return GLoaded && GProbe.isValid() && GProbe.supportsCharacter(uint(ACodePoint));
}

bool QelIconAvailableSolid(char32_t ACodePoint)
{
    QelLoadIconFonts();
    return GLoaded && GProbeSolid.isValid() && GProbeSolid.supportsCharacter(uint(ACodePoint));
}

QFont QelIconSolidFont(const QFont &ABase)
{
    QFont font = QelIconFont(ABase);
    font.setWeight(QFont::Black);
    return font;
}

QFont QelIconFont(const QFont &ABase)
{
    QFont f(QelIconFontFamily());
    if (ABase.pointSizeF() > 0)
        f.setPointSizeF(ABase.pointSizeF());
    else
        f.setPixelSize(ABase.pixelSize());
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString QelIconFallbackText(char32_t ACodePoint)
{
    for (const TFallback &f : KFallbacks)
        if (f.CodePoint == ACodePoint)
            return QString::fromUtf16(f.Text);
    return QString();
}

void QelSetIconButton(QAbstractButton *AButton, char32_t ACodePoint)
{
    if (QelIconAvailable(ACodePoint)) {
        AButton->setFont(QelIconFont(AButton->font()));
        char32_t cp[] = {ACodePoint};
        AButton->setText(QString::fromUcs4(cp, 1));
    } else {
        AButton->setText(QelIconFallbackText(ACodePoint));
    }
}
