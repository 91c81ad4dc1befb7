// This file contains the loading of the style sheet (see uQelStyleSheet.h).
#include "uQelStyleSheet.h"

#include "uQelStyleColors.h"

#include "uQelShellFolders.h"
#include "uStringIniFile.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The file the application's style sheet was last read from, as it was then.
struct TAppliedSheet {
    QString Path;
    qint64 Size = -1;
    QDateTime Modified;
};

TAppliedSheet &Applied()
{
    static TAppliedSheet applied;
    return applied;
}

// True when APath is the file the application's sheet came from and is
// unchanged since, so reading it again would give what is applied.
bool StillApplied(const QString &APath)
{
    const TAppliedSheet &a = Applied();
    if (a.Path != APath || qApp->styleSheet().isEmpty())
        return false;
    const QFileInfo fi(APath);
    return fi.size() == a.Size && fi.lastModified() == a.Modified;
}

} // namespace

QString QelDefaultStyleName()
{
    return QStringLiteral("QelLight.style");
}

QString QelStyleSheetPath(const QString &ARoot, const QString &AStyleName)
{
    QString name = AStyleName.trimmed();
    if (name.isEmpty())
        return QString();
    QString folder = ARoot + QStringLiteral("styles/");
    QStringList candidates;
    if (name.endsWith(QStringLiteral(".style"), Qt::CaseInsensitive))
        candidates << name.left(name.size() - 6) + QStringLiteral(".qss");
    candidates << name;
    for (const QString &c : candidates) {
        QFileInfo fi(folder + c);
        if (fi.isFile())
            return fi.filePath();
    }
    return QString();
}

bool QelLoadStyleSheet(const QString &ARoot, const QString &AStyleName)
{
    QString path = QelStyleSheetPath(ARoot, AStyleName);
    // The colour table beside the style sheet (the light palette without one).
    QelLoadStyleColors(path);
    if (path.isEmpty())
        return false;
    if (StillApplied(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.contains('\0'))
        return false; // a binary style file of another toolkit
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return false;
    // The same sheet again (the login dialog after a failed login) would
    // polish every widget anew for nothing.
    if (text != qApp->styleSheet())
        qApp->setStyleSheet(text);
    const QFileInfo fi(path);
    Applied() = TAppliedSheet{path, fi.size(), fi.lastModified()};
    return true;
}

void QelLoadProgramStyle()
{
    QString name = QelDefaultStyleName();
    const QString settings = QelSettingsFile();
    try {
        if (QFileInfo(settings).isFile())
            name = TStringIniFile(settings).ReadString(QStringLiteral("STYLE"),
                                                       QStringLiteral("name"), name);
    } catch (const std::exception &) {
        return; // an unreadable settings file: the login dialog reports it
    }
    QelLoadStyleSheet(QelProgramFolder(), name);
}
