#include "uQelToolsRegistration.h"

#include "uQelToolWindow.h"

void QelRegisterTools()
{
    // Each tool window joins here with its factory:
    //   QelRegisterToolWindow(TQelToolWindowKind::twCode, [] { return ...; });
}
