// This file contains the loading of the style sheet (see uQelStyleSheet.h).
#include "uQelStyleSheet.h"

#include "uQelStyleColors.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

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
    return true;
}
