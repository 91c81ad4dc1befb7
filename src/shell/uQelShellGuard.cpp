// This file contains the guard of the shell's event handlers (see
// uQelShellGuard.h).
#include "uQelShellGuard.h"

#include "uQelError.h"
#include "uQelInterpreterServices.h"

void QelShellGuard(const std::function<void()> &AStep, const std::function<QString()> &APrefix)
{
    QString message;
    try {
        AStep();
        return;
    } catch (...) {
        message = QelCurrentErrorMessage();
    }
    if (APrefix)
        QelShowErrorMessage(APrefix());
    QelShowErrorMessage(message);
}
