// This file contains the style's colour table (see uQelStyleColors.h).
#include "uQelStyleColors.h"

#include "uQelError.h"
#include "uStringIniFile.h"

#include <QFileInfo>

namespace {

// The colour file named by the last QelLoadStyleColors, read at the first
// look at the table (the login dialog loads the style before any table is
// painted).
QString &PendingPath()
{
    static QString path;
    return path;
}

TQelStyleColors &Colors()
{
    static TQelStyleColors colors;
    return colors;
}

struct TKey {
    const char *Name;
    // A pointer to member, so one loop can fill whichever field belongs to a key.
    TAlphaColor TQelStyleColors::*Field;
};

const TKey KKeys[] = {
    {"backgroundcolor", &TQelStyleColors::BackgroundColor},
    {"selection", &TQelStyleColors::Selection},
    {"headerbackground", &TQelStyleColors::HeaderBackground},
    {"readonly", &TQelStyleColors::ReadOnly},
    {"text", &TQelStyleColors::Text},
    {"edit", &TQelStyleColors::Edit},
    {"green", &TQelStyleColors::Green},
    {"yellow", &TQelStyleColors::Yellow},
    {"red", &TQelStyleColors::Red},
};

} // namespace

namespace {

TQelStyleColors ReadStyleColors(const QString &APath)
{
    TQelStyleColors colors;
    try {
        TStringIniFile ini(APath);
        // Each field starts at its light default and is overwritten only when its text parses, so
        // one bad value does not affect the other colours.
        for (const TKey &key : KKeys) {
            TAlphaColor c;
            if (QelParseStyleColor(
                    ini.ReadString(QStringLiteral("qelcolors"), QLatin1String(key.Name), QString()),
                    c))
                colors.*key.Field = c;
        }
    } catch (const EQelError &) {
        colors = TQelStyleColors(); // an unreadable file: the light palette
    }
    return colors;
}

} // namespace

const TQelStyleColors &QelStyleColors()
{
    // Clearing the path after the read makes later calls return the table without touching the
    // file, even when reading it failed.
    if (!PendingPath().isEmpty()) {
        Colors() = ReadStyleColors(PendingPath());
        PendingPath().clear();
    }
    return Colors();
}

bool QelParseStyleColor(const QString &AText, TAlphaColor &AColor)
{
    const QString t = AText.trimmed();
    // The sizes are the sign plus six or eight hex digits.
    if (!t.startsWith(u'#') || (t.size() != 7 && t.size() != 9))
        return false;
    bool ok = false;
    const uint value = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    // Six digits carry no alpha, so it is filled in as opaque: "#FF0000" gives 0xFFFF0000, while
    // "#80FF0000" is taken as it is.
    AColor = t.size() == 7 ? (0xFF000000u | value) : value;
    return true;
}

QString QelStyleColorsPath(const QString &AStyleSheetPath)
{
    const QFileInfo fi(AStyleSheetPath);
    // Only the last suffix is dropped: "styles/a.b.qss" gives "styles/a.b.colors".
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".colors");
}

bool QelLoadStyleColors(const QString &AStyleSheetPath)
{
    const QString path =
        AStyleSheetPath.isEmpty() ? QString() : QelStyleColorsPath(AStyleSheetPath);
    const bool found = !path.isEmpty() && QFileInfo(path).isFile();
    // Resetting first keeps colours of the previous style from showing through, and the assignment
    // below also replaces a path that was never read.
    Colors() = TQelStyleColors();
    PendingPath() = found ? path : QString();
    return found;
}
