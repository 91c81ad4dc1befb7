#include "uQelToolsRegistration.h"

#include "foQelCode.h"
#include "uQelToolWindow.h"

void QelRegisterTools()
{
    // Each tool window joins here with its factory.
    QelRegisterToolWindow(TQelToolWindowKind::twCode,
                          [] { return std::make_unique<TfrmQelCode>(); });
}
