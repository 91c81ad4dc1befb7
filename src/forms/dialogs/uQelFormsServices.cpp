// This file contains the forms layer's service slots and the two standard
// dialog services.
#include "uQelFormsServices.h"

#include <QDialog>
#include <QGuiApplication>
#include <cstdio>

// Dialog code reaches the main window and every modal step through these two slots, so it needs no
// knowledge of who registered them. The functions below look their slot up on each call and have
// an answer ready when it is empty. Without a registered dialog service, the Qt platform name
// decides between showing windows and answering without a user.
TQelServiceSlot<IQelMainWindow> QelMainWindowSlot;
TQelServiceSlot<IQelDialogService> QelDialogServiceSlot;

TQelDialogAnswer TQelShownDialogs::ExecModal(QDialog &AWindow, TQelDialogKind AKind,
                                             const QString &, const QString &)
{
    const int code = AWindow.exec();
    // A yes/no box that ends in any way but Accepted, such as closing the window, counts as "No";
    // the other kinds report daClosed then.
    if (AKind == dkYesNo)
        return code == QDialog::Accepted ? daYes : daNo;
    return code == QDialog::Accepted ? daOk : daClosed;
}

void TQelShownDialogs::ShowProgress(QDialog &ABox)
{
    ABox.show();
}

TQelDialogAnswer TQelUnattendedDialogs::ExecModal(QDialog &, TQelDialogKind AKind,
                                                  const QString &ATitle, const QString &AText)
{
    switch (AKind) {
    case dkMessage: {
        const QByteArray line = (ATitle + QStringLiteral(": ") + AText + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return daOk;
    }
    case dkYesNo:
        return daNo;
    case dkScript:
    case dkFilter: // "Abort": the statement stays
        break;
    }
    return daClosed;
}

void TQelUnattendedDialogs::ShowProgress(QDialog &) {}

IQelDialogService &QelDialogService()
{
    if (IQelDialogService *service = QelDialogServiceSlot.Get())
        return *service;
    // Both fallbacks live until the program ends, so the returned reference stays valid after the
    // call.
    static TQelShownDialogs shown;
    static TQelUnattendedDialogs unattended;
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return unattended;
    return shown;
}

int QelMainScalePercent()
{
    const IQelMainWindow *main = QelMainWindowSlot.Get();
    return main ? main->ScalePercent() : 100;
}

QWidget *QelMainWindow()
{
    const IQelMainWindow *main = QelMainWindowSlot.Get();
    return main ? main->Window() : nullptr;
}

void QelMainLog(const QString &ALogType, const QString &ALogText)
{
    if (IQelMainWindow *main = QelMainWindowSlot.Get())
        main->Log(ALogType, ALogText);
}
