// Tests of the guard of the shell's event handlers: an error raised by a
// guarded handler reaches the registered message box and stops there; the
// handler gets the signal's arguments when it takes them.
#include "uQelError.h"
#include "uQelInterpreterServices.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

class TRecordingBox : public IQelMessageBoxService {
public:
    void ShowError(const QString &AText) override { Shown << AText; }
    QStringList Shown;
};

class TReceiver : public QObject {
public:
    void Toggled(bool AChecked)
    {
        Calls << (AChecked ? "on" : "off");
        if (!AChecked)
            throw EQelError("switched off");
    }
    QStringList Calls;
};

TEST(ShellGuard, AnErrorOfAGuardedHandlerIsShownAndGoesNoFurther)
{
    TRecordingBox box;
    TQelServiceRegistration<IQelMessageBoxService> registration(QelMessageBoxServiceSlot, box);
    QCheckBox check;
    TReceiver receiver;
    int plain = 0;
    QelConnectGuarded(&check, &QCheckBox::toggled, &receiver, &TReceiver::Toggled);
    QelConnectGuarded(&check, &QCheckBox::toggled, &receiver, [&plain] { ++plain; });
    QelConnectGuarded(
        &check, &QCheckBox::toggled, &receiver, [](bool) { throw EQelError("Error: lambda"); },
        [] { return QString("Step 7"); });
    check.setChecked(true);
    check.setChecked(false);
    EXPECT_EQ(receiver.Calls, QStringList({"on", "off"}));
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(box.Shown,
              QStringList({"Step 7", "Error: lambda", "switched off", "Step 7", "Error: lambda"}));
}

TEST(ShellGuard, TheConnectionEndsWithItsContext)
{
    QCheckBox check;
    int calls = 0;
    {
        QObject context;
        QelConnectGuarded(&check, &QCheckBox::toggled, &context, [&calls] { ++calls; });
        check.setChecked(true);
    }
    check.setChecked(false);
    EXPECT_EQ(calls, 1);
}

} // namespace
