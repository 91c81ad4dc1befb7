// This file contains the question before unsaved work is dropped (see
// uQelDiscardQuestion.h).
#include "uQelDiscardQuestion.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "uQelFormsServices.h"

#include <QGuiApplication>

// Asks before unsaved work is dropped, but only where CanAsk finds somebody who can answer;
// otherwise the action is agreed to.
const char *const QelDiscardChangesText = "Ungespeicherte Änderungen verwerfen?";

namespace {

bool CanAsk()
{
    if (QelDialogServiceSlot.Get())
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

} // namespace

bool QelConfirmDiscardChanges(QWidget *AParent)
{
    if (!CanAsk())
        return true;
    // Without a data module there is no program name to show, so a fixed title takes its place.
    const QString title = dataMain ? dataMain->ProgName() : QStringLiteral("QEL Client");
    return TfrmQelDialog::DialogYesNow(title, QString::fromUtf8(QelDiscardChangesText), AParent);
}
