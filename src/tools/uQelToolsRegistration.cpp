/*
 * Pairs three tool window kinds with factories. Each factory is a lambda that builds a new form
 * when it is called and hands its ownership over as a unique_ptr.
 */
#include "uQelToolsRegistration.h"

#include "foQelCode.h"
#include "foQelDmCompare.h"
#include "foQelMigration.h"
#include "uQelToolWindow.h"

void QelRegisterTools()
{
    // Each tool window joins here with its factory.
    QelRegisterToolWindow(TQelToolWindowKind::twCode,
                          [] { return std::make_unique<TfrmQelCode>(); });
    QelRegisterToolWindow(TQelToolWindowKind::twMigration,
                          [] { return std::make_unique<TfrmQelMigration>(); });
    QelRegisterToolWindow(TQelToolWindowKind::twMigrationCompare,
                          [] { return std::make_unique<TfrmQelDmCompare>(); });
}
