// This file contains the client's exchange services (see uQelExchangeDesktop.h).
#include "uQelExchangeDesktop.h"

#include "uOsStuff.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The first extension of a filter ("xlsx" of "Excel workbook (*.xlsx)").
QString filterExtension(const QString &AFilter)
{
    // Static, so the expression is compiled once. Without a match captured(1) is empty: "*.*"
    // yields no extension, because \w does not match the second star, while "*.png *.jpg" yields
    // "png".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(AFilter).captured(1);
}

} // namespace

QString TQelExchangeDesktop::SaveFileName(const QString &AProposedName, const QString &AFilter)
{
    const QString extension = filterExtension(AFilter);
    QString name = QFileDialog::getSaveFileName(
        nullptr, QString(), extension.isEmpty() ? AProposedName : AProposedName + u'.' + extension,
        AFilter);
    // A cancelled dialog returns an empty name, which must stay empty rather than become ".xlsx".
    // "report" becomes "report.xlsx"; "report.v2" already has the suffix "v2" and is kept.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !extension.isEmpty())
        name += u'.' + extension;
    return name;
}

QString TQelExchangeDesktop::OpenFileName(const QString &AFilter)
{
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), AFilter);
}

void TQelExchangeDesktop::OpenDocument(const QString &AFileName)
{
    ShellOpen(AFileName);
}

void QelRegisterExchangeDesktop()
{
    // Static because the registrations receive its address, which must stay valid after this
    // function returns.
    static TQelExchangeDesktop desktop;
    QelSetFileDialogService(&desktop);
    QelSetDocumentOpenService(&desktop);
}
