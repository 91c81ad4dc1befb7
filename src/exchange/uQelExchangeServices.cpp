// This file contains the exchange modules' dialogs and document opening,
// and the slot of the seat plans (see uQelExchangeServices.h).
#include "uQelExchangeServices.h"

#include "uOsStuff.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The first extension of a filter ("xlsx" of "Excel workbook (*.xlsx)").
QString filterExtension(const QString &AFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(AFilter).captured(1);
}

// The dialog through the registered service; empty unless a file was chosen.
QString chooseFile(bool ASave, const QString &AFilter, const QString &AProposed)
{
    IQelFileDialogService *dialog = QelFileDialogServiceSlot.Get();
    if (!dialog)
        return QString();
    QString name = AProposed;
    if (dialog->ChooseFile(ASave, AFilter, filterExtension(AFilter), name) !=
        IQelFileDialogService::fdChosen)
        return QString();
    return name;
}

} // namespace

TQelServiceSlot<IQelPdfSeatPlans> QelPdfSeatPlansSlot;
TQelServiceSlot<IQelXlsReports> QelXlsReportsSlot;

QString QelSaveFileDialog(const QString &AProposedName, const QString &AFilter)
{
    const QString extension = filterExtension(AFilter);
    QString name = chooseFile(
        true, AFilter, extension.isEmpty() ? AProposedName : AProposedName + u'.' + extension);
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty() && !extension.isEmpty())
        name += u'.' + extension;
    return name;
}

QString QelOpenFileDialog(const QString &AFilter)
{
    return chooseFile(false, AFilter, QString());
}

void QelOpenDocument(TQelInterpreter &AInter, const QString &AFileName)
{
    if (!ShellOpen(AFileName))
        AInter.DoLog(QStringLiteral("W"), QStringLiteral("The desktop could not open ") +
                                              AFileName +
                                              QStringLiteral("; the file is written there"));
}
