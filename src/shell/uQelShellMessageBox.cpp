// This file contains TQelShellMessageBox (see uQelShellMessageBox.h).
#include "uQelShellMessageBox.h"

#include "dmMain.h"
#include "foMain.h"

#include <QMessageBox>

// Shows the text in a modal box and blocks until it is closed, with a fixed title while dataMain
// is null.
void TQelShellMessageBox::ShowError(const QString &AText)
{
    QString title = dataMain ? dataMain->ProgName() : QStringLiteral("QEL Client");
    QMessageBox box(QMessageBox::NoIcon, title, AText, QMessageBox::Ok, frmMain);
    box.exec();
}
