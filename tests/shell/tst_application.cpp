// The application object's last guard: an error that leaves an event handler
// is reported in the program's message box and the program goes on.
#include "uQelApplication.h"
#include "uQelError.h"
#include "uQelShellMessageBox.h"
#include "uShellTestDriver.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ApplicationGuard, ErrorLeavingADeliveryIsShownAndTheEventCountsAsUnhandled)
{
    TModalDriver driver;
    TQelShellMessageBox box; // as the main program registers it
    TQelServiceRegistration<IQelMessageBoxService> registration(QelMessageBoxServiceSlot, box);
    EXPECT_FALSE(QelDeliverGuarded([]() -> bool { throw EQelError("Error: from a handler"); }));
    EXPECT_FALSE(QelDeliverGuarded([]() -> bool { throw std::runtime_error("plain"); }));
    EXPECT_TRUE(WaitFor([&] { return driver.Messages().size() == 2; }));
    // The second box may open over the first one; both are shown.
    QStringList shown = driver.Messages();
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Error: from a handler", "plain"}));
}

TEST(ApplicationGuard, NormalDeliveryPassesItsResult)
{
    EXPECT_TRUE(QelDeliverGuarded([] { return true; }));
    EXPECT_FALSE(QelDeliverGuarded([] { return false; }));
}

} // namespace
